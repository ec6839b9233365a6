#!/usr/bin/env python3
# Reads the desktop's list of recent files as GTK's file panels do ($XDG_DATA_HOME/
# recently-used.xbel) and prints one line per file: URI, MIME type, and Tidewell's count of
# uses (0 when Tidewell did not use it). Exit status 77 without GTK's introspection data.
import sys

try:
    import gi

    gi.require_version("Gtk", "3.0")
    from gi.repository import Gtk
except (ImportError, ValueError):
    print("python3-gi and gir1.2-gtk-3.0 are not installed", file=sys.stderr)
    sys.exit(77)

for item in sorted(Gtk.RecentManager().get_items(), key=lambda i: i.get_uri()):
    count = item.get_application_info("Tidewell")[1] if item.has_application("Tidewell") else 0
    print(f"{item.get_uri()}\t{item.get_mime_type()}\t{count}")

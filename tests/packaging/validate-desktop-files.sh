#!/usr/bin/env bash
# Installs the build into a scratch folder and validates the desktop entry and metainfo.
set -euo pipefail
build=$1
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null
share="$stage/usr/share"
desktop-file-validate "$share/applications/org.tidewell.Tidewell.desktop"
appstreamcli validate --no-net --pedantic "$share/metainfo/org.tidewell.Tidewell.metainfo.xml"
for f in "$share/icons/hicolor/scalable/apps/org.tidewell.Tidewell.svg" \
         "$share/icons/hicolor/48x48/apps/org.tidewell.Tidewell.png"; do
  [ -s "$f" ] || { echo "missing icon $f" >&2; exit 1; }
done
echo "desktop entry, metainfo and icons are valid"

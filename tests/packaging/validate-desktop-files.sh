#!/usr/bin/env bash
# Installs the build into a scratch folder and validates the desktop entry, its file types
# and the metainfo: every type the entry opens is defined, and each sample file name Tidewell
# reads resolves to one of them in a MIME database made from the installed types.
set -euo pipefail
build=$1
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null
share="$stage/usr/share"
entry="$share/applications/org.tidewell.Tidewell.desktop"
desktop-file-validate "$entry"
appstreamcli validate --no-net --pedantic "$share/metainfo/org.tidewell.Tidewell.metainfo.xml"
for f in "$share/icons/hicolor/scalable/apps/org.tidewell.Tidewell.svg" \
         "$share/icons/hicolor/48x48/apps/org.tidewell.Tidewell.png"; do
  [ -s "$f" ] || { echo "missing icon $f" >&2; exit 1; }
done

grep -qx 'Exec=tidewell %f' "$entry" || { echo "the entry does not pass the file (%f)" >&2; exit 1; }
types=$(sed -n 's/^MimeType=//p' "$entry" | tr ';' '\n' | sed '/^$/d')
[ -n "$types" ] || { echo "the entry names no MimeType" >&2; exit 1; }
xml="$share/mime/packages/org.tidewell.Tidewell.xml"
for t in $types; do
  grep -q "<mime-type type=\"$t\">" "$xml" || { echo "$t is in the entry but not defined" >&2; exit 1; }
done
XDG_DATA_DIRS="$share" update-mime-database "$share/mime"
files="$stage/files"
mkdir "$files"
declare -A expected=(
  [rec.c8]=application/x-iq-ci8 [rec.CS8]=application/x-iq-ci8 [rec.c16]=application/x-iq-ci16
  [rec.sc16]=application/x-iq-ci16 [rec.cu8]=application/x-iq-cu8 [rec.cf32]=application/x-iq-cf32
  [rec.cfile]=application/x-iq-cf32 [gqrx_20240101_120000_915000000_1000000_fc.raw]=application/x-iq-cf32
  [rec.sigmf-meta]=application/x-sigmf-meta [rec.sigmf-data]=application/x-sigmf-data)
for name in "${!expected[@]}"; do
  printf '\x01\x02\x03\x04' >"$files/$name"
done
echo '{"global": {"core:datatype": "ci8"}}' >"$files/rec.sigmf-meta"
for name in "${!expected[@]}"; do
  got=$(XDG_DATA_HOME="$stage/none" XDG_DATA_DIRS="$share:/usr/share" \
        gio info -a standard::content-type "$files/$name" | sed -n 's/^ *standard::content-type: //p')
  [ "$got" = "${expected[$name]}" ] ||
    { echo "$name is $got, not ${expected[$name]}" >&2; exit 1; }
  grep -qx "$got" <<<"$types" || { echo "the entry does not open $got" >&2; exit 1; }
done
echo "desktop entry, file types, metainfo and icons are valid"

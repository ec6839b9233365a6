#!/usr/bin/env bash
# Installs the build into a scratch folder and validates the desktop entry, its file types
# and the metainfo: every type the entry opens is defined, and each sample file name Tidewell
# reads resolves to one of them in a MIME database made from the installed types. The
# metainfo's addresses are checked on the network when it is reachable; either way each
# screenshot it names is in docs/, the project page that its homepage publishes.
set -euo pipefail
# Usage: validate-desktop-files.sh BUILD SOURCE [ROOT]: the files installed from BUILD, or
# those below ROOT (an unpacked package).
build=$1
source=$2
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
if [ -n "${3:-}" ]; then
  share="$3/usr/share"
else
  DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null
  share="$stage/usr/share"
fi
entry="$share/applications/org.tidewell.Tidewell.desktop"
desktop-file-validate "$entry"
metainfo="$share/metainfo/org.tidewell.Tidewell.metainfo.xml"
if getent hosts www.freedesktop.org >/dev/null 2>&1; then
  appstreamcli validate --pedantic "$metainfo"
else
  echo "no network: the metainfo's addresses are not fetched"
  appstreamcli validate --no-net --pedantic "$metainfo"
fi
homepage=$(sed -n 's:.*<url type="homepage">\(.*\)</url>.*:\1:p' "$metainfo")
[ -n "$homepage" ] || { echo "the metainfo names no homepage" >&2; exit 1; }
[ -f "$source/docs/index.html" ] || { echo "docs/index.html, the project page, is missing" >&2; exit 1; }
images=$(sed -n 's:.*<image>\(.*\)</image>.*:\1:p' "$metainfo")
[ -n "$images" ] || { echo "the metainfo shows no screenshot" >&2; exit 1; }
for image in $images; do
  page=${image#"$homepage"/}
  [ "$page" != "$image" ] || { echo "$image is not on the project page $homepage" >&2; exit 1; }
  [ -s "$source/docs/$page" ] || { echo "$image: docs/$page is not in the project page" >&2; exit 1; }
  grep -qF "src=\"$page\"" "$source/docs/index.html" ||
    { echo "the project page does not show $page" >&2; exit 1; }
done
grep -qxF "Source: $homepage" "$source/data/debian/copyright" ||
  { echo "the copyright file's Source is not $homepage" >&2; exit 1; }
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
# The database is made beside, not in, what is checked.
mkdir -p "$stage/data/mime/packages"
cp "$xml" "$stage/data/mime/packages/"
XDG_DATA_DIRS="$stage/data" update-mime-database "$stage/data/mime"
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
  got=$(XDG_DATA_HOME="$stage/none" XDG_DATA_DIRS="$stage/data:/usr/share" \
        gio info -a standard::content-type "$files/$name" | sed -n 's/^ *standard::content-type: //p')
  [ "$got" = "${expected[$name]}" ] ||
    { echo "$name is $got, not ${expected[$name]}" >&2; exit 1; }
  grep -qx "$got" <<<"$types" || { echo "the entry does not open $got" >&2; exit 1; }
done
echo "desktop entry, file types, metainfo and icons are valid"

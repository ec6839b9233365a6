#!/usr/bin/env bash
# Builds the .deb from the build tree and checks its contents and dependencies.
set -euo pipefail
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
deb=$(ls "$out"/*.deb)
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
fail=0
for f in ./usr/bin/tidewell ./usr/bin/tidewell-convert ./usr/bin/tidewell-radio-sim \
         ./usr/share/applications/org.tidewell.Tidewell.desktop \
         ./usr/share/metainfo/org.tidewell.Tidewell.metainfo.xml \
         ./usr/share/icons/hicolor/scalable/apps/org.tidewell.Tidewell.svg; do
  grep -qxF "$f" <<<"$contents" || { echo "package lacks $f" >&2; fail=1; }
done
if grep -vE '^\./usr/(bin|share)(/|$)|^\./$|^\./usr/$' <<<"$contents"; then
  echo "package holds files outside /usr/bin and /usr/share (above)" >&2; fail=1
fi
if grep -F "$(cd "$build" && pwd)" <<<"$contents"; then
  echo "package holds paths of the build tree" >&2; fail=1
fi
depends=$(dpkg-deb -f "$deb" Depends)
grep -qE '(^|, )hackrf(,| |$)' <<<"$depends" || { echo "Depends lacks hackrf: $depends" >&2; fail=1; }
[ "$(dpkg-deb -f "$deb" Section)" = hamradio ] || { echo "Section is not hamradio" >&2; fail=1; }
[ $fail -eq 0 ] && echo "package $(basename "$deb") is complete; Depends: $depends"
exit $fail

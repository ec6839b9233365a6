#!/usr/bin/env bash
# Builds the .deb from the build tree and checks it as Debian and a user would: its
# contents and dependencies, lintian (no error, no warning), the desktop entry, file types
# and metainfo (validate-desktop-files.sh), the manual pages render,
# and every command, unpacked into a scratch root, answers --version and --help
# without a display. Last, `cmake --install` into DESTDIR under another prefix installs
# the same files.
set -euo pipefail
build=$(cd "$1" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
(cd "$build" && cpack -G DEB -B "$out/deb" >/dev/null)
deb=$(ls "$out"/deb/*.deb)
version=$(dpkg-deb -f "$deb" Version)
commands=(tidewell tidewell-convert tidewell-radio-sim)
fail=0
complain() { echo "$*" >&2; fail=1; }

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in "${commands[@]/#/./usr/bin/}" "${commands[@]/#/./usr/share/man/man1/}" \
         ./usr/share/doc/tidewell/copyright ./usr/share/doc/tidewell/changelog.gz \
         ./usr/share/applications/org.tidewell.Tidewell.desktop \
         ./usr/share/mime/packages/org.tidewell.Tidewell.xml \
         ./usr/share/tidewell/translations/tidewell_de.qm \
         ./usr/share/metainfo/org.tidewell.Tidewell.metainfo.xml \
         ./usr/share/icons/hicolor/scalable/apps/org.tidewell.Tidewell.svg; do
  [[ $f == */man1/* ]] && f+=.1.gz
  grep -qxF "$f" <<<"$contents" || complain "package lacks $f"
done
if grep -vE '^\./usr/(bin|share)(/|$)|^\./$|^\./usr/$' <<<"$contents"; then
  complain "package holds files outside /usr/bin and /usr/share (above)"
fi
grep -F "$build" <<<"$contents" && complain "package holds paths of the build tree"
depends=$(dpkg-deb -f "$deb" Depends)
grep -qE '(^|, )hackrf(,| |$)' <<<"$depends" || complain "Depends lacks hackrf: $depends"
[ "$(dpkg-deb -f "$deb" Section)" = hamradio ] || complain "Section is not hamradio"
homepage=$(grep -oP '(?<=<url type="homepage">)[^<]*' "$build/data/org.tidewell.Tidewell.metainfo.xml")
[ "$(dpkg-deb -f "$deb" Homepage)" = "$homepage" ] ||
  complain "Homepage is '$(dpkg-deb -f "$deb" Homepage)', the metainfo's is '$homepage'"

# lintian's own exit status says whether anything at warning level or above was found.
if command -v lintian >/dev/null; then
  report=$(lintian --fail-on error,warning "$deb" 2>&1) ||
    complain "lintian finds errors or warnings:"$'\n'"$report"
else
  complain "lintian is not installed (scripts/install-deps installs it)"
fi

root="$out/root"
dpkg -x "$deb" "$root"
# The desktop entry, file types and metainfo as packaged (desktop-file-validate and
# appstreamcli validate among the checks).
bash "$(dirname "$0")/validate-desktop-files.sh" "$build" "$(dirname "$0")/../.." "$root" ||
  complain "the packaged desktop files do not validate (above)"
for c in "${commands[@]}"; do
  page="$root/usr/share/man/man1/$c.1.gz"
  if text=$(MANWIDTH=80 man --warnings -l "$page" 2>"$out/man-warnings"); then
    grep -q '^NAME' <<<"$text" && grep -q "^       $c " <<<"$text" ||
      complain "manual page of $c has no NAME line for it"
    grep -q "Tidewell $version" <<<"$text" || complain "manual page of $c lacks version $version"
    [ -s "$out/man-warnings" ] && complain "man warns about $c.1: $(cat "$out/man-warnings")"
  else
    complain "man cannot render $page"
  fi
  # No display and a platform that needs one: answering must not try to open a window.
  answer=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$root/usr/bin/$c" --version) ||
    complain "$c --version failed"
  [ "$(head -1 <<<"$answer")" = "$c $version" ] ||
    complain "$c --version says '$(head -1 <<<"$answer")', the package is $version"
  # As GNU asks: the copyright and the licence after the version line.
  grep -q '^Copyright (C) ' <<<"$answer" && grep -q '^License GPL-3.0-or-later: ' <<<"$answer" ||
    complain "$c --version gives no copyright and licence lines"
  # One convention for a wrong command line, in every command: status 1 and the reason.
  for wrong in "--version extra" "--no-such-option"; do
    status=0
    # shellcheck disable=SC2086 # the words are two arguments
    env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/$c" $wrong >/dev/null 2>"$out/wrong" || status=$?
    [ $status -eq 1 ] && [ -s "$out/wrong" ] ||
      complain "$c $wrong exits with status $status (not 1) or says nothing"
  done
  # Read all of the help before matching: grep -q would stop reading at the first match
  # and leave the command writing into a closed pipe.
  help=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$root/usr/bin/$c" --help) ||
    complain "$c --help failed"
  grep -q "^Usage: $c" <<<"$help" || complain "$c --help shows no usage line"
done
# The application takes no arguments of its own: anything else is refused before a window.
if QT_QPA_PLATFORM=offscreen "$root/usr/bin/tidewell" --no-such-option 2>"$out/refusal"; then
  complain "tidewell --no-such-option opened the application"
fi
grep -q "Unknown option 'no-such-option'" "$out/refusal" ||
  complain "tidewell --no-such-option: $(cat "$out/refusal")"

# The same files, under another prefix and below DESTDIR.
DESTDIR="$out/stage" cmake --install "$build" --prefix /opt/tidewell >/dev/null
packaged=$(cd "$root/usr" && find . -type f | sort)
installed=$(cd "$out/stage/opt/tidewell" && find . -type f | sort)
[ "$packaged" = "$installed" ] ||
  complain "cmake --install puts other files under its prefix than the package:" \
           "$(diff <(echo "$packaged") <(echo "$installed"))"

[ $fail -eq 0 ] && echo "package $(basename "$deb") is lintian-clean and complete; Depends: $depends"
exit $fail

#!/usr/bin/env bash
# The package's machine-readable copyright file agrees with the sources: every file
# with an SPDX-License-Identifier line falls under a Files stanza (the last that
# matches, as the format says) of that licence, and every licence named has its text.
set -euo pipefail
source=$(cd "$1" && pwd)
copyright="$source/data/debian/copyright"
declare -A debian_name=([GPL-3.0-or-later]=GPL-3+ [CC0-1.0]=CC0-1.0)

patterns=() licences=() texts=()
set -f # the stanzas' patterns are globs to keep, not to expand here
first=yes files=""
while IFS= read -r line; do
  case "$line" in
    Files:*) files=${line#Files:} ;;
    License:*)
      if [ -n "$files" ]; then
        for p in $files; do patterns+=("$p"); licences+=("${line#License: }"); done
      elif [ $first = yes ]; then
        texts+=("${line#License: }") # a stand-alone licence paragraph: its text
      fi ;;
  esac
  if [ -z "$line" ]; then first=yes files=""; else first=no; fi
done < "$copyright"
set +f

fail=0
cd "$source"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t sources < <(git ls-files)
else
  mapfile -t sources < <(find . -path './build*' -prune -o -type f -print | sed 's|^\./||')
fi
checked=0
for f in "${sources[@]}"; do
  id=$(grep -m1 -oE 'SPDX-License-Identifier: [A-Za-z0-9][A-Za-z0-9.+-]*' "$f" 2>/dev/null | cut -d' ' -f2) || continue
  [ -n "$id" ] || continue
  want=${debian_name[$id]:-}
  [ -n "$want" ] || { echo "$f: no Debian name known for SPDX licence $id" >&2; fail=1; continue; }
  got=""
  for i in "${!patterns[@]}"; do
    # shellcheck disable=SC2053 # the stanza's pattern is a glob on purpose
    [[ $f == ${patterns[i]} ]] && got=${licences[i]}
  done
  [ "$got" = "$want" ] || { echo "$f: SPDX $id, but the copyright file says '${got:-nothing}'" >&2; fail=1; }
  checked=$((checked + 1))
done
for licence in $(printf '%s\n' "${licences[@]}" | sort -u); do
  printf '%s\n' "${texts[@]}" | grep -qxF "$licence" ||
    { echo "the copyright file has no text for $licence" >&2; fail=1; }
done
[ $checked -gt 0 ] || { echo "no SPDX headers found under $source" >&2; fail=1; }
[ $fail -eq 0 ] && echo "the copyright file covers the licences of $checked files"
exit $fail

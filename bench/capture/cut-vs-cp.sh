#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# tidewell-convert cut of a span next to cp of a file of the same bytes, in memory
# (/dev/shm) and on the build tree's disk: the median of RUNS of each, in turn. Each
# writes a fresh name (what it replaced is removed before the clock starts). The cut goes
# through the safe writer, which syncs the file to the disk before renaming it into place;
# on a disk the peer is therefore cp followed by sync of the copy (a durable copy), and cp
# alone is printed beside it.
# Usage: bench/capture/cut-vs-cp.sh BUILD_DIR [SPAN_MIB] [RUNS]
set -euo pipefail
build=${1:?usage: $0 BUILD_DIR [SPAN_MIB] [RUNS]}
span_mib=${2:-512}
runs=${3:-5}
convert="$build/tools/convert/tidewell-convert"
sim="$build/tools/radio-sim/tidewell-radio-sim"
memory=/dev/shm
[ -d "$memory" ] && [ -w "$memory" ] || memory=${TMPDIR:-/tmp}
places=("$memory" "$build")
rate=20000000
pairs=$((span_mib * 1024 * 1024 / 2))
# The capture holds a quarter more before the span and as much after it.
lead=$((pairs / 4))
seconds() { awk -v n="$1" -v r="$rate" 'BEGIN { printf "%.9f", n / r }'; }
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
now() { date +%s.%N; }

for place in "${places[@]}"; do
  work=$(mktemp -d "$place/tidewell-cut.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  TIDEWELL_SIM_UNPACED=1 "$sim" -r "$work/in.c8" -f 433920000 -s "$rate" -n $((pairs + 2 * lead)) 2>/dev/null
  printf 'center_frequency=433920000\nsample_rate=%s\n' "$rate" > "$work/in.TXT"
  # The peer copies exactly the span's bytes.
  dd if="$work/in.c8" of="$work/span.c8" bs=4M skip=$((2 * lead)) count=$((2 * pairs)) iflag=skip_bytes,count_bytes status=none 2>/dev/null ||
    tail -c +$((2 * lead + 1)) "$work/in.c8" | head -c $((2 * pairs)) > "$work/span.c8"
  cut_times=()
  cp_times=()
  synced_times=()
  for _ in $(seq "$runs"); do
    rm -f "$work/cut.c8" "$work/copy.c8" "$work/synced.c8"
    sync -f "$work"
    t0=$(now)
    "$convert" cut --start "$(seconds "$lead")" --duration "$(seconds "$pairs")" "$work/in.c8" "$work/cut.c8" >/dev/null
    t1=$(now)
    cp "$work/span.c8" "$work/copy.c8"
    t2=$(now)
    cp "$work/span.c8" "$work/synced.c8" && sync "$work/synced.c8"
    t3=$(now)
    cut_times+=("$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')")
    cp_times+=("$(awk -v a="$t1" -v b="$t2" 'BEGIN { print b - a }')")
    synced_times+=("$(awk -v a="$t2" -v b="$t3" 'BEGIN { print b - a }')")
    cmp -s "$work/cut.c8" "$work/span.c8" || { echo "the cut differs from the span's bytes"; exit 1; }
  done
  cut=$(printf '%s\n' "${cut_times[@]}" | median)
  cp=$(printf '%s\n' "${cp_times[@]}" | median)
  synced=$(printf '%s\n' "${synced_times[@]}" | median)
  if [ "$place" = "$memory" ]; then
    where="in memory"; peer=$cp; peer_name="cp"
  else
    where="on disk"; peer=$synced; peer_name="cp + sync"
  fi
  ratio=$(awk -v a="$cut" -v b="$peer" 'BEGIN { printf "%.2f", a / b }')
  met=$(awk -v r="$ratio" 'BEGIN { print (r <= 1.2) ? "met" : "not met" }')
  echo "cut of $span_mib MiB $where: ${cut} s; cp ${cp} s, cp + sync ${synced} s (medians of $runs)"
  echo "goal: cut $span_mib MiB $where | ${cut} s | $peer_name ${peer} s | $ratio | <= 1.2x $peer_name | $met"
  rm -rf "$work"
  trap - EXIT
done

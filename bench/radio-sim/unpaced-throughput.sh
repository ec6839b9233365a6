#!/usr/bin/env bash
# Unpaced throughput of the simulated radio into a pipe drained by cat, in GB/s.
# Usage: unpaced-throughput.sh BUILD_DIR [SAMPLES]
set -euo pipefail
build=${1:-build}
samples=${2:-2000000000} # 4 GB
sim="$build/tools/radio-sim/tidewell-radio-sim"
[ -x "$sim" ] || { echo "no simulated radio at $sim; build first" >&2; exit 1; }

start=$(date +%s%N)
TIDEWELL_SIM_UNPACED=1 "$sim" -r - -n "$samples" 2>/dev/null | cat > /dev/null
end=$(date +%s%N)

bytes=$((samples * 2))
awk -v b="$bytes" -v ns="$((end - start))" \
  'BEGIN { printf "unpaced receive to a pipe: %.0f bytes in %.3f s, %.2f GB/s\n", b, ns / 1e9, b / ns }'

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times the playback upsampler next to scipy.signal.upfirdn and liquid-dsp's
# firinterp_crcf (where installed) on the same filter and against this processor's peak
# of multiply-adds, then each job of tidewell-convert as a whole process next to its
# peer in the same run: scipy for upsampling, cp for the copies (file-jobs.sh times
# levels and the spectrum).
# Usage: bench/conversion/peers.sh BUILD_DIR [FILE_MIB] [RUNS]
set -euo pipefail

build=${1:?usage: $0 BUILD_DIR [FILE_MIB]}
file_mib=${2:-1024}
runs=${3:-5}
bench="$build/bench/conversion/tidewell-bench-conversion"
convert="$build/tools/convert/tidewell-convert"
python=/usr/bin/python3
# Files in memory, where the jobs are bound by the processor rather than the disk; a
# folder on the build tree's disk for the copies "on disk".
memory=/dev/shm
[ -d "$memory" ] && [ -w "$memory" ] || memory=${TMPDIR:-/tmp}
work=$(mktemp -d "$memory/tidewell-peers.XXXXXX")
disk=$(mktemp -d "$build/tidewell-peers.XXXXXX")
trap 'rm -rf "$work" "$disk"' EXIT
# One core for the one-core figures: the last this shell may use.
core=$(taskset -pc $$ | sed -E 's/.*: *//; s/.*[,-]//')

factors=(2 7 200)
# Output samples (I/Q pairs) per timed call, as in one block of the playback job.
output_pairs=2097152

echo "== Upsampler, one core, million output samples (I/Q pairs) per second"
echo "-- tidewell (float interface and the 8-bit path of the playback job)"
taskset -c "$core" "$bench" --benchmark_filter='upsample(Float|C8)/factor:[0-9]+/threads:1/|fmaPeak' \
    --benchmark_repetitions=3 --benchmark_report_aggregates_only=true 2>/dev/null |
    awk '/_median/ { for (i = 1; i <= NF; ++i) if ($i ~ /^items_per_second=/) {
                      v = substr($i, 18); unit = substr(v, length(v) - 2, 1); n = v + 0;
                      if (unit == "G") n *= 1000; if (unit == "k") n /= 1000;
                      if ($1 ~ /^fmaPeak/) { peak = n; continue }
                      rate[$1] = n; order[++count] = $1 } }
         END { for (k = 1; k <= count; ++k) {
                   name = order[k]; printf "%-50s %8.1f", name, rate[name]
                   # 48 taps for each of the two values of an output pair.
                   if (peak > 0) printf "   %4.1f %% of the FMA peak", 100 * rate[name] * 96 / peak
                   printf "\n" }
               if (peak > 0) printf "%-50s %8.1f  (million single multiply-adds per second)\n",
                                    "FMA peak of this core, measured", peak }'

if "$python" -c 'import scipy.signal' 2>/dev/null; then
    echo "-- scipy.signal.upfirdn, I and Q filtered separately"
    taskset -c "$core" "$python" - "$output_pairs" "${factors[@]}" <<'PY'
import sys, time
import numpy as np
from scipy.signal import upfirdn

pairs = int(sys.argv[1])
for factor in map(int, sys.argv[2:]):
    n = 48 * factor
    i = np.arange(n)
    c = i - (n - 1) / 2.0
    h = np.sin(2 * np.pi * (0.5 / factor) * c) / (np.pi * c)
    h *= 0.42 - 0.5 * np.cos(2 * np.pi * i / (n - 1)) + 0.08 * np.cos(4 * np.pi * i / (n - 1))
    h *= factor / h.sum()
    h = h.astype(np.float32)
    samples = pairs // factor
    rng = np.random.default_rng(1)
    x = rng.integers(-128, 128, size=(samples, 2)).astype(np.float32)
    best = float("inf")
    for _ in range(3):
        start = time.perf_counter()
        yi = upfirdn(h, x[:, 0], up=factor)
        yq = upfirdn(h, x[:, 1], up=factor)
        best = min(best, time.perf_counter() - start)
    print(f"{'upfirdn/factor:%d' % factor:50s} {samples * factor / best / 1e6:8.1f}")
PY
else
    echo "-- scipy not installed (Debian: python3-scipy): skipped"
fi

if [ -e /usr/include/liquid/liquid.h ]; then
    echo "-- liquid-dsp firinterp_crcf"
    cat > "$work/liquid.c" <<'C'
#include <complex.h>
#include <liquid/liquid.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static double now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

int main(int argc, char **argv)
{
    const unsigned pairs = (unsigned)atoi(argv[1]);
    for (int a = 2; a < argc; ++a) {
        const unsigned factor = (unsigned)atoi(argv[a]);
        const unsigned n = 48 * factor;
        float *h = malloc(n * sizeof *h);
        double sum = 0.0;
        for (unsigned i = 0; i < n; ++i) {
            const double c = i - (n - 1) / 2.0;
            const double s = sin(2 * M_PI * (0.5 / factor) * c) / (M_PI * c);
            const double w = 0.42 - 0.5 * cos(2 * M_PI * i / (n - 1)) + 0.08 * cos(4 * M_PI * i / (n - 1));
            h[i] = (float)(w * s);
            sum += w * s;
        }
        for (unsigned i = 0; i < n; ++i)
            h[i] = (float)(h[i] * factor / sum);
        const unsigned samples = pairs / factor;
        float complex *x = malloc(samples * sizeof *x);
        float complex *y = malloc((size_t)samples * factor * sizeof *y);
        srand(1);
        for (unsigned k = 0; k < samples; ++k)
            x[k] = (rand() % 256 - 128) + I * (rand() % 256 - 128);
        firinterp_crcf q = firinterp_crcf_create(factor, h, n);
        double best = 1e30;
        for (int r = 0; r < 3; ++r) {
            const double start = now();
            firinterp_crcf_execute_block(q, x, samples, y);
            const double t = now() - start;
            best = t < best ? t : best;
        }
        char name[64];
        snprintf(name, sizeof name, "firinterp_crcf/factor:%u", factor);
        printf("%-50s %8.1f\n", name, (double)samples * factor / best / 1e6);
        firinterp_crcf_destroy(q);
        free(h);
        free(x);
        free(y);
    }
    return 0;
}
C
    cc -O2 -o "$work/liquid" "$work/liquid.c" -lliquid -lm
    taskset -c "$core" "$work/liquid" "$output_pairs" "${factors[@]}"
else
    echo "-- liquid-dsp not installed (Debian: libliquid-dev): skipped"
fi

echo
echo "== Upsampler, all cores"
"$bench" --benchmark_filter='upsample(Float|C8)/factor:[0-9]+/threads:0/' 2>/dev/null |
    grep -E '^upsample' | sed -E 's/ +[0-9]+ +items/ items/'

echo
echo "== Whole jobs, each a whole process beside its peer, median of $runs runs (seconds)"
samples=8388608
head -c $((2 * samples)) /dev/urandom > "$work/rec.c8"
head -c $((file_mib * 1048576)) /dev/urandom > "$work/big.c8"
cp "$work/big.c8" "$disk/big.c8"
cat > "$work/upfirdn.py" <<'PY'
# The playback job with scipy: the C8 file upsampled by the same filter, rounded to C8.
import sys
import numpy as np
from scipy.signal import upfirdn

source, destination, factor = sys.argv[1], sys.argv[2], int(sys.argv[3])
n = 48 * factor
i = np.arange(n)
c = i - (n - 1) / 2.0
h = np.sin(2 * np.pi * (0.5 / factor) * c) / (np.pi * c)
h *= 0.42 - 0.5 * np.cos(2 * np.pi * i / (n - 1)) + 0.08 * np.cos(4 * np.pi * i / (n - 1))
h = (h * factor / h.sum()).astype(np.float32)
x = np.fromfile(source, dtype=np.int8).reshape(-1, 2).astype(np.float32)
y = np.empty((x.shape[0] * factor, 2), dtype=np.float32)
for k in range(2):
    y[:, k] = upfirdn(h, x[:, k], up=factor)[: y.shape[0]]
np.rint(np.clip(y, -128, 127)).astype(np.int8).tofile(destination)
PY
cat > "$work/time.py" <<'PY'
# Median wall time of whole processes, with the output removed before every run and
# one run first that is not counted.
import os, statistics, subprocess, sys, time

def median_seconds(command, output, runs):
    times = []
    for run in range(runs + 1):
        if output and os.path.exists(output):
            os.remove(output)
        start = time.perf_counter()
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
        if run > 0:
            times.append(time.perf_counter() - start)
    return statistics.median(times)

runs = int(sys.argv[1])
output = sys.argv[2]
print(f"{median_seconds(sys.argv[3:], output, runs):.4f}")
PY
timed() { "$python" "$work/time.py" "$runs" "$@"; }
# OpenBLAS settings some machines carry for old builds slow numpy down: unset for the
# peers only (neither script calls BLAS, but numpy loads it).
peer_python=(env -u OPENBLAS_CORETYPE -u OPENBLAS_L2_SIZE "$python")
has_scipy=0
"$python" -c 'import scipy.signal' 2>/dev/null && has_scipy=1

one=$(timed "$work/out.c8" taskset -c "$core" "$convert" playback --factor 7 "$work/rec.c8" "$work/out.c8")
every=$(timed "$work/out.c8" "$convert" playback --factor 7 "$work/rec.c8" "$work/out.c8")
# The floor of the job on every core: writing a file of its output's size.
head -c $((2 * samples * 7)) /dev/zero > "$work/seven.c8"
cp_seven=$(timed "$work/out.c8" cp "$work/seven.c8" "$work/out.c8")
rm -f "$work/seven.c8"
scipy=nan
[ "$has_scipy" = 1 ] && scipy=$(timed "$work/out.c8" taskset -c "$core" "${peer_python[@]}" \
    "$work/upfirdn.py" "$work/rec.c8" "$work/out.c8" 7)
cp_mem=$(timed "$work/out.c8" cp "$work/big.c8" "$work/out.c8")
copy_mem=$(timed "$work/out.c8" "$convert" playback --factor 1 "$work/big.c8" "$work/out.c8")
c16_mem=$(timed "$work/out.c16" "$convert" c16 "$work/big.c8" "$work/out.c16")
cp_disk=$(timed "$disk/out.c8" cp "$disk/big.c8" "$disk/out.c8")
# The jobs make their output durable before it takes the final name; cp does not.
cp_sync_disk=$(timed "$disk/out.c8" sh -c 'cp "$1" "$2" && sync "$2"' cp-and-sync \
    "$disk/big.c8" "$disk/out.c8")
copy_disk=$(timed "$disk/out.c8" "$convert" playback --factor 1 "$disk/big.c8" "$disk/out.c8")
c16_disk=$(timed "$disk/out.c16" "$convert" c16 "$disk/big.c8" "$disk/out.c16")
rm -f "$work/out.c8" "$work/out.c16" "$disk/out.c8" "$disk/out.c16"
fma=$(taskset -c "$core" "$bench" --benchmark_filter=fmaPeak 2>/dev/null |
      sed -nE 's/.*items_per_second=([0-9.]+)G.*/\1/p')

awk -v pairs=$((samples * 7)) -v bytes=$((file_mib * 1048576)) -v one="$one" -v every="$every" \
    -v scipy="$scipy" -v cpm="$cp_mem" -v copym="$copy_mem" -v c16m="$c16_mem" \
    -v cpd="$cp_disk" -v cpsd="$cp_sync_disk" -v copyd="$copy_disk" -v c16d="$c16_disk" \
    -v fma="${fma:-0}" -v mib="$file_mib" -v cpseven="$cp_seven" 'BEGIN {
    printf "%-52s %7.3f  %6.1f M pairs/s", "playback --factor 7, 8 M samples, one core", one, pairs / one / 1e6
    if (fma > 0) printf "  (%.0f %% of the FMA peak)", 100 * pairs * 96 / one / (fma * 1e9)
    printf "\n"
    if (scipy != "nan")
        printf "%-52s %7.3f  %6.1f M pairs/s  -> tidewell %.1f x scipy\n",
               "  scipy upfirdn, the same job, one core", scipy, pairs / scipy / 1e6, scipy / one
    printf "%-52s %7.3f  %6.1f M pairs/s  -> %.2f x one core\n",
           "playback --factor 7, every core", every, pairs / every / 1e6, one / every
    printf "%-52s %7.3f  -> the job takes %.2f x that\n",
           "  cp of a file the size of its output", cpseven, every / cpseven
    printf "%-52s %7.3f\n", "cp, " mib " MiB in memory", cpm
    printf "%-52s %7.3f  -> %.2f x cp\n", "playback --factor 1 of a C8 file, in memory", copym, copym / cpm
    printf "%-52s %7.3f  -> %.2f x cp of its input\n", "c16, in memory", c16m, c16m / cpm
    printf "%-52s %7.3f\n", "cp, on disk", cpd
    printf "%-52s %7.3f\n", "cp and sync of the copy, on disk", cpsd
    printf "%-52s %7.3f  -> %.2f x cp, %.2f x cp and sync\n",
           "playback --factor 1 of a C8 file, on disk", copyd, copyd / cpd, copyd / cpsd
    printf "%-52s %7.3f  -> %.2f x cp, %.2f x cp and sync of its input\n", "c16, on disk",
           c16d, c16d / cpd, c16d / cpsd
}'

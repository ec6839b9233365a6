#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times the playback upsampler next to scipy.signal.upfirdn and liquid-dsp's
# firinterp_crcf (where installed) on the same filter, and the file jobs of
# tidewell-convert next to cp on the same file with a warm page cache.
# Usage: bench/conversion/peers.sh BUILD_DIR [FILE_MIB]
set -euo pipefail

build=${1:?usage: $0 BUILD_DIR [FILE_MIB]}
file_mib=${2:-1024}
bench="$build/bench/conversion/tidewell-bench-conversion"
convert="$build/tools/convert/tidewell-convert"
python=/usr/bin/python3
work=$(mktemp -d "${TMPDIR:-/tmp}/tidewell-peers.XXXXXX")
trap 'rm -rf "$work"' EXIT

factors=(2 7 200)
# Output samples (I/Q pairs) per timed call, as in one block of the playback job.
output_pairs=2097152

echo "== Upsampler, one core, million output samples (I/Q pairs) per second"
echo "-- tidewell (float interface and the 8-bit path of the playback job)"
taskset -c 0 "$bench" --benchmark_filter='upsample(Float|C8)/factor:[0-9]+/threads:1/' \
    --benchmark_repetitions=3 --benchmark_report_aggregates_only=true 2>/dev/null |
    awk '/_median/ { for (i = 1; i <= NF; ++i) if ($i ~ /^items_per_second=/) {
                      v = substr($i, 18); unit = substr(v, length(v) - 1, 1); n = v + 0;
                      if (unit == "G") n *= 1000; if (unit == "k") n /= 1000;
                      printf "%-50s %8.1f\n", $1, n } }'

if "$python" -c 'import scipy.signal' 2>/dev/null; then
    echo "-- scipy.signal.upfirdn, I and Q filtered separately"
    taskset -c 0 "$python" - "$output_pairs" "${factors[@]}" <<'PY'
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
    taskset -c 0 "$work/liquid" "$output_pairs" "${factors[@]}"
else
    echo "-- liquid-dsp not installed (Debian: libliquid-dev): skipped"
fi

echo
echo "== Upsampler, all cores"
"$bench" --benchmark_filter='upsample(Float|C8)/factor:[0-9]+/threads:0/' 2>/dev/null |
    grep -E '^upsample' | sed -E 's/ +[0-9]+ +items/ items/'

echo
echo "== File jobs against cp, ${file_mib} MiB input, warm cache, best of 3 (seconds)"
head -c $((file_mib * 1048576)) /dev/urandom > "$work/in.c16"
cp "$work/in.c16" "$work/in.c8"
best() {
    local best=""
    for _ in 1 2 3; do
        rm -f "$work/out"
        local start end
        start=$(date +%s.%N)
        "$@" > /dev/null
        end=$(date +%s.%N)
        best=$(echo "$start $end ${best:-1e9}" | awk '{ t = $2 - $1; print (t < $3 ? t : $3) }')
    done
    echo "$best"
}
cat "$work/in.c16" "$work/in.c8" > /dev/null
cp_time=$(best cp "$work/in.c16" "$work/out")
playback16=$(best "$convert" playback --factor 1 "$work/in.c16" "$work/out")
playback8=$(best "$convert" playback --factor 1 "$work/in.c8" "$work/out")
copy16=$(best "$convert" c16 "$work/in.c8" "$work/out")
rm -f "$work/out"
awk -v cp="$cp_time" -v p16="$playback16" -v p8="$playback8" -v c16="$copy16" 'BEGIN {
    printf "%-44s %7.3f\n", "cp", cp
    printf "%-44s %7.3f  (%.2f x cp)\n", "playback --factor 1, C16 in (writes half)", p16, p16 / cp
    printf "%-44s %7.3f  (%.2f x cp)\n", "playback --factor 1, C8 in (same size)", p8, p8 / cp
    printf "%-44s %7.3f  (%.2f x cp)\n", "c16, C8 in (writes twice)", c16, c16 / cp
}'

#!/usr/bin/env bash
# The spectrum of one C8 file, N = 1024, 50 % overlap, Hann window, linear mean, on one
# core: tidewell-convert spectrum (file read included), the engine alone in memory, and
# numpy's FFT on the same samples, in the same run. Figures only.
# Usage: engine-vs-numpy.sh BUILD_DIR [PAIRS]
set -euo pipefail
build=${1:-build}
pairs=${2:-50000000}
convert="$build/tools/convert/tidewell-convert"
bench="$build/bench/spectrum/tidewell-bench-spectrum"
[ -x "$convert" ] && [ -x "$bench" ] || { echo "build first: $convert, $bench" >&2; exit 1; }
python=/usr/bin/python3
# numpy comes with the benchmarks' set-up (make bench), Debian's own package.
"$python" -c 'import numpy' 2>/dev/null || "$(dirname "$0")/../../scripts/install-deps" bench
core=${BENCH_CORE:-2}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
input="$work/noise.c8"
"$python" -c "import numpy as np, sys; np.random.default_rng(1).integers(-128, 128, 2 * $pairs, dtype=np.int8).tofile(sys.argv[1])" "$input"
cat "$input" > /dev/null # in the page cache for both

start=$(date +%s%N)
taskset -c "$core" "$convert" spectrum --bins 1024 --rate 20e6 --csv "$work/out.csv" "$input" 2>/dev/null
end=$(date +%s%N)
awk -v p="$pairs" -v ns="$((end - start))" \
  'BEGIN { printf "tidewell-convert spectrum, whole file:  %7.1f M samples/s\n", p / ns * 1e3 }'

taskset -c "$core" "$bench" --benchmark_filter='engineC8/1024' --benchmark_min_time=2 2>/dev/null |
  awk '/engineC8\/1024/ { for (i = 1; i <= NF; i++) if ($i ~ /^Msamples/) { split($i, a, "="); printf "engine alone, in memory:              %7.1f M samples/s\n", a[2] } }'

# OpenBLAS settings made for other processors slow numpy down; the FFT does not use BLAS,
# but they are cleared for this command alone all the same.
env -u OPENBLAS_CORETYPE -u OPENBLAS_L2_SIZE OMP_NUM_THREADS=1 taskset -c "$core" "$python" - "$input" <<'PY'
import sys, time
import numpy as np
n, hop = 1024, 512
window = (0.5 - 0.5 * np.cos(2 * np.pi * np.arange(n) / n)).astype(np.float32)
data = np.fromfile(sys.argv[1], dtype=np.int8)
start = time.perf_counter()
total = np.zeros(n, dtype=np.float64)
segments = 0
chunk = 1 << 20  # pairs per step, overlapping by one hop
pairs = data.size // 2
at = 0
while at + n <= pairs:
    end = min(pairs, at + chunk + hop)
    iq = data[2 * at:2 * end].astype(np.float32).view(np.complex64) / 128.0
    count = (iq.size - n) // hop + 1
    frames = np.lib.stride_tricks.as_strided(iq, (count, n), (hop * 8, 8))
    spectra = np.fft.fft(frames * window, axis=1)
    total += (spectra.real ** 2 + spectra.imag ** 2).sum(axis=0)
    segments += count
    at += count * hop
elapsed = time.perf_counter() - start
print(f"numpy {np.__version__} fft, same work:      {pairs / elapsed / 1e6:7.1f} M samples/s ({segments} segments)")
PY

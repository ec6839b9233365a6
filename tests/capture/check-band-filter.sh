#!/bin/sh
# The band filter of tidewell-convert cut against numpy and scipy: a tone in the band kept
# within 0.5 dB and moved to the centre, tones outside it down by at least 60 dB, and the
# output equal to scipy's design of the same filter applied to the same mixed samples.
# Usage: check-band-filter.sh TIDEWELL-CONVERT. Exit status 77 when numpy is missing.
set -eu
convert=$1
python=/usr/bin/python3
"$python" -c 'import numpy, scipy.signal' 2>/dev/null || { echo "numpy and scipy are not installed (scripts/install-deps installs them)"; exit 77; }
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
exec "$python" - "$convert" "$folder" <<'PY'
import subprocess, sys, math
import numpy as np
from scipy import signal

convert, folder = sys.argv[1], sys.argv[2]
rate, centre = 2_000_000, 100_000_000
n = 1_000_000
t = np.arange(n)
inside, outside, far = 180e3, 360e3, -600e3          # offsets from the centre
x = (0.4 * np.exp(2j * np.pi * inside / rate * t)
     + 0.2 * np.exp(2j * np.pi * outside / rate * t)
     + 0.2 * np.exp(2j * np.pi * far / rate * t))
values = np.empty(2 * n)
values[0::2], values[1::2] = x.real, x.imag
np.round(values * 32767).astype('<i2').tofile(f"{folder}/tones.c16")
with open(f"{folder}/tones.TXT", "w") as f:
    f.write(f"center_frequency={centre}\nsample_rate={rate}\n")

low, high = centre + 100e3, centre + 300e3            # a 200 kHz band around the tone inside
start, duration = 0.1, 0.25
run = subprocess.run([convert, "cut", "--start", str(start), "--duration", str(duration),
                      "--band", f"{low:.0f}:{high:.0f}", f"{folder}/tones.c16", f"{folder}/kept.cf32"],
                     capture_output=True, text=True)
if run.returncode != 0:
    sys.exit(f"cut failed: {run.stderr}")
if "centre_hz=100200000" not in run.stdout:
    sys.exit(f"the centre did not move to the band's middle: {run.stdout}")
y = np.fromfile(f"{folder}/kept.cf32", dtype=np.complex64).astype(np.complex128)
count = int(round(duration * rate))
assert len(y) == count, len(y)

def level(samples, offset):
    # The tone's amplitude by projection on its own frequency, Hann-weighted so that the
    # other tones leak nothing measurable into it.
    window = np.hanning(len(samples))
    tone = np.exp(-2j * np.pi * offset / rate * np.arange(len(samples)))
    return 20 * math.log10(max(abs(np.sum(window * samples * tone)) / window.sum(), 1e-15))

shift = (low + high) / 2 - centre
failures = []
kept = level(y[10000:], inside - shift)
if abs(kept - 20 * math.log10(0.4)) > 0.5:
    failures.append(f"the tone in the band reads {kept:.2f} dBFS, not -7.96")
for offset in (outside, far):
    down = 20 * math.log10(0.2) - level(y[10000:], offset - shift)
    if down < 60:
        failures.append(f"the tone at {offset:.0f} Hz is only {down:.1f} dB down")

# The same filter from scipy: Kaiser's estimate for 70 dB and a transition a quarter of the
# band wide, the cut-off in the middle of the transition.
width = high - low
transition = min(max(width / 4, rate / 2000), rate / 20) / rate
taps, beta = signal.kaiserord(70, 2 * transition)
taps |= 1
h = signal.firwin(taps, 2 * (width / 2 / rate + transition / 2), window=("kaiser", beta))
delay = taps // 2
first = int(round(start * rate))
source = np.fromfile(f"{folder}/tones.c16", dtype="<i2").astype(np.float64) / 32768
source = source[0::2] + 1j * source[1::2]
context = source[first - delay:first + count + delay]
mixed = context * np.exp(-2j * np.pi * shift / rate * np.arange(len(context)))
reference = np.convolve(mixed, h, mode="valid")
error = np.max(np.abs(reference - y))
if error > 1e-4:
    failures.append(f"the output differs from scipy's by up to {error:.2e}")
for failure in failures:
    print(failure)
print(f"kept {kept:.3f} dBFS, largest difference from scipy {error:.2e}")
sys.exit(1 if failures else 0)
PY

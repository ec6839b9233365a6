# SPDX-License-Identifier: GPL-3.0-or-later
"""The file jobs of tidewell-convert timed as whole processes, each beside its peer or
limit measured in the same run, with the goal each figure is held to.

Files are in memory (/dev/shm where it is a memory file system), so the jobs are bound
by the processor and memory rather than a disk. Runs of the jobs and their peers take
turns, so that a change of the machine's load falls on all of them; the figures are
medians. The "8 cores" are the first eight this process may use, one core the last.

Every row ends in a line "goal: JOB | NOW | PEER OR LIMIT | RATIO | GOAL | met/not met",
which scripts/run-benchmarks gathers into one table.

Usage: file-jobs.py BUILD_DIR [RUNS]
Environment: BEFORE=path of another tidewell-convert, timed in the same runs
             (a "before" column); CLANG_BUILD=the clang build tree (default build-clang);
             BENCH_CORES=the cores to use (see below).
"""
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

build = sys.argv[1] if len(sys.argv) > 1 else "build"
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
convert = os.path.join(build, "tools/convert/tidewell-convert")
before = os.environ.get("BEFORE")
clang_build = os.environ.get("CLANG_BUILD", "build-clang")
clang_convert = os.path.join(clang_build, "tools/convert/tidewell-convert")
bench_conversion = os.path.join(build, "bench/conversion/tidewell-bench-conversion")
bench_spectrum = os.path.join(build, "bench/spectrum/tidewell-bench-spectrum")
# The peers' numpy: OpenBLAS settings some machines carry for old builds slow it down,
# so they are left out of its environment (its FFT and sums call no BLAS).
peer_env = {k: v for k, v in os.environ.items() if k not in ("OPENBLAS_CORETYPE", "OPENBLAS_L2_SIZE")}
peer_env["OMP_NUM_THREADS"] = "1"

allowed = sorted(os.sched_getaffinity(0))
# BENCH_CORES (a comma-separated list) names the cores for "8 cores", the last of them
# for one core and the last two for two: on a shared machine, the idle ones.
chosen = [int(c) for c in os.environ.get("BENCH_CORES", "").split(",") if c.strip()]
eight = chosen[:8] if chosen else allowed[:8]
one = chosen[-1:] if chosen else allowed[-1:]
two = chosen[-2:] if chosen else allowed[-2:]


def cores(cpus):
    return ",".join(map(str, cpus))


def load():
    return os.getloadavg()[0]


memory = "/dev/shm" if os.path.isdir("/dev/shm") and os.access("/dev/shm", os.W_OK) else tempfile.gettempdir()
work = tempfile.mkdtemp(prefix="tidewell-jobs.", dir=memory)


def path(name):
    return os.path.join(work, name)


def run_once(command, cpus, output=None, env=None):
    if output and os.path.exists(output):
        os.remove(output)
    start = time.perf_counter()
    subprocess.run(["taskset", "-c", cores(cpus)] + command, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    return time.perf_counter() - start


def interleaved(cases):
    """cases: name -> (command, cpus, output, env). Median seconds of each, the runs of
    all cases taking turns, one run of each first that is not counted."""
    times = {name: [] for name in cases}
    for r in range(runs + 1):
        for name, (command, cpus, output, env) in cases.items():
            t = run_once(command, cpus, output, env)
            if r > 0:
                times[name].append(t)
    return {name: statistics.median(t) for name, t in times.items()}


def google_benchmark(binary, pattern, cpus, repetitions=3):
    """Median items (or bytes) per second of each benchmark matching `pattern`."""
    out = subprocess.run(["taskset", "-c", cores(cpus), binary, "--benchmark_filter=" + pattern,
                          "--benchmark_repetitions=%d" % repetitions, "--benchmark_format=json"],
                         check=True, capture_output=True, text=True).stdout
    rates = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            rates[b["run_name"]] = b.get("items_per_second") or b.get("bytes_per_second") or b.get("Msamples/s")
    return rates


def goal(job, now, peer, ratio, target, met):
    print("goal: %s | %s | %s | %s | %s | %s" % (job, now, peer, ratio, target, "met" if met else "not met"))


def numpy_file(name, count, seed):
    subprocess.run([sys.executable, "-c",
                    "import numpy as np, sys; np.random.default_rng(%d).integers(-128, 128, %d, dtype=np.int8).tofile(sys.argv[1])"
                    % (seed, count), path(name)], check=True, env=peer_env)


def versions(binary):
    """Cases for the tidewell-convert under test and, where given, the one before."""
    return [("", binary)] + ([(" (before)", before)] if before else [])


NUMPY_SPECTRUM = r'''
import sys, time
import numpy as np
n, hop = 1024, 512
window = (0.5 - 0.5 * np.cos(2 * np.pi * np.arange(n) / n)).astype(np.float32)
data = np.fromfile(sys.argv[1], dtype=np.int8)
total = np.zeros(n, dtype=np.float64)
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
    at += count * hop
'''

NUMPY_LEVELS = r'''
import sys
import numpy as np
squares, peak, clipped, count = 0.0, 0, 0, 0
with open(sys.argv[1], "rb") as f:
    while True:
        chunk = np.frombuffer(f.read(1 << 26), dtype=np.int8)
        if chunk.size == 0:
            break
        wide = chunk.astype(np.int16)
        squares += float(np.square(wide).sum(dtype=np.int64))
        magnitudes = np.abs(wide)
        peak = max(peak, int(magnitudes.max()))
        clipped += int(np.count_nonzero(magnitudes >= 127))
        count += chunk.size
'''


def spectrum_rows():
    samples = 50_000_000
    numpy_file("spectrum.c8", 2 * samples, 1)
    numpy_file("spectrum64.c8", 64 << 20, 2)
    numpy_file("tiny.c8", 8192, 3)
    with open(path("numpy_spectrum.py"), "w") as f:
        f.write(NUMPY_SPECTRUM)
    job = lambda binary, name: [binary, "spectrum", "--bins", "1024", "--rate", "20e6", "--csv", path("out.csv"), path(name)]
    cases = {}
    for label, binary in versions(convert):
        cases["eight" + label] = (job(binary, "spectrum.c8"), eight, None, None)
        cases["one" + label] = (job(binary, "spectrum.c8"), one, None, None)
        cases["one64" + label] = (job(binary, "spectrum64.c8"), one, None, None)
        cases["tiny" + label] = (job(binary, "tiny.c8"), one, None, None)
    cases["numpy"] = ([sys.executable, path("numpy_spectrum.py"), path("spectrum.c8")], one, None, peer_env)
    t = interleaved(cases)
    engine = google_benchmark(bench_spectrum, "engineC8/1024/", one).get("engineC8/1024/real_time", 0) / 1e6
    print("== tidewell-convert spectrum, N = 1024, one C8 file in memory (M samples/s, median of %d)" % runs)
    for label, _ in versions(convert):
        print("%-52s %8.1f   one core %8.1f   64 MiB one core %7.1f   4 KiB file %.3f s" % (
            "tidewell-convert spectrum" + label + ", 8 cores", samples / t["eight" + label] / 1e6,
            samples / t["one" + label] / 1e6, (32 << 20) / t["one64" + label] / 1e6, t["tiny" + label]))
    print("%-52s %8.1f   (the engine alone, in memory, one core)" % ("engine", engine))
    numpy_rate = samples / t["numpy"] / 1e6
    print("%-52s %8.1f   (one core, its run includes starting Python)" % ("numpy fft, the same work", numpy_rate))
    rate = samples / t["eight"] / 1e6
    goal("spectrum, 50 M samples, 8 cores", "%.0f M/s" % rate, "engine alone %.0f M/s a core; numpy %.0f M/s" % (engine, numpy_rate),
         "%.2f x the engine a core, %.1f x numpy" % (rate / engine, rate / numpy_rate), ">= 1500 M/s", rate >= 1500)
    rate64 = (32 << 20) / t["one64"] / 1e6
    goal("spectrum, 64 MiB file, one core", "%.0f M/s (%.3f s start-up)" % (rate64, t["tiny"]), "engine alone %.0f M/s" % engine,
         "%.2f x the engine" % (rate64 / engine), ">= 250 M/s", rate64 >= 250)


def playback_rows():
    samples = 8_388_608
    numpy_file("rec.c8", 2 * samples, 4)
    pairs = samples * 7
    with open(path("seven.c8"), "wb") as f:
        f.write(bytes(2 * pairs))
    job = lambda binary: [binary, "playback", "--factor", "7", path("rec.c8"), path("out.c8")]
    cases = {}
    for label, binary in versions(convert):
        cases["one" + label] = (job(binary), one, path("out.c8"), None)
        cases["two" + label] = (job(binary), two, path("out.c8"), None)
        cases["eight" + label] = (job(binary), eight, path("out.c8"), None)
    # What creating a file of the output's size costs this machine, on one core.
    cases["cp"] = (["cp", path("seven.c8"), path("copy.c8")], one, path("copy.c8"), None)
    t = interleaved(cases)
    os.remove(path("seven.c8"))
    kernel_one = google_benchmark(bench_conversion, "upsampleC8/factor:7/threads:1/", one)
    kernel_one = list(kernel_one.values())[0] / 1e6
    kernel_eight = google_benchmark(bench_conversion, "upsampleC8/factor:7/threads:0/", eight)
    kernel_eight = list(kernel_eight.values())[0] / 1e6
    print("== tidewell-convert playback --factor 7, 8 M samples of C8 in memory (M output pairs/s, median of %d)" % runs)
    for label, _ in versions(convert):
        print("%-52s one core %7.1f   2 cores %7.1f (%.2f x)   8 cores %7.1f (%.2f x)" % (
            "playback" + label, pairs / t["one" + label] / 1e6, pairs / t["two" + label] / 1e6,
            t["one" + label] / t["two" + label], pairs / t["eight" + label] / 1e6, t["one" + label] / t["eight" + label]))
    print("%-52s one core %7.1f   8 cores %7.1f (%.2f x)" % ("the filter alone, blocks in memory", kernel_one, kernel_eight, kernel_eight / kernel_one))
    kernel_seconds = pairs / (kernel_one * 1e6)
    print("%-52s %.3f s = %.0f %% of the one-core job; with the filter alone: %.0f %% of the filter's speed at best" % (
        "cp of a file of the output's size, one core", t["cp"], 100 * t["cp"] / t["one"], 100 * kernel_seconds / (kernel_seconds + t["cp"])))
    eight_x, two_x = t["one"] / t["eight"], t["one"] / t["two"]
    goal("playback x7, 8 cores vs 1", "%.2f x" % eight_x, "filter alone %.2f x" % (kernel_eight / kernel_one),
         "%.2f of the filter's scaling" % (eight_x / (kernel_eight / kernel_one)), ">= 5 x", eight_x >= 5)
    goal("playback x7, 2 cores vs 1", "%.2f x" % two_x, "-", "-", ">= 1.8 x", two_x >= 1.8)
    rate = pairs / t["one"] / 1e6
    goal("playback x7, one core", "%.0f M pairs/s" % rate, "filter alone %.0f M; filter + cp of the output %.0f M" % (
        kernel_one, pairs / (kernel_seconds + t["cp"]) / 1e6), "%.0f %% of the filter" % (100 * rate / kernel_one),
        ">= 85 % of the filter", rate >= 0.85 * kernel_one)


def levels_rows():
    size = 1 << 30
    numpy_file("levels.c8", size, 5)
    with open(path("numpy_levels.py"), "w") as f:
        f.write(NUMPY_LEVELS)
    job = lambda binary: [binary, "levels", path("levels.c8")]
    cases = {}
    for label, binary in versions(convert):
        cases["one" + label] = (job(binary), one, None, None)
        cases["eight" + label] = (job(binary), eight, None, None)
    has_clang = os.access(clang_convert, os.X_OK)
    if has_clang:
        cases["clang one"] = (job(clang_convert), one, None, None)
        cases["clang eight"] = (job(clang_convert), eight, None, None)
    cases["numpy"] = ([sys.executable, path("numpy_levels.py"), path("levels.c8")], one, None, peer_env)
    # Reading the file alone, as the job reads it (dd, 256 KiB at a time): on one core, and
    # in eight parts at once, one process a core.
    cases["dd one"] = (["dd", "if=" + path("levels.c8"), "of=/dev/null", "bs=256K"], one, None, None)
    parts = " & ".join("taskset -c %d dd if=%s of=/dev/null bs=256K skip=%d count=%d 2>/dev/null" % (
        cpu, path("levels.c8"), k * (size // 8 // 262144), size // 8 // 262144) for k, cpu in enumerate(eight))
    cases["dd eight"] = (["sh", "-c", parts + " & wait"], eight, None, None)
    t = interleaved(cases)
    read_one = list(google_benchmark(bench_conversion, "memoryRead/threads:1", one).values())[0] / 1e9
    read_eight = list(google_benchmark(bench_conversion, "memoryRead/threads:0", eight).values())[0] / 1e9
    print("== tidewell-convert levels, 1 GiB of C8 in memory (GB/s, median of %d)" % runs)
    rows = versions(convert) + ([(" (clang)", clang_convert)] if has_clang else [])
    for label, _ in rows:
        one_key, eight_key = ("clang one", "clang eight") if label == " (clang)" else ("one" + label, "eight" + label)
        print("%-52s one core %6.1f   8 cores %6.1f" % ("levels" + label, size / t[one_key] / 1e9, size / t[eight_key] / 1e9))
    print("%-52s one core %6.1f   8 cores %6.1f" % ("reading the file, dd (the limit)", size / t["dd one"] / 1e9, size / t["dd eight"] / 1e9))
    print("%-52s one core %6.1f   8 cores %6.1f" % ("reading memory", read_one, read_eight))
    print("%-52s one core %6.1f   (its run includes starting Python)" % ("numpy, the same sums", size / t["numpy"] / 1e9))
    one_rate, eight_rate = size / t["one"] / 1e9, size / t["eight"] / 1e9
    dd_one, dd_eight = size / t["dd one"] / 1e9, size / t["dd eight"] / 1e9
    goal("levels 1 GiB, one core", "%.1f GB/s" % one_rate, "reading the file %.1f GB/s, memory %.1f" % (dd_one, read_one),
         "%.0f %% of reading the file" % (100 * one_rate / dd_one), ">= 8 GB/s", one_rate >= 8)
    goal("levels 1 GiB, 8 cores", "%.1f GB/s" % eight_rate, "reading the file %.1f GB/s, memory %.1f" % (dd_eight, read_eight),
         "%.0f %% of reading the file" % (100 * eight_rate / dd_eight), ">= 40 GB/s", eight_rate >= 40)
    if has_clang:
        slower = t["clang one"] / t["one"]
        goal("levels, clang build vs gcc, one core", "%.2f x the time" % slower, "gcc %.1f GB/s" % one_rate, "%.2f" % slower, "<= 1.1", slower <= 1.1)
    else:
        print("(no clang build at %s: the clang row is left out; make bench builds one)" % clang_build)


try:
    print("Load before: %.1f on %d cores; 8 cores %s, one core %s, two %s" % (load(), os.cpu_count(), cores(eight), cores(one), cores(two)))
    spectrum_rows()
    playback_rows()
    levels_rows()
    print("Load after: %.1f" % load())
finally:
    shutil.rmtree(work, ignore_errors=True)

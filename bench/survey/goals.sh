#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The survey's reading against its goals: text parsed at 20 M values a second or more and
# binary at 200 M on one core, and the window's reader (the tool's -B stream parsed and
# placed) at the real tool's fastest output within a tenth of a core. The fastest output:
# a whole-band sweep (0-6000 MHz, 2,454,000 values at 2445 Hz bins) every 0.75 s, the
# HackRF's 8 GHz a second, about 3.3 M values a second.
# Usage: bench/survey/goals.sh BUILD_DIR
set -euo pipefail
build=${1:-build}
json=$(mktemp)
trap 'rm -f "$json"' EXIT
"$build/bench/survey/tidewell-bench-survey" --benchmark_filter='/2445$' \
  --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
  --benchmark_out="$json" --benchmark_out_format=json >/dev/null 2>&1
/usr/bin/python3 - "$json" <<'PY'
import json, sys
rows = {b["run_name"]: b["Mvalues/s"] for b in json.load(open(sys.argv[1]))["benchmarks"]
        if b.get("aggregate_name") == "median"}
full_rate = 2_454_000 / 0.75 / 1e6  # M values a second
def goal(job, now, limit, ratio, target, met):
    print("goal: %s | %s | %s | %s | %s | %s" % (job, now, limit, ratio, target, "met" if met else "not met"))
text = rows["parseText/2445"]
goal("survey: text parsed, one core", "%.0f M values/s" % text, "20 M values/s",
     "%.1fx" % (text / 20), ">= 1x", text >= 20)
binary = rows["parseBinary/2445"]
goal("survey: binary parsed, one core", "%.0f M values/s" % binary, "200 M values/s",
     "%.1fx" % (binary / 200), ">= 1x", binary >= 200)
placed = rows["parseAndPlaceBinary/2445"]
share = full_rate / placed * 100
goal("survey: reader at the tool's full rate", "%.1f %% of a core" % share,
     "%.1f M values/s" % full_rate, "%.2f" % (share / 10), "<= 10 %", share <= 10)
PY

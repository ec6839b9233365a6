#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The main window monitoring at 20 MHz, under X as a user sees it: in an Xvfb screen of
# 1600x1000 of its own when xvfb-run is there (else offscreen), with its goals.
# Usage: bench/ui/window-monitoring.sh BUILD_DIR
set -euo pipefail
build=${1:-build}
bench="$build/bench/ui/tidewell-window-monitoring"
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  exec xvfb-run -a -s "-screen 0 1600x1000x24" "$bench"
fi
exec "$bench"

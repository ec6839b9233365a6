#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The file jobs of tidewell-convert beside their peers and limits (file-jobs.py says how).
# Usage: bench/conversion/file-jobs.sh BUILD_DIR [RUNS]
set -euo pipefail
exec /usr/bin/python3 "$(dirname "$0")/file-jobs.py" "$@"

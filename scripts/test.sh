#!/usr/bin/env bash
# Set-up, then build everything (plug-in, tests, benchmarks) and run every test. Window tests
# run inside a virtual X server.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$here/scripts/setup.sh"
source "$here/scripts/configure.sh"

cmake --build "$build_dir" --parallel "$jobs"

cd "$build_dir"
# Tests that need no window run in parallel; window tests share one virtual X server (focus, mouse
# and always-on-top popups are global to it), so they run one at a time.
xvfb-run --auto-servernum --server-args="-screen 0 1920x1080x24" \
    ctest --output-on-failure --label-exclude windowed --parallel "$jobs" --timeout 600
xvfb-run --auto-servernum --server-args="-screen 0 1920x1080x24" \
    ctest --output-on-failure --label-regex windowed --timeout 600

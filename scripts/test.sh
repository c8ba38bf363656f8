#!/usr/bin/env bash
# Set-up, then build everything (plug-in, tests, benchmarks) and run every test. Window tests
# run inside a virtual X server.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$here/scripts/setup.sh"
source "$here/scripts/configure.sh"

cmake --build "$build_dir" --parallel "$jobs"

cd "$build_dir"
xvfb-run --auto-servernum --server-args="-screen 0 1920x1080x24" \
    ctest --output-on-failure --parallel "$jobs" --timeout 600

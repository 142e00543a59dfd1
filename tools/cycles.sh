#!/usr/bin/env bash
# Regenerates docs/cycles.md, the cycle table of the runtime's arithmetic routines:
# builds test_rtl and runs its disabled cycle-table bench (about a minute in gpsim).
#   tools/cycles.sh [build folder]      (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target test_rtl vorn vorn_data vorn-sim
VORN_CYCLES_OUT="$PWD/docs/cycles.md" "$build/bin/test_rtl" \
  --gtest_also_run_disabled_tests --gtest_filter='RtlCycles.*' >/dev/null
echo "wrote docs/cycles.md"

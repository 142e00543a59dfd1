#!/usr/bin/env bash
# Every test: installs what is missing, builds vorn and its tests twice (plain, and
# with AddressSanitizer and UndefinedBehaviorSanitizer) and runs them under ctest, then
# runs the fuzz harnesses briefly. Prints the time each stage took.
set -euo pipefail
cd "$(dirname "$0")/.."

stage() { echo "== $1 (${SECONDS}s so far)"; }

tools/install-deps.sh
jobs=$(nproc)

stage "plain build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$jobs"
stage "plain tests"
ctest --test-dir build --output-on-failure -j"$jobs"

stage "sanitizer build"
# The runtime's assembly routines and the random programs are proved in the plain build;
# under the sanitizers every area whose C++ does the work runs again.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DVORN_SANITIZE=ON \
  "-DVORN_SKIP_TEST_AREAS=rtl;fidelity;random" >/dev/null
cmake --build build-asan -j"$jobs"
stage "sanitizer tests"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs"
stage "fuzz"
# Each libFuzzer harness on the same 3000 inputs every time, from the seeds alone: about
# a minute in all. tools/fuzz.sh runs longer.
tools/fuzz.sh --fresh all 3000
stage "done"

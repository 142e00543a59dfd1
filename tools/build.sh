#!/usr/bin/env bash
# Set-up in one command: installs what is missing, builds vorn into build/ (an
# installation: build/bin/vorn beside build/lib, build/lkr, build/include) and runs
# it on the shipped example.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)"
tools/run-example.sh

#!/usr/bin/env bash
# vorn's main job on the shipped example: C file to module library.
set -euo pipefail
cd "$(dirname "$0")/.."

work=build/example
mkdir -p "$work"
cp examples/blink.c "$work/"
build/bin/vorn -p p18f452 -o "$work/blink.slb" "$work/blink.c"
echo "examples/blink.c compiled into $work/blink.slb"

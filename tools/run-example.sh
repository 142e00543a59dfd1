#!/usr/bin/env bash
# vorn's jobs on the shipped examples, each step checked:
#   examples/blink.c    -> blink.slb  (compile: its pragmas become the __config module)
#   examples/counter.slb + blink.slb -> counter.asm (link with the runtime library)
#   counter.asm         -> counter.hex (assemble with gpasm, shortest jumps)
# and a run of counter in gpsim from reset until main returns.
set -euo pipefail
cd "$(dirname "$0")/.."

work=build/example
mkdir -p "$work"
cp examples/blink.c examples/counter.slb "$work/"
cd "$work"
../bin/vorn -p p18f452 blink.c
../bin/vorn -p p18f452 -o counter.asm counter.slb blink.slb
../bin/vorn -a -p p18f452 counter.asm
../bin/vorn-sim counter.cod --show C18_count --show C18_sum:2
echo "examples built in $work: blink.slb, counter.asm, counter.hex"

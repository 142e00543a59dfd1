#!/usr/bin/env bash
# Builds every example of examples/ all the way, as a user would, and runs each in
# gpsim from reset until main returns, printing what it computed:
#   vorn -p p18f452 prog.c                 -> prog.slb  (compile)
#   vorn -p p18f452 -o prog.asm prog.slb   -> prog.asm  (link with the runtime library)
#   vorn -a -p p18f452 prog.asm            -> prog.hex  (assemble, shortest jumps)
set -euo pipefail
cd "$(dirname "$0")/.."

work=build/example
mkdir -p "$work"
cp examples/*.c "$work/"
cd "$work"

# example: what to show of it
declare -A shows=(
  [blink]="--cycles 1000000 --show C18_blinks --show C18_ticks"
  [checksum]="--show C18_checksum:2"
  [machine]="--show C18_words --show C18_numbers"
  [ticks]="--cycles 1000000 --show C18_overflows --show C18_waited:2"
  [toggle]="--show C18_edges --show 0xF93"
)
for example in blink checksum machine ticks toggle; do
  echo "== examples/$example.c"
  ../bin/vorn -p p18f452 "$example.c"
  ../bin/vorn -p p18f452 -o "$example.asm" "$example.slb"
  ../bin/vorn -a -p p18f452 "$example.asm"
  # shellcheck disable=SC2086
  ../bin/vorn-sim "$example.cod" ${shows[$example]}
done
echo "examples built in $work: each .slb, .asm and .hex"

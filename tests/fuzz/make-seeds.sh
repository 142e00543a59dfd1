#!/usr/bin/env bash
# Makes the seed inputs of the fuzz harnesses from C programs:
#   make-seeds.sh VORN OUT [-I DIR] PROGRAM.c...
# Each program is compiled for the p18f452, linked with the runtime library and
# assembled with gpasm by the given vorn, in a scratch folder; its preprocessed text
# goes to OUT/compile, its library to OUT/link and gpasm's listing (shortened) to
# OUT/assemble, named after the folder and the file of the program. A program that
# fails a step gives the seeds of the steps before. OUT/made is written last.
set -euo pipefail

vorn=$(realpath "$1")
out=$2
shift 2
includes=()
if [ "${1:-}" = "-I" ]; then
  includes=(-I "$(realpath "$2")")
  shift 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -rf "$out"
mkdir -p "$out/compile" "$out/link" "$out/assemble"

for source in "$@"; do
  name="$(basename "$(dirname "$source")")_$(basename "$source" .c)"
  cp "$source" "$work/$name.c"
  if (cd "$work" && "$vorn" -p p18f452 "${includes[@]}" "$name.c") >/dev/null 2>&1; then
    cp "$work/$name.c.c" "$out/compile/$name.c"
    cp "$work/$name.slb" "$out/link/$name.slb"
    if (cd "$work" && "$vorn" -p p18f452 -o "$name.asm" "$name.slb" &&
        "$vorn" -a -p p18f452 "$name.asm") >/dev/null 2>&1; then
      # The equates of the device's include file, the symbol table and comment-only
      # lines are left out: the rest of the listing is what the jump optimiser reads.
      grep -Ev -e '^  [0-9A-F]{8} +[0-9]{5} .*EQU' -e '^ {28}[^ ]' \
               -e '^[A-Za-z_.$?#][^ ]* +[0-9A-F]{8} *$' -e '^ +[0-9]{5} *(;.*)?$' \
               "$work/$name.lst" > "$out/assemble/$name.lst" || true
    fi
  elif [ -f "$work/$name.c.c" ]; then
    cp "$work/$name.c.c" "$out/compile/$name.c"
  fi
done
touch "$out/made"
echo "Seeds: $(ls "$out/compile" | wc -l) compile, $(ls "$out/link" | wc -l) link," \
     "$(ls "$out/assemble" | wc -l) assemble in $out"

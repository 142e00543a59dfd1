#!/usr/bin/env bash
# Regenerates the code-size table of docs/random-programs.md: every end-to-end test
# program (tests/programs/*.c) compiled for the p18f452 with the optimiser and without it
# (VORN_NO_OPTIMIZE=1), linked with the runtime and assembled; the program words are
# those of `vorn -a`'s memory-use line, the runtime routines a program calls included.
#   tools/code-size.sh [build folder]      (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
doc=docs/random-programs.md

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target vorn vorn_data >/dev/null
vorn="$PWD/$build/bin/vorn"
sources="$PWD/tests/programs"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# words FILE [ENV...]: the program words of FILE built with the environment ENV
words() {
  local file=$1 dir
  shift
  dir=$(mktemp -d "$work/p.XXXXXX")
  cp "$sources/$file" "$dir/prog.c"
  (
    cd "$dir"
    env "$@" "$vorn" -I "$sources" -p p18f452 prog.c >/dev/null 2>&1 &&
      "$vorn" -p p18f452 -o prog.asm prog.slb >/dev/null 2>&1 &&
      "$vorn" -a -p p18f452 prog.asm 2>/dev/null | sed -n 's/^Program memory used: \([0-9]*\) words$/\1/p'
  )
}

table="$work/table.md"
{
  echo "| Program | Optimised | Unoptimised | Saved |"
  echo "|---|---:|---:|---:|"
  total_o=0 total_u=0
  # the programs in the repository (not the files a run left beside them)
  for file in $(git ls-files tests/programs | sed -n 's|^tests/programs/\([^/]*\.c\)$|\1|p'); do
    [[ "$file" == host_main.c ]] && continue
    o=$(words "$file")
    u=$(words "$file" VORN_NO_OPTIMIZE=1)
    if [[ -z "$o" || -z "$u" ]]; then
      echo "| $file | does not build | | |"
      continue
    fi
    total_o=$((total_o + o)) total_u=$((total_u + u))
    echo "| $file | $o | $u | $(awk -v o="$o" -v u="$u" 'BEGIN { printf "%.1f %%", 100 * (u - o) / u }') |"
  done
  echo "| all | $total_o | $total_u | $(awk -v o="$total_o" -v u="$total_u" 'BEGIN { printf "%.1f %%", 100 * (u - o) / u }') |"
} >"$table"

# The table replaces the lines between the two markers of the page.
awk -v table="$table" '
  /^<!-- code-size table/ { print; while ((getline line < table) > 0) print line; skip = 1; next }
  /^<!-- end of the code-size table/ { skip = 0 }
  !skip { print }
' "$doc" >"$work/doc.md"
cp "$work/doc.md" "$doc"
echo "wrote the code-size table of $doc"

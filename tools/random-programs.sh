#!/usr/bin/env bash
# The long random-program check (docs/random-programs.md): N programs of vorn-randprog
# from seed FIRST on, each compiled by vorn with and without the optimiser, run in gpsim
# and compared with the host's gcc build. Prints how many agreed and, for each program
# that did not, its seed, the folder it is kept in and the globals that differed.
#   tools/random-programs.sh [--c99] [N [FIRST]]      (N: 2000; FIRST: a new seed each run)
# --c99: programs of C's integer model, compiled by vorn with -std=c99.
# VORN_BUILD names the build folder (build); VORN_RANDOM_KEEP the folder that receives
# the programs that did not agree (<build>/random-programs); JOBS the shards run at once
# (the number of processors). Exits with 1 when a program did not agree.
set -euo pipefail
cd "$(dirname "$0")/.."
suite=RandomPrograms model="the dialect"
if [[ "${1:-}" == "--c99" ]]; then
  suite=RandomC99Programs model="C's integer model (-std=c99)"
  shift
fi
count=${1:-2000}
first=${2:-$(( (RANDOM << 15 | RANDOM) + 1000 ))}
build=${VORN_BUILD:-build}
jobs=${JOBS:-$(nproc)}

tools/install-deps.sh
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$jobs" --target test_random vorn-randprog >/dev/null
bin="$PWD/$build/bin/test_random"
keep=${VORN_RANDOM_KEEP:-$PWD/$build/random-programs}
rm -rf "$keep"
mkdir -p "$keep/logs"

shards=$("$bin" --gtest_list_tests --gtest_filter="Shard/$suite.*" | grep -c 'AgreeWithTheHost/')
echo "random programs of $model: $count from seed $first on (seeds $first..$((first + count - 1))), $shards shards, $jobs at once"
start=$SECONDS
export VORN_RANDOM_PROGRAMS="$count" VORN_RANDOM_FIRST="$first" VORN_RANDOM_KEEP="$keep"
seq 0 $((shards - 1)) | xargs -P "$jobs" -I{} \
  sh -c '"$1" --gtest_filter="Shard/$4.AgreeWithTheHost/$2" >"$3/logs/shard-$2.log" 2>&1 || true' \
  sh "$bin" {} "$keep" "$suite"

agreed=0 disagreed=0 failed=0 unfinished=0
for k in $(seq 0 $((shards - 1))); do
  line=$(grep '^random programs, shard' "$keep/logs/shard-$k.log" || true)
  if [[ -z "$line" ]]; then
    echo "shard $k did not finish: see $keep/logs/shard-$k.log"
    unfinished=$((unfinished + 1))
    continue
  fi
  read -r a d f <<<"$(awk '{print $7, $9, $11}' <<<"$line")"
  agreed=$((agreed + a)) disagreed=$((disagreed + d)) failed=$((failed + f))
done

for report in "$keep"/seed-*/failure.txt; do
  [[ -e "$report" ]] || continue
  echo
  head -n 1 "$report"
  echo "  kept in $(dirname "$report")"
  tail -n +2 "$report" | sed '/^$/d'
done
echo
echo "$agreed agreed, $disagreed disagreed, $failed failed (did not build or run) in $((SECONDS - start)) s"
[[ $disagreed -eq 0 && $failed -eq 0 && $unfinished -eq 0 ]]

#!/usr/bin/env bash
# Fuzzes vorn with the libFuzzer harnesses of tests/fuzz, built with clang, AddressSanitizer
# and UndefinedBehaviorSanitizer into build-fuzz/:
#
#   tools/fuzz.sh [--fresh] HARNESS [INPUTS | SECONDSs] [JOBS]
#
#   HARNESS  compile, link, assemble, or all (one after the other)
#   INPUTS   how many inputs to run (default 100000), or SECONDS followed by "s" ("600s")
#   JOBS     fuzzing processes working on the harness at once (default 1); with more than
#            one, a crash does not end the run and every crash found is kept
#   --fresh  start from the seeds alone, in a corpus folder of its own emptied first (the
#            test run's way, so that it runs the same inputs every time)
#
# The seeds are made from tests/programs/*.c and examples/*.c by this build's vorn, with
# the hand-written ones of tests/fuzz/seeds. The inputs found to reach new code are kept
# in build-fuzz/fuzz/corpus/HARNESS for the next run. The inputs that crash, leak, hang
# or make a sanitizer report are written to build-fuzz/fuzz/findings/HARNESS; the script
# lists those of this run and then ends with status 1. Run a harness on a finding to see its report, with the
# compiler's own messages:  VORN_FUZZ_VERBOSE=1 build-fuzz/bin/fuzz_compile FILE
set -euo pipefail
cd "$(dirname "$0")/.."

fresh=false
if [ "${1:-}" = "--fresh" ]; then
  fresh=true
  shift
fi
harness=${1:-}
amount=${2:-100000}
jobs=${3:-1}
case "$harness" in
  compile | link | assemble) harnesses=("$harness") ;;
  all) harnesses=(compile link assemble) ;;
  *)
    sed -n '5,12s/^# \{0,1\}//p' "$0" >&2
    exit 2
    ;;
esac
if [[ "$amount" =~ ^[0-9]+s$ ]]; then
  limit=("-max_total_time=${amount%s}")
elif [[ "$amount" =~ ^[0-9]+$ ]]; then
  limit=("-runs=$amount")
else
  echo "fuzz.sh: INPUTS is a number, or a number of seconds followed by s: $amount" >&2
  exit 2
fi

build=build-fuzz
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVORN_FUZZ=ON -DVORN_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzz_compile fuzz_link fuzz_assemble fuzz_seeds \
  >/dev/null

# The longest input of each harness (longer seeds are cut): short inputs run faster and
# reach the same code.
declare -A max_len=([compile]=8192 [link]=32768 [assemble]=16384)

# Findings are the files written after this stamp.
stamp=$(mktemp)
trap 'rm -f "$stamp"' EXIT
status=0
for h in "${harnesses[@]}"; do
  corpus=$build/fuzz/corpus/$h
  log=$build/fuzz/$h.log
  if $fresh; then
    corpus=$build/fuzz/fresh-corpus/$h
    log=$build/fuzz/$h-fresh.log
    rm -rf "$corpus"
  fi
  findings=$build/fuzz/findings/$h
  mkdir -p "$corpus" "$findings"
  options=("${limit[@]}" -seed=1 -timeout=10 -max_len="${max_len[$h]}"
           -dict=tests/fuzz/$h.dict -artifact_prefix="$findings/" -print_final_stats=1)
  [ "$jobs" -gt 1 ] && options+=(-fork="$jobs" -ignore_crashes=1)
  echo "== fuzz $h: $amount inputs, $jobs job(s)"
  start=$SECONDS
  ended=0
  "$build/bin/fuzz_$h" "${options[@]}" "$corpus" "$build/fuzz/seeds/$h" "tests/fuzz/seeds/$h" \
    >"$log" 2>&1 || ended=$?
  grep -E '^(stat::number_of_executed_units|INFO: fuzzed for)' "$log" || true
  echo "$h: $((SECONDS - start)) s, exit status $ended, log $log"
  if [ "$ended" -ne 0 ] || [ -n "$(find "$findings" -type f -newer "$stamp")" ]; then
    status=1
    grep -aE '^(SUMMARY|==[0-9]+==ERROR|.*runtime error)' "$log" | sort | uniq -c || true
    find "$findings" -type f -newer "$stamp" -printf 'finding: %p\n'
  fi
done
exit $status

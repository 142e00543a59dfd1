/*
 * Writes a shell script into a scratch folder and lets it pose as the assembler that a test
 * starts. Test and script talk only through files in that folder: a count file numbers the runs,
 * files named by that number hold the answers of a run, and others keep what it was given. The
 * answers for a run must therefore be written before it starts.
 */
#include "tests/asmdriver/stand_in_assembler.h"

#include <sys/stat.h>

#include "tests/support/testing.h"

namespace vorn::testing {

namespace {

// The count goes up first, so that a run finds its files under its own number. ${hex%.*} drops the
// extension of the -o name: x/prog.hex gets its listing as x/prog.lst.
const char* const script = R"(#!/bin/sh
dir=$(dirname "$0")
n=$(( $(cat "$dir/count" 2>/dev/null || echo 0) + 1 ))
echo $n > "$dir/count"
: > "$dir/$n.args"
hex=""; prev=""; last=""
for a in "$@"; do
  printf '%s\n' "$a" >> "$dir/$n.args"
  [ "$prev" = "-o" ] && hex=$a
  prev=$a; last=$a
done
cp "$last" "$dir/$n.src" 2>/dev/null
base=${hex%.*}
if [ -f "$dir/$n.lst" ]; then cp "$dir/$n.lst" "$base.lst"
elif [ -f "$dir/default.lst" ]; then cp "$dir/default.lst" "$base.lst"; fi
[ -f "$dir/$n.out" ] && cat "$dir/$n.out"
echo ":00000001FF" > "$hex"
exit $(cat "$dir/$n.status" 2>/dev/null || echo 0)
)";

}  // namespace

StandInAssembler::StandInAssembler(const std::string& label)
    : folder_(makeScratchDir(label)), program_(folder_ + "/gpasm") {
  writeFile(program_, script);
  chmod(program_.c_str(), 0755);
}

void StandInAssembler::onRun(int n, const std::string& output,
                             const std::optional<std::string>& listing, int status) {
  const std::string prefix = folder_ + "/" + std::to_string(n);
  writeFile(prefix + ".out", output);
  if (listing) writeFile(prefix + ".lst", *listing);
  writeFile(prefix + ".status", std::to_string(status) + "\n");
}

void StandInAssembler::defaultListing(const std::string& listing) {
  writeFile(folder_ + "/default.lst", listing);
}

int StandInAssembler::runs() const {
  std::string count = readFile(folder_ + "/count");
  // An empty count text means that the script has not run yet.
  return count.empty() ? 0 : std::stoi(count);
}

std::string StandInAssembler::arguments(int n) const {
  return readFile(folder_ + "/" + std::to_string(n) + ".args");
}

std::string StandInAssembler::assembled(int n) const {
  return readFile(folder_ + "/" + std::to_string(n) + ".src");
}

std::string listingUsingBytes(int bytes) {
  return "Program Memory Bytes Used: " + std::string(bytes < 10 ? "    " : "  ") +
         std::to_string(bytes) + "\nProgram Memory Bytes Free:     0\n";
}

}  // namespace vorn::testing

#!/usr/bin/env bash
# Installs what building and testing vorn needs on Debian, when it is missing:
# g++ and gcc (the test programs run on the host too), cmake, GoogleTest, GNU cpp, python3,
# gputils (gpasm and the device files), gpsim, and clang with libFuzzer (the fuzz
# harnesses).
set -euo pipefail

missing=()
command -v g++ >/dev/null || missing+=(g++)
command -v gcc >/dev/null || missing+=(gcc)
command -v cmake >/dev/null || missing+=(cmake)
command -v cpp >/dev/null || missing+=(cpp)
command -v python3 >/dev/null || missing+=(python3)
command -v gpasm >/dev/null || missing+=(gputils)
command -v gpsim >/dev/null || missing+=(gpsim)
[ -f /usr/include/gtest/gtest.h ] || missing+=(libgtest-dev)
# libFuzzer comes with clang's runtime libraries, which Debian only recommends.
fuzzer_links() {
  echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, long) { return 0; }' |
    clang++ -x c++ -fsanitize=fuzzer - -o /dev/null >/dev/null 2>&1
}
if ! command -v clang++ >/dev/null; then
  missing+=(clang libclang-rt-dev)
elif ! fuzzer_links; then
  missing+=(libclang-rt-dev)
fi
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq "${missing[@]}"

# VORN_FUZZ: the libFuzzer harnesses of tests/fuzz, built with clang in a build folder
# of their own. Every object of the product is compiled with the fuzzer's coverage
# instrumentation and AddressSanitizer + UndefinedBehaviorSanitizer; only the harnesses
# link libFuzzer's main.
if(NOT VORN_FUZZ)
  return()
endif()

include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_FLAGS "-fsanitize=fuzzer,address,undefined")
set(CMAKE_REQUIRED_LINK_OPTIONS "-fsanitize=fuzzer,address,undefined")
check_cxx_source_compiles([[
#include <cstddef>
#include <cstdint>
extern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }
]] VORN_HAVE_LIBFUZZER)
unset(CMAKE_REQUIRED_FLAGS)
unset(CMAKE_REQUIRED_LINK_OPTIONS)
if(NOT VORN_HAVE_LIBFUZZER)
  message(FATAL_ERROR "VORN_FUZZ needs a compiler with libFuzzer: configure with "
                      "-DCMAKE_CXX_COMPILER=clang++ (Debian: clang, libclang-rt-dev)")
endif()

add_compile_options(-fsanitize=address,undefined,fuzzer-no-link -fno-omit-frame-pointer
                    -fno-sanitize-recover=undefined)
add_link_options(-fsanitize=address,undefined)

// Random C programs in vorn's dialect whose meaning is the same under vorn and in the
// host's C, built with the sizes of tests/programs/vorn_test.h and wrapping signed
// arithmetic (-fwrapv). Every operation takes operands of one type and is cast back to
// it, so the host's promotions change nothing; divisors are never 0 (nor -1 under a
// 4-byte signed dividend), shift counts stay below the width, indexes and pointers stay
// inside their arrays, loops and recursion are bounded, switches dispatch on bytes, and
// no expression reads what it also changes. A program reports its globals through
// REPORT and REPORT_AT (vorn_test.h); one with interrupts runs timer handlers during the
// whole computation, which must not disturb it, and whose own checks only gpsim reads.
//
// In C's integer model (vorn -std=c99: int 16 bits, long 32, the integer promotions) the
// same programs are spelled with that model's constants (200u, 40000u, 70000l), and some
// expressions compute in int what byte operands promote to, cast to a wider type: the
// host's 32-bit int gives the same values wherever they fit 16 bits, as they are made to.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vorn::randprog {

// A global only the target computes (an interrupt handler's check) and the value it must
// hold when main has returned.
struct TargetCheck {
  std::string name;
  unsigned size = 1;
  uint64_t value = 0;
};

struct Program {
  std::string text;                       // the C source
  std::vector<TargetCheck> targetChecks;  // read in gpsim only
  std::string features;                   // one line: what the program is made of
  // Each reported global's bytes before main runs, in vorn's layout. vorn leaves out a
  // global that no code it keeps uses; such a global must still hold these at the end.
  std::map<std::string, std::vector<uint8_t>> initialBytes;
};

// The integer model a program is written for.
enum class Model { kDialect, kC };

// The same seed and model give the same program on every host.
Program generate(uint64_t seed, Model model = Model::kDialect);

}  // namespace vorn::randprog

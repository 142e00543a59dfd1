// The tables of stack routines that both the correctness benches and the cycle table
// run: the two-operand arithmetic routines and the shifts by a count in W, with the
// call set-up and the vectors of each.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/rtl/rtl_harness.h"

namespace vorn::rtltest {

using BinaryFn = std::function<uint64_t(uint64_t a, uint64_t b, int bytes)>;

struct BinaryRow {
  const char* routine;
  int bytes;     // of both operands and of the result
  BinaryFn fn;   // the result on the host
  int budget;    // the most cycles a call may take (call and return included), 0: none
};
const std::vector<BinaryRow>& binaryRows();
inline void PrintTo(const BinaryRow& row, std::ostream* out) { *out << row.routine; }

// Left operand a on top, right operand b in R (W for one byte).
CallSetup binarySetup(const BinaryRow& row);
Vector binaryVector(const BinaryRow& row, uint32_t a, uint32_t b);

// mul16x16: the 16-bit operands widened to 32 bits and multiplied, each signed or not as
// the flags in W say (bit 0: top, bit 1: R).
struct WideningRow {
  const char* name;
  int signs;
  int budget;
};
const std::vector<WideningRow>& wideningRows();
inline void PrintTo(const WideningRow& row, std::ostream* out) { *out << row.name; }

// a on top, b in R0:R0+1, the signs in W; the 4-byte product replaces a (stack + 2).
CallSetup wideningSetup();
Vector wideningVector(const WideningRow& row, uint32_t a, uint32_t b);

// mul32x8: a 4-byte top times the unsigned byte in W, the low 32 bits replace top.
CallSetup byteMultiplierSetup();
Vector byteMultiplierVector(uint32_t a, uint32_t c);
// The tops (edge and random 4-byte values) times a few bytes of W, 0 to 255.
std::vector<std::pair<uint32_t, uint32_t>> byteMultiplierCases();

struct ShiftRow {
  const char* routine;
  int bytes;
  char kind;  // 'l' left, 'r' right with zeros, 's' right with the sign
};
const std::vector<ShiftRow>& shiftRows();
inline void PrintTo(const ShiftRow& row, std::ostream* out) { *out << row.routine; }

CallSetup shiftSetup(const ShiftRow& row);
Vector shiftVector(const ShiftRow& row, uint32_t a, unsigned count);
// Counts 0 .. width + 2 and a few large ones, each with a dozen operands.
std::vector<std::pair<uint32_t, unsigned>> shiftCases(int bytes);

// Two-operand comparisons: the condition's routine at 1, 2 and 4 bytes.
struct ConditionRow {
  const char* prefix;  // + the size in bits makes the routine's name
  bool isSigned;
  std::function<bool(int64_t a, int64_t b)> holds;
};
struct CompareCase {
  ConditionRow condition;
  int bytes;
  std::string name() const { return condition.prefix + std::to_string(8 * bytes); }
};
std::vector<CompareCase> compareCases();
inline void PrintTo(const CompareCase& c, std::ostream* out) { *out << c.name(); }

// Left operand a on top, right operand b in R; the result byte replaces a.
CallSetup compareSetup(const CompareCase& c);
Vector compareVector(const CompareCase& c, uint32_t a, uint32_t b);

}  // namespace vorn::rtltest

/*
 * Pairs each routine that takes its left operand on the stack with a host computation of its
 * result, and turns table rows and operand pairs into what the bench runs. For a chosen row, one
 * function builds the CallSetup, saying where operands go in and results come out, and another
 * builds a Vector for each operand pair, with its expected bytes. The two must agree: inputs are
 * appended as stack bytes, then R0 or W, in the widths the set-up declares. A caller may replace a
 * vector's expected stack bytes, as the fold agreement test does, and keep the inputs.
 */
#include "tests/rtl/routine_tables.h"

#include "tests/rtl/host_math.h"

namespace vorn::rtltest {

namespace {

uint64_t add(uint64_t a, uint64_t b, int) { return a + b; }
// Wraps in 64 bits when b is larger: 0 - 1 is all ones, whose low two bytes are FF FF, the 16-bit
// answer.
uint64_t sub(uint64_t a, uint64_t b, int) { return a - b; }
uint64_t mul(uint64_t a, uint64_t b, int) { return a * b; }

}  // namespace

// The rows are a function-local static, so a pointer to one, such as a lookup by name returns,
// stays valid after the call.
const std::vector<BinaryRow>& binaryRows() {
  static const std::vector<BinaryRow> rows = {
      // routine        bytes result                                            budget
      {"add16",         2, add,                                                 0},
      {"add32",         4, add,                                                 0},
      {"sub16",         2, sub,                                                 0},
      {"sub32",         4, sub,                                                 0},
      {"add16x2",       2, [](uint64_t a, uint64_t b, int) { return a + 2 * b; }, 0},
      {"add16x4",       2, [](uint64_t a, uint64_t b, int) { return a + 4 * b; }, 0},
      {"sub16x2",       2, [](uint64_t a, uint64_t b, int) { return a - 2 * b; }, 0},
      // an odd pointer difference is rounded towards zero
      {"subptrscale2",  2, [](uint64_t a, uint64_t b, int) {
         // The difference is cut to 16 bits and sign-extended before it is halved. For a = 0, b =
         // 3 it is -3, and division gives -1 (FF FF), where an arithmetic shift would give -2.
         return uint64_t(signExtend(a - b, 2) / 2); },                         0},
      {"mul16",         2, mul,                                                 40},
      {"mul32",         4, mul,                                                 150},
      {"div8u",         1, divU,                                                0},
      {"div16u",        2, divU,                                                300},
      {"div32u",        4, divU,                                                1200},
      {"mod8u",         1, modU,                                                0},
      {"mod16u",        2, modU,                                                0},
      {"mod32u",        4, modU,                                                0},
      {"div8",          1, divS,                                                0},
      {"div16",         2, divS,                                                0},
      {"div32",         4, divS,                                                0},
      {"mod8",          1, modS,                                                0},
      {"mod16",         2, modS,                                                0},
      {"mod32",         4, modS,                                                0},
      {"band32",        4, [](uint64_t a, uint64_t b, int) { return a & b; },   0},
      {"bor32",         4, [](uint64_t a, uint64_t b, int) { return a | b; },   0},
      {"bxor32",        4, [](uint64_t a, uint64_t b, int) { return a ^ b; },   0},
  };
  return rows;
}

CallSetup binarySetup(const BinaryRow& row) {
  CallSetup setup;
  setup.routine = row.routine;
  setup.stackIn = setup.stackOut = row.bytes;
  // A one-byte right operand travels in W, a wider one in R0 upwards.
  if (row.bytes == 1) setup.wIn = true; else setup.r0In = row.bytes;
  return setup;
}

// Operands must already fit row.bytes: the routine receives only that many bytes, but divU and
// modU compute with the full values.
Vector binaryVector(const BinaryRow& row, uint32_t a, uint32_t b) {
  Vector v;
  append(v.inputs, itemsOf(a, row.bytes));
  append(v.inputs, itemsOf(b, row.bytes));
  v.stack = bytesOf(row.fn(a, b, row.bytes), row.bytes);
  v.label = "top=" + std::to_string(a) + " R=" + std::to_string(b);
  return v;
}

// Bit 0 of signs makes the top operand signed, bit 1 the one in R. The rows share one routine,
// which receives signs in W.
const std::vector<WideningRow>& wideningRows() {
  static const std::vector<WideningRow> rows = {
      // name                   signs budget
      {"mul16x16_unsigned",     0,    60},
      {"mul16x16_signed_top",   1,    60},
      {"mul16x16_signed_R",     2,    60},
      {"mul16x16_signed",       3,    60},
  };
  return rows;
}

CallSetup wideningSetup() {
  CallSetup setup;
  setup.routine = "mul16x16";
  setup.stackIn = 2;
  setup.r0In = 2;
  setup.wIn = true;
  // The four-byte product takes the place of the two-byte operand, so the stack grows by two.
  setup.stackChange = 2;
  setup.stackOut = 4;
  return setup;
}

Vector wideningVector(const WideningRow& row, uint32_t a, uint32_t b) {
  // Both factors are widened to 64 bits because 65535 * 65535 overflows a 32-bit int. With a =
  // 0xFFFF and b = 2, signs = 1 gives -2 (0xFFFFFFFE), signs = 0 gives 0x0001FFFE.
  const int64_t left = (row.signs & 1) ? signExtend(a, 2) : int64_t(a & 0xFFFF);
  const int64_t right = (row.signs & 2) ? signExtend(b, 2) : int64_t(b & 0xFFFF);
  Vector v;
  append(v.inputs, itemsOf(a, 2));
  append(v.inputs, itemsOf(b, 2));
  append(v.inputs, itemsOf(uint64_t(row.signs), 1));
  v.stack = bytesOf(uint64_t(left * right), 4);
  v.label = "top=" + std::to_string(a & 0xFFFF) + " R=" + std::to_string(b & 0xFFFF);
  return v;
}

CallSetup byteMultiplierSetup() {
  CallSetup setup;
  setup.routine = "mul32x8";
  setup.stackIn = setup.stackOut = 4;
  setup.wIn = true;
  return setup;
}

Vector byteMultiplierVector(uint32_t a, uint32_t c) {
  Vector v;
  append(v.inputs, itemsOf(a, 4));
  append(v.inputs, itemsOf(c & 0xFF, 1));
  // The multiplier is unsigned, so 0xFF counts as 255, and only the low four bytes of the product
  // are expected: 0xFFFFFFFF * 255 leaves 0xFFFFFF01.
  v.stack = bytesOf(uint64_t(a) * (c & 0xFF), 4);
  v.label = "top=" + std::to_string(a) + " W=" + std::to_string(c & 0xFF);
  return v;
}

std::vector<std::pair<uint32_t, uint32_t>> byteMultiplierCases() {
  std::vector<std::pair<uint32_t, uint32_t>> cases;
  for (uint32_t c : {0u, 1u, 2u, 3u, 10u, 127u, 128u, 255u})
    for (uint32_t a : operandValues(4, 8, 7201)) cases.push_back({a, c});
  return cases;
}

const std::vector<ShiftRow>& shiftRows() {
  static const std::vector<ShiftRow> rows = {
      {"lshift8u", 1, 'l'},  {"lshift16u", 2, 'l'},  {"lshift32u", 4, 'l'},
      {"rshift8u", 1, 'r'},  {"rshift16u", 2, 'r'},  {"rshift32u", 4, 'r'},
      {"rshift8", 1, 's'},   {"rshift16", 2, 's'},   {"rshift32", 4, 's'},
  };
  return rows;
}

CallSetup shiftSetup(const ShiftRow& row) {
  CallSetup setup;
  setup.routine = row.routine;
  setup.stackIn = setup.stackOut = row.bytes;
  setup.wIn = true;
  return setup;
}

// The count must be at most 255, since W carries one byte of it while shifted() uses it whole. For
// a = 0x80 and count 3, rshift8 expects 0xF0 and rshift8u 0x10; at count 9 they expect 0xFF and 0.
Vector shiftVector(const ShiftRow& row, uint32_t a, unsigned count) {
  Vector v;
  append(v.inputs, itemsOf(a, row.bytes));
  append(v.inputs, itemsOf(count, 1));
  v.stack = bytesOf(shifted(a, count, row.bytes, row.kind), row.bytes);
  v.label = "top=" + std::to_string(a) + " W=" + std::to_string(count);
  return v;
}

std::vector<std::pair<uint32_t, unsigned>> shiftCases(int bytes) {
  std::vector<uint32_t> values = operandValues(bytes, 60, 300 + bytes);
  std::vector<unsigned> counts;
  for (unsigned c = 0; c <= 8u * bytes + 2; ++c) counts.push_back(c);
  // Counts far past the width catch a routine that looks only at the low bits: 64 would then act
  // as 0 and leave the value unchanged.
  for (unsigned c : {40u, 64u, 127u, 128u, 200u, 255u}) counts.push_back(c);
  std::vector<std::pair<uint32_t, unsigned>> out;
  // The index runs on from one count to the next, so successive counts meet different values,
  // wrapping round at the end of the list.
  size_t next = 0;
  for (unsigned c : counts)
    for (int k = 0; k < 12; ++k) out.push_back({values[next++ % values.size()], c});
  return out;
}

// Returns a fresh vector, so a caller that keeps a pointer to a case must keep the vector too.
// Equality has only unsigned rows, because sign extension does not change whether two values of
// the same width are equal.
std::vector<CompareCase> compareCases() {
  static const ConditionRow conditions[] = {
      // prefix signed  holds
      {"UEQ", false, [](int64_t a, int64_t b) { return a == b; }},
      {"UNE", false, [](int64_t a, int64_t b) { return a != b; }},
      {"ULE", false, [](int64_t a, int64_t b) { return a <= b; }},
      {"UGE", false, [](int64_t a, int64_t b) { return a >= b; }},
      {"ULT", false, [](int64_t a, int64_t b) { return a < b; }},
      {"UGT", false, [](int64_t a, int64_t b) { return a > b; }},
      {"LE",  true,  [](int64_t a, int64_t b) { return a <= b; }},
      {"GE",  true,  [](int64_t a, int64_t b) { return a >= b; }},
      {"LT",  true,  [](int64_t a, int64_t b) { return a < b; }},
      {"GT",  true,  [](int64_t a, int64_t b) { return a > b; }},
  };
  std::vector<CompareCase> out;
  for (int bytes : {1, 2, 4})
    for (const ConditionRow& c : conditions) out.push_back({c, bytes});
  return out;
}

CallSetup compareSetup(const CompareCase& c) {
  CallSetup setup;
  setup.routine = c.name();
  setup.stackIn = c.bytes;
  setup.stackOut = 1;
  // One result byte replaces the left operand: the change is 0, -1 or -3 for 1, 2 or 4 bytes.
  setup.stackChange = 1 - c.bytes;
  if (c.bytes == 1) setup.wIn = true; else setup.r0In = c.bytes;
  return setup;
}

Vector compareVector(const CompareCase& c, uint32_t a, uint32_t b) {
  const int n = c.bytes;
  Vector v;
  append(v.inputs, itemsOf(a, n));
  append(v.inputs, itemsOf(b, n));
  // In 64 bits an unsigned 32-bit operand stays non-negative, so one signed comparison serves both
  // kinds of row. For a = 0x80 and b = 1, LT8 compares -128 with 1 and holds, while ULT8 compares
  // 128 with 1 and does not.
  int64_t x = c.condition.isSigned ? signExtend(a, n) : int64_t(a);
  int64_t y = c.condition.isSigned ? signExtend(b, n) : int64_t(b);
  // The bool becomes exactly 0 or 1, so another non-zero byte does not match as true.
  v.stack = {static_cast<uint8_t>(c.condition.holds(x, y))};
  v.label = "top=" + std::to_string(a) + " R=" + std::to_string(b);
  return v;
}

}  // namespace vorn::rtltest

// C's integer model costs nothing on bytes: each function of byte-only code below
// compiles with -std=c99 into exactly the library text of the dialect (the model's mark
// on the first line aside), as its promoted operations are narrowed back to bytes;
// with VORN_NO_OPTIMIZE=1 the C model keeps its promoted code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/testing.h"

namespace vorn {
namespace {

constexpr char kDeclarations[] = "#include <p18f452.h>\nunsigned char g;\n";

struct Row {
  const char* name;
  const char* function;
};

const Row kRows[] = {
    {"loop", "void f(void) { unsigned char i; for (i = 0; i < 200; i++) PORTB = i; }"},
    {"port bits", "void f(void) { PORTB = PORTB | 1; PORTB = PORTB & ~0x04; PORTB = PORTB ^ 0x80; }"},
    {"character", "unsigned char f(char c) { if (c == 'x') return 1; return 0; }"},
    {"sums", "unsigned char f(unsigned char a, unsigned char b, unsigned char c) { return a + b * c - 7; }"},
    {"shifts", "unsigned char f(unsigned char a, unsigned char k) { return (a << 3) | (a >> 5) | (a << k); }"},
    {"masks", "unsigned char f(unsigned char a) { return (a & 0x0F) ^ 0x5A; }"},
    {"compound", "void f(unsigned char a) { g += 3; g |= 1; g <<= 1; g++; g -= a; g = g - a; g ^= a; g &= ~1; }"},
    {"compound products", "void f(unsigned char a) { g *= a; g >>= 1; g /= a; g %= 10; }"},
    {"signed quotients", "signed char s; void f(void) { s /= 2; s %= -3; s = s >> 2; s = s / 5 + s % 7; }"},
    {"negate", "signed char f(signed char a) { return -a + 1; }"},
    {"invert", "unsigned char f(unsigned char a) { return ~a; }"},
    {"tests", "void f(unsigned char a) { if (a & 0x80) g = 1; while (!(a & 1)) a >>= 1; }"},
    {"signed less", "unsigned char f(signed char a, signed char b) { return a < b; }"},
    {"quotients", "unsigned char f(unsigned char a, unsigned char b) { return a / b + a % 10 + (a >> 1); }"},
    {"conditional", "unsigned char f(unsigned char a, unsigned char b) { return a > b ? a - b : b - a; }"},
    {"logic", "unsigned char f(unsigned char a, unsigned char b) { return a && (b | 1) || !a; }"},
    {"comparisons", "void f(unsigned char a) { if ((a & 0x0F) == 0) g = a; if (a != 0) g = 0; if (a > 100) g = 5; }"},
    {"switch", "void f(unsigned char a) { switch (a) { case 1: g = 1; break; case 200: g = a + 1; break; } }"},
    {"signed switch", "void f(signed char a) { switch (a) { case 0: g = 1; break; case 127: g = 2; } }"},
    {"bit-fields", "struct flags { unsigned char a:3, b:5; } fl;\n"
                   "void f(void) { fl.a = fl.a + 1; g = fl.b | 4; if (fl.a == 3) g = 1; }"},
    {"argument", "void h(unsigned char v); void f(unsigned char a) { h(a + 1); h(a << 2); }"},
};

// The text of function f in the library of `source` compiled with the options.
std::string library(const std::string& source, const std::vector<std::string>& options, bool optimized) {
  const std::string dir = testing::makeScratchDir("narrowing-code");
  testing::writeFile(dir + "/prog.c", source);
  std::vector<std::string> command = {"env", optimized ? "-uVORN_NO_OPTIMIZE" : "VORN_NO_OPTIMIZE=1",
                                      testing::vornPath(), "-p", "p18f452"};
  command.insert(command.end(), options.begin(), options.end());
  command.push_back("prog.c");
  const testing::Run run = testing::runCommand(command, dir);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::string text = testing::readFile(dir + "/prog.slb");
  const size_t start = text.find(";<+C18_f>"), end = text.find(";<-> ", start);
  return start == std::string::npos || end == std::string::npos ? "" : text.substr(start, end - start);
}

TEST(NarrowingCode, ByteCodeIsTheDialectsInCsIntegerModel) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    const std::string source = std::string(kDeclarations) + row.function + "\n";
    const std::string dialect = library(source, {}, true);
    EXPECT_NE(dialect.find("\nC18_f\n"), std::string::npos);
    EXPECT_EQ(library(source, {"-std=c99"}, true), dialect);
  }
}

// An unsigned byte compared as below 0 is decided, which the dialect warns of; C's
// promoted comparison is not narrowed to it, and compiles without a warning.
TEST(NarrowingCode, ADecidedUnsignedComparisonStaysUnwarned) {
  const std::string source = std::string(kDeclarations) + "void f(unsigned char u) { g = u >= 0; g = 0 > u; }\n";
  EXPECT_NE(library(source, {"-std=c99"}, true).find("\nC18_f\n"), std::string::npos);
}

TEST(NarrowingCode, WithoutTheOptimiserTheCModelKeepsItsPromotions) {
  const std::string source = std::string(kDeclarations) + kRows[3].function + "\n";
  EXPECT_NE(library(source, {"-std=c99"}, false), library(source, {}, false));
}

}  // namespace
}  // namespace vorn

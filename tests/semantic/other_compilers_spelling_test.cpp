// The interrupt and fixed-address spellings of the other PIC18 compilers: which function
// each interrupt spelling makes the handler of which vector, the addresses "__at" gives,
// the messages of the broken and conflicting ones with their lines, and the output, the
// same byte for byte as that of vorn's own spellings.
#include <gtest/gtest.h>

#include <string>

#include "semantic/interrupt_vectors.h"
#include "tests/support/declaring.h"
#include "tests/support/testing.h"

namespace vorn {
namespace {

using testing::Declaring;

TEST(OtherCompilersSpelling, InterruptSpellingsMakeHandlersOfTheirVectors) {
  struct Row {
    const char* source;
    const char* name;
    int32_t vector;  // the entity's; vectorNone for a handler by name or __interrupt__
  };
  // Empty parentheses mean the high-priority vector, and a number may be any constant expression,
  // so 1 + 1 selects the low one. The spelling may stand before the type, before the name or after
  // the parameters, and may be repeated if both agree. With __interrupt__ alone the entity is a
  // handler but its vector stays vectorNone, even when its name is lo_pri_ISR.
  const Row rows[] = {
      {"void __interrupt() isr(void);",                   "isr", vectorHigh},
      {"void __interrupt(high_priority) isr(void);",      "isr", vectorHigh},
      {"void __interrupt(low_priority) isr(void);",       "isr", vectorLow},
      {"void __interrupt ( low_priority ) isr(void);",    "isr", vectorLow},
      {"void isr(void) __interrupt(1);",                  "isr", vectorHigh},
      {"void isr(void) __interrupt (2);",                 "isr", vectorLow},
      {"void isr(void) __interrupt(1 + 1);",              "isr", vectorLow},
      {"__interrupt(low_priority) void isr(void);",       "isr", vectorLow},
      {"__interrupt() static void isr(void);",            "isr", vectorHigh},
      {"static __interrupt(2) void isr(void);",           "isr", vectorLow},
      {"__interrupt__ void isr(void) __interrupt(2);",    "isr", vectorLow},
      {"void __interrupt(1) isr(void) __interrupt(1);",   "isr", vectorHigh},
      {"void __interrupt() hi_pri_ISR(void);",            "hi_pri_ISR", vectorHigh},
      {"typedef void h_t(void);\nh_t isr __interrupt(2);", "isr", vectorLow},
      {"__interrupt__ void isr(void);",                   "isr", vectorNone},
      {"__interrupt__ void lo_pri_ISR(void);",            "lo_pri_ISR", vectorNone},
  };
  for (const Row& row : rows) {
    Declaring d(row.source);
    EXPECT_EQ(d.declareAll(), "") << row.source;
    const Centity e = d.find(row.name);
    // Asserted because the lines below read through the entity.
    ASSERT_TRUE(e) << row.source;
    EXPECT_TRUE(e->isInterrupt()) << row.source;
    EXPECT_EQ(e->interruptVector, row.vector) << row.source;
  }
  // The spelling between the type and the name belongs to its declarator alone.
  Declaring d("void __interrupt() a(void), b(void);");
  EXPECT_EQ(d.declareAll(), "");
  // Only a is a handler: b shares the type word void with it but not the spelling in front of its
  // name.
  EXPECT_EQ(d.find("a")->interruptVector, vectorHigh);
  EXPECT_FALSE(d.find("b")->isInterrupt());
}

TEST(OtherCompilersSpelling, AtGivesTheAddressThatAtSignGives) {
  struct Row {
    const char* source;
    const char* name;
    int32_t address;
    const char* spelled;
  };
  // The address may be a constant expression, 0x2f0 + 0x10 giving 0x300, and may stand before or
  // after the array bounds with the same type as result. In a list it belongs to its own
  // declarator, so b, between two placed variables, has -1, the value for no address. For
  // functions it combines with __interrupt in either order.
  const Row rows[] = {
      {"unsigned char PORTB_copy __at(0xF81);",            "PORTB_copy", 0xf81, "unsigned char PORTB_copy"},
      {"volatile unsigned char x __at(0x100);",            "x",     0x100, "volatile unsigned char x"},
      {"unsigned char x __at ( 0x100 ) ;",                 "x",     0x100, "unsigned char x"},
      {"unsigned char buf[4] __at(0x200);",                "buf",   0x200, "unsigned char buf[4]"},
      {"unsigned char buf __at(0x200) [4];",               "buf",   0x200, "unsigned char buf[4]"},
      {"long w __at(0x2f0 + 0x10);",                       "w",     0x300, "long w"},
      {"typedef char byte; byte b __at(0x123);",           "b",     0x123, "char b"},
      {"typedef char row[3]; row r __at(0x130);",          "r",     0x130, "char r[3]"},
      {"char *p __at(0x140);",                             "p",     0x140, "char *p"},
      {"char a __at(0x150), b, c __at(0x152);",            "c",     0x152, "char c"},
      {"char a __at(0x150), b, c __at(0x152);",            "b",     -1,    "char b"},
      {"char f(char x) __at(0x2000);",                     "f",     0x2000, "char f(char x)"},
      {"void isr(void) __at(0x2000) __interrupt(2);",      "isr",   0x2000, "void isr()"},
      {"void isr(void) __interrupt(2) __at(0x2000);",      "isr",   0x2000, "void isr()"},
  };
  for (const Row& row : rows) {
    Declaring d(row.source);
    EXPECT_EQ(d.declareAll(), "") << row.source;
    const Centity e = d.find(row.name);
    ASSERT_TRUE(e) << row.source;
    EXPECT_EQ(e->value, row.address) << row.source;
    // The spelled type shows that the address leaves no trace in it and that bounds written after
    // the address still reach the array.
    EXPECT_EQ(spell(e->type, "", row.name), row.spelled) << row.source;
  }
}

// Compiles a text for the p18f452 in a folder of its own; the library it wrote, if any.
struct Compiled {
  testing::Run run;
  // Stays empty when the compilation fails, since only a status of 0 leads to reading the file.
  std::string library;
};
Compiled compiled(const std::string& text) {
  const std::string dir = testing::makeScratchDir("spelling");
  testing::writeFile(dir + "/prog.c", text);
  // The source is named relative to the folder, so messages begin with "prog.c:1:" wherever the
  // scratch folder lies, and the expected texts can be fixed strings.
  Compiled result{testing::runVorn({"-p", "p18f452", "prog.c"}, dir), ""};
  if (result.run.status == 0) result.library = testing::readFile(dir + "/prog.slb");
  return result;
}

// What compiling a text writes on standard error, up to the count of errors at its end.
std::string messages(const std::string& text) {
  const std::string err = compiled(text).run.err;
  // Starting at size - 2 steps over the final newline and finds the one that ends the line before.
  // For "e1\ncount\n", of 9 characters, the search starts at 7 and finds 2, so "e1\n" is kept.
  // Output shorter than two characters starts at 0, which keeps the unsigned subtraction from
  // wrapping round.
  const size_t lastLine = err.rfind('\n', err.size() < 2 ? 0 : err.size() - 2);
  // With no newline before the last line there is nothing ahead of the count, and the result is
  // empty.
  return lastLine == std::string::npos ? std::string() : err.substr(0, lastLine + 1);
}

// The library of a text that compiles without a message.
std::string library(const std::string& text) {
  const Compiled c = compiled(text);
  // A failed compilation gives an empty library, and two empty ones would compare equal. This
  // expectation is what makes the test fail in that case.
  EXPECT_EQ(c.run.status, 0) << c.run.err;
  EXPECT_EQ(c.run.err, "");
  return c.library;
}

TEST(OtherCompilersSpelling, Messages) {
  struct Row {
    const char* source;
    const char* messages;
  };
  // The line in each message is that of the later, refused declaration or of the call. Only a body
  // claims a vector, so a prototype for a vector already taken is accepted. A vector given in a
  // prototype carries over to a definition that says only __interrupt__, which is why lo_pri_ISR
  // then clashes with a. The last row fixes the order of the messages that follow a missing
  // parenthesis.
  const Row rows[] = {
      {"void __interrupt(0) isr(void);",
       "prog.c:1: error: Interrupt vector 0 is the reset vector, which no function handles: write 1 for the "
       "high-priority vector, 2 for the low-priority one.\n"},
      {"void isr(void) __interrupt(3);",
       "prog.c:1: error: No interrupt vector 3: write 1 for the high-priority vector, 2 for the low-priority one.\n"},
      {"void __interrupt(medium) isr(void);",
       "prog.c:1: error: Unknown interrupt priority 'medium': write high_priority or low_priority.\n"},
      {"void __interrupt isr(void);", "prog.c:1: error: Expected '(' after '__interrupt'.\n"},
      {"void __interrupt(1 isr(void);", "prog.c:1: error: Expected ')' after the interrupt vector.\n"},
      {"char c;\nint __interrupt() x;",
       "prog.c:2: error: 'x' is not a function: only a function is an interrupt handler.\n"},
      {"__interrupt(2) void a(void) __interrupt(1);", "prog.c:1: error: Two interrupt vectors for 'a'.\n"},
      {"void __interrupt(low_priority) hi_pri_ISR(void);",
       "prog.c:1: error: 'hi_pri_ISR' handles the high-priority interrupt vector by its name, not the "
       "low-priority one.\n"},
      {"void __interrupt(2) a(void);\n\nvoid __interrupt(1) a(void) {}",
       "prog.c:3: error: The interrupt vector of 'a' differs from its earlier declaration.\n"},
      // Two handlers of one vector: the second is refused at its line.
      {"void __interrupt() a(void) {}\nvoid __interrupt(high_priority) b(void) {}",
       "prog.c:2: error: Second handler of the high-priority interrupt vector: 'b' (the first is 'a').\n"},
      {"void a(void) __interrupt(2) {}\n\nvoid lo_pri_ISR(void) {}",
       "prog.c:3: error: Second handler of the low-priority interrupt vector: 'lo_pri_ISR' (the first is 'a').\n"},
      {"__interrupt__ void hi_pri_ISR(void) {}\nvoid b(void) __interrupt(1) {}",
       "prog.c:2: error: Second handler of the high-priority interrupt vector: 'b' (the first is 'hi_pri_ISR').\n"},
      // A handler of each vector, and a prototype of another one, are no conflict.
      {"void __interrupt() a(void) {}\nvoid __interrupt(2) b(void) {}\nvoid __interrupt(1) c(void);", ""},
      {"void __interrupt(2) a(void);\nvoid __interrupt(2) a(void) {}", ""},
      {"void __interrupt(2) a(void);\n__interrupt__ void a(void) {}\nvoid lo_pri_ISR(void) {}",
       "prog.c:3: error: Second handler of the low-priority interrupt vector: 'lo_pri_ISR' (the first is 'a').\n"},
      {"void __interrupt() a(void) {}\nvoid main(void) {\n  a();\n}",
       "prog.c:3: error: Interrupt function 'a' called: only its interrupt vector runs it.\n"},
      {"__interrupt__ void hi_pri_ISR(void) {}\nvoid main(void) { hi_pri_ISR(); }",
       "prog.c:2: error: Interrupt function 'hi_pri_ISR' called: only its interrupt vector runs it.\n"},
      {"char c;\nchar x __at(c);", "prog.c:2: error: Constant integer expression expected\n"},
      {"char x __at();", "prog.c:1: error: Constant integer expression expected\n"},
      {"char x __at(0x100;", "prog.c:1: error: Expected ')' after the address of '__at'.\n"},
      {"char x __at(-1);", "prog.c:1: error: Negative address in '__at' of 'x'.\n"},
      {"char x __at(0x100) __at(0x200);", "prog.c:1: error: Two addresses for 'x'.\n"},
      {"char x@0x100 __at(0x200);", "prog.c:1: error: Two addresses for 'x'.\n"},
      {"char x __at 0x100;",
       "prog.c:1: error: Expected '(' after '__at'.\n"
       "prog.c:1: error: Parse error before \"0x100\" (missing semicolon ?)\n"
       "prog.c:1: error: Parse error before \"0x100;\".\n"},
  };
  // Every row runs the compiler, which needs the preprocessor, so the skip has to come before the
  // first one.
  if (!testing::onPath("cpp")) GTEST_SKIP() << "needs cpp";
  // The whole text is compared, so an extra message fails the row as much as a missing one.
  for (const Row& row : rows) EXPECT_EQ(messages(std::string(row.source) + "\n"), row.messages) << row.source;
}

// Tests the table and the claims directly, without compiling a text, so it runs even where cpp is
// not installed.
TEST(OtherCompilersSpelling, VectorTable) {
  EXPECT_STREQ(handlerNameOf(vectorHigh), "hi_pri_ISR");
  EXPECT_STREQ(handlerNameOf(vectorLow), "lo_pri_ISR");
  // No name belongs to vectorNone and the result is a null pointer, so a caller has to test it
  // before using it as a string.
  EXPECT_EQ(handlerNameOf(vectorNone), nullptr);
  EXPECT_EQ(vectorNamed("lo_pri_ISR"), vectorLow);
  EXPECT_EQ(vectorNamed("isr"), vectorNone);
  // Priority words and handler names are looked up separately: the name hi_pri_ISR is not a
  // priority, and gives vectorNone here.
  EXPECT_EQ(vectorOfPriority("high_priority"), vectorHigh);
  EXPECT_EQ(vectorOfPriority("hi_pri_ISR"), vectorNone);
  InterruptHandlers handlers;
  // An empty result means that the vector was free and now belongs to the named function. The two
  // vectors are claimed independently, so b does not clash with a, but c finds the low one taken.
  EXPECT_EQ(handlers.claim(vectorLow, "a"), std::nullopt);
  EXPECT_EQ(handlers.claim(vectorHigh, "b"), std::nullopt);
  EXPECT_NE(handlers.claim(vectorLow, "c"), std::nullopt);
  // Claims last until they are cleared. Without this call the handlers of one translation unit
  // would clash with those of the next, as c did just above.
  handlers.clear();
  EXPECT_EQ(handlers.claim(vectorLow, "c"), std::nullopt) << "a new translation unit";
}

TEST(OtherCompilersSpelling, CompileAsVornsOwnSpellingsByteForByte) {
  if (!testing::onPath("cpp")) GTEST_SKIP() << "needs cpp";
  struct Row {
    const char* own;
    const char* other;
  };
  // The two texts of a pair have the same names and the same statements on the same lines, so the
  // spelling of the vector or address is the only difference that could reach the output.
  const Row rows[] = {
      {"unsigned char t;\n__interrupt__ void hi_pri_ISR(void) { t++; }\n",
       "unsigned char t;\nvoid __interrupt() hi_pri_ISR(void) { t++; }\n"},
      {"unsigned char t;\n__interrupt__ void lo_pri_ISR(void) { t++; }\n",
       "unsigned char t;\nvoid lo_pri_ISR(void) __interrupt(2) { t++; }\n"},
      {"unsigned char PORTB_copy@0xF81;\nvolatile unsigned char x@0x100;\nchar buf@0x200[4];\n"
       "char f@0x2000(char c) { return c; }\nvoid main(void) { x = PORTB_copy; buf[1] = f(2); }\n",
       "unsigned char PORTB_copy __at(0xF81);\nvolatile unsigned char x __at(0x100);\nchar buf[4] __at(0x200);\n"
       "char f(char c) __at(0x2000) { return c; }\nvoid main(void) { x = PORTB_copy; buf[1] = f(2); }\n"},
  };
  // Each text is compiled in its own folder but under the same file name, so the name of the
  // source cannot make the libraries differ.
  for (const Row& row : rows) EXPECT_EQ(library(row.own), library(row.other)) << row.other;
}

}  // namespace
}  // namespace vorn

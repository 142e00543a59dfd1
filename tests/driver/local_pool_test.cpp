// Which locals and parameters move into the pool of access-bank bytes, and the entry and
// exit code that saves the pool for the caller: the bytes a function uses are counted by
// the saves at its entry (a movff each, or pushPool from four bytes on), which its exit
// pops back in the reverse order.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/support/testing.h"

namespace vorn {
namespace {

// The module of function f in the library of `source`.
std::string moduleOfF(const std::string& source, bool optimized = true) {
  const std::string dir = testing::makeScratchDir("local-pool");
  testing::writeFile(dir + "/prog.c", source);
  const testing::Run run = testing::runCommand(
      {"env", optimized ? "-uVORN_NO_OPTIMIZE" : "VORN_NO_OPTIMIZE=1", testing::vornPath(), "-p", "p18f452", "prog.c"},
      dir);
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string text = testing::readFile(dir + "/prog.slb");
  const size_t start = text.find(";<+C18_f>"), end = text.find(";<-> ", start);
  return start == std::string::npos || end == std::string::npos ? "" : text.substr(start, end - start);
}

// The number of pool bytes saved at the entry: after the frame's reservation, a movff
// each, or from four bytes on the count handed to pushPool.
size_t savedBytes(const std::string& module) {
  std::vector<std::string> lines;
  size_t at = module.find("C18_f\n");
  if (at == std::string::npos) return 0;
  for (size_t end = at; (end = module.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(module.substr(at, end - at));
  size_t k = 1;
  while (k < lines.size() && lines[k].rfind("\tmovf PREINC0,F,0", 0) == 0) ++k;
  const std::regex save(R"(\tmovff VORN_LOCALS\+\d+,PREINC0)"), count(R"(\tmovlw (\d+))");
  std::smatch m;
  if (k + 1 < lines.size() && lines[k + 1] == "\tICALL pushPool" && std::regex_match(lines[k], m, count))
    return std::stoul(m[1]);
  size_t saves = 0;
  while (k < lines.size() && std::regex_match(lines[k++], save)) ++saves;
  return saves;
}

TEST(LocalPool, EntrySavesLoadsAndExitRestores) {
  const std::string module = moduleOfF(
      "unsigned char g;\n"
      "void f(unsigned char n) { unsigned char i; for (i = 0; i < n; i++) g += i; }\n");
  // i is the frame's only local: its byte is the slot of VORN_LOCALS+0; n, loaded into
  // VORN_LOCALS+1, is saved in a slot above the frame first.
  const size_t entry = module.find("C18_f\n");
  ASSERT_NE(entry, std::string::npos) << module;
  EXPECT_EQ(module.substr(entry, module.find("\tclrf", entry) - entry),
            "C18_f\n"
            "\tmovff VORN_LOCALS+0,PREINC0\n"
            "\tmovff VORN_LOCALS+1,PREINC0\n"
            "\tmovlw -2\n"
            "\tmovff PLUSW0,VORN_LOCALS+1\n")
      << module;
  const size_t exit = module.find("L18_f_0\n");
  ASSERT_NE(exit, std::string::npos) << module;
  EXPECT_EQ(module.substr(exit, module.find("return 0", exit) - exit),
            "L18_f_0\n"
            "\tmovff POSTDEC0,VORN_LOCALS+1\n"
            "\tmovff POSTDEC0,VORN_LOCALS+0\n"
            "\t")
      << module;
  EXPECT_NE(module.find(";<?VORN_LOCALS>"), std::string::npos) << "the module takes the pool into the program";
}

TEST(LocalPool, WhatMovesAndWhatStays) {
  struct Row {
    const char* name;
    const char* source;
    size_t poolBytes;
  };
  const Row rows[] = {
      {"loop counter and 16-bit sum",
       "unsigned long f(unsigned char *p) { unsigned long s = 0; unsigned char i;"
       " for (i = 0; i < 8; i++) s += p[i]; return s; }",
       5},
      {"used once outside a loop", "unsigned char f(unsigned char a) { unsigned char b = a; return b; }", 0},
      {"address taken", "void h(unsigned char *p); void f(void) { unsigned char i; for (i = 0; i < 9; i++) h(&i); }",
       0},
      {"volatile", "void f(void) { volatile unsigned char i; for (i = 0; i < 9; i++) ; }", 0},
      {"array", "void f(void) { unsigned char a[2]; for (a[0] = 0; a[0] < 9; a[0]++) a[1] = a[0]; }", 0},
      {"structure", "struct s { unsigned char x; } g; void f(void) { struct s v; for (v.x = 0; v.x < 9; v.x++) g = v; }",
       0},
      {"more than the pool holds",
       "unsigned long long g; void f(void) { unsigned long long a = 1, b = 2, c = 3, d = 4, e = 5; unsigned char i;"
       " for (i = 0; i < 9; i++) { a += b; b += c; c += d; d += e; e += a; } g = a + b + c + d + e; }",
       16},
      {"blocks one after the other share their bytes",
       "unsigned char g; void f(void) { { unsigned char i; for (i = 0; i < 9; i++) g++; }"
       " { unsigned char j; for (j = 0; j < 9; j++) g--; } }",
       1},
  };
  for (const Row& row : rows) {
    const std::string module = moduleOfF(row.source);
    EXPECT_EQ(savedBytes(module), row.poolBytes) << row.name << "\n" << module;
  }
}

TEST(LocalPool, NotWithoutTheOptimizer) {
  const std::string module =
      moduleOfF("unsigned char g; void f(void) { unsigned char i; for (i = 0; i < 9; i++) g += i; }", false);
  EXPECT_EQ(module.find("VORN_LOCALS"), std::string::npos) << module;
}

}  // namespace
}  // namespace vorn

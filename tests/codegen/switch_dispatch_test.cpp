// Switch dispatch: the search for dense runs, the compare chain, the jump tables in both
// forms, and the dispatch of values that leave no gap for a table.
#include <gtest/gtest.h>

#include "codegen/switch_dispatch.h"
#include "tests/codegen/harness.h"

namespace vorn::testing {
namespace {

CaseTable tableOf(const std::vector<int>& values) {
  CaseTable present;
  for (int v : values) present[((v % 256) + 256) % 256] = v;
  return present;
}

std::vector<int> range(int from, int to, int step = 1) {
  std::vector<int> values;
  for (int v = from; v <= to; v += step) values.push_back(v);
  return values;
}

std::vector<int> joined(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(CodeGenSwitch, FindDenseRange) {
  struct Row {
    const char* what;
    std::vector<int> values;
    int count, start;
  };
  const std::vector<Row> rows = {
      {"nothing", {}, 0, 0},
      {"one value", {40}, 1, 40},
      {"nine in a row", range(10, 18), 9, 10},
      {"the longest run wins", joined(range(10, 18), range(30, 50)), 21, 30},
      {"the first of equal runs wins", joined(range(100, 108), range(0, 8)), 9, 0},
      {"gaps of seven stay in the run", {0, 8, 16}, 17, 0},
      {"a gap of eight ends the run", {0, 9}, 1, 0},
      {"a run across 255 and 0", joined(range(250, 255), range(0, 4)), 11, 250},
      {"no gap of eight anywhere", range(0, 254, 2), 0, 0},
      {"the eighth absent entry is entry 1", joined({0}, range(9, 255)), 256, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const DenseRange found = findDenseRange(tableOf(row.values));
    EXPECT_EQ(found.count, row.count);
    EXPECT_EQ(found.start, row.start);
  }
}

const char* const P = "L18_f_2_case";

// The lines of a dispatch on a byte (width 1, the size 0 of a byte switch's instruction)
// or on the width bytes of R; jumpsOnly: the body does not begin with the first case.
std::vector<std::string> dispatch(Harness& h, const std::string& caseList, int width = 1, bool jumpsOnly = false) {
  h.context.caseLabels.clear();
  h.context.pushCaseLabel(P);
  h.setW(5);
  h.take();
  AbstractInstr instr = texted(op::GotoCaseLabel, caseList);
  instr.size = width == 1 ? 0 : width;
  instr.value = jumpsOnly ? 1 : 0;
  h.gen.translateInstruction(instr);
  if (!caseList.empty() || jumpsOnly) {
    EXPECT_FALSE(h.gen.wKnown) << "the end of a dispatch forgets W";
  }
  std::vector<std::string> lines;
  std::string text = h.take(), line;
  for (char c : text) {
    if (c != '\n') {
      line += c;
      continue;
    }
    lines.push_back(line[0] == '\t' ? line.substr(1) : ">" + line);
    line.clear();
  }
  return lines;
}

std::string label(const std::string& suffix) { return std::string(P) + "_" + suffix; }

std::string caseList(const std::vector<int>& values) {
  std::string text;
  for (int v : values) text += (text.empty() ? "" : " ") + std::to_string(v);
  return text;
}

TEST(CodeGenSwitch, CompareChain) {
  Harness h;
  struct Row {
    const char* what;
    const char* list;
    std::vector<std::string> lines;
  };
  const std::vector<Row> rows = {
      {"empty list", "", {}},
      {"first case falls into the body", "5 7 1000000000",
       {"addlw 249", "IBZ " + label("7"), "addlw 2", "IBNZ " + label("default")}},
      {"a difference of one is a dcfsnz", "1000000000 3 4",
       {"addlw 253", "IBZ " + label("3"), "dcfsnz WREG, F, 0", "IBRA " + label("4")}},
      {"only the value 1", "1", {"decfsz WREG, F, 0", "IBRA " + label("default")}},
      {"the first case one below the last", "6 7", {"addlw 249", "IBZ " + label("7"), "incfsz WREG, F, 0",
                                                   "IBRA " + label("default")}},
      {"the first case equal to the total", "0", {"addlw 0", "IBNZ " + label("default")}},
      {"the chain is sorted", "9 30 1 1000000000 20",
       {"dcfsnz WREG, F, 0", "IBRA " + label("1"), "addlw 237", "IBZ " + label("20"), "addlw 246",
        "IBZ " + label("30"), "addlw 21", "IBNZ " + label("default")}},
      {"a piece that is not a number counts as 0", "x 2", {"addlw 254", "IBZ " + label("2"), "addlw 2",
                                                          "IBNZ " + label("default")}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(dispatch(h, row.list), row.lines);
  }
}

std::vector<std::string> entries(const std::vector<std::string>& targets, const std::string& relativeTo = "") {
  std::vector<std::string> lines;
  for (const std::string& t : targets)
    lines.push_back("dw    " + label(t) + (relativeTo.empty() ? "" : " - " + relativeTo));
  return lines;
}

std::vector<std::string> concat(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST(CodeGenSwitch, EightValuesBuildNoTable) {
  Harness h;
  std::vector<std::string> chain;
  for (int v = 1; v <= 8; ++v) {
    chain.push_back("dcfsnz WREG, F, 0");
    chain.push_back("IBRA " + label(std::to_string(v)));
  }
  chain.push_back("IBRA " + label("default"));
  EXPECT_EQ(dispatch(h, "1 2 3 4 5 6 7 8"), chain);
}

TEST(CodeGenSwitch, OneTableBothForms) {
  Harness h;
  const std::vector<std::string> targets = {"10", "11", "12", "13", "14", "15", "16", "17", "18"};
  const std::string list = "1000000000 " + caseList(range(10, 18));
  EXPECT_EQ(dispatch(h, list),
            concat({{"addlw 246", "addlw 247", "IBC   " + label("default"), "addlw 9", "ICALL tableJump16"},
                    entries(targets)}));
  EXPECT_TRUE(h.context.referencedSymbols.count("tableJump16"));

  driver().programMemorySize = 65537;
  const std::string table = label("table_1");
  EXPECT_EQ(dispatch(h, list),
            concat({{"addlw 246", "addlw 247", "IBC   " + label("default"), "addlw 9", "ICALL tableJump",
                     ">" + table},
                    entries(targets, table)}));
  driver().programMemorySize = 65536;
}

TEST(CodeGenSwitch, AbsentEntriesOfATableGoToDefault) {
  Harness h;
  EXPECT_EQ(dispatch(h, "10 11 12 14 15 16 17 18 19"),
            concat({{"addlw 246", "addlw 246", "IBC   " + label("default"), "addlw 10", "ICALL tableJump16"},
                    entries({"10", "11", "12", "default", "14", "15", "16", "17", "18", "19"})}));
}

// Values outside a table fail its range check with W reduced by the end of its run,
// and go on to the next table, then to the chain of what is left.
TEST(CodeGenSwitch, TwoTablesThenTheChain) {
  Harness h;
  std::vector<std::string> first, second;
  for (int v = 0; v <= 8; ++v) first.push_back(std::to_string(v));
  for (int v = 100; v <= 108; ++v) second.push_back(std::to_string(v));
  EXPECT_EQ(dispatch(h, caseList(joined(joined(range(0, 8), range(100, 108)), {200}))),
            concat({{"addlw 247", "IBC   " + label("next_1"), "addlw 9", "ICALL tableJump16"},
                    entries(first),
                    {">" + label("next_1"), "addlw 165", "addlw 247", "IBC   " + label("next_2"), "addlw 9",
                     "ICALL tableJump16"},
                    entries(second),
                    {">" + label("next_2"), "addlw 165", "IBZ " + label("200"), "IBRA " + label("default")}}));
}

TEST(CodeGenSwitch, NoGapForATableFallsBackToTheChain) {
  Harness h;
  const std::vector<std::string> lines = dispatch(h, caseList(range(0, 254, 2)));
  ASSERT_EQ(lines.size(), 2u * 128 + 1);
  EXPECT_EQ(lines[0], "addlw 0");
  EXPECT_EQ(lines[1], "IBZ " + label("0"));
  EXPECT_EQ(lines[2], "addlw 254");
  EXPECT_EQ(lines[3], "IBZ " + label("2"));
  EXPECT_EQ(lines[254], "addlw 254");
  EXPECT_EQ(lines[255], "IBZ " + label("254"));
  EXPECT_EQ(lines[256], "IBRA " + label("default"));
}

TEST(CodeGenSwitch, AWholeCircleTableHasNoRangeCheck) {
  Harness h;
  const std::vector<std::string> lines = dispatch(h, caseList(joined({0}, range(9, 255))));
  ASSERT_EQ(lines.size(), 1u + 256);
  EXPECT_EQ(lines[0], "ICALL tableJump16");
  EXPECT_EQ(lines[1], "dw    " + label("0"));
  EXPECT_EQ(lines[2], "dw    " + label("default"));
  EXPECT_EQ(lines[9], "dw    " + label("default"));
  EXPECT_EQ(lines[10], "dw    " + label("9"));
  EXPECT_EQ(lines[256], "dw    " + label("255"));
}

// A 2- or 4-byte selector is dispatched on in R byte by byte from the top: each group of
// values agreeing in a byte is tested for and entered, the group of the body's first case
// last, so that it falls into the body; bytes 0 in every value are tested at once. Its
// list writes the default as "default", and 1000000000 is a value like any other.
// Dispatches of lists on selectors of a width, each with the lines it must give.
struct DispatchRow {
  const char* what;
  const char* list;
  int width;
  std::vector<std::string> lines;
};
void expectDispatches(const std::vector<DispatchRow>& rows, bool jumpsOnly) {
  Harness h;
  for (const DispatchRow& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(dispatch(h, row.list, row.width, jumpsOnly), row.lines);
  }
}

TEST(CodeGenSwitch, WideSelectors) {
  expectDispatches({
      {"values apart in the high byte", "0 256 default", 2,
       {"movf R0+1,W,0", "decfsz WREG, F, 0", "IBRA " + label("byte1_1_skip"), "movf R0,W,0",
        "IBZ " + label("256"), "IBRA " + label("default"), ">" + label("byte1_1_skip"), "incfsz WREG, F, 0",
        "IBRA " + label("default"), "movf R0,W,0", "IBNZ " + label("default")}},
      {"high bytes 0 in every value, the default first", "default 1 2", 4,
       {"movf R0+3,W,0", "iorwf R0+2,W,0", "iorwf R0+1,W,0", "IBNZ " + label("default"), "movf R0,W,0",
        "dcfsnz WREG, F, 0", "IBRA " + label("1"), "dcfsnz WREG, F, 0", "IBRA " + label("2")}},
      {"1000000000 is a case", "1000000000 default", 4,
       {"movf R0+3,W,0", "addlw 197", "IBNZ " + label("default"), "movf R0+2,W,0", "addlw 102",
        "IBNZ " + label("default"), "movf R0+1,W,0", "addlw 54", "IBNZ " + label("default"), "movf R0,W,0",
        "IBNZ " + label("default")}},
      {"a jump table in a group of its own", "5 256 257 258 259 260 261 262 263 264", 2,
       concat({{"movf R0+1,W,0", "decfsz WREG, F, 0", "IBRA " + label("byte1_1_skip"), "movf R0,W,0",
                "addlw 247", "IBC   " + label("default"), "addlw 9", "ICALL tableJump16"},
               entries({"256", "257", "258", "259", "260", "261", "262", "263", "264"}),
               {">" + label("byte1_1_skip"), "incfsz WREG, F, 0", "IBRA " + label("default"), "movf R0,W,0",
                "addlw 251", "IBNZ " + label("default")}})},
      {"groups within groups", "7 65535 default 4294967295", 4,
       {"movf R0+3,W,0", "incfsz WREG, F, 0", "IBRA " + label("byte3_255_skip"),
        "movf R0+2,W,0", "incfsz WREG, F, 0", "IBRA " + label("default"),
        "movf R0+1,W,0", "incfsz WREG, F, 0", "IBRA " + label("default"),
        "movf R0,W,0", "addlw 1", "IBZ " + label("4294967295"), "IBRA " + label("default"),
        ">" + label("byte3_255_skip"), "decfsz WREG, F, 0", "IBRA " + label("default"),
        "movf R0+2,W,0", "IBNZ " + label("default"),
        "movf R0+1,W,0", "incfsz WREG, F, 0", "IBRA " + label("byte1_255_skip"),
        "movf R0,W,0", "addlw 1", "IBZ " + label("65535"), "IBRA " + label("default"),
        ">" + label("byte1_255_skip"), "decfsz WREG, F, 0", "IBRA " + label("default"),
        "movf R0,W,0", "addlw 249", "IBNZ " + label("default")}},
      {"the default alone falls into the body", "default", 2, {}},
      {"a byte switch's default alone", "1000000000", 1, {}},
  }, false);
}

// A body that does not begin with its first case (a statement stands before it, or the
// case is nested in a statement), or that has no case at all, is entered by jumps only:
// the chain of every value, sorted, then a jump to the default label, which a switch
// without default has past its body; tables never fall through.
TEST(CodeGenSwitch, JumpsOnlyIntoABodyThatDoesNotBeginWithTheFirstCase) {
  expectDispatches({
      {"no case at all", "", 1, {"IBRA " + label("default")}},
      {"the default alone", "1000000000", 1, {"IBRA " + label("default")}},
      {"the first case is jumped to as well", "5 7 1000000000", 1,
       {"addlw 251", "IBZ " + label("5"), "addlw 254", "IBZ " + label("7"), "IBRA " + label("default")}},
      {"a table", "1000000000 10 11 12 13 14 15 16 17 18", 1,
       concat({{"addlw 246", "addlw 247", "IBC   " + label("default"), "addlw 9", "ICALL tableJump16"},
               entries({"10", "11", "12", "13", "14", "15", "16", "17", "18"})})},
      {"no case on two bytes", "", 2, {"IBRA " + label("default")}},
      {"the default alone on four bytes", "default", 4, {"IBRA " + label("default")}},
      {"values apart in the high byte", "0 256 default", 2,
       {"movf R0+1,W,0", "IBNZ " + label("byte1_0_skip"), "movf R0,W,0", "IBZ " + label("0"),
        "IBRA " + label("default"), ">" + label("byte1_0_skip"), "decfsz WREG, F, 0", "IBRA " + label("default"),
        "movf R0,W,0", "IBZ " + label("256"), "IBRA " + label("default")}},
  }, true);
}

}  // namespace
}  // namespace vorn::testing

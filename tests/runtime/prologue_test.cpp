// The prologue: decimal radix, the RAM of the machine model in access RAM, the vectors,
// and both sets of jump macros (lengths, reach and behaviour in gpsim).
#include <gtest/gtest.h>

#include <sstream>

#include "asmdriver/jump_scanner.h"
#include "tests/runtime/linked_program.h"
#include "tests/support/testing.h"
#include "tools/sim/simulator.h"

namespace vorn {
namespace {

// Program words of each macro form: macro, _NEAR, _MID, _FAR. The plain names take the
// _FAR form, which reaches the whole program memory.
constexpr struct {
  const char* name;
  int near, mid, far;
  bool conditional;
} kJumpMacros[] = {
    {"IBRA",  1, 2, 2, false},
    {"IBZ",   1, 2, 3, true},
    {"IBNZ",  1, 2, 3, true},
    {"IBC",   1, 2, 3, true},
    {"IBNC",  1, 2, 3, true},
    {"ICALL", 1, 2, 2, false},
};
constexpr const char* kSuffixes[] = {"_NEAR", "_MID", "_FAR"};

int wordsOf(int macro, int level) {
  const auto& m = kJumpMacros[macro];
  return level == 0 ? m.near : level == 1 ? m.mid : m.far;
}

// A program around `body`: the linker's head lines, the given prologue, labels for the
// vectors, then the body from cstart on.
std::string programAround(const std::string& body, const std::string& prologue) {
  return ";\n; vorn C compiler V0.5.3\n; prologue test\n;\n\tPROCESSOR  p18f452\n"
         "\tinclude \"p18f452.inc\"\n" +
         prologue + "cstart\n" + body + "C18_hi_pri_ISR\nC18_lo_pri_ISR\n\tretfie 0\n\tend\n";
}

std::string installedPrologue() { return testing::readFile(testing::installPath("lib/vorn.prolog")); }

testing::Run assemble(const std::string& dir, const std::string& text, bool optimizing) {
  testing::writeFile(dir + "/p.asm", text);
  std::vector<std::string> argv = {"gpasm", "-w2"};
  if (optimizing) argv.insert(argv.end(), {"-D", "JUMP_OPTIMIZING"});
  argv.insert(argv.end(), {"-o", "p.hex", "p.asm"});
  return testing::runCommand(argv, dir);
}

TEST(Prologue, SwitchesToDecimalBeforeAnythingElse) {
  std::istringstream lines(installedPrologue());
  std::string line;
  while (std::getline(lines, line)) {
    std::string word;
    std::istringstream words(line);
    if (!(words >> word) || word[0] == ';') continue;
    std::string argument;
    words >> argument;
    EXPECT_EQ(word + " " + argument, "radix dec") << "first statement of the prologue";
    break;
  }
}

// Runs decimal constants through the prologue: 10 must load ten and -56 must load 200.
sim::Run decimalRun(const std::string& prologue) {
  std::string dir = testing::makeScratchDir("prologue-radix");
  std::string body =
      "\tmovlw 10\n\tmovwf R0,0\n\tmovlw -56\n\tmovwf R0+1,0\n"
      "\tmovlw LOW(300)\n\tmovwf R0+2,0\n\tmovlw HIGH(300-1)+1\n\tmovwf R0+3,0\n"
      "done\n\tbra done\n";
  testing::writeFile(dir + "/radix.asm", programAround(body, prologue));
  sim::Options options;
  options.until = "done";
  return sim::simulate(dir + "/radix.asm", options);
}

TEST(Prologue, GeneratedDecimalConstantsKeepTheirValue) {
  sim::Run run = decimalRun(installedPrologue());
  ASSERT_TRUE(run.ok()) << run.error;
  EXPECT_EQ(run.value("R0"), 10u);
  EXPECT_EQ(run.value("R0+1"), 200u);
  EXPECT_EQ(run.value("R0+2"), 44u);
  EXPECT_EQ(run.value("R0+3"), 2u);

  // The same program with a prologue that forgets the radix computes other values:
  // this is what the check above catches.
  std::string forgetful = installedPrologue();
  size_t radix = forgetful.find("radix dec");
  ASSERT_NE(radix, std::string::npos);
  forgetful.replace(radix, 9, "; no radix");
  sim::Run wrong = decimalRun(forgetful);
  ASSERT_TRUE(wrong.ok()) << wrong.error;
  EXPECT_EQ(wrong.value("R0"), 0x10u);
}

TEST(Prologue, MachineRamLiesInAccessRamAndCodeClearsTheVectors) {
  std::string dir = testing::makeScratchDir("prologue-ram");
  std::string body = "first_code\n\tbra first_code\n\tCBLOCK\n\tafter_prologue:0\n\tENDC\n";
  testing::Run assembled = assemble(dir, programAround(body, installedPrologue()), false);
  ASSERT_EQ(assembled.status, 0) << assembled.out;
  sim::SymbolMap symbols = sim::readSymbolTable(testing::readFile(dir + "/p.lst"));
  for (const char* name : {"R0", "R0L", "R0H", "R0_SIZE", "IT_MASK", "RTL_TMP", "after_prologue"})
    ASSERT_EQ(symbols.count(name), 1u) << name;
  EXPECT_EQ(symbols["R0L"], symbols["R0"]);
  EXPECT_EQ(symbols["R0H"], symbols["R0"] + 1);
  EXPECT_GE(symbols["R0_SIZE"], 4u) << "R holds 4-byte values";
  EXPECT_EQ(symbols["IT_MASK"], symbols["R0"] + symbols["R0_SIZE"]) << "R0's block ends at IT_MASK";
  EXPECT_LE(symbols["after_prologue"], 0x60u) << "all of the prologue's RAM below 0x60";

  // The linked code starts after the low-priority vector.
  EXPECT_EQ(symbols["cstart"], 0x1cu);
  // Vectors: goto cstart at 0x0000, goto the handlers at 0x0008 and 0x0018.
  std::string hex = testing::readFile(dir + "/p.hex");
  struct {
    unsigned vector;
    const char* target;
  } vectors[] = {{0x0000, "cstart"}, {0x0008, "C18_hi_pri_ISR"}, {0x0018, "C18_lo_pri_ISR"}};
  for (const auto& v : vectors) {
    SCOPED_TRACE(v.target);
    unsigned target = symbols[v.target];
    EXPECT_EQ(testing::hexByte(hex, v.vector + 0), static_cast<int>((target >> 1) & 0xff));
    EXPECT_EQ(testing::hexByte(hex, v.vector + 1), 0xef);  // goto, first word
    EXPECT_EQ(testing::hexByte(hex, v.vector + 2), static_cast<int>((target >> 9) & 0xff));
    EXPECT_EQ(testing::hexByte(hex, v.vector + 3), static_cast<int>(0xf0 | ((target >> 17) & 0xf)));
  }
}

TEST(Prologue, NoLineOfItCountsAsAJumpForTheOptimiser) {
  std::istringstream lines(installedPrologue());
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    EXPECT_EQ(JumpScanner::findJumpMacro(line).end, 0u) << "prologue line " << number << ": " << line;
  }
}

// The optimiser numbers a macro name between blanks wherever it stands, in comments too:
// the runtime library names jump macros in its comments only in forms it does not take.
TEST(Prologue, NoCommentOfTheRuntimeLibraryCountsAsAJump) {
  std::istringstream lines(testing::readFile(testing::installPath("lib/rtl.slb")));
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    size_t end = JumpScanner::findJumpMacro(line).end;
    size_t comment = line.find(';');
    EXPECT_FALSE(end != 0 && comment < end) << "rtl.slb line " << number << ": " << line;
  }
}

// One use of every macro form, each between two labels, so that the listing gives its
// length; ILFSR1 and ILFSR2 too. With `optimizing` the suffixed forms, else the plain.
std::string everyMacro(bool optimizing) {
  std::ostringstream body;
  body << "m_lfsr1\n\tILFSR1 R0+2\nm_lfsr2\n\tILFSR2 0x123\nm_lfsr_end\n";
  for (int m = 0; m < 6; ++m) {
    for (int level = 0; level < (optimizing ? 3 : 1); ++level) {
      std::string name = std::string(kJumpMacros[m].name) + (optimizing ? kSuffixes[level] : "");
      body << "m_" << name << "\n\t" << name << " target\nm_" << name << "_end\n";
    }
  }
  body << "target\n\treturn 0\n";
  return body.str();
}

TEST(Prologue, EveryMacroAssemblesInBothSetsWithTheTableLengths) {
  for (bool optimizing : {true, false}) {
    SCOPED_TRACE(optimizing ? "with JUMP_OPTIMIZING" : "without JUMP_OPTIMIZING");
    std::string dir = testing::makeScratchDir("prologue-macros");
    testing::Run assembled = assemble(dir, programAround(everyMacro(optimizing), installedPrologue()), optimizing);
    ASSERT_EQ(assembled.status, 0) << assembled.out;
    sim::SymbolMap symbols = sim::readSymbolTable(testing::readFile(dir + "/p.lst"));
    EXPECT_EQ(symbols["m_lfsr2"] - symbols["m_lfsr1"], 4u);
    EXPECT_EQ(symbols["m_lfsr_end"] - symbols["m_lfsr2"], 4u);
    for (int m = 0; m < 6; ++m) {
      for (int level = 0; level < (optimizing ? 3 : 1); ++level) {
        std::string name = std::string(kJumpMacros[m].name) + (optimizing ? kSuffixes[level] : "");
        SCOPED_TRACE(name);
        ASSERT_EQ(symbols.count("m_" + name), 1u);
        int words = static_cast<int>(symbols["m_" + name + "_end"] - symbols["m_" + name]) / 2;
        EXPECT_EQ(words, optimizing ? wordsOf(m, level) : wordsOf(m, 2));
      }
    }
  }
}

TEST(Prologue, ShortFormsReportTheirRangeErrorsLongFormsReach) {
  // A conditional and an unconditional jump to targets 200 words and 3000 words away.
  struct Row {
    const char* macro;
    unsigned distanceWords;
    bool assembles;
  } rows[] = {
      {"IBZ_NEAR", 200, false},  {"IBZ_MID", 200, true},   {"IBZ_MID", 3000, false},
      {"IBZ_FAR", 3000, true},   {"IBRA_NEAR", 200, true}, {"IBRA_NEAR", 3000, false},
      {"IBRA_MID", 3000, true},  {"ICALL_NEAR", 3000, false}, {"ICALL_MID", 3000, true},
      {"IBNC_MID", 200, true},   {"IBC_FAR", 3000, true},  {"IBNZ_NEAR", 100, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.macro) + " over " + std::to_string(row.distanceWords) + " words");
    std::string dir = testing::makeScratchDir("prologue-reach");
    std::ostringstream body;
    body << "\t" << row.macro << " far_target\n\torg 0x1c+" << 2 * row.distanceWords
         << "\nfar_target\n\treturn 0\n";
    testing::Run assembled = assemble(dir, programAround(body.str(), installedPrologue()), true);
    EXPECT_EQ(assembled.status == 0, row.assembles) << assembled.out;
    if (!row.assembles) {
      EXPECT_NE(assembled.out.find("Error[126]"), std::string::npos) << assembled.out;
    }
  }
}

// Every macro form in gpsim, with the flag it tests set and clear. Case k records in
// taken+k whether control reached its target and in fell+k whether it went on after the
// macro (for ICALL: after the return). Targets lie near, 500 to 900 words away, or
// 8000 words away, by form; the plain names jump to the far ones.
struct BranchCase {
  std::string macro;
  std::string flagSetup;  // "" for IBRA and ICALL
  bool taken;
  bool fell;
};

std::string branchProgram(const std::vector<BranchCase>& cases, bool optimizing) {
  std::ostringstream body, mid, far;
  body << "\tmovlb 1\n";
  for (size_t k = 0; k < cases.size(); ++k) {
    const BranchCase& c = cases[k];
    bool call = c.macro.rfind("ICALL", 0) == 0;
    std::string back = call ? "\treturn 0\n" : "\tgoto next_" + std::to_string(k) + "\n";
    std::string landing = "land_" + std::to_string(k) + "\n\tincf taken+" + std::to_string(k) + ",F,1\n" + back;
    body << "case_" << k << "\n";
    if (!c.flagSetup.empty()) body << "\t" << c.flagSetup << "\n";
    body << "\t" << c.macro << " land_" << k << "\n\tincf fell+" << k << ",F,1\n";
    bool isNear = optimizing && c.macro.find("_NEAR") != std::string::npos;
    bool isMid = optimizing && c.macro.find("_MID") != std::string::npos;
    if (isNear) {
      body << "\tbra next_" << k << "\n" << landing;
    } else {
      (isMid ? mid : far) << landing;
    }
    body << "next_" << k << "\n";
  }
  body << "done\n\tbra done\n\torg 0x600\n" << mid.str() << "\torg 0x4000\n" << far.str()
       << "\tCBLOCK 0x100\n\ttaken:" << cases.size() << "\n\tfell:" << cases.size() << "\n\tENDC\n";
  return programAround(body.str(), installedPrologue());
}

std::vector<BranchCase> branchCases(bool optimizing) {
  struct Flag {
    const char* set;
    const char* clear;
  };
  const Flag flags[] = {{"", ""}, {"bsf STATUS,Z,0", "bcf STATUS,Z,0"}, {"bcf STATUS,Z,0", "bsf STATUS,Z,0"},
                        {"bsf STATUS,C,0", "bcf STATUS,C,0"}, {"bcf STATUS,C,0", "bsf STATUS,C,0"}, {"", ""}};
  std::vector<BranchCase> cases;
  for (int m = 0; m < 6; ++m) {
    for (int level = 0; level < (optimizing ? 3 : 1); ++level) {
      std::string name = std::string(kJumpMacros[m].name) + (optimizing ? kSuffixes[level] : "");
      if (kJumpMacros[m].conditional) {
        cases.push_back({name, flags[m].set, true, false});
        cases.push_back({name, flags[m].clear, false, true});
      } else {
        cases.push_back({name, "", true, m == 5});
      }
    }
  }
  return cases;
}

TEST(Prologue, MacrosBranchAndCallAsTheirNamesSay) {
  for (bool optimizing : {true, false}) {
    SCOPED_TRACE(optimizing ? "with JUMP_OPTIMIZING" : "without JUMP_OPTIMIZING");
    std::vector<BranchCase> cases = branchCases(optimizing);
    std::string dir = testing::makeScratchDir("prologue-branches");
    testing::writeFile(dir + "/branches.asm", branchProgram(cases, optimizing));
    sim::Options options;
    options.until = "done";
    options.cycleLimit = 10000;
    if (optimizing) options.defines.push_back("JUMP_OPTIMIZING");
    sim::Run run = sim::simulate(dir + "/branches.asm", options);
    ASSERT_TRUE(run.ok()) << run.error;
    for (size_t k = 0; k < cases.size(); ++k) {
      SCOPED_TRACE("case " + std::to_string(k) + ": " + cases[k].flagSetup + " then " + cases[k].macro);
      EXPECT_EQ(run.value("taken+" + std::to_string(k)), cases[k].taken ? 1u : 0u);
      EXPECT_EQ(run.value("fell+" + std::to_string(k)), cases[k].fell ? 1u : 0u);
    }
  }
}

}  // namespace
}  // namespace vorn

// vorn-map: the pieces on small assembly fixtures, the golden text of one report, and the
// reported worst-case stack against the depth gpsim measures in real runs.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/testing.h"
#include "tools/map/map.h"

namespace vorn {
namespace {

// Lines as readListing gives them, from plain assembly: one word an instruction, two for
// movff, lfsr, call and goto; a label at column 0 on its own line.
std::vector<map::Line> assemble(const std::string& text) {
  // Labels do not advance the address, so a label and the instruction after it share one.
  std::vector<map::Line> lines;
  std::istringstream in(text);
  std::string raw;
  unsigned address = 0x1c;
  while (std::getline(in, raw)) {
    // Skipped lines produce no map::Line and take no address.
    if (raw.empty() || raw[0] == ';') continue;
    map::Line line;
    line.hasAddress = true;
    line.address = address;
    // A line that starts without a blank becomes a label as a whole, so a comment or an
    // instruction behind a label in a fixture would end up in its name.
    if (raw[0] != ' ' && raw[0] != '\t') {
      line.label = raw;
    } else {
      std::istringstream words(raw);
      words >> line.mnemonic;
      std::string rest;
      std::getline(words, rest);
      std::string cur;
      // The added comma flushes the last operand: "VORN_LOCALS+0,PREINC0" gives two entries. For
      // an instruction without operands cur stays blank, find_first_not_of returns npos and
      // nothing is stored.
      for (char c : rest + ",") {
        if (c == ',') {
          const auto b = cur.find_first_not_of(" \t"), e = cur.find_last_not_of(" \t");
          if (b != std::string::npos) line.operands.push_back(cur.substr(b, e - b + 1));
          cur.clear();
        } else {
          cur += c;
        }
      }
      const bool two = line.mnemonic == "movff" || line.mnemonic == "lfsr" || line.mnemonic == "call" ||
                       line.mnemonic == "goto";
      line.words = two ? 2 : 1;
      // PIC18 program memory is addressed in bytes and a word has two, so a call at 0x1c is
      // followed by an instruction at 0x20.
      address += 2 * line.words;
    }
    line.text = raw;
    lines.push_back(line);
  }
  return lines;
}

// Naming PREINC0 or POSTDEC0 moves FSR0 by one whatever the instruction does with the byte, so
// "movf PREINC0,F,0" reserves a byte just as a movff pushes one. For pushPool and the large frame
// the analysis has to carry the literal of the movlw in W: 2 saved + 2 reserved + 4 from the pool
// + 100 of frame = 108.
TEST(MapFrames, CountsReservesPoolSavesAndLargeFrames) {
  const auto lines = assemble(
      "C18_f\n"
      "\tmovff VORN_LOCALS+0,PREINC0\n"   // pool save: 1
      "\tmovff VORN_LOCALS+1,PREINC0\n"   // 2
      "\tmovf PREINC0,F,0\n"              // reserve: 3
      "\tmovf PREINC0,F,0\n"              // 4
      "\tmovlw 4\n"
      "\tcall pushPool, 0\n"              // pushes 4: 8
      "\tmovff INTCON,PRODL\n"
      "\tmovlw 0x3f\n"
      "\tandwf INTCON,F,0\n"
      "\tmovlw 100\n"
      "\taddwf FSR0L,F,0\n"               // 108
      "\tmovlw 0\n"
      "\taddwfc FSR0H,F,0\n"
      "\tmovlw 100\n"
      "\tsubwf FSR0L,F,0\n"               // back to 8
      "\tmovlw 0\n"
      "\tsubwfb FSR0H,F,0\n"
      "\tmovlw 4\n"
      "\tcall popPool, 0\n"
      "\tmovf POSTDEC0,F,0\n"
      "\tmovf POSTDEC0,F,0\n"
      "\tmovff POSTDEC0,VORN_LOCALS+1\n"
      "\tmovff POSTDEC0,VORN_LOCALS+0\n"
      "\treturn 0\n");
  map::StackAnalysis stack(lines);
  const map::Depth& d = stack.depth("C18_f");
  EXPECT_TRUE(d.known);
  // own is the highest point reached inside the function, while net is what is left at the return:
  // here the pops bring 108 back to 0.
  EXPECT_EQ(d.own, 108);
  EXPECT_EQ(d.total, 108);
  EXPECT_EQ(d.net, 0);
}

// The frame size is split over two additions, 1 * 256 + 44 = 300. Counting only the one to FSR0L
// would give 44, and the matching subtractions have to be joined in the same way for net to return
// to 0.
TEST(MapFrames, LargeFrameWithHighByte) {
  const auto lines = assemble(
      "C18_big\n"
      "\tmovlw 44\n"
      "\taddwf FSR0L,F,0\n"
      "\tmovlw 1\n"
      "\taddwfc FSR0H,F,0\n"   // 300
      "\tmovlw 44\n"
      "\tsubwf FSR0L,F,0\n"
      "\tmovlw 1\n"
      "\tsubwfb FSR0H,F,0\n"
      "\treturn 0\n");
  map::StackAnalysis stack(lines);
  EXPECT_EQ(stack.depth("C18_big").own, 300);
  EXPECT_EQ(stack.depth("C18_big").net, 0);
}

// Both ways start with one byte pushed. The skipped-bra way climbs to 3 and pops two, the L_else
// way climbs to 5 and pops four, so they meet at L_end with one byte each; own takes the higher
// peak, 5.
TEST(MapPushes, FollowsBranchesAndTakesTheDeeperWay) {
  const auto lines = assemble(
      "C18_g\n"
      "\tmovwf PREINC0,0\n"             // 1
      "\tbtfss STATUS,0,0\n"
      "\tbra L_else\n"
      "\tclrf PREINC0,0\n"              // then: 2
      "\tsetf PREINC0,0\n"              // 3
      "\tmovff POSTDEC0,PRODL\n"
      "\tmovff POSTDEC0,PRODH\n"
      "\tbra L_end\n"
      "L_else\n"
      "\tmovwf PREINC0,0\n"             // else: 2
      "\tmovwf PREINC0,0\n"             // 3
      "\tmovwf PREINC0,0\n"             // 4
      "\tmovwf PREINC0,0\n"             // 5
      "\tmovf POSTDEC0,W,0\n"
      "\tmovf POSTDEC0,W,0\n"
      "\tmovf POSTDEC0,W,0\n"
      "\tmovf POSTDEC0,W,0\n"
      "L_end\n"
      "\tmovf POSTDEC0,W,0\n"
      "\treturn 0\n");
  map::StackAnalysis stack(lines);
  const map::Depth& d = stack.depth("C18_g");
  EXPECT_TRUE(d.known);
  EXPECT_EQ(d.own, 5);
  EXPECT_EQ(d.net, 0);
}

// Each pass leaves one more byte on the stack, so no largest depth exists. The walk has to notice
// that L_loop is reached again at a greater depth and give up, or it would not end.
TEST(MapPushes, LoopThatOnlyPushesIsUnknown) {
  const auto lines = assemble(
      "C18_h\n"
      "L_loop\n"
      "\tmovwf PREINC0,0\n"
      "\tbra L_loop\n");
  map::StackAnalysis stack(lines);
  EXPECT_FALSE(stack.depth("C18_h").known);
}

// A callee's total is added to the depth at its call, not to the caller's peak: C18_a starts at 2
// and adds 3, which makes 5, while C18_b starts at 0 after the pops and adds 1 + 2 = 3. The larger
// sum becomes total, and own stays at the caller's 2 bytes.
TEST(MapCalls, CalleeDepthAndArgumentsAddUpAlongTheDeepestPath) {
  const auto lines = assemble(
      "C18_main\n"
      "\tmovwf PREINC0,0\n"      // an argument: 1
      "\tmovwf PREINC0,0\n"      // 2
      "\tcall C18_a, 0\n"        // a: 3 deep -> 5
      "\tmovf POSTDEC0,F,0\n"
      "\tmovf POSTDEC0,F,0\n"
      "\trcall C18_b\n"          // b: 1 + c: 2 -> 3
      "\treturn 0\n"
      "C18_a\n"
      "\tmovf PREINC0,F,0\n"
      "\tmovf PREINC0,F,0\n"
      "\tmovf PREINC0,F,0\n"
      "\tmovf POSTDEC0,F,0\n"
      "\tmovf POSTDEC0,F,0\n"
      "\tmovf POSTDEC0,F,0\n"
      "\treturn 0\n"
      "C18_b\n"
      "\tmovwf PREINC0,0\n"
      "\tcall C18_c, 0\n"
      "\tmovf POSTDEC0,F,0\n"
      "\treturn 0\n"
      "C18_c\n"
      "\tmovwf PREINC0,0\n"
      "\tmovwf PREINC0,0\n"
      "\tmovf POSTDEC0,F,0\n"
      "\tmovf POSTDEC0,F,0\n"
      "\treturn 0\n");
  map::StackAnalysis stack(lines);
  const map::Depth& d = stack.depth("C18_main");
  EXPECT_TRUE(d.known);
  EXPECT_EQ(d.own, 2);
  EXPECT_EQ(d.total, 5);
  // The path names only the chain that gives the total, whereas calls further down lists the
  // direct callees of both branches.
  EXPECT_EQ(d.path, (std::vector<std::string>{"C18_main", "C18_a"}));
  EXPECT_EQ(stack.depth("C18_b").total, 3);
  EXPECT_EQ(d.calls, (std::set<std::string>{"C18_a", "C18_b"}));
}

// The cycle lies below C18_main, so its cause has to travel up to the caller's unknown list. In
// indirect_call, "push" works on the hardware return stack and not on the one FSR0 points to; its
// two POSTDEC0 reads take off the pointer that the caller pushed.
TEST(MapCalls, RecursionAndPointerCallsMakeTheDepthUnknownAndAreNamed) {
  const auto lines = assemble(
      "C18_main\n"
      "\tcall C18_even, 0\n"
      "\tmovwf PREINC0,0\n"
      "\tmovwf PREINC0,0\n"
      "\tcall indirect_call, 0\n"
      "\treturn 0\n"
      "C18_even\n"
      "\tmovwf PREINC0,0\n"
      "\tcall C18_odd, 0\n"
      "\tmovf POSTDEC0,F,0\n"
      "\treturn 0\n"
      "C18_odd\n"
      "\tcall C18_even, 0\n"
      "\treturn 0\n"
      "indirect_call\n"
      "\tpush\n"
      "\tmovf POSTDEC0,W,0\n"
      "\tmovf POSTDEC0,W,0\n"
      "\treturn 0\n");
  map::StackAnalysis stack(lines);
  const map::Depth& d = stack.depth("C18_main");
  EXPECT_FALSE(d.known);
  // Joined into one text so that the checks depend neither on the order of the causes nor on how
  // many there are.
  std::string all;
  for (const auto& u : d.unknown) all += u + "\n";
  EXPECT_NE(all.find("recursion: C18_even -> C18_odd -> C18_even"), std::string::npos) << all;
  EXPECT_NE(all.find("function pointer in C18_main"), std::string::npos) << all;
}

// Four of the nine lines describe program memory. The macro call has no address and is dropped,
// but its expansion, marked M, is kept. The db line shows three words and its continuation a
// fourth, which is added to the same entry. The CBLOCK line, the equ and the symbol table line
// must not be taken for code.
TEST(MapListing, ReadsAddressesWordsLabelsAndContinuations) {
  const std::string listing =
      "000066                00182 cstart\n"
      "000066 EE00 F02B      00183         lfsr    0, soft_stack_start-1\n"
      "                      00185         ICALL_NEAR      C18___udata_clear ;JUMP_ID 2\n"
      "00006C D830               M         rcall   C18___udata_clear\n"
      "0000D8 6573 646E 3120 00294         db 0x73,0x65,0x6E,0x64,0x20,0x31,0x32,0x20\n"
      "       2032           \n"
      "  00000029            00269         VORN_LOCALS:16\n"
      "                      00300 C18_INTCON equ 0xff2\n"
      "C18_main                          00000076\n";
  const auto lines = map::readListing(listing);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].label, "cstart");
  EXPECT_EQ(lines[1].mnemonic, "lfsr");
  EXPECT_EQ(lines[1].words, 2u);
  EXPECT_EQ(lines[1].operands, (std::vector<std::string>{"0", "soft_stack_start-1"}));
  EXPECT_EQ(lines[2].mnemonic, "rcall");
  EXPECT_EQ(lines[2].address, 0x6cu);
  // Data in program memory comes back as "dw" although the source says db, with its size in words:
  // eight bytes make four.
  EXPECT_EQ(lines[3].mnemonic, "dw");
  EXPECT_EQ(lines[3].words, 4u);
}

// The kind follows from the name, not from the CBLOCK it stands in. The size is the number behind
// the colon, without the comment after it, and an entry of size 0 such as _UDATA_END is still
// listed, which makes seven.
TEST(MapRam, ReadsTheDataAreasAndTheirKinds) {
  const auto entries = map::readDataAreas(
      "\tCBLOCK 0x00\n\tR0:32\t\t; pseudo register\n\tIT_MASK:1\n\tRTL_TMP:8\n\tENDC\n"
      "\tCBLOCK\n\tVORN_LOCALS:16\n\tENDC\n\tCBLOCK\n\tC18_x:2\n\tENDC\n"
      "\tCBLOCK\n\t_UDATA_END:0\n\tENDC\n\tCBLOCK\n\tsoft_stack_start:1\n\tENDC\n");
  ASSERT_EQ(entries.size(), 7u);
  EXPECT_EQ(entries[0].name, "R0");
  EXPECT_EQ(entries[0].size, 32u);
  EXPECT_EQ(entries[0].kind, "machine");
  EXPECT_EQ(entries[3].kind, "pool");
  EXPECT_EQ(entries[4].name, "C18_x");
  EXPECT_EQ(entries[4].size, 2u);
  EXPECT_EQ(entries[4].kind, "variable");
  EXPECT_EQ(entries[5].size, 0u);
  EXPECT_EQ(entries[6].kind, "stack");
  const auto device = map::findDevice("device          program   data\np18f1220           4096    256\n", "p18f1220");
  ASSERT_TRUE(device.has_value());
  EXPECT_EQ(device->dataBytes, 256u);
}

// ---------------------------------------------------------------------------------------
// Whole programs

std::string mapPath() { return testing::installPath("bin/vorn-map"); }

// Compiles, links and assembles `source` as prog.c in a fresh folder; returns the folder.
std::string build(const std::string& source, const std::string& device = "p18f452") {
  const std::string dir = testing::makeScratchDir("map");
  testing::writeFile(dir + "/prog.c", source);
  const std::string include = std::string(VORN_SOURCE_DIR) + "/tests/programs";
  // Each step reads what the one before wrote: prog.c gives prog.slb, that gives prog.asm, and
  // assembling it leaves the files vorn-map and gpsim read. A failed step is recorded but does not
  // stop the ones after it, because EXPECT_EQ goes on.
  auto step = [&](const std::vector<std::string>& args) {
    const testing::Run r = testing::runVorn(args, dir);
    EXPECT_EQ(r.status, 0) << r.err;
  };
  step({"-p", device, "-I", include, "prog.c"});
  step({"-p", device, "-o", "prog.asm", "prog.slb"});
  step({"-a", "-p", device, "prog.asm"});
  return dir;
}

// The starting values are those of a report that could not be read: known stays false and the
// numbers stay 0, so a test has to check status or known before it relies on them.
struct Figures {
  int status = -1;
  bool known = false;
  long worst = 0, start = 0, end = 0, freeBytes = 0;
  std::string out, err;
};

Figures mapOf(const std::string& dir) {
  Figures f;
  const testing::Run r = testing::runCommand({mapPath(), "--json", "prog.asm"}, dir);
  f.status = r.status;
  f.out = r.out;
  f.err = r.err;
  std::smatch m;
  // The pattern depends on the order of the keys and on the spacing of the JSON text, so a change
  // to either in the report must be made here too. The free bytes may be negative when the data
  // leaves no room for a stack.
  const std::regex stack(
      "\"stack\": \\{\"start\": (\\d+), \"end\": (\\d+), \"free\": (-?\\d+), \"known\": (\\w+), \"worst\": (\\d+)");
  if (std::regex_search(r.out, m, stack)) {
    f.start = std::stol(m[1]);
    f.end = std::stol(m[2]);
    f.freeBytes = std::stol(m[3]);
    f.known = m[4] == "true";
    f.worst = std::stol(m[5]);
  }
  return f;
}

// The deepest byte the run changed above soft_stack_start: two runs with different fills,
// so that a pushed byte equal to one fill is seen in the other.
long measuredDepth(const std::string& dir, const Figures& f) {
  long highest = -1;
  // The two patterns are complements (0xa5 ^ 0x5a = 0xff), so no pushed byte can equal both.
  for (unsigned pattern : {0xa5u, 0x5au}) {
    sim::Options options;
    options.until = "__halt";
    options.cycleLimit = 5000000;
    // The RAM below the stack gets the same value in both runs, so only the fill of the stack area
    // differs between them.
    options.fills.push_back({0x000, static_cast<unsigned>(f.start), 0x00});
    options.fills.push_back({static_cast<unsigned>(f.start), static_cast<unsigned>(f.end - f.start), pattern});
    const sim::Run run = sim::simulate(dir + "/prog.cod", options);
    EXPECT_TRUE(run.ok()) << run.error;
    if (!run.ok()) return -1;
    // The scan goes down from the last stack byte, end being exclusive, so the first changed byte
    // is the highest of this run. An address that is absent from the run's memory counts as
    // unchanged.
    for (long a = f.end - 1; a >= f.start; --a) {
      auto it = run.memory.find(static_cast<unsigned>(a));
      if (it != run.memory.end() && it->second != pattern) {
        highest = std::max(highest, a);
        break;
      }
    }
  }
  // With start 0x100 and the highest changed byte at 0x104 the depth is 5; no change at all gives
  // 0. Bytes that were reserved but not written keep their fill, so the result can lie below the
  // real depth.
  return highest < 0 ? 0 : highest - f.start + 1;
}

std::string readSource(const std::string& path) { return testing::readFile(std::string(VORN_SOURCE_DIR) + "/" + path); }

// The check has two sides: a report below the measure would promise room that the program
// overruns, and the margin keeps the analysis from passing with a figure far too high.
TEST(MapEndToEnd, WorstCaseIsNeverBelowTheDepthGpsimMeasures) {
  if (!testing::programToolsPresent()) GTEST_SKIP() << "needs cpp, gpasm and gpsim";
  struct Case {
    const char* path;
    long margin;  // the report may exceed the measure by this much
  };
  const std::vector<Case> cases = {
      {"examples/checksum.c", 16},
      {"examples/machine.c", 16},
      {"examples/ticks.c", 16},
      {"examples/blink.c", 16},
      {"tests/programs/interrupt.c", 24},
      {"tests/map/programs/timer_calls.c", 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string dir = build(readSource(c.path));
    const Figures f = mapOf(dir);
    // These two come before the measurement because measuredDepth takes its fill ranges and scan
    // limits from f.
    ASSERT_EQ(f.status, 0) << f.out << f.err;
    ASSERT_TRUE(f.known) << f.out;
    const long measured = measuredDepth(dir, f);
    std::cout << "[ map ] " << c.path << ": report " << f.worst << ", measured " << measured << "\n";
    EXPECT_GE(f.worst, measured) << f.out;
    EXPECT_LE(f.worst, measured + c.margin) << f.out;
  }
}

TEST(MapEndToEnd, RecursionAndPointerCallsAreReportedUnknown) {
  if (!testing::programToolsPresent()) GTEST_SKIP() << "needs cpp, gpasm and gpsim";
  const std::string dir = build(readSource("tests/map/programs/recursive.c"));
  const Figures f = mapOf(dir);
  // A depth that is not known does not change the exit status; the status 1 of the next test is
  // for a stack that is known not to fit.
  EXPECT_EQ(f.status, 0) << f.err;
  // known is also false when mapOf found no figures, so the two texts looked for below are what
  // ties the result to its causes.
  EXPECT_FALSE(f.known);
  EXPECT_NE(f.out.find("recursion: C18_fact -> C18_fact"), std::string::npos) << f.out;
  EXPECT_NE(f.out.find("call through a function pointer in C18_main"), std::string::npos) << f.out;
  // Still a lower bound of what it uses.
  EXPECT_GE(measuredDepth(dir, f), 0);
}

// The depth itself is known here, and it is the comparison with the free bytes that fails. The
// message is built from the figures of the JSON report, so both outputs have to agree on them.
TEST(MapEndToEnd, CallsNestedTooDeepForTheDeviceDoNotFit) {
  if (!testing::programToolsPresent()) GTEST_SKIP() << "needs cpp, gpasm and gpsim";
  const std::string dir = build(readSource("tests/map/programs/deep_chain.c"), "p18f1220");
  const Figures f = mapOf(dir);
  EXPECT_EQ(f.status, 1) << f.out;
  EXPECT_TRUE(f.known);
  EXPECT_GT(f.worst, f.freeBytes);
  EXPECT_EQ(f.err, "vorn-map: the stack may need " + std::to_string(f.worst) + " bytes, " +
                       std::to_string(f.freeBytes) + " are free\n");
}

// Status 2 stands for a run that could produce no report, apart from the 1 of a stack that does
// not fit. In the last case p.asm exists, and the listing's name is derived from it, so the
// message names p.lst.
TEST(MapCommand, UsageAndUnusableInput) {
  testing::Run r = testing::runCommand({mapPath()});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("usage: vorn-map"), std::string::npos);
  r = testing::runCommand({mapPath(), "--bogus", "x.asm"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("usage: vorn-map"), std::string::npos);
  const std::string dir = testing::makeScratchDir("map");
  testing::writeFile(dir + "/p.asm", "\tPROCESSOR p18f452\n");
  r = testing::runCommand({mapPath(), "p.asm"}, dir);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "vorn-map: cannot read p.lst (run vorn -a on p.asm first)\n");
}

TEST(MapGolden, TextReportOfTicks) {
  if (!testing::programToolsPresent()) GTEST_SKIP() << "needs cpp, gpasm and gpsim";
  const std::string dir = build(readSource("examples/ticks.c"));
  const testing::Run r = testing::runCommand({mapPath(), "prog.asm"}, dir);
  EXPECT_EQ(r.status, 0);
  const std::string golden = std::string(VORN_SOURCE_DIR) + "/tests/map/golden/ticks.txt";
  // With the variable set, to whatever value, the golden file in the source tree is replaced first
  // and the comparison below reads back the same text. Such a run passes with any output, so the
  // changed file itself has to be looked at.
  if (std::getenv("VORN_UPDATE_GOLDEN")) testing::writeFile(golden, r.out);
  EXPECT_EQ(r.out, testing::readFile(golden));
}

}  // namespace
}  // namespace vorn

namespace vorn {
namespace {

// Every C program of tests/programs: where the report knows the worst case, it is not
// below what gpsim measures (programs that do not build alone here are left out).
TEST(MapEndToEnd, EveryTestProgramStaysWithinItsReport) {
  if (!testing::programToolsPresent()) GTEST_SKIP() << "needs cpp, gpasm and gpsim";
  const std::string folder = std::string(VORN_SOURCE_DIR) + "/tests/programs";
  // The shell is needed to expand the "*.c"; ls then prints one path on each line for the loop to
  // read.
  const testing::Run list = testing::runCommand({"sh", "-c", "ls " + folder + "/*.c"});
  std::istringstream names(list.out);
  std::string path;
  int checked = 0;
  while (std::getline(names, path)) {
    if (path.find("host_main.c") != std::string::npos) continue;
    SCOPED_TRACE(path);
    const std::string dir = testing::makeScratchDir("map");
    testing::writeFile(dir + "/prog.c", testing::readFile(path));
    const std::string include = folder;
    const testing::Run c = testing::runVorn({"-p", "p18f452", "-I", include, "prog.c"}, dir);
    // A failing build step passes on to the next program without an error, unlike in build(),
    // where it fails the test.
    if (c.status != 0) continue;
    if (testing::runVorn({"-p", "p18f452", "-o", "prog.asm", "prog.slb"}, dir).status != 0) continue;
    if (testing::runVorn({"-a", "-p", "p18f452", "prog.asm"}, dir).status != 0) continue;
    const testing::Run r = testing::runCommand({testing::installPath("bin/vorn-map"), "--json", "prog.asm"}, dir);
    std::smatch m;
    const std::regex stack("\"start\": (\\d+), \"end\": (\\d+), \"free\": (-?\\d+), \"known\": (\\w+), \"worst\": (\\d+)");
    ASSERT_TRUE(std::regex_search(r.out, m, stack)) << r.out << r.err;
    const long start = std::stol(m[1]), end = std::stol(m[2]), worst = std::stol(m[5]);
    long highest = -1;
    for (unsigned pattern : {0xa5u, 0x5au}) {
      sim::Options options;
      options.until = "__halt";
      options.cycleLimit = 5000000;
      // Here the RAM below the stack starts as 0xa5 and not as zeros as in measuredDepth, so a
      // variable that must begin at zero depends on the program's own startup code.
      options.fills.push_back({0x000, static_cast<unsigned>(start), 0xa5});
      options.fills.push_back({static_cast<unsigned>(start), static_cast<unsigned>(end - start), pattern});
      const sim::Run run = sim::simulate(dir + "/prog.cod", options);
      // A run that fails ends the measuring without failing the test, and highest keeps what an
      // earlier pattern found.
      if (!run.ok()) break;
      for (long a = end - 1; a >= start; --a) {
        auto it = run.memory.find(static_cast<unsigned>(a));
        if (it != run.memory.end() && it->second != pattern) {
          highest = std::max(highest, a);
          break;
        }
      }
    }
    const long measured = highest < 0 ? 0 : highest - start + 1;
    std::cout << "[ map ] " << path.substr(folder.size() + 1) << ": report " << worst
              << (m[4] == "true" ? "" : " (unknown)") << ", measured " << measured << "\n";
    // For an unknown depth the worst figure is no upper bound, so such a program is only printed
    // and does not count as checked.
    if (m[4] == "true") {
      EXPECT_GE(worst, measured) << r.out;
      ++checked;
    }
  }
  // Programs that do not build are passed over quietly, so without this minimum the test would
  // also pass if the folder were empty or every build failed.
  EXPECT_GT(checked, 20);
}

}  // namespace
}  // namespace vorn

namespace vorn {
namespace {

// Three cases of a W that no movlw has set. Added to FSR0L it could move the stack by any amount,
// and added to PCL it could jump anywhere, so both depths are unknown. As the count of
// pushSmallBlock it is one byte, at most 255, so the depth stays known with that upper bound and a
// note says so.
TEST(MapPushes, ComputedMovesOfFsr0AndJumpsThroughPclAreUnknown) {
  const auto lines = assemble(
      "C18_k\n"
      "\tmovf PRODL,W,0\n"
      "\taddwf FSR0L,F,0\n"   // W not known: a computed amount
      "\treturn 0\n"
      "C18_j\n"
      "\taddwf PCL,F,0\n"
      "\treturn 0\n"
      "C18_p\n"
      "\tcall pushSmallBlock, 0\n"   // W not known: counted as 255
      "\treturn 0\n");
  map::StackAnalysis stack(lines);
  EXPECT_FALSE(stack.depth("C18_k").known);
  // at() throws on an empty list, which gtest reports as a failure, where [] would be undefined.
  EXPECT_NE(stack.depth("C18_k").unknown.at(0).find("computed amount"), std::string::npos);
  EXPECT_FALSE(stack.depth("C18_j").known);
  const map::Depth& p = stack.depth("C18_p");
  EXPECT_TRUE(p.known);
  EXPECT_EQ(p.own, 255);
  ASSERT_EQ(p.notes.size(), 1u);
  EXPECT_NE(p.notes[0].find("counted as 255"), std::string::npos);
}

}  // namespace
}  // namespace vorn

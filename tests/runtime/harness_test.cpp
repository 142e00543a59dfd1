// The simulator harness: a tiny program whose RAM, registers and cycle count are known,
// its input forms, its failures, and the vorn-sim command.
#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/support/testing.h"
#include "tools/sim/simulator.h"

namespace vorn {
namespace {

// 8 cycles up to "done": movlw, movwf, lfsr (2), movff (2), incf, movlw.
constexpr const char* kTinyProgram =
    "\tPROCESSOR p18f452\n"
    "\tinclude \"p18f452.inc\"\n"
    "\tradix dec\n"
    "\tCBLOCK 0x20\n"
    "\tresult:1\n"
    "\tcopy:1\n"
    "\tENDC\n"
    "\torg 0\n"
    "\tmovlw 42\n"
    "\tmovwf result,0\n"
    "\tlfsr 0, 0x123\n"
    "\tmovff 0x30, copy\n"
    "\tincf copy,F,0\n"
    "\tmovlw 0x5a\n"
    "done\n"
    "\tbra done\n"
    "never\n"
    "\tnop\n"
    "\tend\n";

std::string tinyProgramDir() {
  std::string dir = testing::makeScratchDir("harness");
  testing::writeFile(dir + "/tiny.asm", kTinyProgram);
  return dir;
}

// Each fill is a start address, a byte count and a value. The program copies the 0x41 from 0x30
// and adds 1, so 0x42 in copy proves both the fill and the run. The 32 bytes from 0x40 end at
// 0x5f, which lets a test probe both edges.
sim::Options untilDone() {
  sim::Options options;
  options.until = "done";
  options.fills.push_back({0x30, 1, 0x41});   // read by the program
  options.fills.push_back({0x40, 32, 0xa5});  // left alone by it
  return options;
}

TEST(Harness, RunsToLabelAndReadsRamRegistersAndCycles) {
  ASSERT_TRUE(testing::onPath("gpasm") && testing::onPath("gpsim"));
  sim::Run run = sim::simulate(tinyProgramDir() + "/tiny.asm", untilDone());
  ASSERT_TRUE(run.ok()) << run.error << "\n" << run.log;
  EXPECT_TRUE(run.reachedUntil);
  // The run stops in front of the instruction at the label: bra done has not executed, so pc is
  // 0x10 and the count stays at 8.
  EXPECT_EQ(run.pc, run.address("done"));
  EXPECT_EQ(run.cycles, 8u);
  EXPECT_EQ(run.value("result"), 42u);
  EXPECT_EQ(run.value("copy"), 0x42u);                 // preset 0x41, incremented
  // result at 0x20 holds 0x2a (42) and copy follows at 0x21 with 0x42, so two bytes from result
  // give 0x422a.
  EXPECT_EQ(run.value("result", 2), 0x422au);          // little-endian
  EXPECT_EQ(run.value("copy-1"), 42u);
  EXPECT_EQ(run.value("0x20"), 42u);
  EXPECT_EQ(run.value("WREG"), 0x5au);
  EXPECT_EQ(run.value("FSR0L"), 0x23u);
  EXPECT_EQ(run.value("FSR0H"), 0x01u);
  EXPECT_EQ(run.value("FSR0L", 2), 0x123u);
  EXPECT_EQ(run.signedValue("WREG"), 0x5a);
  // 0x3f lies just below the 32-byte fill and 0x60 just above it; both must read 0, so the fill
  // may touch neither neighbour.
  EXPECT_EQ(run.bytes("0x3f", 3), (std::vector<uint8_t>{0x00, 0xa5, 0xa5}));
  EXPECT_EQ(run.value(0x5f), 0xa5u);
  EXPECT_EQ(run.value(0x60), 0x00u);
  // The registers known without a listing sit where the device include file puts them.
  for (const auto& [name, address] : sim::commonRegisters()) {
    ASSERT_TRUE(run.hasSymbol(name)) << name;
    EXPECT_EQ(run.symbols.at(name), address) << name;
  }
}

TEST(Harness, SignedValuesAndUnknownNames) {
  sim::Run run;
  run.memory = {{0x10, 0xfe}, {0x11, 0xff}, {0x12, 0x7f}};
  run.symbols = {{"C18_x", 0x10}};
  // 0xfe, 0xff make 0xfffe, which is -2 in 16 bits. One byte on, 0xff, 0x7f make 0x7fff, positive
  // because the top bit is clear. The single byte 0xfe is again -2: the sign follows the width
  // asked for.
  EXPECT_EQ(run.signedValue("C18_x", 2), -2);
  EXPECT_EQ(run.signedValue("C18_x+1", 2), 0x7fff);
  EXPECT_EQ(run.signedValue("C18_x"), -2);
  EXPECT_EQ(run.address("STATUS"), 0xFD8u);  // common register without a listing entry
  try {
    run.value("C18_y");
    ADD_FAILURE() << "an unknown symbol must throw";
  } catch (const std::runtime_error& failure) {
    EXPECT_NE(std::string(failure.what()).find("unknown symbol \"C18_y\""), std::string::npos);
  }
  EXPECT_THROW(run.value(0x13), std::runtime_error);  // not in the dump
  EXPECT_THROW(run.value("C18_x", 9), std::runtime_error);
}

TEST(Harness, LoadsCodAndHexAsWellAsAssembly) {
  std::string dir = tinyProgramDir();
  ASSERT_TRUE(sim::simulate(dir + "/tiny.asm", untilDone()).ok());  // leaves tiny.cod, .hex, .lst

  sim::Run fromCod = sim::simulate(dir + "/tiny.cod", untilDone());
  ASSERT_TRUE(fromCod.ok()) << fromCod.error;
  EXPECT_EQ(fromCod.value("copy"), 0x42u);

  sim::Options hexOptions = untilDone();
  // The .asm names its device in a PROCESSOR line and the .cod runs without one being given, but a
  // .hex is refused without it.
  hexOptions.processor = "p18f452";
  sim::Run fromHex = sim::simulate(dir + "/tiny.hex", hexOptions);
  ASSERT_TRUE(fromHex.ok()) << fromHex.error;
  EXPECT_EQ(fromHex.value("copy"), 0x42u);
  EXPECT_EQ(fromHex.cycles, 8u);

  // A .hex without its listing: addresses and the common registers only.
  std::string bare = testing::makeScratchDir("harness-bare");
  // Only the .hex is copied, so no listing lies beside it and the names result, copy and done are
  // unknown.
  testing::writeFile(bare + "/tiny.hex", testing::readFile(dir + "/tiny.hex"));
  hexOptions.until = "0x10";  // the address of "done"
  sim::Run noListing = sim::simulate(bare + "/tiny.hex", hexOptions);
  ASSERT_TRUE(noListing.ok()) << noListing.error;
  EXPECT_EQ(noListing.value("0x21"), 0x42u);
  EXPECT_EQ(noListing.value("WREG"), 0x5au);
  EXPECT_THROW(noListing.value("copy"), std::runtime_error);
}

// Each row runs one program and looks for a part of the error text. The two broken.asm rows check
// that the message names both the failing tool and the offending mnemonic. The label never stands
// behind the endless loop at done, so pc is still 0x10 when the limit comes; done itself needs 8
// cycles and is missed with a limit of 5.
TEST(Harness, ReportsEveryFailureClearly) {
  std::string dir = tinyProgramDir();
  testing::writeFile(dir + "/broken.asm", "\tPROCESSOR p18f452\n\tmovlx 1\n\tend\n");
  struct Row {
    std::string program;
    std::string until;
    std::string processor;
    uint64_t cycles;
    std::string expected;  // part of the error
  } rows[] = {
      {"broken.asm", "", "", 1000, "gpasm failed on"},
      {"broken.asm", "", "", 1000, "movlx"},
      {"tiny.asm", "never", "", 1000, "\"never\" not reached: stopped at pc 0x10"},
      {"tiny.asm", "nowhere", "", 1000, "unknown symbol \"nowhere\""},
      {"tiny.asm", "done", "", 5, "\"done\" not reached"},
      {"missing.asm", "", "", 1000, "no such program"},
      {"tiny.hex", "", "", 1000, "needs the processor"},
  };
  // Without the .hex in place, the last row could fail for a missing file instead of a missing
  // processor.
  ASSERT_TRUE(sim::simulate(dir + "/tiny.asm").ok());  // makes tiny.hex
  for (const Row& row : rows) {
    SCOPED_TRACE(row.program + " until " + row.until + " -> " + row.expected);
    sim::Options options;
    options.until = row.until;
    options.processor = row.processor;
    options.cycleLimit = row.cycles;
    sim::Run run = sim::simulate(dir + "/" + row.program, options);
    EXPECT_FALSE(run.ok());
    EXPECT_NE(run.error.find(row.expected), std::string::npos) << run.error;
  }
}

TEST(Harness, OptionalStopLabelFallsBackToTheCycleBound) {
  sim::Options options;
  options.until = "__halt";  // the tiny program has none
  // Without this flag an unknown label is an error, as the "nowhere" row of the failure table
  // shows. With it the run still counts as ok, and reachedUntil tells that the label was not met.
  options.untilOptional = true;
  options.cycleLimit = 100;
  sim::Run run = sim::simulate(tinyProgramDir() + "/tiny.asm", options);
  ASSERT_TRUE(run.ok()) << run.error;
  EXPECT_FALSE(run.reachedUntil);
  EXPECT_GE(run.cycles, 100u);
  EXPECT_EQ(run.value("result"), 42u);
}

TEST(Harness, ReadsListingSymbolsAndRegisterDumps) {
  const std::string listing =
      "  0000 0E2A  00010 movlw 42\n"
      "gpasm-1.4.0 #1107 (Jan  1 2021) t.asm   12-22-2026  00:01:40        PAGE 2\n"
      "\n"
      "SYMBOL TABLE\n"
      "  LABEL                             VALUE \n"
      "\n"
      "C18_result                        00000042\n"
      "IBRA                              \n"
      "gpasm-1.4.0 #1107 (Jan  1 2021) t.asm   12-22-2026  00:01:40        PAGE 3\n"
      "__static_init_table               0000009A\n"
      "_UDATA_SIZE                       00000000\n"
      "\n"
      "MEMORY USAGE MAP ('X' = Used,  '-' = Unused)\n";
  sim::SymbolMap symbols = sim::readSymbolTable(listing);
  // Values are hexadecimal, so 00000042 is 0x42 and not 42. IBRA has no value and is dropped,
  // while _UDATA_SIZE has the value 0 and stays.
  EXPECT_EQ(symbols, (sim::SymbolMap{{"C18_result", 0x42}, {"__static_init_table", 0x9a},
                                     {"_UDATA_SIZE", 0}}));

  const std::string dump =
      "       00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f\n"
      "0000:  5a 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01    Z...............\n"
      "0f80:  00 00 00 00 00 -- -- -- -- 00 00 00 00 00 -- ff    ................\n"
      "ffffffff PC      = 36   fd8 status  = 00   fe8 W       = 5a   \n";
  std::map<unsigned, uint8_t> memory = sim::readRegisterDump(dump);
  // The first row gives 16 bytes; the row at 0xf80 has five "--" columns, which leaves 11. The
  // column heading, the text at the right and the closing PC line add none.
  EXPECT_EQ(memory.size(), 16u + 11u);
  EXPECT_EQ(memory.at(0x000), 0x5a);
  EXPECT_EQ(memory.at(0x00f), 0x01);
  EXPECT_EQ(memory.at(0xf8f), 0xff);
  EXPECT_EQ(memory.count(0xf85), 0u);  // "--": not implemented on the device
}

TEST(Harness, CommandLinePrintsValuesAndFailsOnErrors) {
  std::string dir = tinyProgramDir();
  std::string sim = testing::installPath("bin/vorn-sim");
  // The --fill option repeats the preset of untilDone() at 0x30, without which copy would not end
  // at 0x42.
  testing::Run ok = testing::runCommand(
      {sim, "tiny.asm", "--until", "done", "--fill", "0x30:1=0x41", "--show", "copy",
       "--show", "FSR0L:2", "--bytes", "result:2"},
      dir);
  EXPECT_EQ(ok.status, 0) << ok.err;
  // A width of two prints four hex digits with the low byte last, 0x0123 being 291. The --bytes
  // option lists bytes in address order instead, so result and copy appear as 0x2a 0x42.
  EXPECT_EQ(ok.out,
            "stopped at done after 8 cycles\n"
            "copy = 0x42 (66)\n"
            "FSR0L = 0x0123 (291)\n"
            "result = 0x2a 0x42\n");

  testing::Run missing = testing::runCommand({sim, "tiny.asm", "--until", "never", "--cycles", "50"}, dir);
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("\"never\" not reached"), std::string::npos) << missing.err;

  // The run itself reaches done; the status is 1 because a name to show cannot be resolved.
  testing::Run unknown = testing::runCommand({sim, "tiny.asm", "--until", "done", "--show", "C18_q"}, dir);
  EXPECT_EQ(unknown.status, 1);
  EXPECT_NE(unknown.err.find("unknown symbol \"C18_q\""), std::string::npos) << unknown.err;

  // The wrapper script runs the vorn-sim it is told to.
  testing::Run wrapped = testing::runCommand(
      {"env", "VORN_SIM=" + sim, std::string(VORN_SOURCE_DIR) + "/tools/simulate", "tiny.asm",
       "--until", "done", "--show", "result"},
      dir);
  EXPECT_EQ(wrapped.status, 0) << wrapped.err;
  EXPECT_EQ(wrapped.out, "stopped at done after 8 cycles\nresult = 0x2a (42)\n");
}

}  // namespace
}  // namespace vorn

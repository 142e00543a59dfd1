// The start-up modules in gpsim: cstart -> C18___udata_clear -> C18___static_loader ->
// C18_main on programs linked by vorn and by hand; the default and user interrupt
// handlers; the default configuration on every device family.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/runtime/linked_program.h"
#include "tests/support/testing.h"
#include "tools/sim/simulator.h"

namespace vorn {
namespace {

constexpr unsigned kFill = 0xa5;  // RAM before the run: nothing is zero by chance

sim::Options untilHalt(unsigned ramBytes = 0x600, uint64_t cycles = 200000) {
  sim::Options options;
  options.until = "__halt";  // cstart's loop after main returns
  options.cycleLimit = cycles;
  options.fills.push_back({0, ramBytes, kFill});
  return options;
}

std::vector<unsigned> pattern(unsigned count, unsigned seed) {
  std::vector<unsigned> bytes;
  for (unsigned k = 0; k < count; ++k) bytes.push_back(1 + (seed + 7 * k) % 255);  // never 0
  return bytes;
}

// main records FSR0 and IT_MASK as it finds them and adds two initialised bytes.
constexpr const char* kMain =
    ";<+C18_main> void main(void)\n"
    "C18_main\n"
    "\tmovff FSR0L,C18_sp\n"
    "\tmovff FSR0H,C18_sp+1\n"
    "\tmovff IT_MASK,C18_mask\n"
    "\tmovlb HIGH(C18_i)\n"
    "\tmovf C18_i,W,1\n"
    "\taddwf C18_i+1,W,1\n"
    "\tmovff WREG,C18_sum\n"
    "\treturn 0\n"
    ";<?C18_big>\n;<?C18_f>\n;<?C18_i>\n;<?C18_mask>\n;<?C18_sp>\n;<?C18_sum>\n;<?C18_u>\n;<?C18_z>\n"
    ";<-> void main(void)\n";

TEST(Startup, LinkedProgramRunsFromResetThroughCstartIntoMain) {
  ASSERT_TRUE(testing::onPath("gpasm") && testing::onPath("gpsim"));
  const std::vector<unsigned> small = {0x05, 0x06, 0x07};
  const std::vector<unsigned> mostlyZero = {0, 0, 0, 0, 0x11, 0x22, 0x33, 0, 0, 0, 0, 0};
  const std::vector<unsigned> big = pattern(260, 3);  // a record of more than 256 bytes
  const std::vector<unsigned> fixed = {0x99, 0x88, 0x77};
  std::string library = std::string(kMain) +
                        testing::dataModule("C18_sp", "UDATA", 2, {}) +
                        testing::dataModule("C18_mask", "UDATA", 1, {}) +
                        testing::dataModule("C18_sum", "UDATA", 1, {}) +
                        testing::dataModule("C18_u", "UDATA", 300, {}) +  // cleared in two rounds
                        testing::dataModule("C18_i", "IDATA", 3, small) +
                        testing::dataModule("C18_z", "IDATA", 12, mostlyZero) +  // cleared, middle loaded
                        testing::dataModule("C18_big", "IDATA", 260, big) +
                        testing::dataModule("C18_f", "", 3, fixed, 0x500) + "\tEND\n";
  std::string dir = testing::makeScratchDir("startup-linked");
  std::string failure;
  std::string linked = testing::linkThroughVorn(dir, library, "p18f452", failure);
  ASSERT_FALSE(linked.empty()) << failure;
  // The real loader and clearing modules, not the linker's stubs.
  std::string text = testing::readFile(linked);
  EXPECT_NE(text.find("static_loader_record"), std::string::npos);
  EXPECT_NE(text.find("udata_clear_loop"), std::string::npos);

  // Assembled as written by plain gpasm, and with the shortest jumps by `vorn -a`.
  testing::Run optimised = testing::runVorn({"-a", "-p", "p18f452", "-o", "opt.hex", "t.asm"}, dir);
  ASSERT_EQ(optimised.status, 0) << optimised.err;
  for (const std::string& program : {linked, dir + "/opt.cod"}) {
    SCOPED_TRACE(program);
    sim::Run run = sim::simulate(program, untilHalt());
    ASSERT_TRUE(run.ok()) << run.error;

    EXPECT_EQ(run.value("C18_sp", 2), run.address("soft_stack_start") - 1) << "empty software stack";
    EXPECT_EQ(run.value("C18_mask"), 0u) << "IT_MASK cleared";
    EXPECT_EQ(run.value("C18_sum"), 11u) << "main's own result";
    auto expectBytes = [&](const std::string& symbol, const std::vector<unsigned>& expected) {
      std::vector<uint8_t> got = run.bytes(symbol, static_cast<unsigned>(expected.size()));
      for (size_t k = 0; k < expected.size(); ++k)
        EXPECT_EQ(got[k], expected[k]) << symbol << "+" << k;
    };
    expectBytes("C18_i", small);
    expectBytes("C18_z", mostlyZero);
    expectBytes("C18_big", big);
    expectBytes("C18_f", fixed);
    expectBytes("C18_u", std::vector<unsigned>(300, 0));
    // Nothing outside the data areas and the records was written.
    EXPECT_EQ(run.value("_UDATA_BEGIN-1"), kFill);
    EXPECT_EQ(run.value("soft_stack_start"), kFill);
    EXPECT_EQ(run.value("C18_f+3"), kFill);
    EXPECT_EQ(run.value("FSR0L", 2), run.address("soft_stack_start") - 1);
  }
}

TEST(Startup, StubsServeAProgramWithoutData) {
  std::string library =
      ";<+C18_main> void main(void)\nC18_main\n\tmovlw 0x42\n\tmovwf R0,0\n\treturn 0\n;<-> void main(void)\n";
  std::string dir = testing::makeScratchDir("startup-nodata");
  std::string failure;
  std::string linked = testing::linkThroughVorn(dir, library, "p18f1220", failure);
  ASSERT_FALSE(linked.empty()) << failure;
  sim::Run run = sim::simulate(linked, untilHalt(0x100));
  ASSERT_TRUE(run.ok()) << run.error;
  EXPECT_EQ(run.value("R0"), 0x42u);
  EXPECT_EQ(run.value("soft_stack_start"), kFill);
}

// Hand-linked in the linker's layout, with record and area sizes the compiler rarely
// makes: records of 1, 256 and 2 bytes, 256 bytes to clear, or nothing to clear at all.
std::string handLinked(unsigned udataBytes) {
  std::ostringstream text;
  text << testing::linkedHead("p18f452");
  for (const char* name : {"__config", "__idlocs", "cstart", "C18_lo_pri_ISR", "C18_hi_pri_ISR"})
    text << testing::runtimeModule(name);
  text << "C18_main\n\treturn 0\n";
  text << ";\n__static_init_table\n";
  struct {
    const char* key;
    std::vector<unsigned> bytes;
  } records[] = {{"blk1", {0x3c}}, {"blk2", pattern(256, 11)}, {"blk3", {0x01, 0x02}}};
  for (const auto& r : records) {
    size_t n = r.bytes.size();
    text << ";\n\tdb LOW(" << n << "), HIGH(" << n << "-1)+1\n\tdw " << r.key << "\n";
    std::vector<unsigned> items = r.bytes;
    if (n % 2) items.push_back(0);
    for (size_t k = 0; k < items.size(); ++k)
      text << (k % 8 == 0 ? "\tdb " : ",") << items[k] << (k % 8 == 7 || k + 1 == items.size() ? "\n" : "");
  }
  text << ";\n\tdw 0x0\n";
  text << "C18___static_loader\n" << testing::runtimeModule("C18___static_loader");
  text << "C18___udata_clear\n" << testing::runtimeModule("C18___udata_clear");
  text << "\tCBLOCK\n\t_UDATA_BEGIN:0\n\tENDC\n";
  if (udataBytes) text << "\tCBLOCK\n\tcleared:" << udataBytes << "\n\tENDC\n";
  text << "\tCBLOCK\n\t_UDATA_END:0\n\tENDC\n_UDATA_SIZE equ _UDATA_END-_UDATA_BEGIN\n"
       << "\tCBLOCK\n\t_IDATA_BEGIN:0\n\tENDC\n"
       << "\tCBLOCK\n\tsoft_stack_start:1\n\tENDC\n"
       << "blk1 equ 0x300\nblk2 equ 0x310\nblk3 equ 0x420\n\tend\n";
  return text.str();
}

TEST(Startup, LoaderAndClearingHandleEveryCount) {
  for (unsigned udataBytes : {256u, 0u}) {
    SCOPED_TRACE(std::to_string(udataBytes) + " bytes to clear");
    std::string dir = testing::makeScratchDir("startup-hand");
    testing::writeFile(dir + "/hand.asm", handLinked(udataBytes));
    sim::Run run = sim::simulate(dir + "/hand.asm", untilHalt());
    ASSERT_TRUE(run.ok()) << run.error;
    if (udataBytes) {
      std::vector<uint8_t> cleared = run.bytes("cleared", udataBytes);
      EXPECT_EQ(cleared, std::vector<uint8_t>(udataBytes, 0));
    }
    EXPECT_EQ(run.value("_UDATA_BEGIN-1"), kFill);
    EXPECT_EQ(run.value("soft_stack_start"), kFill) << "nothing cleared past the area";
    EXPECT_EQ(run.value("blk1"), 0x3cu);
    EXPECT_EQ(run.value("blk1+1"), kFill) << "the pad byte is not copied";
    std::vector<unsigned> expected = pattern(256, 11);
    std::vector<uint8_t> blk2 = run.bytes("blk2", 257);
    for (unsigned k = 0; k < 256; ++k) EXPECT_EQ(blk2[k], expected[k]) << "blk2+" << k;
    EXPECT_EQ(blk2[256], kFill);
    EXPECT_EQ(run.value("blk3", 2), 0x0201u);
    EXPECT_EQ(run.value("blk3+2"), kFill);
  }
}

// main raises the timer-0 interrupt in software, first at high, then at low priority.
constexpr const char* kInterruptingMain =
    ";<+C18_main> void main(void)\n"
    "C18_main\n"
    "\tclrf T0CON,0\n"
    "\tbsf RCON,IPEN,0\n"
    "\tbsf INTCON2,TMR0IP,0\n"
    "\tmovlw 0xe0\n"           // GIEH, GIEL, TMR0IE
    "\tmovwf INTCON,0\n"
    "\tbsf INTCON,TMR0IF,0\n"  // high priority
    "\tnop\n\tnop\n"
    "\tbcf INTCON2,TMR0IP,0\n"
    "\tbsf INTCON,TMR0IF,0\n"  // low priority
    "\tnop\n\tnop\n"
    "\tmovff INTCON,C18_state\n"
    "\treturn 0\n"
    ";<?C18_state>\n"
    ";<-> void main(void)\n";

std::string countingHandler(const std::string& name, const std::string& counter) {
  return ";<+" + name + "> user handler\n" + name + "\n\tbcf INTCON,TMR0IF,0\n\tmovff " + counter +
         ",PRODL\n\tincf PRODL,F,0\n\tmovff PRODL," + counter + "\n\tretfie 0\n;<?" + counter + ">\n;<->\n";
}

TEST(Startup, UserInterruptHandlersReplaceTheDefaults) {
  std::string library = std::string(kInterruptingMain) + countingHandler("C18_hi_pri_ISR", "C18_high") +
                        countingHandler("C18_lo_pri_ISR", "C18_low") +
                        testing::dataModule("C18_high", "UDATA", 1, {}) +
                        testing::dataModule("C18_low", "UDATA", 1, {}) +
                        testing::dataModule("C18_state", "UDATA", 1, {});
  std::string dir = testing::makeScratchDir("startup-isr");
  std::string failure;
  std::string linked = testing::linkThroughVorn(dir, library, "p18f452", failure);
  ASSERT_FALSE(linked.empty()) << failure;
  std::string text = testing::readFile(linked);
  EXPECT_NE(text.find("\tmovff C18_high,PRODL"), std::string::npos);
  EXPECT_EQ(text.find("default high-priority"), std::string::npos) << "the default was linked";

  sim::Run run = sim::simulate(linked, untilHalt());
  ASSERT_TRUE(run.ok()) << run.error;
  EXPECT_EQ(run.value("C18_high"), 1u) << "through the vector at 0x0008";
  EXPECT_EQ(run.value("C18_low"), 1u) << "through the vector at 0x0018";
  EXPECT_EQ(run.value("C18_state") & 0xc0, 0xc0u) << "retfie enabled both levels again";
}

TEST(Startup, DefaultHandlersDoNotLockUpOnAnUnexpectedInterrupt) {
  // Timer 0 interrupts at low priority and its flag stays set: a handler that enabled
  // interrupts again on return would be re-entered for ever and main would never end.
  // (gpsim keeps GIEH/GIEL as they were on entry and tracks the interrupt itself, so
  // the enable bits cannot be checked here; the hardware clears them.)
  std::string library =
      ";<+C18_main> void main(void)\nC18_main\n\tclrf T0CON,0\n\tbsf RCON,IPEN,0\n"
      "\tbcf INTCON2,TMR0IP,0\n\tmovlw 0xe0\n\tmovwf INTCON,0\n"
      "\tbsf INTCON,TMR0IF,0\n\tnop\n\tnop\n\tmovlw 0x42\n\tmovwf R0,0\n"
      "\treturn 0\n;<-> void main(void)\n";
  std::string dir = testing::makeScratchDir("startup-default-isr");
  std::string failure;
  std::string linked = testing::linkThroughVorn(dir, library, "p18f452", failure);
  ASSERT_FALSE(linked.empty()) << failure;
  sim::Options toHandler = untilHalt();
  toHandler.until = "C18_lo_pri_ISR";
  sim::Run entered = sim::simulate(linked, toHandler);
  EXPECT_TRUE(entered.ok()) << entered.error << " (the interrupt did not reach the default handler)";
  sim::Run run = sim::simulate(linked, untilHalt(0x600, 20000));
  ASSERT_TRUE(run.ok()) << run.error;
  EXPECT_EQ(run.value("R0"), 0x42u);
  EXPECT_EQ(run.value("INTCON") & 0x24, 0x24u) << "TMR0IE and TMR0IF as main left them";
}

// main counts 50 x 65536 rounds of about four cycles: more than the 11.5 million cycles
// after which gpsim's watchdog resets a PIC18F452 that has it on.
constexpr const char* kLongMain =
    ";<+C18_main> void main(void)\n"
    "C18_main\n\tclrf PRODL,0\n\tclrf PRODH,0\n\tmovlw 50\n\tmovwf R0+1,0\n"
    "long_loop\n\tnop\n\tdecfsz PRODL,F,0\n\tbra long_loop\n\tdecfsz PRODH,F,0\n\tbra long_loop\n"
    "\tdecfsz R0+1,F,0\n\tbra long_loop\n\tmovlw 1\n\tmovwf R0,0\n\treturn 0\n"
    ";<-> void main(void)\n";

TEST(Startup, DefaultConfigurationKeepsTheWatchdogOff) {
  for (bool watchdogOn : {false, true}) {
    SCOPED_TRACE(watchdogOn ? "an empty __config of the program's own" : "default __config");
    std::string library = kLongMain;
    if (watchdogOn) library += ";<+__config> erased configuration\n;<->\n";
    std::string dir = testing::makeScratchDir("startup-watchdog");
    std::string failure;
    std::string linked = testing::linkThroughVorn(dir, library, "p18f452", failure);
    ASSERT_FALSE(linked.empty()) << failure;
    sim::Run run = sim::simulate(linked, untilHalt(0x600, 20000000));
    if (watchdogOn) {
      EXPECT_NE(run.error.find("reset (WDT_RESET)"), std::string::npos) << run.error;
    } else {
      ASSERT_TRUE(run.ok()) << run.error;
      EXPECT_GT(run.cycles, 12000000u);
      EXPECT_EQ(run.value("R0"), 1u);
    }
  }
}

TEST(Startup, DefaultConfigurationAssemblesForEveryDeviceFamily) {
  struct Row {
    const char* device;
    int config2h;  // the byte at 0x300003, -1: the family keeps its configuration elsewhere
  } rows[] = {
      {"p18f452", 0xfe}, {"p18f1220", 0xfe}, {"p18f4520", 0xfe},
      {"p18f45k22", 0xfc}, {"p18c452", 0xfe}, {"p18f24j10", -1},
  };
  std::string library = ";<+C18_main> void main(void)\nC18_main\n\treturn 0\n;<-> void main(void)\n";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.device);
    std::string dir = testing::makeScratchDir("startup-devices");
    std::string failure;
    std::string linked = testing::linkThroughVorn(dir, library, row.device, failure);
    ASSERT_FALSE(linked.empty()) << failure;
    testing::Run assembled = testing::runCommand({"gpasm", "-w2", "-o", "t.hex", "t.asm"}, dir);
    ASSERT_EQ(assembled.status, 0) << assembled.out;
    if (row.config2h >= 0) {
      EXPECT_EQ(testing::hexByte(testing::readFile(dir + "/t.hex"), 0x300003), row.config2h);
    }
  }
}

}  // namespace
}  // namespace vorn

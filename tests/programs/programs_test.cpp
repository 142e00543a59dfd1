// The C programs of this folder, compiled, linked and assembled by vorn and run in
// gpsim from reset until main returns. A program that the host's C compiler can build
// (with the sizes of vorn_test.h) runs on the host too, and every global it reports
// must hold the same bytes in gpsim; a program using what only vorn has (interrupts,
// fixed addresses, __asm__, pragmas, the target's type sizes) lists its expected values
// here. The host build wraps signed overflow (-fwrapv), as the target's arithmetic does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/testing.h"
#include "tools/sim/simulator.h"

namespace vorn {
namespace {

struct Expected {
  std::string name;  // the C name of a global, or a RAM address written "0x.."
  unsigned size;
  uint64_t value;
};

struct Program {
  const char* file;
  std::vector<Expected> expected;  // empty: the host computes them
  uint64_t cycleLimit = 500000;    // every program ends in well under this
};

const std::string kSource = std::string(VORN_SOURCE_DIR) + "/tests/programs";

// The host build's report.
std::vector<testing::HostResult> hostResults(const std::string& file, const std::string& dir) {
  testing::HostReport report = testing::hostReport(kSource + "/" + file, dir);
  EXPECT_EQ(report.error, "");
  return report.results;
}

// A listed value as the bytes it leaves in RAM.
std::vector<testing::HostResult> listed(const std::vector<Expected>& expected) {
  std::vector<testing::HostResult> results;
  for (const Expected& e : expected) {
    testing::HostResult r{e.name, {}};
    for (unsigned k = 0; k < e.size; ++k) r.bytes.push_back(static_cast<uint8_t>(e.value >> (8 * k)));
    results.push_back(r);
  }
  return results;
}

class Programs : public ::testing::TestWithParam<Program> {};

TEST_P(Programs, ComputeInGpsimWhatTheyComputeOnTheHost) {
  if (!testing::onPath("gpasm") || !testing::onPath("gpsim") || !testing::onPath("cpp"))
    GTEST_SKIP() << "needs cpp, gpasm and gpsim";
  const Program& program = GetParam();
  const std::string dir = testing::makeScratchDir("program");
  testing::writeFile(dir + "/prog.c", testing::readFile(kSource + "/" + program.file));

  testing::Run compiled = testing::runVorn({"-I", kSource, "-p", "p18f452", "prog.c"}, dir);
  ASSERT_EQ(compiled.status, 0) << compiled.err;
  EXPECT_EQ(compiled.err, "") << "a statement with a warning is left out of the program";
  testing::Run linked = testing::runVorn({"-p", "p18f452", "-o", "prog.asm", "prog.slb"}, dir);
  ASSERT_EQ(linked.status, 0) << linked.err;
  testing::Run assembled = testing::runVorn({"-a", "-p", "p18f452", "prog.asm"}, dir);
  ASSERT_EQ(assembled.status, 0) << assembled.err << assembled.out;

  sim::Options options;
  options.until = "__halt";
  options.cycleLimit = program.cycleLimit;
  options.fills.push_back({0x000, 0x600, 0xa5});
  sim::Run run = sim::simulate(dir + "/prog.cod", options);
  ASSERT_TRUE(run.ok()) << run.error;

  const std::vector<testing::HostResult> expected =
      program.expected.empty() ? hostResults(program.file, dir) : listed(program.expected);
  for (const std::string& difference : testing::differences(run, expected)) ADD_FAILURE() << difference;
}

std::string programName(const ::testing::TestParamInfo<Program>& info) {
  std::string name = info.param.file;
  return name.substr(0, name.find('.'));
}

// What the programs that only vorn can build must leave behind, and why.
const Program kFixedAddress{"fixed_address.c",
                            {{"tris_read", 1, 0x0f},          // written, read back
                             {"port_read", 1, 0xa5},          // outputs read back what was written
                             {"lat_read", 1, 0x5a},           // 0xa5 ^ 0xff
                             {"through_pointer", 1, 0xdb},    // 0x5a | 0x81, seen on the port
                             {"word_read", 2, 0x1336},        // 0x1234 + 0x0102
                             {"0x300", 2, 0x1336},            // word_at lives there
                             {"long_read", 4, 0x89abcdf0},    // 0x89abcdef + 1
                             {"0x3fe", 4, 0x89abcdf0},        // long_at lives there
                             {"called_at", 1, 41},            // 20 * 2 + 1
                             {"code_address", 2, 0x2000}}};   // where fixed_code was placed
const Program kFixedAddressAt{"fixed_address_at.c",
                              {{"port_read", 1, 0x3c},        // the port, written and read back
                               {"0x100", 1, 0x81},            // flags lives there
                               {"flags_read", 1, 0x81},
                               {"0x180", 4, 0x0d0c0b0a},      // table[0..3] = 10..13 there
                               {"table_sum", 1, 46},
                               {"0x300", 2, 0x1234},          // word_at at 0x2f0 + 0x10
                               {"called_at", 1, 41},          // 20 * 2 + 1
                               {"code_address", 2, 0x2000}}};
const Program kInlineAsm{"inline_asm.c",
                         {{"from_asm", 1, 0x2a},              // movlw 0x2a, movff WREG
                          {"changed", 1, 0x82},               // (0x40 + 1) rotated left
                          {"word", 2, 0x1300},                // 0x12ff + 1 with the carry
                          {"before", 1, 5},
                          {"after", 1, 5},                    // not the 9 the assembly left in W
                          {"both", 1, 0xac}}};                // 0x2a + 0x82
const Program kPragmas{"pragmas.c",
                       {{"config2h", 1, 0x00},                // the second of the two values
                        {"config4l", 1, 0x81},
                        {"idloc0", 1, 0x03}}};
const Program kInterrupt{"interrupt.c",
                         {{"ticks", 1, 5},                    // main waits for five overflows
                          {"seen", 1, 5},                     // and none comes after the stop
                          {"sums_agree", 1, 1},               // main's 2-byte sums undisturbed
                          {"frames_agree", 1, 1}}};           // and the frames of its calls
const Program kVolatileFlag{"volatile_flag.c",
                            {{"seen", 1, 3},                 // main waited until the third overflow
                             {"bits", 1, 14},                // then counted the bits of its table
                             {"cleared", 1, 5},              // and waited through a pointer for the fifth
                             {"waits_ended", 1, 1}}};
const Program kInterruptPriorities{"interrupt_priorities.c",
                                   {{"low_seen", 1, 2},       // main waits for two of timer 1
                                    {"high_enough", 1, 1},    // timer 0 ran 16 to 18 times meanwhile
                                    {"sum_agrees", 1, 1}}};   // main's sum undisturbed
const Program kInterruptEnables{"interrupt_enables.c",
                                {{"usual_way", 1, 1},         // GIEH set in INTCON alone survives
                                 {"usual_enables", 1, 0x80},  // the sections of a 12-byte frame
                                 {"while_off", 1, 0},         // disabled stays disabled
                                 {"off_enables", 1, 0},
                                 {"by_mask", 1, 1},           // IT_MASK's bits are set as before
                                 {"mask_enables", 1, 0x80}}};
const Program kDeviceHeader{"device_header.c",
                            {{"port_read", 1, 0xa5},         // LATB set through its header name
                             {"lat_read", 1, 0xa5},
                             {"flag_before", 1, 0},
                             {"flag_seen", 1, 1},            // TMR0IF_MASK, polled until set
                             {"polls_enough", 1, 1},
                             {"pair", 2, 0x1234},            // TMR1 as one 2-byte register
                             {"config2h", 1, 0xfa}}};        // _WDT_OFF_2H & _WDTPS_32_2H
const Program kBitFieldRegisters{"bit_field_registers.c",
                                  {{"r_lat", 1, 0xa8},        // b3, then high = 0xa, b0 set and cleared
                                   {"r_port", 1, 0xa8},       // the pins show the latch
                                   {"r_high", 1, 0x0a},
                                   {"r_b3", 1, 1},
                                   {"r_stepped", 1, 0xab},    // low 8 + 3, high untouched
                                   {"r_count", 1, 1},         // b1 was set once
                                   {"r_cleared", 1, 0xa9}}};
const Program kLayout{"layout.c",
                      {{"size_char", 1, 1}, {"size_int", 1, 1}, {"size_long", 1, 2},
                       {"size_long32", 1, 4}, {"size_pointer", 1, 2}, {"size_function_pointer", 1, 2},
                       {"size_enum", 1, 1},
                       {"size_mixed", 1, 6},                  // char + long32 + int, no gaps
                       {"size_later", 1, 3},                  // long + char
                       {"size_union", 1, 4},                  // its largest member
                       {"size_array", 1, 20},                 // 10 longs
                       {"offset_l", 1, 1}, {"offset_i", 1, 5}, {"offset_b", 1, 2},
                       {"far_member", 1, 0x33}}};             // byte 1 of 0x11223344 at offset 2
const Program kDialect{"dialect.c",
                       {{"int_product", 2, 44},               // 100 * 3 = 300 in one byte
                        {"long_product", 4, 16960},           // 1000 * 1000 in two bytes
                        {"mixed_quotient", 1, 83},            // 250 / 3: the char is balanced to unsigned
                        {"mixed_sum", 1, 253},                // -6 + 3
                        {"enum_order", 1, 1},                 // -1 is smaller than 0: an enumeration is signed
                        {"enum_equal", 1, 1},
                        {"byte_selector_case", 1, 12},        // a byte selector takes 5 for case 0x0105L
                        {"binary", 1, 0xa5},
                        {"binary_long_low", 1, 0x0f},
                        {"binary_long_high", 1, 0xf0}}};

// The programs the host computes as well, one purpose each (see each file's first comment),
// then those that list their results above.
std::vector<Program> programs() {
  std::vector<Program> list;
  for (const char* file : {
           "statements.c",    "arith8.c",          "arith16.c",           "arith32.c",
           "shifts.c",        "compare.c",         "logic.c",             "compound.c",
           "incdec.c",        "constants.c",       "casts.c",             "expressions.c",
           "pointers.c",      "pointer_walks.c",   "arrays.c",            "structs.c",
           "struct_arrays.c", "struct_calls.c",    "members.c",           "unions_enums.c",
           "calls.c",         "funcptr.c",         "frames.c",            "switches.c",
           "strings.c",       "declarations.c",    "static_locals.c",     "banks.c",
           "initializers.c",  "initialized_tables.c", "local_initializers.c", "unsigned_constants.c",
           "common_declarations.c", "common_idioms.c", "common_calls_switches.c", "standard_declarations.c",
           "local_aggregates.c", "far_frames.c", "conditional_commas.c", "designated_initializers.c",
           "switch_bodies.c", "anonymous_members.c", "exact_strings.c", "compound_literals.c", "qualified_types.c",
           "bit_tests.c", "bit_fields.c", "bit_field_flags.c", "local_pool.c", "assignment_values.c", "byte_sum_index.c",
           "compare_branches.c", "compare_branches_16.c", "compare_branches_32.c", "shifts_and_bits.c",
           "indexing.c"})
    list.push_back(Program{file, {}});
  list.push_back(Program{"big_copies.c", {}, 1000000});  // blocks of up to 250 bytes, walked often
  list.push_back(Program{"multiply.c", {}, 2000000});   // 64 operand pairs in every place
  list.push_back(kBitFieldRegisters);
  for (const Program& program :
       {kFixedAddress, kFixedAddressAt, kInlineAsm, kPragmas, kInterrupt, kInterruptPriorities, kInterruptEnables,
        kDeviceHeader, kLayout, kDialect, kVolatileFlag})
    list.push_back(program);
  return list;
}

INSTANTIATE_TEST_SUITE_P(Suite, Programs, ::testing::ValuesIn(programs()), programName);

}  // namespace
}  // namespace vorn

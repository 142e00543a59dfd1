// The simulator harness: assembles a linked program with gpasm when needed, runs it in
// gpsim from reset up to a label or a cycle bound, and reads RAM and special registers
// back by address or by symbol (symbols come from the SYMBOL TABLE of the gpasm listing).
//
//   vorn::sim::Options options;
//   options.until = "__halt";                       // the loop after main returns
//   options.fills.push_back({0x000, 0x600, 0xa5});  // RAM not cleared by the program
//   vorn::sim::Run run = vorn::sim::simulate(dir + "/t.asm", options);
//   ASSERT_TRUE(run.ok()) << run.error;
//   EXPECT_EQ(run.value("C18_x", 2), 0x1234u);
//
// Failures of the tools and a stop label that was not reached are returned in `error`;
// reading a symbol that the listing does not have, or a byte gpsim did not show, throws
// std::runtime_error naming it (GoogleTest reports the text as the test's failure).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vorn::sim {

// Before the run, `count` bytes from `address` on are set to `value`.
struct Fill {
  unsigned address = 0;
  unsigned count = 1;
  unsigned value = 0;
};

struct Options {
  std::string until;                      // stop label (or "0x.." address); "" runs to cycleLimit
  bool untilOptional = false;             // a program without the stop label runs to cycleLimit
  uint64_t cycleLimit = 2000000;          // the run stops here at the latest
  std::vector<Fill> fills;                // RAM presets
  std::vector<std::string> defines;       // gpasm -D, for example "JUMP_OPTIMIZING"
  std::vector<std::string> includeDirs;   // gpasm -I
  std::string processor;                  // required for a .hex input, ignored otherwise
  std::string workDir;                    // where the .hex/.lst/.cod/.stc go; "" = beside the input
};

using SymbolMap = std::map<std::string, unsigned>;

class Run {
 public:
  std::string error;     // empty when the program assembled, ran and stopped where asked
  uint64_t cycles = 0;   // gpsim's cycle counter when the simulation stopped
  unsigned pc = 0;       // program counter (byte address) when it stopped
  bool reachedUntil = false;
  std::string listing;   // the listing the symbols were read from ("" if none)
  std::string log;       // everything gpsim printed
  SymbolMap symbols;
  std::map<unsigned, uint8_t> memory;  // every file register gpsim showed (RAM and SFRs)

  bool ok() const { return error.empty(); }

  // "name", "name+3", "name-1", "0x2f" or "47" -> address; throws for an unknown name.
  unsigned address(const std::string& where) const;
  bool hasSymbol(const std::string& name) const { return symbols.count(name) != 0; }

  unsigned byte(unsigned address) const;  // throws for an address gpsim did not show
  uint64_t value(unsigned address, unsigned size = 1) const;  // little-endian, size 1..8
  uint64_t value(const std::string& where, unsigned size = 1) const;
  int64_t signedValue(const std::string& where, unsigned size = 1) const;
  std::vector<uint8_t> bytes(const std::string& where, unsigned count) const;
};

// Runs a program: a linked .asm (assembled first with gpasm), a .cod or a .hex. The
// symbols of a .cod or .hex come from the .lst of the same name when there is one.
Run simulate(const std::string& program, const Options& options = Options());

// Pieces exposed for tests and for the command line.
SymbolMap readSymbolTable(const std::string& listingText);
// The "dump r" rows of a gpsim transcript ("0020:  44 45 -- ..."); "--" bytes are absent.
std::map<unsigned, uint8_t> readRegisterDump(const std::string& transcript);
// The special registers every PIC18 has at the same address (WREG, STATUS, FSR0L, ...);
// used when a program comes without a listing.
const SymbolMap& commonRegisters();

}  // namespace vorn::sim

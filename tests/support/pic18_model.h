// A small model of the PIC18 core as its datasheet documents it: the file registers
// (RAM and the special registers, 4096 bytes), W, STATUS and the three FSRs with their
// indirect registers. It runs straight-line assembly text (no jumps; a skip instruction
// skips the next line) so that a test can compare what gpsim computes with what the chip
// computes.
//
//   Pic18Model chip;
//   chip.setFsr(0, 0x108);
//   chip.run({"movf POSTDEC0,W,0", "addwf INDF0,F,0"});
//   chip.byte(0x107) ...
//
// Operands are register names of the access bank's special registers (INDF0, POSTDEC1,
// PRODL, STATUS, WREG, FSR2L, ...) or numbers; a number below 0x80 with access bit 0 is
// an access-bank address. Any instruction the model does not know throws
// std::invalid_argument naming it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vorn::testing {

class Pic18Model {
 public:
  Pic18Model() { memory.fill(0); }

  void run(const std::vector<std::string>& lines);
  // Executes one instruction; returns true when it skips the next one.
  bool execute(const std::string& line);

  uint8_t byte(unsigned address) const { return memory[address & 0xFFF]; }
  void setByte(unsigned address, uint8_t value) { memory[address & 0xFFF] = value; }
  unsigned fsr(int n) const;
  void setFsr(int n, unsigned value);
  uint8_t w() const { return byte(kWreg); }

  // The address of a special register by name (or of a number); throws for an unknown name.
  static unsigned registerAddress(const std::string& name);

  static constexpr unsigned kWreg = 0xFE8;
  static constexpr unsigned kStatus = 0xFD8;
  std::array<uint8_t, 4096> memory;

 private:
  struct Access {
    unsigned address = 0;
    int fsr = -1;   // the FSR stepped after the access
    int step = 0;   // +1 POSTINC, -1 POSTDEC
  };
  Access resolve(unsigned address);
  void finish(const Access& access);
  uint8_t read(const Access& access) const { return byte(access.address); }
  void write(const Access& access, uint8_t value);
};

}  // namespace vorn::testing

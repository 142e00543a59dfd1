/*
 * Interprets assembly text line by line over one byte array that holds RAM and special registers
 * alike, so W, STATUS and the FSRs have no second copy to keep in step. A file-register
 * instruction passes through fixed stages: resolve turns the named register into the address
 * really accessed, the byte is read, the result and flags are stored, and finish applies a
 * post-step to the FSR. That order decides which address an indirect operand reads and writes. Bad
 * operands and unknown mnemonics end in an exception.
 */
#include "tests/support/pic18_model.h"

#include <map>
#include <sstream>
#include <stdexcept>

#include "tests/support/text.h"

namespace vorn::testing {

namespace {

// FSRn: low byte, high byte and the first of its five indirect registers (PLUSWn,
// PREINCn, POSTDECn, POSTINCn, INDFn at ascending addresses).
struct FsrRegisters {
  unsigned low, high, plusw;
};
constexpr FsrRegisters kFsr[3] = {{0xFE9, 0xFEA, 0xFEB}, {0xFE1, 0xFE2, 0xFE3}, {0xFD9, 0xFDA, 0xFDB}};
// Offsets from the plusw address in the order the registers lie in memory; kIndf must stay last
// because resolve uses it as the end of the range.
enum Indirect { kPlusw, kPreinc, kPostdec, kPostinc, kIndf };

const std::map<std::string, unsigned>& registerNames() {
  static const std::map<std::string, unsigned> names = {
      {"STATUS", 0xFD8}, {"FSR2L", 0xFD9},   {"FSR2H", 0xFDA},   {"PLUSW2", 0xFDB},  {"PREINC2", 0xFDC},
      {"POSTDEC2", 0xFDD}, {"POSTINC2", 0xFDE}, {"INDF2", 0xFDF}, {"BSR", 0xFE0},     {"FSR1L", 0xFE1},
      {"FSR1H", 0xFE2},  {"PLUSW1", 0xFE3},  {"PREINC1", 0xFE4}, {"POSTDEC1", 0xFE5}, {"POSTINC1", 0xFE6},
      {"INDF1", 0xFE7},  {"WREG", 0xFE8},    {"FSR0L", 0xFE9},   {"FSR0H", 0xFEA},   {"PLUSW0", 0xFEB},
      {"PREINC0", 0xFEC}, {"POSTDEC0", 0xFED}, {"POSTINC0", 0xFEE}, {"INDF0", 0xFEF}, {"PRODL", 0xFF3},
      {"PRODH", 0xFF4},  {"TABLAT", 0xFF5},
  };
  return names;
}

// The values are the bit positions in STATUS, so flags and masks go into the register without
// translation.
enum Flag : uint8_t { C = 0x01, DC = 0x02, Z = 0x04, OV = 0x08, N = 0x10 };

struct Result {
  uint8_t value;
  uint8_t flags;  // of C, DC, Z, OV, N
};

// a + b + carry with every flag of the adder.
Result add(uint8_t a, uint8_t b, int carry) {
  unsigned sum = a + b + carry;
  uint8_t r = static_cast<uint8_t>(sum);
  uint8_t flags = 0;
  if (sum > 0xFF) flags |= C;
  // The half carry needs its own sum of the low nibbles: 0x0F + 0x01 gives 0x10 there, which sets
  // DC although the full sum sets no C.
  if ((a & 0xF) + (b & 0xF) + carry > 0xF) flags |= DC;
  if (r == 0) flags |= Z;
  // Signed overflow means both operands differ in sign from the result: 0x7F + 0x01 = 0x80 sets
  // OV, while 0xFF + 0x01 = 0x00 does not.
  if ((a ^ r) & (b ^ r) & 0x80) flags |= OV;
  if (r & 0x80) flags |= N;
  return {r, flags};
}
// a - b - borrow, C set when nothing was borrowed: a + ~b + (1 - borrow).
Result subtract(uint8_t a, uint8_t b, int carry) { return add(a, static_cast<uint8_t>(~b), carry); }

// Flags for the logic, move and rotate instructions, whose callers pass a mask that leaves OV and
// DC as they were.
uint8_t zn(uint8_t r) { return static_cast<uint8_t>((r == 0 ? Z : 0) | (r & 0x80 ? N : 0)); }



long number(const std::string& text) {
  std::string t = upperCase(text);
  int base = 10;
  size_t start = 0;
  // Only the 0x prefix changes the base; a leading zero does not mean octal, so 010 is ten.
  if (t.compare(0, 2, "0X") == 0) {
    base = 16;
    start = 2;
  }
  size_t used = 0;
  long value = std::stol(t.substr(start), &used, base);
  // stol stops quietly at the first character it cannot use, so a text such as 12AB would pass as
  // 12 without this check.
  if (start + used != t.size()) throw std::invalid_argument("not a number: " + text);
  return value;
}

}  // namespace

unsigned Pic18Model::registerAddress(const std::string& name) {
  auto found = registerNames().find(upperCase(name));
  if (found != registerNames().end()) return found->second;
  // A number is taken as a full 12-bit address without consulting BSR; a negative one wraps, so -1
  // becomes 0xFFF.
  if (!name.empty() && (std::isdigit(static_cast<unsigned char>(name[0])) || name[0] == '-'))
    return static_cast<unsigned>(number(name)) & 0xFFF;
  throw std::invalid_argument("unknown register " + name);
}

unsigned Pic18Model::fsr(int n) const {
  return byte(kFsr[n].low) | (byte(kFsr[n].high) & 0x0F) << 8;
}

void Pic18Model::setFsr(int n, unsigned value) {
  setByte(kFsr[n].low, static_cast<uint8_t>(value));
  setByte(kFsr[n].high, static_cast<uint8_t>((value >> 8) & 0x0F));
}

// Call this once per operand, since a pre-increment changes the FSR right here. A post-step is
// only noted in the result and waits for finish; the address returned is the one before that step.
Pic18Model::Access Pic18Model::resolve(unsigned address) {
  Access access;
  access.address = address;
  for (int n = 0; n < 3; ++n) {
    if (address < kFsr[n].plusw || address > kFsr[n].plusw + kIndf) continue;
    unsigned f = fsr(n);
    switch (address - kFsr[n].plusw) {
      case kPlusw:
        // W is a signed offset: with the FSR at 0x100 and W = 0xFF the access goes to 0x0FF.
        f += static_cast<int8_t>(w());
        break;
      case kPreinc:
        setFsr(n, ++f);
        break;
      case kPostdec:
        access.fsr = n;
        access.step = -1;
        break;
      case kPostinc:
        access.fsr = n;
        access.step = +1;
        break;
      default:
        break;
    }
    // Indirect addresses wrap within the 4096 bytes, so a pre-increment from 0xFFF reaches 0x000.
    access.address = f & 0xFFF;
  }
  return access;
}

void Pic18Model::finish(const Access& access) {
  // The FSR is read again here instead of reusing the resolved address, so a step applies to
  // whatever the instruction left in it. Stepping down from 0x000 gives 0xFFF because setFsr keeps
  // 12 bits.
  if (access.fsr >= 0) setFsr(access.fsr, fsr(access.fsr) + access.step);
}

void Pic18Model::write(const Access& access, uint8_t value) {
  // The high byte of an FSR keeps four bits, also when an instruction writes it directly, matching
  // what setFsr stores.
  if (access.address == kFsr[0].high || access.address == kFsr[1].high || access.address == kFsr[2].high)
    value &= 0x0F;
  setByte(access.address, value);
}

void Pic18Model::run(const std::vector<std::string>& lines) {
  for (size_t k = 0; k < lines.size(); ++k) {
    // A skip passes over the next element of the list whatever it holds; after the last one it
    // just ends the run.
    if (execute(lines[k])) ++k;
  }
}

bool Pic18Model::execute(const std::string& line) {
  // A line must still hold an instruction once its comment is cut off: an empty one has no operand
  // and throws. Mnemonics are matched in lower case only.
  std::string text = trimmed(line.substr(0, line.find(';')));
  size_t blank = text.find_first_of(" \t");
  const std::string m = text.substr(0, blank);
  std::vector<std::string> ops;
  if (blank != std::string::npos) {
    std::istringstream rest(text.substr(blank));
    std::string op;
    while (std::getline(rest, op, ',')) ops.push_back(trimmed(op));
  }
  auto operand = [&](size_t k) {
    if (k >= ops.size()) throw std::invalid_argument("missing operand in " + line);
    return ops[k];
  };
  auto setFlags = [&](uint8_t mask, uint8_t flags) {
    setByte(kStatus, static_cast<uint8_t>((byte(kStatus) & ~mask) | (flags & mask)));
  };
  // Taken before anything is written, so a later change of STATUS cannot alter the carry that goes
  // in. C is bit 0, so the value is 0 or 1 and can be added or shifted as it is.
  const uint8_t carry = byte(kStatus) & C;

  if (m == "nop") return false;
  if (m == "movlw") {
    setByte(kWreg, static_cast<uint8_t>(number(operand(0))));
    return false;
  }
  if (m == "addlw") {
    Result r = add(w(), static_cast<uint8_t>(number(operand(0))), 0);
    setByte(kWreg, r.value);
    setFlags(C | DC | Z | OV | N, r.flags);
    return false;
  }
  if (m == "movlb") {
    setByte(0xFE0, static_cast<uint8_t>(number(operand(0)) & 0x0F));
    return false;
  }
  if (m == "lfsr") {
    setFsr(static_cast<int>(number(operand(0))), static_cast<unsigned>(number(operand(1))));
    return false;
  }
  if (m == "movff") {
    Access from = resolve(registerAddress(operand(0)));
    uint8_t value = read(from);
    // The source step is completed before the destination is resolved. With FSR0 at 0x100, movff
    // POSTINC0,INDF0 reads 0x100 and writes 0x101.
    finish(from);
    Access to = resolve(registerAddress(operand(1)));
    write(to, value);
    finish(to);
    return false;
  }

  // Every other instruction names one file register first.
  Access f = resolve(registerAddress(operand(0)));
  const uint8_t v = read(f);
  bool skip = false;
  // d: 0/W writes W, 1/F (or none) writes the register.
  auto toDestination = [&](uint8_t value) {
    std::string d = ops.size() > 1 ? upperCase(ops[1]) : "F";
    if (d == "W" || d == "0") {
      setByte(kWreg, value);
    } else {
      write(f, value);
    }
  };
  auto arithmetic = [&](Result r, uint8_t mask) {
    // The value goes first: if the destination is STATUS itself, the masked flags then replace
    // those bits of the value instead of being overwritten by it.
    toDestination(r.value);
    setFlags(mask, r.flags);
  };
  constexpr uint8_t all = C | DC | Z | OV | N;
  auto bit = [&] { return static_cast<uint8_t>(1u << (number(operand(1)) & 7)); };

  if (m == "addwf") arithmetic(add(v, w(), 0), all);
  else if (m == "addwfc") arithmetic(add(v, w(), carry), all);
  else if (m == "subwf") arithmetic(subtract(v, w(), 1), all);
  else if (m == "subwfb") arithmetic(subtract(v, w(), carry), all);
  else if (m == "subfwb") arithmetic(subtract(w(), v, carry), all);
  else if (m == "incf") arithmetic(add(v, 1, 0), all);
  else if (m == "decf") arithmetic(subtract(v, 1, 1), all);
  else if (m == "andwf") arithmetic({static_cast<uint8_t>(v & w()), zn(v & w())}, Z | N);
  else if (m == "iorwf") arithmetic({static_cast<uint8_t>(v | w()), zn(v | w())}, Z | N);
  else if (m == "xorwf") arithmetic({static_cast<uint8_t>(v ^ w()), zn(v ^ w())}, Z | N);
  else if (m == "comf") arithmetic({static_cast<uint8_t>(~v), zn(static_cast<uint8_t>(~v))}, Z | N);
  else if (m == "movf") arithmetic({v, zn(v)}, Z | N);
  else if (m == "swapf") toDestination(static_cast<uint8_t>(v << 4 | v >> 4));
  else if (m == "rlcf") {
    // The old carry enters at bit 0 and bit 7 leaves into C: 0x81 with carry 0 becomes 0x02 with C
    // set.
    uint8_t r = static_cast<uint8_t>(v << 1 | carry);
    arithmetic({r, static_cast<uint8_t>(zn(r) | (v >> 7))}, C | Z | N);
  } else if (m == "rrcf") {
    // The mirror image: the old carry enters at bit 7 and bit 0 becomes C, so 0x01 with carry 1
    // gives 0x80 with C set.
    uint8_t r = static_cast<uint8_t>(v >> 1 | carry << 7);
    arithmetic({r, static_cast<uint8_t>(zn(r) | (v & 1))}, C | Z | N);
  } else if (m == "rlncf") {
    uint8_t r = static_cast<uint8_t>(v << 1 | v >> 7);
    arithmetic({r, zn(r)}, Z | N);
  } else if (m == "rrncf") {
    uint8_t r = static_cast<uint8_t>(v >> 1 | v << 7);
    arithmetic({r, zn(r)}, Z | N);
  } else if (m == "incfsz" || m == "infsnz") {
    uint8_t r = static_cast<uint8_t>(v + 1);
    toDestination(r);
    // One comparison serves both mnemonics: incfsz skips on zero, infsnz on anything else. From
    // 0xFF the result is 0, so only incfsz skips. STATUS is not touched.
    skip = (m == "incfsz") == (r == 0);
  } else if (m == "decfsz" || m == "dcfsnz") {
    uint8_t r = static_cast<uint8_t>(v - 1);
    toDestination(r);
    skip = (m == "decfsz") == (r == 0);
  } else if (m == "clrf") {
    write(f, 0);
    setFlags(Z, Z);
  } else if (m == "setf") {
    write(f, 0xFF);
  } else if (m == "movwf") {
    write(f, w());
  } else if (m == "negf") {
    // Negation is 0 - v through the adder: v = 1 gives 0xFF with C clear, and v = 0 gives 0 with C
    // and Z set.
    Result r = subtract(0, v, 1);
    write(f, r.value);
    setFlags(all, r.flags);
  } else if (m == "mulwf") {
    unsigned product = v * w();
    // The product takes 16 bits at most: 0xFF * 0xFF = 0xFE01 puts 0x01 in PRODL and 0xFE in
    // PRODH. No flag changes.
    setByte(0xFF3, static_cast<uint8_t>(product));
    setByte(0xFF4, static_cast<uint8_t>(product >> 8));
  } else if (m == "cpfseq") skip = v == w();
  else if (m == "cpfsgt") skip = v > w();
  else if (m == "cpfslt") skip = v < w();
  else if (m == "tstfsz") skip = v == 0;
  else if (m == "bsf") write(f, static_cast<uint8_t>(v | bit()));
  else if (m == "bcf") write(f, static_cast<uint8_t>(v & ~bit()));
  else if (m == "btg") write(f, static_cast<uint8_t>(v ^ bit()));
  else if (m == "btfsc") skip = (v & bit()) == 0;
  else if (m == "btfss") skip = (v & bit()) != 0;
  else throw std::invalid_argument("the model does not know " + line);
  // The post-step comes after the read and the write, so addwf POSTINC0,F uses the same address
  // for both. Tests that only skip, such as tstfsz, step the FSR too.
  finish(f);
  return skip;
}

}  // namespace vorn::testing

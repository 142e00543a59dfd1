#include "tools/devices/bit_unions.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace vorn::devices {

namespace {

// The keywords of C99 and vorn's own type word: a field of such a name would not parse.
constexpr const char* kKeywords[] = {
    "auto",   "break",  "case",     "char",   "const",    "continue", "default",  "do",
    "double", "else",   "enum",     "extern", "float",    "for",      "goto",     "if",
    "inline", "int",    "long",     "long32", "register", "restrict", "return",   "short",
    "signed", "sizeof", "static",   "struct", "switch",   "typedef",  "union",    "unsigned",
    "void",   "volatile", "while",  "_Bool",  "_Complex", "_Imaginary",
};

bool isKeyword(const std::string& name) {
  return std::find(std::begin(kKeywords), std::end(kKeywords), name) != std::end(kKeywords);
}

// "T0PS2": the stem "T0PS" and the index 2. A name without trailing digits, of digits
// only, or whose digits begin with a needless 0 ("AN01") has no index.
bool splitIndex(const std::string& name, std::string& stem, unsigned& index) {
  std::size_t digits = name.size();
  while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1]))) --digits;
  const std::size_t count = name.size() - digits;
  if (digits == 0 || count == 0 || count > 2 || (count == 2 && name[digits] == '0')) return false;
  stem = name.substr(0, digits);
  index = static_cast<unsigned>(std::stoul(name.substr(digits)));
  return true;
}

unsigned bitsOf(const BitField& field) { return ((1u << field.width) - 1) << field.first; }

// Puts a field into the first structure whose bits it leaves free, or into a new one.
void place(std::vector<BitStructure>& structures, const BitField& field) {
  for (BitStructure& s : structures) {
    unsigned used = 0;
    for (const BitField& f : s) used |= bitsOf(f);
    if ((used & bitsOf(field)) != 0) continue;
    const auto at = std::find_if(s.begin(), s.end(), [&](const BitField& f) { return f.first > field.first; });
    s.insert(at, field);
    return;
  }
  structures.push_back({field});
}

// STEM0, STEM1, ..., STEMn (n >= 1) at consecutive bits from STEM0's, with no other STEMk
// in the register, make the field STEM of n+1 bits; in the order of the STEM0s.
std::vector<BitField> multiBitFields(const std::vector<BitField>& named) {
  std::map<std::string, std::map<unsigned, unsigned>> indexed;  // stem -> index -> bit
  std::string stem;
  unsigned index = 0;
  for (const BitField& f : named)
    if (splitIndex(f.name, stem, index)) indexed[stem][index] = f.first;
  std::vector<BitField> fields;
  for (const BitField& f : named) {
    if (!splitIndex(f.name, stem, index) || index != 0) continue;
    const std::map<unsigned, unsigned>& bits = indexed[stem];
    const unsigned width = static_cast<unsigned>(bits.size());
    bool consecutive = width >= 2 && f.first + width <= 8;
    for (unsigned k = 0; consecutive && k < width; ++k) {
      const auto it = bits.find(k);
      consecutive = it != bits.end() && it->second == f.first + k;
    }
    if (consecutive) fields.push_back({stem, f.first, width});
  }
  return fields;
}

}  // namespace

std::vector<BitUnion> bitUnions(const Device& device, const std::set<std::string>& macros) {
  std::map<std::string, unsigned> byteRegisters;  // name -> address
  for (const Register& r : device.registers)
    if (r.size == 1) byteRegisters.emplace(r.name, r.address);
  std::vector<std::string> order;  // the registers with bits, in the file's order
  std::map<std::string, std::vector<const Bit*>> bitsOfRegister;
  for (const Bit& b : device.bits) {
    std::vector<const Bit*>& bits = bitsOfRegister[b.registerName];
    if (bits.empty()) order.push_back(b.registerName);
    bits.push_back(&b);
  }
  std::vector<BitUnion> unions;
  for (const std::string& name : order) {
    const auto reg = byteRegisters.find(name);
    if (reg == byteRegisters.end()) continue;
    BitUnion u;
    u.registerName = name;
    u.address = reg->second;
    std::map<std::string, unsigned> taken;  // field -> its bits
    // A field takes its name unless the name cannot stand there; the same name listed
    // again for the same bits is no loss and not reported.
    auto admit = [&](const BitField& field) {
      const auto it = taken.find(field.name);
      if (it != taken.end() && it->second == bitsOf(field)) return false;
      const char* reason = isKeyword(field.name)             ? "a C keyword"
                           : macros.count(field.name) != 0 ? "a macro of this header"
                           : it != taken.end()               ? "already a field"
                                                             : nullptr;
      if (reason != nullptr) {
        u.leftOut.push_back({field, reason});
        return false;
      }
      taken.emplace(field.name, bitsOf(field));
      return true;
    };
    std::vector<BitField> named;
    std::vector<BitStructure> group;
    unsigned groupNumber = bitsOfRegister[name].front()->group;
    for (const Bit* b : bitsOfRegister[name]) {
      if (b->group != groupNumber) {
        u.structures.insert(u.structures.end(), group.begin(), group.end());
        group.clear();
        groupNumber = b->group;
      }
      const BitField field{b->name, b->number, 1};
      if (!admit(field)) continue;
      place(group, field);
      named.push_back(field);
    }
    u.structures.insert(u.structures.end(), group.begin(), group.end());
    std::vector<BitStructure> wide;
    for (const BitField& field : multiBitFields(named))
      if (admit(field)) place(wide, field);
    u.structures.insert(u.structures.end(), wide.begin(), wide.end());
    if (!u.structures.empty() || !u.leftOut.empty()) unions.push_back(u);
  }
  return unions;
}

}  // namespace vorn::devices

/*
 * Holds static values as trees of records and flattens them into one text per byte. Number and
 * address records are leaves, and a compound has no bytes of its own, so its image, symbols and
 * characters come from walking its elements depth first, in order. That order is therefore the
 * address order of the data. Widths are taken from the leaves as they stand, so a leaf needs its
 * final width before the image is read.
 */
#include "semantic/initializer.h"

#include <cstdio>

namespace vorn {
namespace {

// An address item list never grows past this many bytes.
constexpr int32_t kMaxAddressItems = 12;

std::string byteItem(uint32_t byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(byte & 0xFF));
  return text;
}

// An empty record adds no items, so a place that must occupy memory needs a zero number there
// instead.
void appendImage(const Initializer& record, std::vector<std::string>& items) {
  switch (record.form) {
    case formNumber:
      // Least significant byte first; past the 32 bits of `number` the sign repeats.
      for (int32_t i = 0; i < record.width; ++i) {
        uint32_t bits = static_cast<uint32_t>(record.number);
        // Shifting a 32-bit value by 32 or more is undefined, hence the separate case from the
        // fifth byte on. The number -2 with width 2 gives 0xFE, 0xFF.
        uint32_t byte = i < 4 ? bits >> (8 * i) : (record.number < 0 ? 0xFF : 0);
        items.push_back(byteItem(byte));
      }
      return;
    case formAddress: {
      int32_t written = 0;
      items.push_back("LOW(" + record.text + ")");
      ++written;
      if (record.width > 1) {
        items.push_back("HIGH(" + record.text + ")");
        ++written;
      }
      // Bytes above the 16-bit address are zero: width 4 gives LOW, HIGH, 0, 0, while width 1
      // keeps LOW alone.
      for (; written < record.width && written < kMaxAddressItems; ++written) items.push_back("0");
      return;
    }
    case formCompound:
      for (const Initializer& element : record.elements) appendImage(element, items);
      return;
    default:
      return;
  }
}

// A symbol referred to twice is listed twice.
void appendSymbols(const Initializer& record, std::vector<std::string>& symbols) {
  if (record.form != formCompound) {
    symbols.insert(symbols.end(), record.symbols.begin(), record.symbols.end());
    return;
  }
  for (const Initializer& element : record.elements) appendSymbols(element, symbols);
}

void appendCharacters(const Initializer& record, std::string& text) {
  if (record.form == formNumber) {
    char c = static_cast<char>(record.number & 0xFF);
    if (c != 0) text += c;
  } else if (record.form == formCompound) {
    for (const Initializer& element : record.elements) appendCharacters(element, text);
  }
}

}  // namespace

// A position step also prints in brackets, as its number.
std::string Designator::text() const {
  if (kind == member) return "." + name;
  return "[" + std::to_string(value) + "]";
}

// The type is left alone, so a cleared record still carries it.
void Initializer::clear() {
  width = 0;
  number = 0;
  text.clear();
  symbols.clear();
  elements.clear();
  designators.clear();
  form = formEmpty;
}

void Initializer::makeCompound() {
  if (form == formCompound) return;
  std::vector<Initializer> first;
  // The copy must be taken before clear() wipes the value; it keeps its own type and designators.
  if (form != formEmpty) first.push_back(*this);
  Ctype kept = type;
  clear();
  type = kept;
  elements = std::move(first);
  form = formCompound;
}

// Appending 5 to an empty record gives the plain number 5, not a compound; appending 7 next gives
// { 5, 7 }.
void Initializer::append(const Initializer& other) {
  if (form == formEmpty) {
    *this = other;
    return;
  }
  Initializer copy = other;  // `other` may be one of our own elements
  makeCompound();
  elements.push_back(std::move(copy));
}

std::string Initializer::characters() const {
  std::string text;
  appendCharacters(*this, text);
  return text;
}

Initializer Initializer::makeNumber(int32_t value, int32_t bytes) {
  Initializer record;
  record.form = formNumber;
  record.number = value;
  record.width = bytes;
  return record;
}

Initializer Initializer::makeAddress(const std::string& address,
                                     const std::vector<std::string>& referenced, int32_t bytes) {
  Initializer record;
  record.form = formAddress;
  record.text = address;
  record.symbols = referenced;
  record.width = bytes;
  return record;
}

Initializer Initializer::defaultImage(const Ctype& t) {
  Initializer record;
  if (t && t->isInteger()) {
    record = makeNumber(0, t->sizeInBytes());
  } else if (t && t->isPointer()) {
    record = makeNumber(0, 2);
  } else if (t && t->isArray()) {
    // A dimension of zero or less leaves the compound without elements, and so without bytes.
    record.form = formCompound;
    for (int32_t i = 0; i < t->dimension; ++i) record.elements.push_back(defaultImage(t->subtype));
  } else if (t && (t->isStruct() || t->isUnion())) {
    record.form = formCompound;
    // The zeros are laid out per byte, not per member: a structure of 5 bytes gets five elements,
    // whatever its members are.
    record.elements.assign(t->sizeInBytes(), makeNumber(0, 1));
  } else {
    record = makeNumber(0, 1);
  }
  record.type = t;
  return record;
}

std::vector<std::string> Initializer::image() const {
  std::vector<std::string> items;
  appendImage(*this, items);
  return items;
}

std::vector<std::string> Initializer::symbolsUsed() const {
  std::vector<std::string> found;
  appendSymbols(*this, found);
  return found;
}

void Initializer::dump(std::ostream& out) const {
  switch (form) {
    case formNumber: out << number << "\n"; return;
    case formAddress: out << text << "\n"; return;
    case formCompound:
      out << "{\n";
      for (const Initializer& element : elements) element.dump(out);
      out << "}\n";
      return;
    default: out << "<none>\n"; return;
  }
}

}  // namespace vorn

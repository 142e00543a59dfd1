// The compile-time value of static data (a global, a static local, a string literal) and
// the byte image the data module is written from.
//
// A record is a value: copying it copies its texts, its elements and its type handle.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "semantic/type.h"

namespace vorn {

enum InitializerForm : int32_t {
  formEmpty = 0,
  formNumber = 1,    // `number`, `width` bytes wide
  formAddress = 3,   // the assembler expression `text`, referring to `symbols`
  formCompound = 4,  // `elements`, in order
};

// One step of a designation in a braced list ("[3]", ".baud"): it chooses the element
// or member the value after it initializes. The fitting also writes steps of its own:
// the position of a member, where a name is reached through anonymous members.
struct Designator {
  enum Kind : int32_t { index, member, position } kind = index;
  int32_t value = 0;  // index: the array index; position: the member's position
  std::string name;   // member
  std::string text() const;  // as written: "[3]", ".baud"
};

class Initializer {
 public:
  void clear();                  // empty: form 0, width and number 0, no elements or symbols
  bool isEmpty() const { return form == formEmpty; }
  // A non-compound record becomes compound; a value it held becomes its first element.
  void makeCompound();
  // Compound: adds a copy of `other` as the last element; a scalar is made compound
  // first; an empty record becomes a copy of `other`.
  void append(const Initializer& other);
  // The characters of a compound of numbers (recursively): the low byte of each
  // non-zero number. Compares string literals.
  std::string characters() const;
  // The value of an object of type `t` that has no initializer.
  static Initializer defaultImage(const Ctype& t);
  static Initializer makeNumber(int32_t value, int32_t width);
  static Initializer makeAddress(const std::string& text, const std::vector<std::string>& symbols,
                                 int32_t width);
  // The data image, one text per byte in address order ("0x3F", "LOW(C18_x)", ...).
  std::vector<std::string> image() const;
  // The assembler symbols the value refers to, in order.
  std::vector<std::string> symbolsUsed() const;
  // "<none>", the number, the text, or "{" + line end + the elements + "}"; every dump
  // ends with a line end.
  void dump(std::ostream& out) const;

  int32_t width = 0;
  int32_t number = 0;
  std::string text;
  std::vector<std::string> symbols;
  std::vector<Initializer> elements;
  Ctype type;
  int32_t form = formEmpty;
  // An element of a braced list written after a designation: its steps, in order. The
  // fitting consumes them; a fitted record has none.
  std::vector<Designator> designators;
};

}  // namespace vorn

// The constant images automatic objects are set from: an initialized local array,
// structure or union, and a compound literal in a function, get their value each time
// the execution reaches them by a copy of hidden static data into the frame, with the
// block move every structure assignment uses.
#include <string>
#include <utility>

#include "frontend/parser.h"
#include "semantic/symbol_table.h"

namespace vorn {

// Assignment moves a structure whole, but not an array: an array is copied as a
// structure of one member.
Ctype Parser::copiedType(const Ctype& t) {
  if (!t || !t->isArray()) return t;
  Ctype wrapper = Ctype::make(kindStruct);
  wrapper->addMember({0, t, "elements"});
  wrapper->isDefined = true;
  return wrapper;
}

Centity Parser::frameImage(const std::string& name, const Ctype& t, Initializer value) {
  const Ctype copied = copiedType(t);
  if (copied != t) {
    Initializer whole;
    whole.makeCompound();
    whole.elements.push_back(std::move(value));
    whole.type = copied;
    value = std::move(whole);
  }
  Centity image = Centity::make(name, entityGlobal, -1, copied);
  image->storage = storageStatic;
  image->initializer = std::move(value);
  if (Message m = symbols().insert(image, true)) {
    reportError(*m);
    return Centity();
  }
  return image;
}

}  // namespace vorn

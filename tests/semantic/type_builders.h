// Short builders for the types and entities the semantic tests are made of.
#pragma once

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "semantic/entity.h"
#include "semantic/type.h"

namespace vorn::testing {

// Lets the semantic tests write a type as one nested expression, such as arr(ptr(T(kindChar)), 4)
// for an array of four pointers to char. A derived type refers to the type it is given, so a later
// change to that type shows through it; described and dumped turn the results into text.
inline Ctype T(uint32_t kind) { return Ctype::make(kind); }
inline Ctype constOf(uint32_t kind) { return Ctype::make(kind, 0, true); }
inline Ctype ptr(const Ctype& to) { return Ctype::derive(kindPointer, to); }
inline Ctype arr(const Ctype& of, int32_t dimension) { return Ctype::derive(kindArray, of, dimension); }

// Without an offset the value is -1, to be replaced when the parameter is inserted into a scope.
inline Centity param(const std::string& name, const Ctype& t, int32_t offset = -1) {
  return Centity::make(name, entityParameter, offset, t);
}

inline Ctype func(const Ctype& returns, const std::vector<Centity>& parameters = {}) {
  Ctype f = Ctype::derive(kindFunction, returns);
  for (const Centity& p : parameters) f->addParameter(p);
  return f;
}

// A struct or union with the members in order, already closed.
inline Ctype aggregate(uint32_t kind, const std::string& tag,
                       const std::vector<std::pair<std::string, Ctype>>& members) {
  Ctype t = Ctype::make(kind);
  t->tagName = tag;
  // The 0 is a placeholder, as addMember works out the offset.
  for (const auto& [name, memberType] : members) t->addMember(Member{0, memberType, name});
  t->isDefined = true;
  return t;
}

inline std::string described(const Ctype& t) {
  std::ostringstream out;
  describe(t, out);
  return out.str();
}

inline std::string dumped(const Centity& e) {
  std::ostringstream out;
  e->dump(out);
  return out.str();
}

}  // namespace vorn::testing

#include "semantic/type.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <initializer_list>

#include "semantic/entity.h"
#include "semantic/integer_rules.h"

namespace vorn {
namespace {

// One row per kind, indexed by the kind's value.
struct KindRow {
  int32_t bits;             // size of a scalar kind; aggregates are computed
  const char* declWord;     // spelled in declarations ("" : built from the parts)
  const char* descWord;     // written in descriptions ("" : built from the parts)
  int32_t maxValue;
  int32_t rank;
  int32_t scalarSize;       // -1: computed from the elements or members
  const char* cWord;        // declarations and descriptions in C's integer model
                            // ("": as in the dialect)
};

constexpr KindRow kKindTable[] = {
    // bits  declaration          description          maxValue     rank  scalar          C model
    {0,      "void ",             "void ",             0,           -1,   0,              ""},                // 0 void
    {8,      "char ",             "char ",             127,         1,    1,              ""},                // 1 char
    {8,      "unsigned char ",    "unsigned char ",    255,         2,    1,              ""},                // 2
    {8,      "int ",              "int ",              127,         1,    1,              "signed char "},    // 3 int
    {8,      "unsigned int ",     "unsigned int ",     255,         2,    1,              "unsigned char "},  // 4
    {16,     "long ",             "long ",             32767,       3,    2,              "int "},            // 5 long
    {16,     "unsigned long ",    "unsigned long ",    65535,       4,    2,              "unsigned int "},   // 6
    {32,     "long32 ",           "long32 ",           2147483647,  5,    4,              "long "},           // 7 long32
    {32,     "unsigned long32 ",  "unsigned long32 ",  -1,          6,    4,              "unsigned long "},  // 8
    {0,      "",                  "",                  0,           -1,   0,              ""},                // 9 unused
    {16,     "",                  "pointer to ",       65535,       -1,   2,              ""},                // 10 pointer
    {0,      "",                  "",                  0,           -1,   -1,             ""},                // 11 array
    {8,      "",                  "",                  0,           -1,   0,              ""},                // 12 function
    {8,      "",                  "",                  0,           -1,   0,              ""},                // 13 interrupt
    {0,      "",                  "",                  0,           -1,   -1,             ""},                // 14 struct
    {0,      "",                  "",                  0,           -1,   -1,             ""},                // 15 union
    {8,      "enum ",             "Enum",              0,           -1,   1,              ""},                // 16 enum
    {8,      "enum ",             "Enum constant",     0,           -1,   1,              ""},                // 17 enum constant
};
constexpr uint32_t kKindCount = sizeof kKindTable / sizeof kKindTable[0];

const KindRow* rowOf(uint32_t kind) { return kind < kKindCount ? &kKindTable[kind] : nullptr; }

// The words of a kind in the model compiled in.
const char* declWordOf(const KindRow& row) {
  return cIntegerModel() && *row.cWord != '\0' ? row.cWord : row.declWord;
}
const char* descWordOf(const KindRow& row) {
  return cIntegerModel() && *row.cWord != '\0' ? row.cWord : row.descWord;
}

// A set of kinds as a bit mask, so each kind test below reads as its list of kinds.
constexpr uint32_t kinds(std::initializer_list<uint32_t> list) {
  uint32_t mask = 0;
  for (uint32_t k : list) mask |= 1u << k;
  return mask;
}
bool kindIn(uint32_t kind, uint32_t mask) { return kind < 32 && (mask >> kind & 1u) != 0; }

constexpr uint32_t kIntegerKinds = kinds({1, 2, 3, 4, 5, 6, 7, 8, 16, 17});
// An enumeration holds an int's values, so it is signed like int: -1 stays -1 when it
// is widened or compared.
constexpr uint32_t kSignedKinds = kinds({1, 3, 5, 7, 16, 17});
constexpr uint32_t kUnsignedKinds = kinds({2, 4, 6, 8});
constexpr uint32_t kScalarKinds = kinds({1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 16, 17});
constexpr uint32_t kPointerLikeKinds = kinds({10, 11});
constexpr uint32_t kFunctionKinds = kinds({12, 13});
constexpr uint32_t kNonObjectKinds = kinds({0, 12, 13});
constexpr uint32_t kUnmodifiableKinds = kinds({11, 12, 13});
// Kinds that are one type for sameAs: same size and signedness on this target.
constexpr uint32_t kSignedByteKinds = kinds({1, 3, 16, 17});
constexpr uint32_t kUnsignedByteKinds = kinds({2, 4});

// Structs and unions whose size or description is being worked out. A structure can
// reach itself again: through a member pointer (struct node { struct node *next; }) in a
// description, or through a member array of itself in a size, which the member check of
// declarations lets through. Either would recurse without end; a structure met again
// inside its own description is written as its keyword and tag only, and counts 0 bytes
// inside its own size.
std::vector<const type*> structsBeingSized;
std::vector<const type*> structsBeingDescribed;

class Visit {
 public:
  Visit(std::vector<const type*>& active, const type* t)
      : active_(active), again_(std::find(active.begin(), active.end(), t) != active.end()) {
    if (!again_) active_.push_back(t);
  }
  ~Visit() {
    if (!again_) active_.pop_back();
  }
  Visit(const Visit&) = delete;
  Visit& operator=(const Visit&) = delete;
  bool again() const { return again_; }

 private:
  std::vector<const type*>& active_;
  bool again_;
};

// Sizes are worked out in 64 bits and kept within 32: an absurd array dimension gives
// an absurd size, never a wrapped one.
int32_t clampToInt32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

int64_t memberBytes(const Member& m) { return m.memberType ? m.memberType->sizeInBytes() : 0; }

void describeOne(const type& t, std::ostream& out);

void describeParameters(const type& t, std::ostream& out) {
  out << "function(\n";
  for (const Centity& parameter : t.parameters) {
    if (parameter) parameter->dump(out);
    out << " ";
  }
  out << ") returning ";
}

void describeMembers(const type& t, const char* keyword, std::ostream& out) {
  out << keyword << t.tagName << "\n";
  Visit visit(structsBeingDescribed, &t);
  if (visit.again()) return;
  out << "{\n";
  for (const Member& m : t.members) {
    out << "member " << m.memberName << " : ";
    describe(m.memberType, out);
    out << " [offset = " << m.offset;
    if (m.isBitField()) out << ", bit = " << m.bitOffset << ", width = " << m.bitWidth;
    out << "]\n";
  }
  out << "}\n";
}

void describeOne(const type& t, std::ostream& out) {
  if (t.isConst) out << "const ";
  if (t.isVolatile) out << "volatile ";
  switch (t.kind) {
    case kindArray: out << "array[" << t.dimension << "] of "; return;
    case kindFunction: describeParameters(t, out); return;
    case kindInterruptFunction: out << "__interrupt__  "; describeParameters(t, out); return;
    case kindStruct: describeMembers(t, "struct ", out); return;
    case kindUnion: describeMembers(t, "union ", out); return;
    default: {
      const KindRow* row = rowOf(t.kind);
      if (row != nullptr && *row->descWord != '\0')
        out << descWordOf(*row);
      else
        out << "??? (code=" << t.kind << ")";
    }
  }
}

}  // namespace

Ctype Ctype::make(uint32_t kind, int32_t dimension, bool isConst) {
  return Ctype(new type(kind, dimension, isConst));
}

Ctype Ctype::derive(uint32_t kind, const Ctype& subtype, int32_t dimension) {
  Ctype t = make(kind, dimension);
  t->subtype = subtype;
  return t;
}

type::type(uint32_t kind_, int32_t dimension_, bool isConst_)
    : kind(kind_), isConst(isConst_ ? 1 : 0), dimension(dimension_) {}

type::~type() = default;

bool type::isVoid() const { return kind == kindVoid; }
bool type::isInteger() const { return kindIn(kind, kIntegerKinds); }
bool type::isSigned() const { return kindIn(kind, kSignedKinds); }
bool type::isUnsigned() const { return kindIn(kind, kUnsignedKinds); }
bool type::isScalar() const { return kindIn(kind, kScalarKinds); }
bool type::isPointer() const { return kind == kindPointer; }
bool type::isArray() const { return kind == kindArray; }
bool type::isPointerLike() const { return kindIn(kind, kPointerLikeKinds); }
bool type::isFunction() const { return kindIn(kind, kFunctionKinds); }
bool type::isInterrupt() const { return kind == kindInterruptFunction; }
bool type::isStruct() const { return kind == kindStruct; }
bool type::isUnion() const { return kind == kindUnion; }
bool type::isEnum() const { return kind == kindEnum; }
bool type::isEnumConstant() const { return kind == kindEnumConstant; }
bool type::isObject() const { return !kindIn(kind, kNonObjectKinds); }
bool type::isModifiable() const { return !kindIn(kind, kUnmodifiableKinds); }

int32_t type::sizeInBits() const {
  switch (kind) {
    case kindArray:
      if (dimension == 0 || !subtype) return 0;
      return clampToInt32(int64_t{dimension} * subtype->sizeInBits());
    case kindStruct:
    case kindUnion: {
      Visit visit(structsBeingSized, this);
      if (visit.again()) return 0;
      int64_t bytes = 0;
      for (size_t k = 0; k < members.size(); ++k) {
        const Member& m = members[k];
        if (isUnion())
          bytes = std::max(bytes, memberBytes(m));
        else if (k == 0 || !m.sharesUnitWith(members[k - 1]))  // a shared unit adds no byte
          bytes += memberBytes(m);
      }
      return clampToInt32(8 * bytes);
    }
    default: {
      const KindRow* row = rowOf(kind);
      return row ? row->bits : 0;
    }
  }
}

int32_t type::sizeInBytes() const { return sizeInBits() / 8; }

int32_t type::elementSize() const {
  if (isPointerLike()) return subtype ? subtype->sizeInBytes() : 0;
  if (isStruct() || isUnion()) return sizeInBytes();
  return 0;
}

int32_t type::scalarSize() const {
  if (isArray()) return (dimension != 0 && subtype) ? subtype->scalarSize() : 0;
  if (isStruct() || isUnion()) return sizeInBytes();
  const KindRow* row = rowOf(kind);
  return row ? row->scalarSize : 1;
}

int32_t type::maxValue() const {
  const KindRow* row = rowOf(kind);
  return row ? row->maxValue : 0;
}

int32_t type::rank() const {
  const KindRow* row = rowOf(kind);
  return row ? row->rank : -1;
}

void type::makeInterrupt() {
  if (kind == kindFunction) kind = kindInterruptFunction;
}

bool type::isFunctionOrPointerToFunction() const {
  return isFunction() || (isPointer() && subtype && subtype->isFunction());
}

Ctype& type::innermost() {
  type* t = this;
  while (t->subtype) t = t->subtype.get();
  return t->subtype;
}

const Member* type::findMember(const std::string& memberName) const {
  if (!isStruct() && !isUnion()) return nullptr;
  for (const std::vector<Member>* list : {&members, &anonymousMembers})
    for (const Member& m : *list)
      if (!m.memberName.empty() && m.memberName == memberName) return &m;
  return nullptr;
}

int32_t type::addMember(Member member) {
  int32_t before = sizeInBytes();
  member.offset = isStruct() ? before : 0;
  member.bitOffset = 0;
  if (member.isBitField() && isStruct() && !members.empty() && !bitFieldUnitClosed) {
    const Member& last = members.back();
    const int32_t end = last.bitOffset + last.bitWidth;
    if (last.isBitField() && memberBytes(last) == memberBytes(member) &&
        end + member.bitWidth <= 8 * memberBytes(member)) {
      member.offset = last.offset;
      member.bitOffset = end;
    }
  }
  bitFieldUnitClosed = false;
  const Ctype& inner = member.memberType;
  if (member.memberName.empty() && !member.isBitField() && inner && (inner->isStruct() || inner->isUnion()))
    for (const std::vector<Member>* list : {&inner->members, &inner->anonymousMembers})
      for (const Member& m : *list)
        if (!m.memberName.empty())
          anonymousMembers.push_back({member.offset + m.offset, m.memberType, m.memberName, m.bitOffset, m.bitWidth});
  members.push_back(std::move(member));
  return before;
}

int32_t type::addParameter(const Centity& parameter) {
  parameters.push_back(parameter);
  return static_cast<int32_t>(parameters.size());
}

// The clone of a struct or union has no members and no tag; it is left not defined
// (isDefined false), so it stays an incomplete type: it cannot become a member of
// another structure, where it would otherwise count as an empty one.
Ctype type::clone() const {
  Ctype copy = Ctype::make(kind, dimension, isConst != 0);
  copy->isVolatile = isVolatile;
  copy->subtype = subtype;
  if (isFunction())
    for (const Centity& parameter : parameters)
      copy->parameters.push_back(parameter ? parameter->clone() : Centity());
  return copy;
}

bool type::sameAs(const Ctype& other) const {
  if (!other) return false;
  const type& b = *other;
  if (kindIn(kind, kSignedByteKinds) && kindIn(b.kind, kSignedByteKinds)) return true;
  if (kindIn(kind, kUnsignedByteKinds) && kindIn(b.kind, kUnsignedByteKinds)) return true;
  if (kind != b.kind || dimension != b.dimension) return false;
  if (!sameType(subtype, b.subtype)) return false;
  if (isFunction()) {
    if (parameters.size() != b.parameters.size()) return false;
    for (size_t i = 0; i < parameters.size(); ++i) {
      Ctype mine = parameters[i] ? parameters[i]->type : Ctype();
      Ctype theirs = b.parameters[i] ? b.parameters[i]->type : Ctype();
      if (!sameType(mine, theirs)) return false;
    }
  }
  if (isStruct()) return this == &b;
  return true;
}

bool type::acceptsValueOf(const Ctype& source) const {
  if (!source) return false;
  const type& s = *source;
  if (isInteger() && s.isInteger()) return true;
  if (isPointerLike() && s.isPointerLike()) {
    if (sameType(subtype, s.subtype)) return true;
    // A void pointer converts to and from a pointer to anything.
    if (subtype && subtype->isVoid()) return true;
    if (s.subtype && s.subtype->isVoid()) return true;
  }
  if (isStruct() && s.isStruct()) return sameAs(source) || tagName == s.tagName;
  if (isUnion() && s.isUnion()) return this == &s || tagName == s.tagName;
  return false;
}

std::string type::spell(const std::string& declarator, const std::string& name) const {
  switch (kind) {
    case kindPointer:
      if (subtype && (subtype->isArray() || subtype->isFunction()))
        return vorn::spell(subtype, "(*" + declarator + name + ")", "");
      return vorn::spell(subtype, (isVolatile ? "* volatile " : "*") + name + declarator, "");
    case kindArray:
      return vorn::spell(subtype, declarator + name + "[" + std::to_string(dimension) + "]", "");
    case kindFunction:
    case kindInterruptFunction: {
      std::string list;
      for (size_t i = 0; i < parameters.size(); ++i) {
        if (i > 0) list += ",";
        if (parameters[i]) list += parameters[i]->declarationText();
      }
      return vorn::spell(subtype, declarator + name + "(" + list + ")", "");
    }
    case kindStruct: return "struct " + tagName + " " + declarator + " ";
    case kindUnion: return "union " + tagName + " " + declarator + " ";
    default: {
      const KindRow* row = rowOf(kind);
      if (row == nullptr || *row->declWord == '\0') return "";
      return (isVolatile ? "volatile " : "") + (declWordOf(*row) + name) + declarator;
    }
  }
}

void type::describe(std::ostream& out) const {
  for (const type* t = this; t != nullptr; t = t->subtype.get()) describeOne(*t, out);
}

void describe(const Ctype& t, std::ostream& out) {
  if (t)
    t->describe(out);
  else
    out << "NULL type";
}

std::string spell(const Ctype& t, const std::string& declarator, const std::string& name) {
  return t ? t->spell(declarator, name) : std::string();
}

bool sameType(const Ctype& a, const Ctype& b) {
  if (!a || !b) return !a && !b;
  return a->sameAs(b);
}

bool isIncompleteAggregate(const Ctype& t) {
  Ctype element = t;
  while (element && element->isArray()) element = element->subtype;
  return element && (element->isStruct() || element->isUnion()) && !element->isDefined;
}

Ctype madeConst(const Ctype& t) {
  if (!t || t->isStruct() || t->isUnion()) return t;
  Ctype copy = t->clone();
  copy->isConst = 1;
  return copy;
}

Ctype madeVolatile(const Ctype& t) {
  if (!t) return t;
  if (t->isStruct() || t->isUnion()) {
    t->isVolatile = 1;
    return t;
  }
  Ctype copy = t->clone();
  copy->isVolatile = 1;
  return copy;
}

}  // namespace vorn

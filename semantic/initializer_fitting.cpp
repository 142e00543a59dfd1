// The fitting of initializers to types, as C initializes objects.
//
// A scalar takes one value. An array, structure or union is built subobject by
// subobject from its braced list: each element initializes the next element or member,
// or the one its designation names ("[3] =", ".baud =", ".b.y =", "[0].mode ="), after
// which the elements go on with the subobject that follows it. An element that is a
// value where the subobject is an array, structure or union initializes it without
// braces: the subobject takes as many elements of the list as it holds, from its first
// scalar on (a designation ends it). A later initializer of a subobject replaces what an
// earlier one gave: a braced list the whole subobject, a designation only what it names.
// A union holds the member initialized last. What nothing initializes keeps its default
// image, zeros. A bit-field takes an integer constant, truncated to its width (with the
// warning of a constant that loses its value), and the bit-fields of one unit are packed
// into one number of the unit's size; a bit-field without a name takes no element.
#include "semantic/initializer_fitting.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "driver/compiler_driver.h"
#include "driver/helpers.h"
#include "frontend/parser.h"
#include "semantic/constant_folding.h"

namespace vorn {

namespace {

constexpr char kExcessInArray[] = "Excess elements in array initializer";
constexpr char kExcessInStruct[] = "Excess elements in struct initializer";
constexpr char kExcessInUnion[] = "Excess elements in union initializer";

// An image never grows past the 16-bit address range: a larger initialized object cannot
// exist on the target, and filling its missing elements would exhaust the compiler.
constexpr int64_t kMaxImageBytes = 0x10000;
constexpr char kTooLarge[] = "Initialized object too large.";

// The first element's designation, if it has one, is read from its start.
constexpr int kFromStart = -1;
// The first element's designation has been followed down to this subobject already.
constexpr int kFollowed = -2;

Message failed(Initializer& record, const char* message) {
  record.clear();
  return std::string(message);
}

bool isAggregate(const Ctype& t) { return t && (t->isArray() || t->isStruct() || t->isUnion()); }

const char* excessIn(const Ctype& t) {
  if (t->isArray()) return kExcessInArray;
  return t->isUnion() ? kExcessInUnion : kExcessInStruct;
}

// Whether `count` elements of the element type make an object too large to initialize.
bool tooLarge(int64_t count, const Ctype& element) {
  const int64_t size = element ? element->sizeInBytes() : 0;
  return count > kMaxImageBytes || count * size > kMaxImageBytes;
}

// "struct cfg", "union word", "an untagged struct".
std::string aggregateName(const Ctype& t) {
  const std::string keyword = t->isUnion() ? "union" : "struct";
  return t->tagName.empty() ? "an untagged " + keyword : keyword + " " + t->tagName;
}

// The positions of the members that lead to the member `name`: one position for a member
// of the structure itself, more through anonymous members. Empty when there is none.
std::vector<int32_t> memberPath(const Ctype& t, const std::string& name) {
  const std::vector<Member>& members = t->members;
  for (size_t k = 0; k < members.size(); ++k)
    if (!members[k].memberName.empty() && members[k].memberName == name) return {static_cast<int32_t>(k)};
  for (size_t k = 0; k < members.size(); ++k) {
    const Ctype& inner = members[k].memberType;
    if (!members[k].memberName.empty() || !inner || !(inner->isStruct() || inner->isUnion())) continue;
    std::vector<int32_t> path = memberPath(inner, name);
    if (path.empty()) continue;
    path.insert(path.begin(), static_cast<int32_t>(k));
    return path;
  }
  return {};
}

// The message for a designation step that cannot apply to an object of type t, if any.
Message misplaced(const Designator& step, const Ctype& t) {
  if (step.kind == Designator::index && !(t && t->isArray()))
    return "Designator '" + step.text() + "' in initializer indexes something not an array.";
  if (step.kind == Designator::member && !(t && (t->isStruct() || t->isUnion())))
    return "Designator '" + step.text() + "' in initializer names a member of something not a structure or union.";
  return std::nullopt;
}

// The object an aggregate initializer builds. A scalar, or an array filled from a string
// literal, holds its fitted value; an array or structure its elements or members from
// the first, as far as any was initialized; a union the member initialized last.
struct Slot {
  explicit Slot(Ctype t, int32_t width = 0) : type(std::move(t)), bitWidth(width) {}
  Ctype type;
  int32_t bitWidth = 0;  // a bit-field member: its width
  bool hasValue = false;
  Initializer value;
  std::vector<Slot> parts;
  size_t active = 0;  // a union: the member parts[0] is
};

class Fitting {
 public:
  explicit Fitting(const SymbolTable& table) : table_(table) {}

  // `fieldBits`: t is the type of a bit-field of that many bits.
  Message fit(Initializer& record, const Ctype& t, int32_t fieldBits = 0) {
    if (record.form == formCompound && !isAggregate(t) && !record.elements.empty() &&
        !record.elements.front().designators.empty())
      return misplaced(record.elements.front().designators.front(), t);
    Message m;
    if (t && t->isInteger())
      m = fitInteger(record, t, fieldBits);
    else if (t && t->isPointer())
      m = fitPointer(record, t);
    else if (t && t->isArray())
      m = fitArray(record, t);
    else if (t && (t->isStruct() || t->isUnion()))
      m = record.form == formCompound ? fitAggregate(record, t) : std::string("invalid initializer.");
    if (!m) record.type = t;
    return m;
  }

 private:
  static Message fitInteger(Initializer& record, const Ctype& t, int32_t fieldBits) {
    // An address cast to an integer keeps as many of its bytes as the integer has.
    const bool castAddress = record.form == formAddress && record.type && record.type->isInteger();
    if (record.form != formNumber && !castAddress)
      return failed(record, "Initialization makes integer from non-integral without a cast");
    if (record.form != formNumber && fieldBits > 0)
      return failed(record, "Initializer of a bit-field must be an integer constant.");
    if (record.form == formNumber)
      if (std::optional<std::string> warning = lostConstantWarning(record.number, record.type, t, fieldBits))
        driver().parser.report(*warning);
    record.width = t->sizeInBytes();
    return std::nullopt;
  }

  static Message fitPointer(Initializer& record, const Ctype& t) {
    const Ctype& from = record.type;
    if (record.form == formNumber) {
      if (record.number != 0 && !t->sameAs(from))
        return failed(record, "Initialization makes pointer from integer without a proper cast.");
    } else if (record.form == formAddress) {
      // The pointers an assignment accepts: among them a pointer to void takes any
      // object's address (void *p = buf;).
      if (from && from->isPointerLike() && !t->acceptsValueOf(from))
        return failed(record, "Initialization from incompatible pointer type.");
      if (from && from->isFunction() && !from->sameAs(t->subtype))
        return failed(record, "Initialization from incompatible function type.");
    } else {
      // Braces around a pointer's value would give an image of the wrong size.
      return failed(record, "invalid initializer");
    }
    record.width = 2;
    return std::nullopt;
  }

  Message fitArray(Initializer& record, const Ctype& t) {
    if (record.form == formAddress) return fitArrayFromLiteral(record, t);
    if (record.form != formCompound) return std::string("invalid initializer");
    return fitAggregate(record, t);
  }

  // An array initialized from a string literal: the literal's characters, each fitted to
  // the element type (so an array of long gets two bytes a character), then zeros up to
  // the dimension. The literal's final 0 is left out when the characters alone fill the
  // array, as C has it.
  Message fitArrayFromLiteral(Initializer& record, const Ctype& t) {
    if (record.symbols.size() != 1 || record.symbols[0] != record.text) return std::string("Invalid initializer");
    const Centity literal = table_.lookupFileScope(stripSymbolPrefix(record.text));
    if (!literal || !literal->isLiteral()) return std::string("Non-compound array initializer must be a literal");
    const std::vector<Initializer>& characters = literal->initializer.elements;
    const int32_t length = static_cast<int32_t>(characters.size());
    if (t->dimension == 0) t->dimension = length;
    if (t->dimension < length - 1) return std::string(kExcessInArray);
    if (t->sizeInBytes() > kMaxImageBytes) return std::string(kTooLarge);
    Initializer filled;
    filled.makeCompound();
    for (const Initializer& character : characters) {
      if (static_cast<int32_t>(filled.elements.size()) == t->dimension) break;
      Initializer element = Initializer::makeNumber(character.number, 1);
      element.type = literal->type->subtype;
      if (Message m = fit(element, t->subtype)) return m;
      filled.elements.push_back(std::move(element));
    }
    while (static_cast<int32_t>(filled.elements.size()) < t->dimension)
      filled.elements.push_back(Initializer::defaultImage(t->subtype));
    record = std::move(filled);
    return std::nullopt;
  }

  // An array of characters takes a string literal, also in braces of its own.
  static bool takesString(const Ctype& t) { return t->isArray() && t->subtype && t->subtype->isInteger(); }
  static bool isLiteralValue(const Initializer& e) { return e.form == formAddress && e.designators.empty(); }

  Message fitAggregate(Initializer& record, const Ctype& t) {
    if (t->sizeInBytes() > kMaxImageBytes) return std::string(kTooLarge);
    Slot object(t);
    if (Message m = fillBraced(record.elements, object)) return m;
    if (t->isArray() && t->dimension == 0) {
      // The declared type itself: its size is now known.
      t->dimension = static_cast<int32_t>(object.parts.size());
      if (t->sizeInBytes() > kMaxImageBytes) return std::string(kTooLarge);
    }
    record = finish(object);
    return std::nullopt;
  }

  // The elements of a braced list of the object's own.
  Message fillBraced(std::vector<Initializer>& elements, Slot& object) {
    if (takesString(object.type) && !elements.empty() && isLiteralValue(elements.front())) {
      if (elements.size() > 1) return std::string(kExcessInArray);
      return store(elements.front(), object);
    }
    size_t k = 0;
    return fill(elements, k, object, true, kFromStart);
  }

  // Initializes the subobjects of `object` from list[k] on, advancing k past the elements
  // used. `braced`: the list is the object's own, and every element must find a place;
  // otherwise the object's braces were left out, and it ends where it is full or where
  // a designation starts. `from`: how the first element's designation applies here.
  Message fill(std::vector<Initializer>& list, size_t& k, Slot& object, bool braced, int from) {
    // Subobjects nest as deep as their types; a structure that holds itself (which the
    // member check lets through inside an array) would nest without end.
    if (depth_ >= Parser::kMaxNesting) return std::string("Declaration nested too deeply.");
    ++depth_;
    Message m = fillSubobjects(list, k, object, braced, from);
    --depth_;
    return m;
  }

  Message fillSubobjects(std::vector<Initializer>& list, size_t& k, Slot& object, bool braced, int from) {
    const Ctype t = object.type;
    size_t pos = 0;
    for (bool first = true; k < list.size(); first = false) {
      Initializer& e = list[k];
      int step = -1;  // no designation to follow
      if (first && from >= 0) {
        step = from;
      } else if (!(first && from == kFollowed) && !e.designators.empty()) {
        if (!braced) return std::nullopt;  // a designation is read in the braces it stands in
        step = 0;
      }
      if (step < 0) pos = pastPadding(t, pos);
      if (step >= 0) {
        if (Message m = locate(e, static_cast<size_t>(step), t, pos)) return m;
      } else if (isFull(t, pos)) {
        if (!braced) return std::nullopt;
        return std::string(excessIn(t));
      }
      if (t->isArray() && t->dimension == 0 && tooLarge(static_cast<int64_t>(pos) + 1, t->subtype))
        return std::string(kTooLarge);
      Slot& sub = part(object, pos);
      ++pos;
      if (step >= 0 && static_cast<size_t>(step) + 1 < e.designators.size()) {
        if (Message m = misplaced(e.designators[step + 1], sub.type)) return m;
        explode(sub);
        if (Message m = fill(list, k, sub, false, step + 1)) return m;
        continue;
      }
      if (Message m = initialize(list, k, sub)) return m;
    }
    return std::nullopt;
  }

  // The position the designation step of e names in an object of type t. A member
  // reached through anonymous members becomes the steps of its path.
  static Message locate(Initializer& e, size_t step, const Ctype& t, size_t& pos) {
    Designator& d = e.designators[step];
    if (Message m = misplaced(d, t)) return m;
    switch (d.kind) {
      case Designator::index:
        if (d.value < 0) return "Array index " + d.text() + " in initializer is negative.";
        if (t->dimension < 0 || (t->dimension != 0 && d.value >= t->dimension))
          return "Array index " + d.text() + " in initializer is beyond the " + std::to_string(t->dimension) +
                 " elements of the array.";
        pos = static_cast<size_t>(d.value);
        return std::nullopt;
      case Designator::member: {
        const std::vector<int32_t> path = memberPath(t, d.name);
        if (path.empty()) return "Unknown member '" + d.name + "' in initializer of " + aggregateName(t) + ".";
        std::vector<Designator> steps;
        for (int32_t position : path) steps.push_back({Designator::position, position, d.name});
        e.designators.erase(e.designators.begin() + static_cast<std::ptrdiff_t>(step));
        e.designators.insert(e.designators.begin() + static_cast<std::ptrdiff_t>(step), steps.begin(), steps.end());
        pos = static_cast<size_t>(path.front());
        return std::nullopt;
      }
      default:
        pos = static_cast<size_t>(d.value);
        return std::nullopt;
    }
  }

  // The first member from `pos` on that takes an element: a structure's unnamed
  // bit-fields are padding, passed over.
  static size_t pastPadding(const Ctype& t, size_t pos) {
    if (!t->isStruct()) return pos;
    while (pos < t->members.size() && t->members[pos].isBitField() && t->members[pos].memberName.empty()) ++pos;
    return pos;
  }

  // Whether the object has no subobject left for an element without designation. An
  // array of a negative dimension (a constant that folded so) has no room at all.
  static bool isFull(const Ctype& t, size_t pos) {
    if (t->isArray()) return t->dimension < 0 || (t->dimension != 0 && pos >= static_cast<size_t>(t->dimension));
    if (t->isUnion()) return pos >= 1 || t->members.empty();  // one member holds the value
    return pos >= t->members.size();
  }

  // Subobject `pos`, made as far as needed; a union's becomes its member.
  static Slot& part(Slot& object, size_t pos) {
    const Ctype& t = object.type;
    std::vector<Slot>& parts = object.parts;
    if (t->isUnion()) {
      if (parts.empty() || object.active != pos) {
        parts.clear();
        parts.emplace_back(t->members[pos].memberType, t->members[pos].bitWidth);
        object.active = pos;
      }
      return parts.front();
    }
    while (parts.size() <= pos) {
      if (t->isArray())
        parts.emplace_back(t->subtype);
      else
        parts.emplace_back(t->members[parts.size()].memberType, t->members[parts.size()].bitWidth);
    }
    return parts[pos];
  }

  // An array filled from a string literal, about to be changed element by element.
  static void explode(Slot& slot) {
    if (!slot.hasValue || !slot.type->isArray()) return;
    slot.parts.clear();
    for (Initializer& element : slot.value.elements) {
      slot.parts.emplace_back(slot.type->subtype);
      slot.parts.back().value = std::move(element);
      slot.parts.back().hasValue = true;
    }
    slot.value.clear();
    slot.hasValue = false;
  }

  // The value of a scalar, or of an array from a string literal: e fitted to the slot.
  Message store(Initializer& e, Slot& slot) {
    if (Message m = fit(e, slot.type, slot.bitWidth)) return m;
    slot.parts.clear();
    slot.value = std::move(e);
    slot.value.designators.clear();
    slot.hasValue = true;
    return std::nullopt;
  }

  // The subobject's value from list[k] (and, for braces left out, the elements after it).
  Message initialize(std::vector<Initializer>& list, size_t& k, Slot& sub) {
    Initializer& e = list[k];
    const Ctype st = sub.type;
    if (st->isArray() && st->dimension == 0) return std::string("A flexible array member cannot be initialized.");
    if (!isAggregate(st) || (takesString(st) && e.form == formAddress)) {
      if (Message m = store(e, sub)) return m;
      ++k;
      return std::nullopt;
    }
    if (e.form == formCompound) {
      sub = Slot(st);
      if (Message m = fillBraced(e.elements, sub)) return m;
      ++k;
      return std::nullopt;
    }
    explode(sub);
    const size_t before = k;
    if (Message m = fill(list, k, sub, false, kFollowed)) return m;
    if (k == before) return std::string(excessIn(st));  // it holds nothing
    return std::nullopt;
  }

  // The fitted record of a slot: the elements and members nothing initialized get their
  // default images; a union's member is padded with zeros to the union's size.
  static Initializer finish(Slot& slot) {
    const Ctype& t = slot.type;
    if (slot.hasValue) return std::move(slot.value);
    if (slot.parts.empty()) return Initializer::defaultImage(t);
    Initializer record;
    record.makeCompound();
    record.type = t;
    if (t->isUnion()) {
      const Ctype& member = t->members[slot.active].memberType;
      record.elements.push_back(finish(slot.parts.front()));
      if (t->members[slot.active].isBitField()) {
        Initializer value = std::move(record.elements.back());
        record.elements.back() = Initializer::defaultImage(member);
        packInto(record.elements.back(), value, t->members[slot.active]);
      }
      for (int32_t written = member ? member->sizeInBytes() : 0; written < t->sizeInBytes(); ++written)
        record.elements.push_back(Initializer::makeNumber(0, 1));
      return record;
    }
    const size_t count = t->isArray() ? static_cast<size_t>(std::max(t->dimension, 0)) : t->members.size();
    for (size_t k = 0; k < count; ++k) {
      Initializer element = k < slot.parts.size()
                                ? finish(slot.parts[k])
                                : Initializer::defaultImage(t->isArray() ? t->subtype : t->members[k].memberType);
      if (t->isArray() || !t->members[k].isBitField()) {
        record.elements.push_back(std::move(element));
        continue;
      }
      // A bit-field starts its unit's number or joins the number of the one before it.
      const Member& m = t->members[k];
      if (k == 0 || !m.sharesUnitWith(t->members[k - 1])) record.elements.push_back(Initializer::defaultImage(m.memberType));
      packInto(record.elements.back(), element, m);
    }
    return record;
  }

  // The bit-field's value put into its bits of the unit's number.
  static void packInto(Initializer& unit, const Initializer& value, const Member& m) {
    const uint32_t mask = m.bitWidth >= 32 ? ~uint32_t{0} : (uint32_t{1} << m.bitWidth) - 1;
    const uint32_t bits = (static_cast<uint32_t>(value.number) & mask) << m.bitOffset;
    unit.number = static_cast<int32_t>((static_cast<uint32_t>(unit.number) & ~(mask << m.bitOffset)) | bits);
  }

  const SymbolTable& table_;
  int depth_ = 0;  // fills in progress
};

}  // namespace

Message fitToType(const SymbolTable& table, Initializer& record, const Ctype& t) {
  return Fitting(table).fit(record, t);
}

}  // namespace vorn

// The type specifiers with a body: a struct or union with its members, an enum with its
// enumerators. A struct or union tag is registered where it is first named, with or
// without its body: a tag named before its definition (in a pointer, a typedef or
// "struct node;") is an incomplete structure that the definition in the same scope
// completes in place, so structures may point to each other and a member to its own
// structure. A structure is complete only once its closing brace has been read. Tags
// are scoped as C scopes them: a body, or "struct s;" alone, in an inner scope declares
// a new type there, which hides the outer tag until the scope ends. A member may be an
// anonymous structure or union, whose members are found as the enclosing one's.
//
// A member with ": width" is a bit-field of an integer type (char, int, long, long32,
// signed or unsigned, an enumeration, or a typedef of one; plain char and int are
// signed), laid out by type::addMember: from bit 0 upward in units of its declared
// type's size, so that unsigned char fields pack into single bytes as a special
// register's bits do. A bit-field without a name is padding, and one of width 0 closes
// the unit.
#include <cstdint>
#include <string>

#include "frontend/parser.h"
#include "frontend/scanner.h"
#include "semantic/integer_rules.h"
#include "semantic/symbol_table.h"

namespace vorn {

namespace {

bool isAggregateType(const Ctype& t) { return t && (t->isStruct() || t->isUnion()); }

// The faults of a bit-field's declaration, each with its message around the name.
struct BitFieldFault {
  const char* before;
  const char* after;
};
constexpr BitFieldFault kInvalidType = {"Bit-field '", "' has invalid type."};
constexpr BitFieldFault kNegativeWidth = {"Negative width in bit-field '", "'."};
constexpr BitFieldFault kNamedZeroWidth = {"Zero width for bit-field '", "'."};
constexpr BitFieldFault kWidthExceedsType = {"Width of bit-field '", "' exceeds its type."};

std::string faultText(const BitFieldFault& fault, const std::string& name) {
  return fault.before + (name.empty() ? std::string("<anonymous>") : name) + fault.after;
}

// The fault of a bit-field of this type, name and width, or nullptr.
const BitFieldFault* bitFieldFault(const Ctype& t, const std::string& name, int32_t width) {
  if (!t || !t->isInteger() || t->isEnumConstant()) return &kInvalidType;
  if (width < 0) return &kNegativeWidth;
  if (width == 0 && !name.empty()) return &kNamedZeroWidth;
  if (width > t->sizeInBits()) return &kWidthExceedsType;
  return nullptr;
}

}  // namespace

bool Parser::parseStructOrUnion(uint32_t kind, Ctype& result) {
  Scanner& s = scanner();
  const std::string keyword = kind == kindStruct ? "struct" : "union";
  std::string tag;
  s.skipBlanks();
  s.readIdentifier(tag);
  result = Ctype();

  if (!s.matchToken("{")) {
    if (tag.empty()) {
      s.skipBlanks();
      const int c = s.peek();
      reportError("Expected '{' but '" + std::string(1, c == SourceReader::EndOfInput ? ' ' : static_cast<char>(c)) +
                  "' found.");
      return false;
    }
    // "struct s;" alone declares the tag in this scope, hiding one of an outer scope.
    s.skipBlanks();
    const int lowest = s.peek() == ';' ? symbols().currentLevel() : 0;
    result = symbols().lookupTag(tag, lowest);
    if (!result) {
      // Incomplete until the definition of the tag, which completes this very type.
      result = Ctype::make(kind);
      result->tagName = tag;
      symbols().insertTag(result);  // the tag is in no scope searched, so in none of this one
    }
    return true;
  }

  if (!enterNesting()) return false;
  const bool defined = parseStructBody(kind, keyword, tag, result);
  leaveNesting();
  return defined;
}

bool Parser::parseStructBody(uint32_t kind, const std::string& keyword, const std::string& tag, Ctype& result) {
  Scanner& s = scanner();
  // A body defines the tag of this scope: it completes a tag named here before, and a
  // tag of an outer scope stays that scope's, hidden here by the new type.
  Ctype existing = tag.empty() ? Ctype() : symbols().lookupTag(tag, symbols().currentLevel());
  // A tag only named so far is completed by a body of its own kind only.
  if (existing && (existing->isDefined || existing->kind != kind)) {
    if (existing->kind == kind)
      reportError("Redefinition of '" + keyword + " " + tag + "'.");
    else
      reportError("'" + tag + "' defined as wrong kind of tag.");
    return false;
  }
  Ctype structure = existing;
  if (!structure) {
    structure = Ctype::make(kind);
    if (!tag.empty()) {
      structure->tagName = tag;
      symbols().insertTag(structure);  // a tag of the same name in this scope was checked above
    }
  }
  structure->isDefined = false;
  for (;;) {
    Ctype memberType;
    const bool withBody = s.lookKeyword("struct") || s.lookKeyword("union");
    const bool specified = parseTypeSpecifier(memberType);
    // "char const *text": a const after the type words qualifies every member of the line.
    if (specified && s.matchKeyword("const")) memberType = madeConst(memberType);
    if (!specified) {
      if (s.matchToken("}")) {
        structure->isDefined = true;
        result = structure;
        return true;
      }
      reportError("Missing } in '" + keyword + " " + tag + "' definition.");
      result = Ctype::make(kindVoid);
      return false;
    }
    // A structure or union without tag and without declarator is an anonymous member
    // (union { long word; struct { char lo, hi; }; }): its members are reached as this
    // structure's own, at the offsets it gives them.
    s.skipBlanks();
    if (withBody && s.peek() == ';' && isAggregateType(memberType) && memberType->tagName.empty())
      structure->addMember({0, memberType, ""});
    do {
      Declarator d{memberType, "", -1};
      s.skipBlanks();
      if (s.peek() != ':' && !parseDeclarator(memberType, d)) break;
      if (s.matchToken(":")) {
        if (!parseBitField(*structure, d)) return false;
        continue;
      }
      if (isIncompleteAggregate(d.declaredType)) {
        reportError("Field '" + d.name + "' has incomplete type.");
        return false;
      }
      structure->addMember({0, d.declaredType, d.name});
    } while (s.matchToken(","));
    if (!expectSemicolon()) {
      result = Ctype::make(kindVoid);
      return false;
    }
  }
}

// After "name :" (or ":" alone): the width, then the bit-field added to the structure.
bool Parser::parseBitField(type& structure, const Declarator& d) {
  int32_t width = 0;
  if (!parseConstantInteger(width)) return false;
  if (const BitFieldFault* fault = bitFieldFault(d.declaredType, d.name, width)) {
    reportError(faultText(*fault, d.name));
    return false;
  }
  if (width == 0)
    structure.closeBitFieldUnit();
  else
    structure.addMember({0, d.declaredType, d.name, 0, width});
  return true;
}

bool Parser::parseEnum(Ctype& result) {
  Scanner& s = scanner();
  std::string tag;  // enum tags are not recorded
  s.skipBlanks();
  s.readIdentifier(tag);
  result = Ctype::make(kindEnum, 1);
  result->isDefined = true;
  if (!s.matchToken("{")) return true;

  int32_t next = 0;
  for (;;) {
    if (s.matchToken("}")) return true;
    std::string name;
    s.skipBlanks();
    if (!s.readIdentifier(name)) {
      reportError("Identifier expected.");
      return false;
    }
    if (s.matchToken("=")) {
      Initializer value;
      const bool parsed = parseInitializerValue(value);
      // C's model: an enumerator is an int, of int's values; the dialect's holds a byte.
      const int32_t lowest = cIntegerModel() ? -32768 : -128, highest = cIntegerModel() ? 32767 : 255;
      if (!parsed || value.form != formNumber || value.number < lowest || value.number > highest) {
        reportError("Integer constant expected.");
        return false;
      }
      next = value.number;
    }
    s.skipBlanks();
    if (s.peek() != ',' && s.peek() != '}') continue;  // the enumerator is dropped
    s.matchToken(",");
    Centity enumerator = Centity::make(name, entityConstant, next,
                                       cIntegerModel() ? Ctype::make(kindLong, 0, true)
                                                       : Ctype::make(kindEnumConstant, next, true));
    if (Message m = symbols().insert(enumerator, false)) {
      reportError(*m);
      return false;
    }
    ++next;
  }
}

}  // namespace vorn

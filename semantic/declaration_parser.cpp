// The declarations of the parser: storage words, type specifiers, declarators (with the
// "@" fixed address of this target, or "__at(address)"), interrupt spellings, parameter
// lists, abstract declarators and type names. Declared names enter the symbol table as
// soon as they are read.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "driver/compiler_driver.h"
#include "frontend/parser.h"
#include "frontend/scanner.h"
#include "semantic/integer_rules.h"
#include "semantic/interrupt_vectors.h"
#include "semantic/symbol_table.h"

namespace vorn {

namespace {

// The signed integer kinds and the unsigned kind "unsigned" makes of each.
struct UnsignedRow {
  uint32_t kind, unsignedKind;
};
constexpr UnsignedRow kUnsignedKinds[] = {
    // kind         unsigned
    {kindChar,      kindUnsignedChar},
    {kindInt,       kindUnsignedInt},
    {kindLong,      kindUnsignedLong},
    {kindLong32,    kindUnsignedLong32},
};

uint32_t unsignedKindOf(uint32_t kind) {
  for (const UnsignedRow& row : kUnsignedKinds)
    if (row.kind == kind) return row.unsignedKind;
  return kind;
}

uint32_t signedKindOf(uint32_t kind) {
  for (const UnsignedRow& row : kUnsignedKinds)
    if (row.unsignedKind == kind) return row.kind;
  return kind;
}

// The words of an integer type, which C lets stand in any order ("long unsigned int").
enum IntegerWord { wordSigned, wordUnsigned, wordShort, wordLong, wordLong32, wordChar, wordInt, kIntegerWordCount };
constexpr const char* kIntegerWordText[kIntegerWordCount] = {"signed", "unsigned", "short", "long",
                                                             "long32", "char",     "int"};

// Two words that no integer type has together; a word read later than its partner is
// reported against it.
struct WordConflict {
  IntegerWord a, b;
};
constexpr WordConflict kWordConflicts[] = {
    {wordSigned, wordUnsigned}, {wordShort, wordLong}, {wordShort, wordLong32}, {wordShort, wordChar},
    {wordLong, wordLong32},     {wordLong, wordChar},  {wordLong32, wordChar},  {wordLong32, wordInt},
    {wordChar, wordInt},
};

int matchIntegerWord(Scanner& s) {
  for (int w = 0; w < kIntegerWordCount; ++w)
    if (s.matchKeyword(kIntegerWordText[w])) return w;
  return -1;
}

// The integer words of one type specifier, counted as they are read.
struct IntegerWords {
  int count[kIntegerWordCount] = {};

  bool any() const {
    for (int n : count)
      if (n > 0) return true;
    return false;
  }
  // Counts the word, or gives the message why it cannot join the words before it (and
  // leaves it out).
  Message add(int word) {
    const int most = word == wordLong ? 2 : 1;
    if (count[word] >= most)
      return Message(word == wordLong ? std::string("'long long long' is too long.")
                                      : std::string("Duplicate '") + kIntegerWordText[word] + "'.");
    for (const WordConflict& c : kWordConflicts) {
      const int other = c.a == word ? c.b : c.b == word ? c.a : -1;
      if (other >= 0 && count[other] > 0)
        return Message(std::string("Both '") + kIntegerWordText[other] + "' and '" + kIntegerWordText[word] +
                       "' in one type.");
    }
    ++count[word];
    return Message();
  }
  // The kind the words give. In the dialect short is long's 16 bits and a lone
  // signedness int; in C's model int, short and a lone signedness are 16 bits (kindLong)
  // and long 32 (kindLong32). Plain char is signed unless -funsigned-char.
  uint32_t kind() const {
    const bool c = cIntegerModel();
    uint32_t k = c ? kindLong : kindInt;
    if (count[wordChar] > 0) k = count[wordSigned] > 0 ? kindChar : plainCharKind();
    if (count[wordShort] > 0 || (count[wordLong] == 1 && !c)) k = kindLong;
    if (count[wordLong] == 2 || count[wordLong32] > 0 || (count[wordLong] == 1 && c)) k = kindLong32;
    return count[wordUnsigned] > 0 ? unsignedKindOf(k) : k;
  }
};

// C's model has no 64-bit arithmetic: "long long" stands for no type of it.
constexpr char kNoLongLong[] = "'long long' is not supported in C's integer model (no 64-bit arithmetic): use long, of 32 bits.";

bool isAggregate(const Ctype& t) { return t && (t->isStruct() || t->isUnion()); }

// `chain` (a declarator's type whose innermost slot is still empty) around `inner`; a
// null chain is `inner` itself.
Ctype wrapped(const Ctype& chain, const Ctype& inner) {
  if (!chain) return inner;
  chain->innermost() = inner;
  return chain;
}

// The number of types on t's subtype chain.
int chainDepth(Ctype t) {
  int depth = 0;
  for (; t; t = t->subtype) ++depth;
  return depth;
}

// Leaves one level of nesting when it goes out of scope.
class Nested {
 public:
  explicit Nested(Parser& parser, bool entered) : parser_(parser), entered_(entered) {}
  ~Nested() {
    if (entered_) parser_.leaveNesting();
  }
  Nested(const Nested&) = delete;
  Nested& operator=(const Nested&) = delete;

 private:
  Parser& parser_;
  bool entered_;
};

// A local's initial value: an assignment at this point of the function, checked and
// generated as an expression statement is.
void assignInitialValue(Parser& parser, const Centity& variable, ExprPtr value) {
  ExprInstr assignment(Expr::makeBinary(opAssign, Expr::makeLeaf(variable), std::move(value)));
  if (Message m = assignment.check()) {
    parser.report(*m);
    driver().codeList->appendComment(*m);
    return;
  }
  assignment.generate();
}

// An automatic array, structure or union with a constant initializer: the value is kept
// as hidden static data, which the object is copied from each time its declaration is
// reached; an array is copied as the structure of one member its image is.
void initializeAutomatic(Parser& parser, const Centity& object, Initializer value) {
  const std::string name = parser.functionContext.functionName() + "#" + object->name + driver().newLiteralName();
  const Centity image = parser.frameImage(name, object->type, std::move(value));
  if (!image) return;
  Centity destination = object;
  if (object->type->isArray()) destination = Centity::make(object->name, entityAuto, object->value, image->type);
  assignInitialValue(parser, destination, Expr::makeLeaf(image));
}

// Makes `entity` stand for `name` while the initializer of a static object is read.
class InitializerScope {
 public:
  InitializerScope(Parser& parser, const std::string& name, const Centity& entity, bool automatic = false)
      : slot_(parser.beingInitialized), saved_(parser.beingInitialized) {
    slot_ = {name, entity, automatic};
  }
  ~InitializerScope() { slot_ = saved_; }
  InitializerScope(const InitializerScope&) = delete;
  InitializerScope& operator=(const InitializerScope&) = delete;

 private:
  Parser::BeingInitialized& slot_;
  Parser::BeingInitialized saved_;
};

// A parameter declared as an array is a pointer to its element, one declared as a
// function a pointer to the function, as C adjusts them: prototypes and definitions that
// write a parameter either way agree. An array type itself may be shared (a typedef'd
// array) and stays as it is.
Ctype adjustedParameter(const Ctype& declared) {
  if (declared && declared->isArray()) return Ctype::derive(kindPointer, declared->subtype);
  if (declared && declared->isFunction()) return Ctype::derive(kindPointer, declared);
  return declared;
}

// The position of the first character after blanks, from k characters ahead on the line.
int afterBlanks(const Scanner& s, int k) {
  while (s.peekAt(k) == ' ' || s.peekAt(k) == '\t') ++k;
  return k;
}

// Whether the first word of a type name (a type keyword or a typedef name) stands k
// characters ahead, after blanks, on the line.
bool typeWordAt(const Scanner& s, const SymbolTable& symbols, int k) {
  std::string word;
  for (k = afterBlanks(s, k); Scanner::isIdentifierCharacter(s.peekAt(k)); ++k) word += static_cast<char>(s.peekAt(k));
  if (word.empty() || !Scanner::isIdentifierStart(word[0])) return false;
  static const char* const kTypeWords[] = {"char",  "int",    "long",   "long32", "short", "void",  "signed",
                                           "unsigned", "const", "volatile", "struct", "union", "enum"};
  for (const char* typeWord : kTypeWords)
    if (word == typeWord) return true;
  return static_cast<bool>(symbols.lookupTypedef(word, 0));
}

// Standing on the "(" of an abstract declarator with no name before it: whether it opens
// a parameter list ("(long)", "()", "(void)") rather than a declarator in parentheses
// ("(*)", "(*[2])", "(f)").
bool functionSuffixFollows(const Scanner& s, const SymbolTable& symbols) {
  return s.peekAt(afterBlanks(s, 1)) == ')' || typeWordAt(s, symbols, 1);
}

// `t` with the qualifiers that stand after a type specifier ("int, const x").
Ctype qualifiersAfter(Scanner& s, Ctype t) {
  for (;;) {
    if (s.matchKeyword("const"))
      t = madeConst(t);
    else if (s.matchKeyword("volatile"))
      t = madeVolatile(t);
    else
      return t;
  }
}

Ctype arraysAround(Ctype element, const std::vector<int32_t>& dimensions) {
  for (auto d = dimensions.rbegin(); d != dimensions.rend(); ++d) element = Ctype::derive(kindArray, element, *d);
  return element;
}

// "__at(address)", the other PIC18 compilers' spelling of "@address", after a declarator's
// name or after the whole declarator. A broken one is reported and gives no address; the
// declaration goes on.
void readAtAddress(Parser& parser, Scanner& s, Parser::Declarator& d) {
  if (!s.matchKeyword("__at")) return;
  if (!s.matchToken("(")) {
    parser.reportError("Expected '(' after '__at'.");
    return;
  }
  int32_t address = 0;
  if (!parser.parseConstantInteger(address)) {
    s.matchToken(")");
    return;
  }
  if (!s.matchToken(")")) {
    parser.reportError("Expected ')' after the address of '__at'.");
  } else if (address < 0) {
    parser.reportError("Negative address in '__at' of '" + d.name + "'.");
  } else if (d.address != -1) {
    parser.reportError("Two addresses for '" + d.name + "'.");
  } else {
    d.address = address;
  }
}

// One interrupt spelling of the other PIC18 compilers: "__interrupt()" (the high-priority
// vector), "__interrupt(high_priority)", "__interrupt(low_priority)", "__interrupt(1)",
// "__interrupt(2)" (the number a constant). False when none stands here. A
// spelling that names no vector is reported and gives vectorNone.
bool readInterruptSpelling(Parser& parser, Scanner& s, int32_t& vector) {
  if (!s.matchKeyword("__interrupt")) return false;
  vector = vectorNone;
  if (!s.matchToken("(")) {
    parser.reportError("Expected '(' after '__interrupt'.");
    return true;
  }
  if (s.matchToken(")")) {
    vector = vectorHigh;
    return true;
  }
  int32_t found = vectorNone;
  std::string word;
  if (s.readIdentifier(word)) {
    found = vectorOfPriority(word);
    if (found == vectorNone)
      parser.reportError("Unknown interrupt priority '" + word + "': write high_priority or low_priority.");
  } else {
    int32_t number = 0;
    if (!parser.parseConstantInteger(number)) {
      s.matchToken(")");
      return true;
    }
    if (Message m = vectorOfNumber(number, found)) parser.reportError(*m);
  }
  if (!s.matchToken(")")) {
    parser.reportError("Expected ')' after the interrupt vector.");
    return true;
  }
  vector = found;
  return true;
}

// The interrupt spellings of one declarator, which may stand before its type, between
// its type and its name, and after its parameter list.
struct InterruptSpelling {
  bool given = false;
  bool conflicting = false;  // two spellings name two vectors
  int32_t vector = vectorNone;

  void read(Parser& parser, Scanner& s) {
    int32_t spelled = vectorNone;
    while (readInterruptSpelling(parser, s, spelled)) {
      if (given && spelled != vectorNone && vector != vectorNone && spelled != vector) conflicting = true;
      if (spelled != vectorNone) vector = spelled;
      given = true;
    }
  }
};

}  // namespace

bool Parser::enterLevel(int& depth, const char* message) {
  if (depth >= kMaxNesting) {
    reportError(message);
    return false;
  }
  ++depth;
  return true;
}

bool Parser::expectSemicolon() {
  if (scanner().matchToken(";")) return true;
  reportError("Parse error before \"" + scanner().preview(5) + "\" (missing semicolon ?)");
  return false;
}

bool Parser::parseTypeSpecifier(Ctype& result) {
  Scanner& s = scanner();
  IntegerWords words;
  bool isConst = false;
  bool isVolatile = false;
  const char* baseWord = nullptr;  // "void", "struct", "union", "enum" or a typedef name
  std::string typedefName;
  uint32_t baseKind = kindVoid;
  Ctype base;
  // "unsigned" and "signed" on a type that has no signedness are dropped with a warning
  // when the second of the two is read.
  auto extraSignedness = [&] {
    if (words.count[wordUnsigned] > 0) reportWarning("Extra 'unsigned' qualifier ignored.");
    if (words.count[wordSigned] > 0) reportWarning("Extra 'signed' qualifier ignored.");
  };
  // Any other integer word cannot stand beside such a type.
  auto conflictWithBase = [&](const char* word) {
    reportError(std::string("Both '") + word + "' and '" + baseWord + "' in one type.");
  };
  auto firstSizeWord = [&]() -> const char* {
    for (int w = wordShort; w < kIntegerWordCount; ++w)
      if (words.count[w] > 0) return kIntegerWordText[w];
    return nullptr;
  };
  for (;;) {
    if (s.matchKeyword("const")) {
      isConst = true;
      continue;
    }
    if (s.matchKeyword("volatile")) {
      isVolatile = true;
      continue;
    }
    const int word = matchIntegerWord(s);
    if (word >= 0) {
      if (baseWord == nullptr) {
        if (Message m = words.add(word)) reportError(*m);
      } else if (word == wordSigned || word == wordUnsigned) {
        words.count[word] = 1;
        reportWarning(std::string("Extra '") + kIntegerWordText[word] + "' qualifier ignored.");
      } else {
        conflictWithBase(kIntegerWordText[word]);
      }
      continue;
    }
    if (baseWord != nullptr) break;
    const char* sizeWord = firstSizeWord();
    auto otherBase = [&](const char* keyword) {
      baseWord = keyword;
      if (sizeWord != nullptr) {
        conflictWithBase(sizeWord);
      } else {
        extraSignedness();
      }
    };
    if (s.matchKeyword("void")) {
      otherBase("void");
      baseKind = kindVoid;
      continue;
    }
    const bool isStruct = s.matchKeyword("struct");
    if (isStruct || s.matchKeyword("union")) {
      otherBase(isStruct ? "struct" : "union");
      baseKind = isStruct ? kindStruct : kindUnion;
      if (!parseStructOrUnion(baseKind, base)) return false;
      continue;
    }
    if (s.matchKeyword("enum")) {
      otherBase("enum");
      baseKind = kindEnum;
      if (!parseEnum(base)) return false;
      continue;
    }
    // A typedef name, unless a word already makes the type an integer of its own.
    if (sizeWord != nullptr) break;
    s.skipBlanks();
    const int start = s.mark();
    Ctype named;
    if (s.readIdentifier(typedefName)) named = symbols().lookupTypedef(typedefName, 0);
    if (!named) {
      s.rewind(start);
      break;
    }
    baseWord = typedefName.c_str();
    baseKind = kindUnused;
    base = named;
  }

  const bool isUnsigned = words.count[wordUnsigned] > 0;
  const bool isSigned = words.count[wordSigned] > 0;
  if (baseWord == nullptr) {
    if (!words.any()) return false;
    if (cIntegerModel() && words.count[wordLong] == 2) reportError(kNoLongLong);
    result = Ctype::make(words.kind(), 0, isConst);
    result->isVolatile = isVolatile;
    return true;
  }
  switch (baseKind) {
    case kindVoid:
      result = Ctype::make(kindVoid, 0, isConst);
      result->isVolatile = isVolatile;
      return true;
    case kindStruct:
    case kindUnion:
    case kindEnum:
      // The one shared structure or enumeration: volatile, once given, stays, so that
      // no object of the type has its accesses merged.
      result = base;
      if (!result) return true;
      result->isConst = isConst;
      if (isVolatile) result->isVolatile = 1;
      return true;
    default:
      break;
  }
  // A typedef name.
  if (isAggregate(base)) {
    if (isVolatile) base->isVolatile = 1;
    result = base;
    return true;
  }
  if (!isConst && !isUnsigned && !isSigned && !isVolatile) {
    result = base;
    return true;
  }
  result = base->clone();
  result->isConst = isConst;
  if (isVolatile) result->isVolatile = 1;
  if (isUnsigned) result->kind = unsignedKindOf(result->kind);
  if (isSigned) result->kind = signedKindOf(result->kind);
  return true;
}

// Pointer prefixes, then the direct declarator: a name (with "@" and an address when
// not abstract) or a parenthesised declarator, array suffixes and function suffixes.
// A named declarator takes at most one function suffix after its arrays; an abstract
// one takes both kinds in any order and number.
bool Parser::parseDirectDeclarator(Declarator& result, bool abstract) {
  Scanner& s = scanner();
  const bool entered = enterNesting();
  Nested nested(*this, entered);
  if (!entered) return false;
  bool found = false;
  Ctype type = result.declaredType;
  // Each derived type (pointer, array, function) counts as a level.
  int levels = chainDepth(type) + nesting_;
  auto deeper = [&] {
    if (++levels <= kMaxNesting) return true;
    reportError("Declaration nested too deeply.");
    return false;
  };
  for (;;) {
    s.skipBlanks();
    if (!s.matchText("*")) break;
    if (!deeper()) return false;
    type = Ctype::derive(kindPointer, type);
    for (;;) {
      if (s.matchKeyword("const"))
        type->isConst = 1;
      else if (s.matchKeyword("volatile"))
        type->isVolatile = 1;
      else
        break;
    }
    found = true;
  }

  Ctype chain;  // the parenthesised declarator, its innermost slot still empty
  s.skipBlanks();
  if (s.readIdentifier(result.name)) {
    found = true;
    if (!abstract && s.peek() == '@') {
      const int at = s.mark();
      s.get();
      int32_t address = 0;
      if (s.readInteger(address))
        result.address = address;
      else
        s.rewind(at);
    } else if (!abstract) {
      readAtAddress(*this, s, result);
    }
  } else if (s.peek() == '(' && (!abstract || !functionSuffixFollows(s, symbols()))) {
    s.get();
    Declarator inner;
    const bool parsed = parseDirectDeclarator(inner, abstract);
    if (!parsed && !abstract) return false;
    if (!s.matchToken(")")) return false;
    chain = inner.declaredType;
    result.name = inner.name;
    result.address = inner.address;
    found = true;
  } else if (!abstract) {
    return false;
  }

  std::vector<int32_t> dimensions;
  for (;;) {
    if (s.matchToken("[")) {
      if (!deeper()) return false;
      int32_t dimension = 0;
      if (!s.matchToken("]")) {
        bool read = false;
        if (abstract) {
          s.skipBlanks();
          read = s.readInteger(dimension);
        } else {
          read = parseConstantInteger(dimension);
        }
        if (!read || !s.matchToken("]")) break;
      }
      dimensions.push_back(dimension);
      found = true;
    } else if (s.matchToken("(")) {
      if (!deeper()) return false;
      Ctype function = parseParameterList();
      if (!s.matchToken(")")) break;
      function->subtype = type;
      type = function;
      found = true;
      if (!abstract) break;  // the one function suffix of a named declarator ends it
    } else {
      break;
    }
  }
  result.declaredType = wrapped(chain, arraysAround(type, dimensions));
  return found;
}

bool Parser::parseDeclarator(const Ctype& base, Declarator& result) {
  result = Declarator{base, "", -1};
  if (!parseDirectDeclarator(result, false) || result.name.empty()) return false;
  readAtAddress(*this, scanner(), result);
  return true;
}

bool Parser::parseAbstractDeclarator(const Ctype& base, Declarator& result) {
  result = Declarator{base, "", -1};
  return parseDirectDeclarator(result, true);
}

Ctype Parser::parseParameterList() {
  Ctype function = Ctype::make(kindFunction);
  Ctype parameterType;
  while (parseTypeSpecifier(parameterType)) {
    parameterType = qualifiersAfter(scanner(), parameterType);
    Declarator d;
    parseAbstractDeclarator(parameterType, d);
    function->addParameter(Centity::make(d.name, entityParameter, -1, adjustedParameter(d.declaredType)));
    if (!scanner().matchToken(",")) break;
  }
  // "(void)" declares no parameter: calls pass nothing.
  if (function->parameters.size() == 1) {
    const Centity& only = function->parameters.front();
    if (only->name.empty() && only->type && only->type->isVoid()) function->parameters.clear();
  }
  return function;
}

bool Parser::parseTypeName(Ctype& result) {
  if (!parseTypeSpecifier(result)) return false;
  result = qualifiersAfter(scanner(), result);
  Declarator d;
  parseAbstractDeclarator(result, d);
  result = d.declaredType;
  return true;
}

bool Parser::parseCastType(Ctype& result) {
  Scanner& s = scanner();
  // The scanner can only back up within the line it reads. So a type name is tried only
  // when its first word stands on the line of the "(": "(" then a line end, or any word
  // that is not a type, is an expression in parentheses, left untouched.
  if (s.peek() != '(' || !typeWordAt(s, symbols(), 1)) return false;
  // Once the type name has run into the next line, the start is out of reach: the
  // failure then stays where it is, and is reported even where it would have been a
  // silent one.
  const SourceReader::Place place = s.currentPlace();
  const int start = s.mark();
  auto restore = [&] {
    const SourceReader::Place now = s.currentPlace();
    if (now.lineNumber != place.lineNumber || now.fileName != place.fileName || s.mark() <= start ||
        s.peekAt(start - s.mark()) != '(')
      return false;
    s.rewind(start);
    return true;
  };
  s.get();
  Ctype t;
  const int errors = errorCount();
  if (!parseTypeName(t)) {
    if (!restore() && errorCount() == errors) reportError("Expected a type name after '('.");
    return false;
  }
  if (!s.matchToken(")")) {
    restore();
    reportError("Missing ')'.");
    return false;
  }
  result = t;
  return true;
}

void Parser::makeHandler(const Centity& e, int32_t vector, bool conflicting, bool isFunction) {
  if (!isFunction) {
    reportError("'" + e->name + "' is not a function: only a function is an interrupt handler.");
    return;
  }
  e->type->makeInterrupt();
  if (conflicting) {
    reportError("Two interrupt vectors for '" + e->name + "'.");
    return;
  }
  e->interruptVector = vector;
  const int32_t named = vectorNamed(e->name);
  if (named != vectorNone && vector != vectorNone && named != vector)
    reportError("'" + e->name + "' handles the " + vectorDescription(named) + " interrupt vector by its name, not the " +
                vectorDescription(vector) + " one.");
}

void Parser::claimVector(const Centity& function) {
  const Centity earlier = symbols().lookupFileScope(function->name);
  if (earlier && earlier->isInterrupt() && function->isInterrupt() && earlier->interruptVector != vectorNone) {
    if (function->interruptVector == vectorNone)
      function->interruptVector = earlier->interruptVector;
    else if (function->interruptVector != earlier->interruptVector)
      reportError("The interrupt vector of '" + function->name + "' differs from its earlier declaration.");
  }
  int32_t vector = function->interruptVector;
  if (vector == vectorNone) vector = vectorNamed(function->name);
  if (vector == vectorNone) return;
  if (Message m = interruptHandlers_.claim(vector, function->name)) reportError(*m);
}

bool Parser::parseDeclaration(int declKind) {
  Scanner& s = scanner();
  const bool interrupt = s.matchKeyword("__interrupt__");
  InterruptSpelling leading;  // before the type: it applies to every declarator
  leading.read(*this, s);
  int32_t storage = storageNone;
  if (s.matchKeyword("extern"))
    storage = storageExtern;
  else if (s.matchKeyword("static"))
    storage = storageStatic;
  else if (s.matchKeyword("typedef"))
    storage = storageTypedef;
  leading.read(*this, s);

  Ctype base;
  if (!parseTypeSpecifier(base)) return false;

  for (;;) {
    Ctype declared = base;
    declared = qualifiersAfter(s, declared);
    InterruptSpelling spelling = leading;
    spelling.read(*this, s);
    Declarator d;
    if (!parseDeclarator(declared, d)) break;
    spelling.read(*this, s);
    readAtAddress(*this, s, d);  // after the spelling: "f(void) __interrupt(2) __at(0x100)"

    std::string name = d.name;
    if (storage == storageStatic && !functionContext.function.isNull()) {
      // A static local is a file-scope object named after its function.
      name = functionContext.functionName() + "#" + name;
      declKind = declFile;
    }
    const bool isTypedef = storage == storageTypedef;
    const bool isFunction = d.declaredType && d.declaredType->isFunction() && !isTypedef;
    // A block-level extern object is the file-scope object of that name, with no slot
    // in the frame.
    const bool externInBlock = declKind == declBlock && storage == storageExtern && !isFunction;
    int32_t kind = externInBlock ? entityGlobal : declKind;
    if (isTypedef) kind = entityTypedef;
    Centity e = Centity::make(name, kind, -1, d.declaredType);
    // A function declared through a typedef of a function type (step_t inc;) gets a type
    // of its own, which being made an interrupt function or defined leaves the typedef's
    // alone.
    if (isFunction && d.declaredType == declared) e->type = declared->clone();
    if (e->isGlobal()) e->value = d.address;
    if (interrupt && isFunction) e->type->makeInterrupt();
    if (spelling.given) makeHandler(e, spelling.vector, spelling.conflicting, isFunction);
    e->storage = storage;
    // Static data may name itself in its initializer.
    const bool staticData = storage == storageStatic || declKind == declFile;

    // An array, structure or union in the frame.
    const bool automaticAggregate = declKind == declBlock && !externInBlock && !isTypedef && !isFunction &&
                                    d.declaredType && (d.declaredType->isArray() || isAggregate(d.declaredType));

    bool definition = false;
    ExprPtr initialValue;
    Initializer automaticValue;  // the constant value of an automatic aggregate
    // An initial value computed where the declaration stands; one item: a "," ends the
    // value and starts the next declarator.
    auto readInitialValue = [&] {
      const int errors = errorCount();
      InitializerScope self(*this, d.name, staticData ? e : Centity());
      commaDepths.push_back(0);
      initialValue = parseAssignment();
      commaDepths.pop_back();
      if (initialValue) return true;
      if (errorCount() == errors) reportError("Expected an expression after '='.");
      return false;
    };
    if (isTypedef) {
      // A type has no value: an "=" fails the declaration at its semicolon.
    } else if (isFunction) {
      e->storage = storageExtern;  // a prototype unless a body follows
      s.skipBlanks();
      if (s.peek() == '{' && !functionContext.function.isNull()) {
        // C has no functions inside functions, and the body being compiled owns the one
        // code list and function context: the nested body is passed over, the name stays
        // declared as a prototype, and the enclosing function goes on after it. The
        // passed-over body ends the declaration as a definition would.
        reportError("Function definition inside a function: '" + d.name + "'.");
        s.skipBraces();
        s.pushBack(';');
      } else if (s.peek() == '{') {
        e->storage = storageNone;
        definition = true;
        claimVector(e);
      }
    } else if (d.declaredType && (d.declaredType->isArray() || isAggregate(d.declaredType))) {
      // Static data starts from its image; an automatic object is set from a constant
      // image each time its declaration is reached, or a structure or union from any
      // value of its type. A block-level extern has no initializer: its "=" is left to
      // fail the declaration at the semicolon.
      if ((staticData || automaticAggregate) && s.matchToken("=")) {
        s.skipBlanks();
        const bool braced = s.peek() == '{';
        if (automaticAggregate && !braced && isAggregate(e->type)) {
          if (!readInitialValue()) return false;
        } else {
          // A typedef'd array without dimension is shared by every object of that type:
          // the dimension this initializer gives belongs to this object alone.
          if (e->type->isArray() && e->type->dimension == 0) e->type = e->type->clone();
          // The name of an automatic object stands for nothing in its initializer.
          InitializerScope self(*this, d.name, staticData ? e : Centity(), automaticAggregate);
          Initializer record;
          // Reported already; a failed braced initializer has skipped the rest of its
          // line, so nothing remains of this declaration to recover from.
          if (!parseInitializer(record)) return braced;
          if (Message m = fitInitializer(record, e->type)) {
            reportError(*m);
            return false;
          }
          if (automaticAggregate)
            automaticValue = std::move(record);
          else
            e->initializer = std::move(record);
        }
      }
    } else if (!externInBlock && s.matchToken("=")) {
      if (!readInitialValue()) return false;
    }

    // A file-scope object defined without an initializer (C's tentative definition) may
    // be defined again; a static local is one object of its block and may not.
    auto tentative = [&] {
      return declKind == declFile && functionContext.function.isNull() && !isTypedef && !isFunction &&
             storage != storageExtern && !initialValue && e->initializer.isEmpty();
    };
    // A local takes its place in the frame now, by the size its type has now: a structure
    // still to be completed has none yet.
    const bool inFrame = declKind == declBlock && !externInBlock && !isTypedef && !isFunction;
    if (inFrame && isIncompleteAggregate(e->type)) {
      reportError("Storage size of '" + d.name + "' isn't known.");
    } else if (Message m = symbols().insert(e, storage == storageStatic || externInBlock, tentative())) {
      reportError(*m);
    } else if (definition) {
      parseFunctionBody(e);
    } else if (declKind == declFile) {
      if (initialValue) initializeFromExpression(e, std::move(initialValue));
    } else if (!externInBlock) {
      functionContext.noteStackEntity(e);
      if (initialValue) assignInitialValue(*this, e, std::move(initialValue));
      if (!automaticValue.isEmpty()) initializeAutomatic(*this, e, std::move(automaticValue));
    }
    if (!s.matchToken(",")) break;
  }
  return expectSemicolon();
}

}  // namespace vorn

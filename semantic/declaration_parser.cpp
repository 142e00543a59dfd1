// The declarations of the parser: storage words, type specifiers, declarators (with the
// "@" fixed address of this target), parameter lists, abstract declarators and type
// names. Declared names enter the symbol table as soon as they are read.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "driver/compiler_driver.h"
#include "frontend/parser.h"
#include "frontend/scanner.h"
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
  static const char* const kTypeWords[] = {"char",     "int",   "long",   "long32", "void",
                                           "unsigned", "const", "struct", "union",  "enum"};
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

Ctype arraysAround(Ctype element, const std::vector<int32_t>& dimensions) {
  for (auto d = dimensions.rbegin(); d != dimensions.rend(); ++d) element = Ctype::derive(kindArray, element, *d);
  return element;
}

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
  bool isConst = s.matchKeyword("const");
  const bool isUnsigned = s.matchKeyword("unsigned");
  if (!isConst) isConst = s.matchKeyword("const");
  auto keywordType = [&](uint32_t kind) {
    result = Ctype::make(isUnsigned ? unsignedKindOf(kind) : kind, 0, isConst);
    return true;
  };
  auto extraUnsigned = [&] {
    if (isUnsigned) reportWarning("Extra 'unsigned' qualifier ignored.");
  };

  if (s.matchKeyword("char")) return keywordType(kindChar);
  if (s.matchKeyword("int")) return keywordType(kindInt);
  if (s.matchKeyword("long")) {
    const uint32_t kind = s.matchKeyword("long") ? kindLong32 : kindLong;
    s.matchKeyword("int");
    return keywordType(kind);
  }
  if (s.matchKeyword("long32")) return keywordType(kindLong32);
  if (s.matchKeyword("void")) {
    extraUnsigned();
    result = Ctype::make(kindVoid, 0, isConst);
    return true;
  }
  const bool isStruct = s.matchKeyword("struct");
  if (isStruct || s.matchKeyword("union")) {
    extraUnsigned();
    if (!parseStructOrUnion(isStruct ? kindStruct : kindUnion, result)) return false;
    if (result) result->isConst = isConst;
    return true;
  }
  if (s.matchKeyword("enum")) {
    extraUnsigned();
    if (!parseEnum(result)) return false;
    result->isConst = isConst;
    return true;
  }

  // A typedef name.
  s.skipBlanks();
  const int start = s.mark();
  std::string name;
  Ctype named;
  if (s.readIdentifier(name)) named = symbols().lookupTypedef(name, 0);
  if (!named) {
    s.rewind(start);
    return false;
  }
  if ((!isConst && !isUnsigned) || isAggregate(named)) {
    result = named;
    return true;
  }
  result = named->clone();
  result->isConst = isConst;
  if (isUnsigned) result->kind = unsignedKindOf(result->kind);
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
    const bool isConst = s.matchKeyword("const");
    type = Ctype::derive(kindPointer, type);
    type->isConst = isConst;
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
  return parseDirectDeclarator(result, false) && !result.name.empty();
}

bool Parser::parseAbstractDeclarator(const Ctype& base, Declarator& result) {
  result = Declarator{base, "", -1};
  return parseDirectDeclarator(result, true);
}

Ctype Parser::parseParameterList() {
  Ctype function = Ctype::make(kindFunction);
  Ctype parameterType;
  while (parseTypeSpecifier(parameterType)) {
    if (scanner().matchKeyword("const")) parameterType = madeConst(parameterType);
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
  if (scanner().matchKeyword("const")) result = madeConst(result);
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

bool Parser::parseDeclaration(int declKind) {
  Scanner& s = scanner();
  const bool interrupt = s.matchKeyword("__interrupt__");
  int32_t storage = storageNone;
  if (s.matchKeyword("extern"))
    storage = storageExtern;
  else if (s.matchKeyword("static"))
    storage = storageStatic;
  else if (s.matchKeyword("typedef"))
    storage = storageTypedef;

  Ctype base;
  if (!parseTypeSpecifier(base)) return false;

  for (;;) {
    Ctype declared = base;
    if (s.matchKeyword("const")) declared = madeConst(declared);
    Declarator d;
    if (!parseDeclarator(declared, d)) break;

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

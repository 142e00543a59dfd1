// The initializers of static data: parsed from braces, string literals and constant
// expressions into records, then fitted to the declared type, which checks them, fills
// in what the source left out and sizes each scalar, so that the record's image is the
// object's bytes in address order.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "driver/compiler_driver.h"
#include "driver/helpers.h"
#include "frontend/parser.h"
#include "frontend/scanner.h"
#include "semantic/constant_folding.h"
#include "semantic/expression_check.h"
#include "semantic/symbol_table.h"

namespace vorn {

namespace {

constexpr char kNotConstant[] = "Initializers for global or static entities must be constant expressions GRR";
constexpr char kNotConstantAutomatic[] =
    "The initializer of a local array, structure or union must be made of constant expressions.";
constexpr char kExcessInArray[] = "Excess elements in array initializer";

// An image never grows past the 16-bit address range: a larger initialized object cannot
// exist on the target, and filling its missing elements would exhaust the compiler.
constexpr int32_t kMaxImageBytes = 0x10000;
constexpr char kTooLarge[] = "Initialized object too large.";

// A folded constant need not fit its type (300 of type unsigned char). An unsigned
// integer or a pointer holds it modulo 2 to its width, which is what the code computes
// for the same expression; a signed type's constant (an enumeration's too) keeps its
// full value, as C's constant expressions do. So (unsigned char)200 + 100 in a long is
// 0x2C 0x00.
int32_t heldValue(int32_t value, const Ctype& t) {
  if (!t || t->isSigned() || !(t->isInteger() || t->isPointer())) return value;
  const int32_t bits = t->isPointer() ? 16 : t->sizeInBits();
  if (bits <= 0 || bits >= 32) return value;
  return static_cast<int32_t>(static_cast<uint32_t>(value) & ((uint32_t{1} << bits) - 1));
}

// A string literal, or one cast to a pointer type ((const unsigned char *)"OK"): the
// name of the literal's entity.
bool literalSeenThroughCasts(const Expr& e, std::string& name) {
  const Expr* at = &e;
  while (at->op == opCast && at->operands.size() == 1 && at->valueType && at->valueType->isPointer())
    at = at->operands[0].get();
  return at->literalText(name);
}

Message failed(Initializer& record, const char* message) {
  record.clear();
  return std::string(message);
}

// Checks and completes records against types; string literals named by an array's
// initializer are found in the table's file scope.
class Fitting {
 public:
  explicit Fitting(const SymbolTable& table) : table_(table) {}

  Message fit(Initializer& record, const Ctype& t) {
    Message m;
    if (t && t->isInteger())
      m = fitInteger(record, t);
    else if (t && t->isPointer())
      m = fitPointer(record, t);
    else if (t && t->isArray())
      m = fitArray(record, t);
    else if (t && t->isStruct())
      m = fitStruct(record, t);
    else if (t && t->isUnion())
      m = fitUnion(record, t);
    if (!m) record.type = t;
    return m;
  }

 private:
  static Message fitInteger(Initializer& record, const Ctype& t) {
    // An address cast to an integer keeps as many of its bytes as the integer has.
    const bool castAddress = record.form == formAddress && record.type && record.type->isInteger();
    if (record.form != formNumber && !castAddress)
      return failed(record, "Initialization makes integer from non-integral without a cast");
    if (record.form == formNumber)
      if (std::optional<std::string> warning = lostConstantWarning(record.number, record.type, t))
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
    const int32_t count = static_cast<int32_t>(record.elements.size());
    if (t->dimension == 0) t->dimension = count;  // the declared type itself: its size is now known
    if (count > t->dimension) return std::string(kExcessInArray);
    if (t->sizeInBytes() > kMaxImageBytes) return std::string(kTooLarge);
    for (Initializer& element : record.elements)
      if (Message m = fit(element, t->subtype)) return m;
    while (static_cast<int32_t>(record.elements.size()) < t->dimension)
      record.elements.push_back(Initializer::defaultImage(t->subtype));
    return std::nullopt;
  }

  // An array initialized from a string literal: the literal's characters, its final 0
  // included, each fitted to the element type (so an array of long gets two bytes a
  // character), then zeros up to the dimension.
  Message fitArrayFromLiteral(Initializer& record, const Ctype& t) {
    if (record.symbols.size() != 1 || record.symbols[0] != record.text) return std::string("Invalid initializer");
    const Centity literal = table_.lookupFileScope(stripSymbolPrefix(record.text));
    if (!literal || !literal->isLiteral()) return std::string("Non-compound array initializer must be a literal");
    const std::vector<Initializer>& characters = literal->initializer.elements;
    const int32_t length = static_cast<int32_t>(characters.size());
    if (t->dimension == 0) t->dimension = length;
    if (t->dimension < length) return std::string(kExcessInArray);
    if (t->sizeInBytes() > kMaxImageBytes) return std::string(kTooLarge);
    Initializer filled;
    filled.makeCompound();
    for (const Initializer& character : characters) {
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

  Message fitStruct(Initializer& record, const Ctype& t) {
    if (record.form != formCompound) return std::string("invalid initializer.");
    const std::vector<Member>& members = t->members;
    if (record.elements.size() > members.size()) return std::string("Excess elements in struct initializer");
    if (t->sizeInBytes() > kMaxImageBytes) return std::string(kTooLarge);
    for (size_t k = 0; k < record.elements.size(); ++k)
      if (Message m = fit(record.elements[k], members[k].memberType)) return m;
    for (size_t k = record.elements.size(); k < members.size(); ++k)
      record.elements.push_back(Initializer::defaultImage(members[k].memberType));
    return std::nullopt;
  }

  // The first member is the one initialized; zero bytes pad it to the union's size.
  Message fitUnion(Initializer& record, const Ctype& t) {
    if (record.form != formCompound) return std::string("invalid initializer.");
    // A union with no members (not defined) has no room for even one element.
    if (record.elements.size() > 1 || (!record.elements.empty() && t->members.empty()))
      return std::string("Excess elements in union initializer");
    if (t->sizeInBytes() > kMaxImageBytes) return std::string(kTooLarge);
    int32_t written = 0;
    if (!t->members.empty()) {
      const Ctype& first = t->members.front().memberType;
      if (record.elements.empty()) record.elements.push_back(Initializer::defaultImage(first));
      if (Message m = fit(record.elements.front(), first)) return m;
      written = first ? first->sizeInBytes() : 0;
    }
    for (; written < t->sizeInBytes(); ++written) record.elements.push_back(Initializer::makeNumber(0, 1));
    return std::nullopt;
  }

  const SymbolTable& table_;
};

}  // namespace

// Every failure inside braces has been reported and has skipped the rest of its line:
// the declaration it belongs to resumes on the next line.
bool Parser::parseInitializer(Initializer& record) {
  Scanner& s = scanner();
  s.skipBlanks();
  if (s.peek() == '"') {
    // The literal's entity is made, or shared with an equal literal, as in expressions.
    ExprPtr leaf = parsePrimary();
    if (!leaf || !leaf->leafEntity()) return false;
    const Centity literal = leaf->leafEntity();
    const std::string symbol = "C18_" + literal->name;
    record = Initializer::makeAddress(symbol, {symbol}, 2);
    record.type = literal->type;
    return true;
  }

  if (s.peek() == '{') {
    auto giveUp = [&](const char* message) {
      if (message) reportError(message);
      s.skipPast('\n');
      record.clear();
      return false;
    };
    if (!enterNesting()) return giveUp(nullptr);
    s.get();
    record.clear();
    record.makeCompound();
    bool elementFailed = false;
    for (;;) {
      s.skipBlanks();
      const bool braced = s.peek() == '{';
      const int errors = errorCount();
      Initializer element;
      if (!parseInitializer(element)) {
        // Nothing here ends the list (a "," may stand before the "}"); an element that
        // went wrong has said why, and a braced one has skipped the line already.
        if (errorCount() != errors) {
          elementFailed = true;
          if (braced) {
            leaveNesting();
            record.clear();
            return false;
          }
        }
        break;
      }
      record.append(element);
      if (!s.matchToken(",")) break;
    }
    leaveNesting();
    if (elementFailed) return giveUp(nullptr);
    if (!s.matchToken("}")) return giveUp("Missing } in initializer.");
    if (record.elements.empty()) return giveUp("ISO C forbids empty initializer braces.");
    return true;
  }

  // One item: a "," ends it.
  commaDepths.push_back(0);
  ExprPtr value = parseAssignment();
  commaDepths.pop_back();
  if (!value) return false;
  if (Message m = evaluateInitializer(std::move(value), record)) {
    reportError(*m);
    return false;
  }
  return true;
}

bool Parser::parseOptionalInitializer(Initializer& record) {
  if (!scanner().matchToken("=")) return false;
  return parseInitializer(record);
}

Message Parser::evaluateInitializer(ExprPtr expression, Initializer& record) {
  if (!expression) return std::string(kNotConstant);
  if (Message m = computeTypes(*expression)) return m;
  record.clear();
  while (simplifyTree(*expression) != 0) {
  }
  const Expr& e = *expression;
  int32_t value = 0;
  std::string text;
  std::vector<std::string> symbols;
  if (e.integerConstant(value)) {
    record = Initializer::makeNumber(heldValue(value, e.valueType), 4);
  } else if (e.constantValue(value)) {
    record = Initializer::makeNumber(heldValue(value, e.valueType), e.byteSize());
  } else if (addressConstantText(e, text, symbols)) {
    record = Initializer::makeAddress(text, symbols, 2);
  } else if (literalSeenThroughCasts(e, text)) {
    const std::string symbol = "C18_" + text;
    record = Initializer::makeAddress(symbol, {symbol}, 2);
  } else {
    return std::string(beingInitialized.automatic ? kNotConstantAutomatic : kNotConstant);
  }
  record.type = e.valueType;
  return std::nullopt;
}

void Parser::initializeFromExpression(const Centity& variable, ExprPtr expression) {
  Initializer& record = variable->initializer;
  if (Message m = evaluateInitializer(std::move(expression), record)) {
    reportError(*m);
    return;
  }
  if (Message m = fitInitializer(record, variable->type)) reportError(*m);
}

Message Parser::fitInitializer(Initializer& record, const Ctype& t) { return Fitting(symbols()).fit(record, t); }

}  // namespace vorn

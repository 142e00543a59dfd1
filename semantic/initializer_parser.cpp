// The initializers of static data: parsed from braces (whose elements may stand after a
// designation), string literals and constant expressions into records, then fitted to
// the declared type (semantic/initializer_fitting.cpp), which checks them, fills in
// what the source left out and sizes each scalar, so that the record's image is the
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
#include "semantic/initializer_fitting.h"
#include "semantic/symbol_table.h"

namespace vorn {

namespace {

constexpr char kNotConstant[] = "Initializers for global or static entities must be constant expressions GRR";
constexpr char kNotConstantAutomatic[] =
    "The initializer of a local array, structure or union must be made of constant expressions.";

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
      std::vector<Designator> designation;
      if (!parseDesignation(designation)) {
        elementFailed = true;
        break;
      }
      s.skipBlanks();
      const bool braced = s.peek() == '{';
      const int errors = errorCount();
      Initializer element;
      if (!parseInitializer(element)) {
        // Nothing here ends the list (a "," may stand before the "}"); an element that
        // went wrong has said why, and a braced one has skipped the line already.
        if (errorCount() == errors && !designation.empty())
          reportError("Expected an initializer after '" + designation.back().text() + " ='.");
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
      element.designators = std::move(designation);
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

// "[3]", ".baud" and chains of them ("[0].mode", ".b.y"), then "=".
bool Parser::parseDesignation(std::vector<Designator>& steps) {
  Scanner& s = scanner();
  for (;;) {
    s.skipBlanks();
    Designator step;
    if (s.matchText("[")) {
      if (!parseConstantInteger(step.value)) return false;  // reported
      if (!s.matchToken("]")) {
        reportError("Missing ']' in designator.");
        return false;
      }
    } else if (s.matchText(".")) {
      step.kind = Designator::member;
      s.skipBlanks();
      if (!s.readIdentifier(step.name)) {
        reportError("Expected a member name after '.' in designator.");
        return false;
      }
    } else {
      break;
    }
    steps.push_back(std::move(step));
  }
  if (steps.empty() || s.matchToken("=")) return true;
  reportError("Missing '=' after designator '" + steps.back().text() + "'.");
  return false;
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

Message Parser::fitInitializer(Initializer& record, const Ctype& t) { return fitToType(symbols(), record, t); }

}  // namespace vorn

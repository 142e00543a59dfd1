// Compound literals: "(struct pt){ 3, 4 }", "(char []){ 5, 6, 7 }", an unnamed object of
// the type in parentheses, initialized as a declared object of that type would be.
//
// Outside functions, and in the initializer of static data, the object is static data
// of its own, set once before main. In a function it is automatic: a hidden local in
// the frame of the block it stands in, set from a constant image each time the
// execution evaluates the literal, as an initialized local array or structure is. The
// literal is then the expression *(object = image, &object), an array's the member
// that holds it; so it is an lvalue, whose address may be taken and kept while the
// block lasts.
#include <string>
#include <utility>

#include "driver/compiler_driver.h"
#include "frontend/parser.h"
#include "semantic/symbol_table.h"

namespace vorn {

ExprPtr Parser::parseCompoundLiteral(Ctype t) {
  if (!t || !(t->isArray() || t->isStruct() || t->isUnion())) {
    reportError("A compound literal must be an array, a structure or a union.");
    return nullptr;
  }
  if (isIncompleteAggregate(t)) {
    reportError("Storage size of compound literal isn't known.");
    return nullptr;
  }
  // An array without dimension takes the one its initializer gives: a type of its own,
  // since a typedef'd one is shared.
  if (t->dimension == 0 && t->isArray()) t = t->clone();
  const bool isStatic = functionContext.function.isNull() || beingInitialized.entity;
  Initializer value;
  {
    const BeingInitialized saved = beingInitialized;
    if (!isStatic) beingInitialized.automatic = true;
    const bool parsed = parseInitializer(value);
    beingInitialized = saved;
    if (!parsed) return nullptr;  // reported
  }
  if (Message m = fitInitializer(value, t)) {
    reportError(*m);
    return nullptr;
  }
  const std::string number = driver().newLiteralName();
  const std::string owner = functionContext.function.isNull() ? "" : functionContext.functionName() + "#";
  if (isStatic) {
    Centity object = Centity::make(owner + "compound" + number, entityGlobal, -1, t);
    object->storage = storageStatic;
    object->initializer = std::move(value);
    if (Message m = symbols().insert(object, true)) {
      reportError(*m);
      return nullptr;
    }
    return Expr::makeLeaf(object);
  }

  const Centity image = frameImage(owner + "compound" + number, t, std::move(value));
  if (!image) return nullptr;
  Centity object = Centity::make("compound" + number, entityAuto, -1, image->type);
  if (Message m = symbols().insert(object, false)) {
    reportError(*m);
    return nullptr;
  }
  functionContext.noteStackEntity(object);
  ExprPtr copy = Expr::makeBinary(opAssign, Expr::makeLeaf(object), Expr::makeLeaf(image));
  ExprPtr address = Expr::makeUnary(opAddressOf, Expr::makeLeaf(object));
  ExprPtr literal = Expr::makeUnary(opDereference, Expr::makeBinary(opComma, std::move(copy), std::move(address)));
  if (t->isArray()) literal = Expr::makeMember(opDot, std::move(literal), "elements");
  return literal;
}

}  // namespace vorn

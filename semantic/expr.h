// The expression tree: every C expression from the moment the parser has read it until
// it is lowered to abstract code. A node holds an operator kind, its operands (owned:
// each operand belongs to exactly one parent, and a second use of a subtree is a clone),
// the type of its value (set by the checks; a CAST's from the start) and, for a leaf,
// the entity it names. Checks and rewrites change trees in place.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "semantic/entity.h"
#include "semantic/type.h"

namespace vorn {

// The operator kinds, in the order of their values: the classification ranges below
// and the checks' tables rely on it. The printed names are in expr.cpp.
enum ExprOp : int32_t {
  opTerminal,     // a named or constant entity
  opCall,         // FUNC: operand 0 the callee, then the arguments in source order
  opSubscript,    // SUBSCR: never built (a[i] is U* over +)
  opArrow,        // ->
  opDot,          // .
  opNot,          // !
  opBitNot,       // ~
  opPreIncrement,
  opPreDecrement,
  opPostIncrement,
  opPostDecrement,
  opUnaryPlus,
  opNegate,       // U-
  opDereference,  // U*
  opAddressOf,    // U&
  opCast,         // the target type is the node's own valueType
  opSizeof,
  opMultiply,
  opDivide,
  opModulo,
  opAdd,
  opSubtract,
  opShiftLeft,
  opShiftRight,
  opLess,
  opLessEqual,
  opGreater,
  opGreaterEqual,
  opEqual,
  opNotEqual,
  opBitAnd,
  opBitXor,
  opBitOr,
  opLogicalAnd,
  opLogicalOr,
  opConditional,  // ?: condition, then-value, else-value
  opAssign,       // operand 0 is the target
  opAddAssign,
  opSubtractAssign,
  opMultiplyAssign,
  opDivideAssign,
  opModuloAssign,
  opAndAssign,
  opXorAssign,
  opOrAssign,
  opShiftLeftAssign,
  opShiftRightAssign,
  opComma,        // yields the right operand
  opTargetDereference,  // ZU*: the object U* designates, as an assignment target
  opKeep,         // the value stays for the enclosing statement (return, switch)
  opTest,         // the operand decides a jump
  opTargetArrow,  // Z->: the member -> designates, as a target or an address
  opBitField,     // the bits bitOffset.. (bitWidth of them) of the unit operand 0 designates
  kExprOpCount
};

class Expr;
using ExprPtr = std::unique_ptr<Expr>;

class Expr {
 public:
  Expr() = default;
  ~Expr() = default;  // destroys the operands, recursively
  Expr(const Expr&) = delete;
  Expr& operator=(const Expr&) = delete;

  static ExprPtr makeLeaf(const Centity& e);
  static ExprPtr makeUnary(int32_t op, ExprPtr operand);
  static ExprPtr makeMember(int32_t op, ExprPtr operand, const std::string& member);
  static ExprPtr makeBinary(int32_t op, ExprPtr left, ExprPtr right);
  static ExprPtr makeCall(ExprPtr callee, std::vector<ExprPtr> arguments);

  void appendOperand(ExprPtr operand) { operands.push_back(std::move(operand)); }
  // Makes the node a TERMINAL naming e; valueType is left as it is.
  void setTerminal(const Centity& e);
  // Forgets the operands (they must be owned elsewhere by now) and the entity.
  void dropOperands();
  ExprPtr clone() const;
  // Becomes a copy of other's fields and takes over its operands; other is left with
  // none. The node must not own other (see replaceByOperand).
  void assignFrom(Expr& other);
  // Becomes its operand k: the usual way a rewrite replaces a node by a part of it.
  void replaceByOperand(size_t k);
  // The expression in the slot becomes the operand of a new CAST to t.
  static void wrapInCast(ExprPtr& slot, const Ctype& t);
  // The usual arithmetic conversion by rank: the operand of lower rank is wrapped in a
  // CAST to the other's type. 0 when the ranks are equal, 1 when the first operand was
  // wrapped, 2 when the second was.
  static int balanceOperands(ExprPtr& first, ExprPtr& second);

  bool isTerminal() const { return op == opTerminal; }
  bool isCall() const { return op == opCall; }
  bool isUnary() const;
  bool isBinary() const;
  bool hasSideEffect() const;
  int sideEffectCount() const;
  Centity leafEntity() const;
  bool constantValue(int32_t& value) const;   // a TERMINAL naming a constant
  bool integerConstant(int32_t& value) const; // ... whose valueType is an integer type
  bool isFunctionName() const;
  bool literalText(std::string& name) const;  // a TERMINAL naming a string literal
  bool isLvalue() const;
  int32_t byteSize() const;                   // of valueType; 0 without one
  bool isSignedValue() const;
  std::string opName() const { return opName(op); }
  static std::string opName(int32_t op);      // "Unknown op." outside the kinds
  // "[= x [+ a 1]]"; with types, each node's type follows its operator in "<...>".
  std::string dumpTree(bool withTypes) const;

  Centity terminal;
  Ctype valueType;
  std::vector<ExprPtr> operands;
  int32_t op = opTerminal;
  std::string member;  // of ->, . and Z->; a bit-field's name
  int32_t bitOffset = 0;  // of a bit-field: its lowest bit in the unit
  int32_t bitWidth = 0;   // of a bit-field: its number of bits
  // A CAST the checks made as C's integer promotion of its operand to int (C's integer
  // model only): a later pass may compute the operation in the operand's width where
  // only that many low bits of its result are used.
  bool isPromotion = false;
};

}  // namespace vorn

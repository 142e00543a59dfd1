// Parses one translation unit; carries the error counter and the reporting of errors
// and warnings about the program being compiled.
//
// The parser works on characters through the scanner: it asks whether a text comes
// next, and backs up within the line when it does not. Declarations enter the symbol
// table as soon as they are read.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "codegen/function_context.h"
#include "semantic/entity.h"
#include "semantic/expr.h"
#include "semantic/interrupt_vectors.h"
#include "semantic/type.h"
#include "statements/instruction.h"

namespace vorn {

class Scanner;
class SourceReader;
class SymbolTable;

// Where a declaration stands: its value is also the entity kind of the names it declares.
enum DeclKind : int { declFile = 1, declBlock = 2 };

class Parser {
 public:
  // Reads the whole translation unit from the scanner; returns the number of errors.
  // Each failed file-level declaration is reported as a parse error and the rest of
  // its line is skipped.
  int parseTranslationUnit(Scanner& scanner);
  // Makes the parser read from this scanner and declare into this table without
  // starting a translation unit (tests of single pieces).
  void attach(Scanner& scanner, SymbolTable& symbols) {
    scanner_ = &scanner;
    symbols_ = &symbols;
  }

  // Diagnostics: one line "file:line: error: message" (or ": warning: ") on standard
  // error, at the reader's current place. Only errors are counted.
  void reportError(const std::string& message);
  void reportWarning(const std::string& message);
  // A message that begins with a tab is a warning, any other an error.
  void report(const std::string& message);
  int errorCount() const { return errorCount_; }

  // Literals (frontend/literals.cpp). A string literal: false when no double quote comes
  // next (after blanks; nothing else consumed) or when it is broken ("Multi-line
  // litteral.", "Unterminated litteral.", reported). Adjacent literals are joined.
  bool readStringLiteral(std::string& text);
  // A character constant, standing on its single quote: its value; a missing closing
  // quote or more than one character is reported.
  int32_t readCharConstant();
  // Right after an integer: its suffix (LLU/ULL, LU/UL, LL, L, U, any case), consumed,
  // and the type it gives: in the dialect, int without one; in C's model, the first of
  // C's types for the suffix that holds the value, decimal or not (reported when none).
  Ctype readIntegerSuffix(int32_t value, bool decimal);

  // Expressions (frontend/expression_parser.cpp), one operation per precedence level,
  // loosest first; each gives the tree of its level, or null when none stands here.
  ExprPtr parseExpression();
  ExprPtr parseAssignment();
  ExprPtr parseConditional();
  ExprPtr parseLogicalOr();
  ExprPtr parseLogicalAnd();
  ExprPtr parseBitOr();
  ExprPtr parseBitXor();
  ExprPtr parseBitAnd();
  ExprPtr parseEquality();
  ExprPtr parseRelational();
  ExprPtr parseShift();
  ExprPtr parseAdditive();
  ExprPtr parseMultiplicative();
  ExprPtr parseUnary();
  ExprPtr parsePostfix();
  // The postfix operators after an expression already read (null: none was).
  ExprPtr parsePostfixOperators(ExprPtr e);
  bool compoundLiteralFollows();
  ExprPtr parsePrimary();
  bool parseCallArguments(std::vector<ExprPtr>& arguments);
  // Whether "," is an operator: with one counter (statement level) always, otherwise
  // while the top counter is not 0 (inside parentheses of the current item). Contexts
  // whose commas separate items push a fresh 0 around each item.
  std::vector<int32_t> commaDepths{0};

  // Statements and function definitions (frontend/statement_parser.cpp).
  bool parseBlock(bool newScope);
  bool parseStatementOrBlock();
  bool parseStatement();
  bool parseSwitchBody();
  // A delay built-in after its name (frontend/delay_arguments.cpp): its arguments up to
  // and including ")", or null when they are broken (reported).
  std::unique_ptr<DelayInstr> parseDelayArguments(const DelayBuiltin& builtin);
  // An identifier followed at once by ":"; the position is restored when not.
  bool isLabel(std::string& name);
  // Whether a label comes next (even one named like a typedef); nothing is consumed.
  bool labelFollows();
  // Makes the list the driver's current code list; returns the one it replaces.
  CodeListPtr swapCodeList(CodeListPtr list);
  // The body of a function definition, standing on its "{": compiled, optimised and
  // translated into the function's module.
  void parseFunctionBody(const Centity& function);
  int32_t breakDepth = 0;     // loops and switches around the statement being parsed
  int32_t continueDepth = 0;  // loops around it
  int32_t inSwitchBody = 0;   // switch bodies around it: case and default labels stand in them

  // Initializers of static data (semantic/initializer_parser.cpp).
  bool parseInitializer(Initializer& record);
  // The designators before an element of a braced list and their "=", if any stand
  // there; false, reported, when they are broken.
  bool parseDesignation(std::vector<Designator>& steps);
  // After blanks, "=" and an initializer; false when no "=" follows.
  bool parseOptionalInitializer(Initializer& record);
  Message evaluateInitializer(ExprPtr expression, Initializer& record);
  // The value of a scalar file-level or static variable declared with "=".
  void initializeFromExpression(const Centity& variable, ExprPtr expression);
  Message fitInitializer(Initializer& record, const Ctype& t);

  // Automatic objects set from constant images (semantic/frame_images.cpp). The type an
  // object of type t is copied as: t, or for an array a structure whose one member,
  // "elements", is the array.
  static Ctype copiedType(const Ctype& t);
  // The hidden static data `name` that holds `value` (fitted to t) as copiedType(t) has
  // it; null, reported, when it cannot be declared.
  Centity frameImage(const std::string& name, const Ctype& t, Initializer value);
  // A compound literal after its "(type name)", standing on its "{"
  // (semantic/compound_literals.cpp): the object, or null when it failed (reported).
  ExprPtr parseCompoundLiteral(Ctype t);

  // Declarations (semantic/declaration_parser.cpp, semantic/aggregate_declarations.cpp).
  bool parseDeclaration(int declKind);
  bool parseTypeSpecifier(Ctype& result);
  struct Declarator {
    Ctype declaredType;
    std::string name;
    int32_t address = -1;  // "@" address, or -1
  };
  bool parseDeclarator(const Ctype& base, Declarator& result);
  Ctype parseParameterList();
  bool parseAbstractDeclarator(const Ctype& base, Declarator& result);
  bool parseTypeName(Ctype& result);
  bool parseCastType(Ctype& result);
  bool parseConstantInteger(int32_t& value);
  // A constant expression as the value of an enumerator or a case label: a number
  // (width 4) or an address in the record; false when no expression stands here.
  bool parseInitializerValue(Initializer& record);
  bool expectSemicolon();
  bool parseStructOrUnion(uint32_t kind, Ctype& result);
  bool parseEnum(Ctype& result);

  // The labels, label stacks and frame of the function being compiled.
  FunctionContext functionContext;

  // The static object whose initializer is being read, under the name the source gives
  // it: that name stands for it in its own initializer (struct ring r = { &r, 1 };),
  // though it enters the symbol table only once the initializer has been fitted.
  struct BeingInitialized {
    std::string name;
    Centity entity;  // null outside an initializer of static data
    bool automatic = false;  // the initializer of an automatic array, structure or union
  } beingInitialized;

  // Declarators and structure bodies nest, and so do the types they build: past this
  // many levels a declaration is refused, so that no input can exhaust the stack of the
  // compiler (nor of the code that walks the types afterwards).
  static constexpr int kMaxNesting = 200;
  // One more level of nesting; false, with the error reported, past kMaxNesting.
  bool enterNesting() { return enterLevel(nesting_, "Declaration nested too deeply."); }
  void leaveNesting() { --nesting_; }
  // The same bound for expressions, which nest through parentheses, brackets, calls,
  // conditionals, assignments and prefix operators: "Expression nested too deeply."
  bool enterExpression() { return enterLevel(expressionNesting_, "Expression nested too deeply."); }
  void leaveExpression() { --expressionNesting_; }
  // The same bound for statements, which nest through blocks and the bodies of loops,
  // ifs and switches: "Statement nested too deeply."
  bool enterStatement() { return enterLevel(statementNesting_, "Statement nested too deeply."); }
  void leaveStatement() { --statementNesting_; }

 private:
  // One more level on the counter; false, with the message reported, past kMaxNesting.
  bool enterLevel(int& depth, const char* message);
  void printDiagnostic(const char* kind, const std::string& message) const;
  const SourceReader& reader() const;
  Scanner& scanner() { return *scanner_; }
  SymbolTable& symbols() { return *symbols_; }
  bool parseDirectDeclarator(Declarator& result, bool abstract);
  // After "{": the members, up to and including "}".
  bool parseStructBody(uint32_t kind, const std::string& keyword, const std::string& tag, Ctype& result);
  // After a member's declarator and ":": its width, and the bit-field added.
  bool parseBitField(type& structure, const Declarator& d);
  // A declarator with an interrupt spelling (semantic/declaration_parser.cpp): its
  // function made an interrupt function and the handler of the vector spelled, if any.
  void makeHandler(const Centity& e, int32_t vector, bool conflicting, bool isFunction);
  // A function definition: the handler of the vector of its spelling, of its earlier
  // declaration's or of its name, unless another function handles that vector already.
  void claimVector(const Centity& function);

  int errorCount_ = 0;
  // The functions defined so far as handlers of each interrupt vector.
  InterruptHandlers interruptHandlers_;
  Scanner* scanner_ = nullptr;
  SymbolTable* symbols_ = nullptr;
  int nesting_ = 0;
  int expressionNesting_ = 0;
  int statementNesting_ = 0;
};

}  // namespace vorn

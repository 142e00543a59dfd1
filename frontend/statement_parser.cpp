// The statements of a function body and the definition of a function. The compiler
// works one statement at a time: as soon as a statement is read, its object is built,
// checked and generated into the current code list, then destroyed. Bodies of loops, ifs
// and switches are collected in code lists of their own while they are read. At the
// function's closing brace its whole list is translated into the function's module.
//
// Recovery is by lines: a statement that fails ends the statement list of its block, the
// block reports its missing "}" and skips the rest of the line, and the function is
// completed with the code collected so far.
#include <iostream>

#include "amc/local_pool.h"
#include "amc/optimizer.h"
#include "driver/compiler_driver.h"
#include "driver/helpers.h"
#include "frontend/parser.h"
#include "frontend/scanner.h"
#include "semantic/internal_check.h"
#include "semantic/symbol_table.h"

namespace vorn {

namespace {

CodeListPtr newCodeList(SymbolTable& symbols) { return std::make_unique<CodeList>(symbols); }

// Adds one to a counter for as long as it lives.
class Deeper {
 public:
  explicit Deeper(int32_t& counter) : counter_(counter) { ++counter_; }
  ~Deeper() { --counter_; }
  Deeper(const Deeper&) = delete;
  Deeper& operator=(const Deeper&) = delete;

 private:
  int32_t& counter_;
};

// A scope of the symbol table open for as long as it lives.
class ScopeOf {
 public:
  explicit ScopeOf(SymbolTable& table) : table_(table) { table_.enterScope(); }
  ~ScopeOf() { table_.leaveScope(); }
  ScopeOf(const ScopeOf&) = delete;
  ScopeOf& operator=(const ScopeOf&) = delete;

 private:
  SymbolTable& table_;
};

}  // namespace

CodeListPtr Parser::swapCodeList(CodeListPtr list) {
  std::swap(driver().codeList, list);
  return list;
}

// Checks the statement and generates it, or reports its message and leaves the message
// among the comments of the function's code.
static void finishStatement(Parser& parser, Instruction& statement) {
  if (Message m = statement.check()) {
    parser.report(*m);
    driver().codeList->appendComment(*m);
    return;
  }
  statement.generate();
}

bool Parser::isLabel(std::string& name) {
  Scanner& s = scanner();
  s.skipBlanks();
  const int start = s.mark();
  if (s.readIdentifier(name) && s.peek() == ':') {
    s.get();
    return true;
  }
  s.rewind(start);
  return false;
}

bool Parser::labelFollows() {
  Scanner& s = scanner();
  s.skipBlanks();
  const int start = s.mark();
  std::string name;
  const bool label = s.readIdentifier(name) && s.peek() == ':';
  s.rewind(start);
  return label;
}

// A body that is one statement. The labels before it are part of it, as in C: the body
// of "if (c) case 2: r = 1;" is the case label and the assignment after it.
bool Parser::parseStatementOrBlock() {
  for (;;) {
    Scanner& s = scanner();
    if (!s.lookKeyword("case") && !s.lookKeyword("default") && !labelFollows()) break;
    if (!parseStatement()) return false;
  }
  return parseBlock(true) || parseStatement();
}

bool Parser::parseBlock(bool newScope) {
  Scanner& s = scanner();
  s.skipBlanks();
  if (s.peek() != '{') return false;
  // A block too deep to compile is passed over whole, so that one message stands for it
  // and the statements after it are read as usual.
  if (!enterStatement()) {
    s.skipBraces();
    return true;
  }
  s.matchToken("{");
  if (newScope) symbols().enterScope();
  // Declarations and statements in any order. A failed declaration leaves the rest of
  // the text to the statements, and a failed statement ends the block.
  for (;;) {
    if (!labelFollows() && parseDeclaration(declBlock)) continue;
    if (!parseBlock(true) && !parseStatement()) break;
  }
  if (newScope) symbols().leaveScope();
  leaveStatement();
  // The brace is matched without the blanks after it, so that what the end of a function
  // reports (its labels) names the line of its closing brace.
  s.skipBlanks();
  if (s.matchText("}")) return true;
  reportError("Missing } ");
  s.skipPast('\n');
  return false;
}

// The body of a switch is any statement, most often a block; its case and default
// labels may stand in statements nested in it (Duff's device), down to a switch nested
// in it, which takes the labels of its own body.
bool Parser::parseSwitchBody() {
  Deeper inSwitch(inSwitchBody);
  const bool parsed = parseStatementOrBlock();
  // The lines up to the next statement are the body's: their comments stand before the
  // end of the switch.
  scanner().skipBlanks();
  return parsed;
}

bool Parser::parseStatement() {
  Scanner& s = scanner();
  s.skipBlanks();
  const int errorsBefore = errorCount();
  // An optional expression: absent, or read; a failed one fails the statement.
  auto optionalExpression = [&](ExprPtr& tree) {
    tree = parseExpression();
    return tree != nullptr || errorCount() == errorsBefore;
  };
  // A parenthesised expression after a keyword.
  auto parenthesised = [&]() -> ExprPtr {
    if (!s.matchToken("(")) return nullptr;
    ExprPtr tree = parseExpression();
    if (!tree || !s.matchToken(")")) return nullptr;
    return tree;
  };
  // A body read into a list of its own.
  auto body = [&](bool (Parser::*parse)()) -> CodeListPtr {
    if (!enterStatement()) return nullptr;
    CodeListPtr outer = swapCodeList(newCodeList(symbols()));
    const bool parsed = (this->*parse)();
    CodeListPtr inner = swapCodeList(std::move(outer));
    leaveStatement();
    return parsed ? std::move(inner) : nullptr;
  };
  auto finishWithSemicolon = [&](Instruction&& statement) {
    finishStatement(*this, statement);
    return expectSemicolon();
  };

  if (s.peek() == ';') return expectSemicolon();

  if (s.matchKeyword("return")) {
    ExprPtr result;
    if (!optionalExpression(result)) return false;
    return finishWithSemicolon(ReturnInstr(std::move(result), functionContext));
  }
  if (s.matchKeyword("__asm__")) {
    std::string code;
    if (!s.matchToken("(") || !readStringLiteral(code) || !s.matchToken(")")) return false;
    return finishWithSemicolon(AsmInstr(code));
  }
  for (const DelayBuiltin& builtin : kDelayBuiltins) {
    if (!s.matchKeyword(builtin.keyword)) continue;
    std::unique_ptr<DelayInstr> statement = parseDelayArguments(builtin);
    return statement && finishWithSemicolon(std::move(*statement));
  }
  if (s.matchKeyword("goto")) {
    std::string label;
    s.skipBlanks();
    if (!s.readIdentifier(label)) return false;
    return finishWithSemicolon(GotoInstr(label, 1, functionContext));
  }
  if (s.matchKeyword("switch")) {
    ExprPtr selector = parenthesised();
    if (!selector) return false;
    // The body's case values are cut to the selector's width as they are read.
    functionContext.caseValueStack.push_back(CaseList{SwitchInstr::selectorWidth(*selector), {}});
    CodeListPtr code;
    {
      Deeper loops(breakDepth);
      code = body(&Parser::parseSwitchBody);
    }
    // The case values of this body were pushed before it began: a switch that is never
    // generated still takes them off.
    if (!code) {
      if (!functionContext.caseValueStack.empty()) functionContext.caseValueStack.pop_back();
      return false;
    }
    SwitchInstr statement(std::move(selector), std::move(code), functionContext);
    if (Message m = statement.check()) {
      report(*m);
      driver().codeList->appendComment(*m);
      if (!functionContext.caseValueStack.empty()) functionContext.caseValueStack.pop_back();
    } else {
      statement.generate();
    }
    return true;
  }
  if (s.matchKeyword("case")) {
    Initializer value;
    if (!parseInitializerValue(value)) return false;
    if (value.form != formNumber || !s.matchText(":")) return false;
    CaseInstr statement(inSwitchBody, value.number, functionContext);
    finishStatement(*this, statement);
    return true;
  }
  if (s.matchKeyword("default")) {
    if (!s.matchToken(":")) return false;
    CaseInstr statement(inSwitchBody, kDefaultCase, functionContext);
    finishStatement(*this, statement);
    return true;
  }
  if (s.matchKeyword("break")) return finishWithSemicolon(BreakInstr(breakDepth));
  if (s.matchKeyword("continue")) return finishWithSemicolon(ContinueInstr(continueDepth));
  if (s.matchKeyword("while")) {
    ExprPtr condition = parenthesised();
    if (!condition) return false;
    CodeListPtr code;
    {
      Deeper loops(breakDepth), continues(continueDepth);
      code = body(&Parser::parseStatementOrBlock);
    }
    if (!code) return false;
    WhileInstr statement(std::move(condition), std::move(code));
    finishStatement(*this, statement);
    return true;
  }
  if (s.matchKeyword("do")) {
    CodeListPtr code;
    {
      Deeper loops(breakDepth), continues(continueDepth);
      code = body(&Parser::parseStatementOrBlock);
    }
    if (!code || !s.matchKeyword("while")) return false;
    ExprPtr condition = parenthesised();
    if (!condition) return false;
    if (!s.matchToken(";")) {
      expectSemicolon();  // reports the missing semicolon
      return false;
    }
    DoWhileInstr statement(std::move(condition), std::move(code));
    finishStatement(*this, statement);
    return true;
  }
  if (s.matchKeyword("for")) {
    if (!s.matchToken("(")) return false;
    // The names a first clause declares are the loop's: a scope of their own around the
    // condition, the step and the body. Their initial values are set before the loop
    // starts, where an init expression would be computed.
    ScopeOf loop(symbols());
    ExprPtr init, condition, step;
    if (s.lookKeyword("static") || s.lookKeyword("extern") || s.lookKeyword("typedef")) {
      reportError("Only automatic variables may be declared in the first clause of 'for'.");
      return false;
    }
    if (!parseDeclaration(declBlock)) {
      if (errorCount() != errorsBefore || !optionalExpression(init) || !s.matchToken(";")) return false;
    }
    if (!optionalExpression(condition) || !s.matchToken(";") || !optionalExpression(step) || !s.matchToken(")"))
      return false;
    CodeListPtr code;
    {
      Deeper loops(breakDepth), continues(continueDepth);
      code = body(&Parser::parseStatementOrBlock);
    }
    if (!code) return false;
    ForInstr statement(std::move(init), std::move(condition), std::move(step), std::move(code));
    finishStatement(*this, statement);
    return true;
  }
  if (s.matchKeyword("if")) {
    ExprPtr condition = parenthesised();
    if (!condition) return false;
    CodeListPtr thenCode = body(&Parser::parseStatementOrBlock);
    if (!thenCode) return false;
    CodeListPtr elseCode;
    if (s.matchKeyword("else")) {
      elseCode = body(&Parser::parseStatementOrBlock);
      if (!elseCode) return false;
    }
    IfInstr statement(std::move(condition), std::move(thenCode), std::move(elseCode));
    finishStatement(*this, statement);
    return true;
  }
  std::string label;
  if (isLabel(label)) {
    GotoInstr statement(label, 0, functionContext);
    finishStatement(*this, statement);
    return true;
  }
  ExprPtr expression = parseExpression();
  if (!expression) return false;
  return finishWithSemicolon(ExprInstr(std::move(expression)));
}

void Parser::parseFunctionBody(const Centity& function) {
  SymbolTable& table = symbols();
  table.enterScope();
  functionContext.reset();
  breakDepth = continueDepth = inSwitchBody = 0;
  const NumberRead firstSfr = readNumber(driver().pragmaValue("firstsfr"));
  if (firstSfr.ok && driver().codeGen) driver().codeGen->firstSfr = static_cast<int>(firstSfr.value);
  functionContext.function = function;
  driver().setCurrentFunctionName(function->name);

  // The last parameter first: it gets offset 0.
  std::vector<Centity>& parameters = function->type->parameters;
  for (auto p = parameters.rbegin(); p != parameters.rend(); ++p)
    if (Message m = table.insert(*p, false)) reportError(*m);
  functionContext.paramSize = functionContext.frameSize = table.currentOffset();
  functionContext.exitLabel = driver().newLocalLabel();

  driver().codeList->clear();  // the comment lines of the function's head
  driver().codeList->append(AbstractInstr::makeFull(op::EnterFunction, function, 0, 0, ""));
  parseBlock(false);
  // The entry learns the locals' size once the body has declared them all. The body's
  // statements swap code lists in and out but always leave this one current, with its
  // entry first.
  const int32_t locals = functionContext.frameSize - functionContext.paramSize;
  AbstractInstr& entry = driver().codeList->front();
  if (!entry.is(op::EnterFunction)) internalAssertFailed("statement_parser", "function entry first");
  entry.value = locals;
  driver().codeList->append(AbstractInstr::makeFull(op::ExitFunction, function, 0, locals, functionContext.exitLabel));

  if (Message m = functionContext.checkLabels()) report(*m);
  const int flags = driver().debugFlags;
  if (flags & DEBUG_CODE_BEFORE) driver().codeList->dump("non optimized", driver().output);
  optimize(*driver().codeList);
  placeLocalsInPool(*driver().codeList, functionContext);
  if (flags & DEBUG_CODE_AFTER) driver().codeList->dump("optimized", driver().output);
  if (flags & DEBUG_LOCALS) table.dump("locals ", std::cout);
  if (driver().codeGen) driver().codeGen->translate(*driver().codeList);

  scanner().pushBack(';');
  table.leaveScope();
  functionContext.function = Centity();
}

}  // namespace vorn

#include <gtest/gtest.h>

#include <sstream>
#include <iostream>

#include "amc/code_list.h"
#include "codegen/function_context.h"
#include "driver/compiler_driver.h"
#include "statements/instruction.h"

namespace vorn {
namespace {

constexpr char kDeclarations[] =
    "char c, d; int i, n; long x; char *cp; char a[4]; int *ip;\n"
    "void fv(void); int fi(void); long fl(void); char *fp(void);\n";

struct Statements {
  CompilerDriver owner;
  std::istringstream declarations{kDeclarations};
  Scanner declarationScanner;
  std::istringstream input;
  Scanner scanner;
  SymbolTable table;
  Parser parser;
  FunctionContext& context = driver().parser.functionContext;

  explicit Statements(const std::string& function = "fi") {
    declarationScanner.attach(declarations, owner);
    table.enterScope();
    parser.attach(declarationScanner, table);
    for (;;) {
      declarationScanner.skipBlanks();
      if (declarationScanner.peek() == SourceReader::EndOfInput) break;
      if (!parser.parseDeclaration(declFile)) ADD_FAILURE() << "the declarations";
    }
    driver().codeList = std::make_unique<CodeList>(table);
    driver().moduleBaseName = "my-prog";
    driver().setCurrentFunctionName(function);
    driver().labelCounter = 0;
    context.reset();
    context.function = table.lookup(function);
    context.exitLabel = driver().newLocalLabel();
  }
  ~Statements() {
    driver().codeList.reset();
    context.reset();
  }
  ExprPtr expr(const std::string& text) {
    input.str(text);
    input.clear();
    scanner.attach(input, owner);
    parser.attach(scanner, table);
    return parser.parseExpression();
  }
  std::string code() const {
    std::ostringstream out;
    for (const AbstractInstr& instr : *driver().codeList) {
      instr.dump(out);
      out << "\n";
    }
    return out.str();
  }
};

TEST(Scratch, Dumps) {
  Statements s;
  for (const char* text : {"c", "i < n", "i++", "i = 0"}) {
    ExprInstr e(s.expr(text));
    Message m = e.check();
    std::cout << text << ": " << m.value_or("-") << "\n";
    if (!m) e.generate();
  }
  IfInstr f(s.expr("c"), std::make_unique<CodeList>(s.table), nullptr);
  std::cout << f.check().value_or("-") << "\n";
  f.generate();
  SwitchInstr sw(s.expr("x"), std::make_unique<CodeList>(s.table), s.context);
  s.context.caseValueStack.push_back({});
  std::cout << sw.check().value_or("-") << "\n";
  sw.generate();
  GotoInstr g("lab", 1, s.context);
  g.check(); g.generate();
  std::cout << s.code();
  Statements t("fl");
  ReturnInstr r(t.expr("i"), t.context);
  std::cout << r.check().value_or("-") << r.result->dumpTree(true) << "\n";
  r.generate();
  std::cout << t.code();
}

}  // namespace
}  // namespace vorn

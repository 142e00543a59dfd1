// The statement classes: the messages of their checks, the labels they make and the code
// they generate around the code of their bodies, for statements built directly over
// expressions parsed from text and bodies that stand for themselves ("PutAsm body").
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "amc/code_list.h"
#include "codegen/function_context.h"
#include "driver/compiler_driver.h"
#include "statements/instruction.h"
#include "tests/support/declaring.h"

namespace vorn {
namespace {

constexpr char kDeclarations[] =
    "char c, d; unsigned char uc; int i, n; long x; long32 w; char *cp; char a[4];\n"
    "void fv(void); int fi(void); long fl(void); char *fp(void);\n"
    "void *vp; long *lp; void *fvp(void); int h(char k); int (*fh(void))(char k);\n"
    "struct s1 { char m; } *s1p; struct s2 { char m; } *s2p; struct s1 *fs1(void);\n";

// The declarations above, and the driver and function context as the parser leaves them
// when the body of `function` begins: a fresh code list, labels counted from 0 in the
// function's name, the first of them taken as the exit label.
struct Function {
  explicit Function(const std::string& function = "fi") {
    text.declareMore(kDeclarations);
    driver().codeList = std::make_unique<CodeList>(table);
    driver().moduleBaseName = "my-prog";
    driver().setCurrentFunctionName(function);
    driver().labelCounter = 0;
    context.reset();
    context.function = table.lookup(function);
    context.exitLabel = driver().newLocalLabel();
  }
  ~Function() {
    driver().codeList.reset();
    driver().moduleBaseName.clear();
    context.reset();
  }

  ExprPtr expr(const std::string& source) {
    ExprPtr tree = text.expression(source);
    EXPECT_TRUE(tree) << source;
    return tree;
  }
  // A body whose code is the one instruction "PutAsm <text>".
  CodeListPtr body(const std::string& text) {
    CodeListPtr list = std::make_unique<CodeList>(table);
    list->append(AbstractInstr::makeText(op::PutAsm, text));
    return list;
  }
  // The current list, one instruction dump a line.
  static std::string code() {
    std::ostringstream out;
    for (const AbstractInstr& instr : *driver().codeList) {
      instr.dump(out);
      out << "\n";
    }
    return out.str();
  }

  testing::Declaring text;
  SymbolTable& table = text.table;
  FunctionContext& context = driver().parser.functionContext;
};

using Make = std::function<InstructionPtr(Function&)>;

// The dumps as Function::code() writes them.
std::string lines(const std::vector<std::string>& texts) {
  std::string text;
  for (const std::string& t : texts) text += t + " \n";
  return text;
}

// Checks the statement, which must pass, and generates it; the generated code.
std::string generated(Instruction& statement) {
  const Message m = statement.check();
  EXPECT_FALSE(m) << *m;
  if (m) return "";
  statement.generate();
  return Function::code();
}

TEST(Statements, CheckMessages) {
  struct Row {
    const char* name;
    const char* function;
    Make make;
    const char* message;  // "" when the check passes
  };
  const Row rows[] = {
      {"break outside loops", "fi", [](Function&) { return std::make_unique<BreakInstr>(0); },
       "'break' statement not within loop or switch."},
      {"break in a switch", "fi", [](Function&) { return std::make_unique<BreakInstr>(1); }, ""},
      {"continue in a switch outside loops", "fi", [](Function&) { return std::make_unique<ContinueInstr>(0); },
       "'continue' statement not within loop."},
      {"case in a block of the switch body", "fi",
       [](Function& f) { return std::make_unique<CaseInstr>(0, 1, f.context); },
       "'case' statement not within switch."},
      {"empty __asm__", "fi", [](Function&) { return std::make_unique<AsmInstr>(""); },
       "No code found in \"__asm__\" directive."},
      {"lone comparison", "fi", [](Function& f) { return std::make_unique<ExprInstr>(f.expr("i < n")); },
       "\tStatement has no effect."},
      {"return a value from void", "fv",
       [](Function& f) { return std::make_unique<ReturnInstr>(f.expr("i"), f.context); },
       "\"return\" with a value, in a function returning void."},
      {"return nothing from void", "fv",
       [](Function& f) { return std::make_unique<ReturnInstr>(nullptr, f.context); }, ""},
      {"return nothing from int", "fi",
       [](Function& f) { return std::make_unique<ReturnInstr>(nullptr, f.context); },
       "\"return\" with no value, in a function returning non-void."},
      {"return a pointer from int", "fi",
       [](Function& f) { return std::make_unique<ReturnInstr>(f.expr("cp"), f.context); },
       "Incompatible types in \"return\""},
      {"return an integer from a pointer function", "fp",
       [](Function& f) { return std::make_unique<ReturnInstr>(f.expr("x"), f.context); },
       "Incompatible types in \"return\""},
      {"return the null constant from a pointer function", "fp",
       [](Function& f) { return std::make_unique<ReturnInstr>(f.expr("0"), f.context); }, ""},
      {"return a long pointer from a char pointer function", "fp",
       [](Function& f) { return std::make_unique<ReturnInstr>(f.expr("lp"), f.context); },
       "Incompatible types in \"return\""},
      {"return another structure's pointer", "fs1",
       [](Function& f) { return std::make_unique<ReturnInstr>(f.expr("s2p"), f.context); },
       "Incompatible types in \"return\""},
      {"return a function of another type", "fp",
       [](Function& f) { return std::make_unique<ReturnInstr>(f.expr("h"), f.context); },
       "Incompatible types in \"return\""},
      {"return 1 from a pointer function", "fp",
       [](Function& f) { return std::make_unique<ReturnInstr>(f.expr("1"), f.context); },
       "Incompatible types in \"return\""},
      {"return a badly typed value", "fi",
       [](Function& f) { return std::make_unique<ReturnInstr>(f.expr("i(1)"), f.context); },
       "Called object is not a function."},
      // Only an init or step without effect is forgiven; its other messages end the check.
      {"for with a wrong init", "fi",
       [](Function& f) { return std::make_unique<ForInstr>(f.expr("i = cp"), nullptr, nullptr, f.body("s")); },
       "Assignment makes integer from pointer without a cast."},
      {"for with a wrong step", "fi",
       [](Function& f) { return std::make_unique<ForInstr>(nullptr, nullptr, f.expr("i = cp"), f.body("s")); },
       "Assignment makes integer from pointer without a cast."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Function f(row.function);
    f.context.caseValueStack.push_back({});  // as inside a switch body
    const Message m = row.make(f)->check();
    EXPECT_EQ(m.value_or(""), row.message);
  }
}

// Case values are what the selector's type makes of the constants: cut to its width,
// and compared there; the default label is a value of its own at every width.
TEST(Statements, CaseValues) {
  struct Row {
    const char* name;
    int32_t width;                // of the switch's selector
    std::vector<int64_t> values;  // case labels of one switch body, in order
    const char* message;          // of the last; the others pass
    const char* label;            // the last one's PutCaseLabel text when it passes
  };
  const Row rows[] = {
      {"256 after 0", 1, {0, 256}, "Duplicate case.", ""},
      {"-1 after 255", 1, {255, -1}, "Duplicate case.", ""},
      {"two defaults", 1, {kDefaultCase, kDefaultCase}, "Duplicate case.", ""},
      {"0 after default", 1, {kDefaultCase, 0}, "", "0"},
      {"default after 0", 1, {0, kDefaultCase}, "", "default"},
      {"300 alone", 1, {300}, "", "44"},
      {"2 after 1", 1, {1, 2}, "", "2"},
      {"256 after 0 on two bytes", 2, {0, 256}, "", "256"},
      {"65536 after 0 on two bytes", 2, {0, 65536}, "Duplicate case.", ""},
      {"-1 after 65535 on two bytes", 2, {65535, -1}, "Duplicate case.", ""},
      {"-1 on two bytes", 2, {-1}, "", "65535"},
      {"65536 after 0 on four bytes", 4, {0, 65536}, "", "65536"},
      {"-1 on four bytes", 4, {-1}, "", "4294967295"},
      {"1000000000 after default on four bytes", 4, {kDefaultCase, 1000000000}, "", "1000000000"},
      {"two defaults on four bytes", 4, {kDefaultCase, kDefaultCase}, "Duplicate case.", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Function f;
    f.context.caseValueStack.push_back({row.width, {}});
    for (std::size_t k = 0; k + 1 < row.values.size(); ++k)
      EXPECT_FALSE(CaseInstr(1, row.values[k], f.context).check()) << "case " << k;
    CaseInstr last(1, row.values.back(), f.context);
    const Message m = last.check();
    EXPECT_EQ(m.value_or(""), row.message);
    if (m) continue;
    last.generate();
    EXPECT_EQ(Function::code(), lines({std::string("PutCaseLabel STR = [") + row.label + "]"}));
  }
}

TEST(Statements, SelectorWidth) {
  struct Row {
    const char* selector;
    int32_t width;
  };
  const Row rows[] = {
      {"c", 1}, {"uc + 1", 1}, {"x", 2}, {"(long)c", 2}, {"w", 4}, {"fl()", 2}, {"(char)w", 1},
      {"c(1)", 1},  // not typed: what the failing check then reports
  };
  for (const Row& row : rows) {
    Function f;
    EXPECT_EQ(SwitchInstr::selectorWidth(*f.expr(row.selector)), row.width) << row.selector;
  }
}

// A byte is dispatched on in W, a wider selector in R with its width on the dispatch; a
// wider switch's list writes the default as "default". The dispatch falls into a body
// that begins with its first case; K = 1 says that it reaches every case by a jump.
TEST(Statements, SwitchDispatch) {
  struct Row {
    const char* name;
    const char* selector;
    std::vector<int64_t> values;  // the case labels of its body
    bool before;                  // a statement stands before them
    std::vector<std::string> code;
  };
  const char* enter[] = {"PushBreakLabel STR = [L18_fi_1_exit]", "PushCaseLabel STR = [L18_fi_1_case]"};
  const char* leave[] = {"PopCaseLabel", "PopBreakLabel"};
  const char* exit = "PutLabel STR = [L18_fi_1_exit]";
  const char* defaultAtExit = "PutCaseLabel STR = [default]";
  const Row rows[] = {
      {"cases 1 and 2", "c", {1, 2}, false,
       {enter[0], enter[1], "PushN char c SZ = 1", "Pop8RL", "CleanStack", "Mov8RLtoR", "GotoCaseLabel STR = [1 2]",
        "PutCaseLabel STR = [1]", "PutCaseLabel STR = [2]", exit, defaultAtExit, leave[0], leave[1]}},
      {"a default between them", "c", {1, kDefaultCase, 2}, false,
       {enter[0], enter[1], "PushN char c SZ = 1", "Pop8RL", "CleanStack", "Mov8RLtoR",
        "GotoCaseLabel STR = [1 1000000000 2]", "PutCaseLabel STR = [1]", "PutCaseLabel STR = [default]",
        "PutCaseLabel STR = [2]", exit, leave[0], leave[1]}},
      {"a statement before the first case", "c", {1, 2}, true,
       {enter[0], enter[1], "PushN char c SZ = 1", "Pop8RL", "CleanStack", "Mov8RLtoR",
        "GotoCaseLabel K = 1 STR = [1 2]", "PutAsm STR = [before]", "PutCaseLabel STR = [1]",
        "PutCaseLabel STR = [2]", exit, defaultAtExit, leave[0], leave[1]}},
      {"no case at all", "c", {}, true,
       {enter[0], enter[1], "PushN char c SZ = 1", "Pop8RL", "CleanStack", "Mov8RLtoR", "GotoCaseLabel K = 1",
        "PutAsm STR = [before]", exit, defaultAtExit, leave[0], leave[1]}},
      {"a long", "x", {0, 256, kDefaultCase}, false,
       {enter[0], enter[1], "PushN long x SZ = 2", "PopNR SZ = 2", "CleanStack",
        "GotoCaseLabel SZ = 2 STR = [0 256 default]", "PutCaseLabel STR = [0]", "PutCaseLabel STR = [256]",
        "PutCaseLabel STR = [default]", exit, leave[0], leave[1]}},
      {"a long with a statement first", "x", {0, 256}, true,
       {enter[0], enter[1], "PushN long x SZ = 2", "PopNR SZ = 2", "CleanStack",
        "GotoCaseLabel K = 1 SZ = 2 STR = [0 256]", "PutAsm STR = [before]", "PutCaseLabel STR = [0]",
        "PutCaseLabel STR = [256]", exit, defaultAtExit, leave[0], leave[1]}},
      {"a long32 with a case of 1000000000", "w", {kDefaultCase, 1000000000, -1}, false,
       {enter[0], enter[1], "PushN long32 w SZ = 4", "PopNR SZ = 4", "CleanStack",
        "GotoCaseLabel SZ = 4 STR = [default 1000000000 4294967295]", "PutCaseLabel STR = [default]",
        "PutCaseLabel STR = [1000000000]", "PutCaseLabel STR = [4294967295]", exit, leave[0], leave[1]}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Function f;
    ExprPtr selector = f.expr(row.selector);
    const int32_t width = SwitchInstr::selectorWidth(*selector);
    // The list of an enclosing switch stays below this one's.
    const CaseList outer{1, {7}};
    f.context.caseValueStack = {outer, {width, {}}};
    // The body: the statement before the cases, then their labels.
    CodeListPtr body = row.before ? f.body("before") : std::make_unique<CodeList>(f.table);
    std::vector<int64_t> cut;
    for (int64_t value : row.values) {
      CaseInstr label(1, value, f.context);
      EXPECT_FALSE(label.check());
      cut.push_back(label.caseValue);
      CodeListPtr outerList = std::move(driver().codeList);
      driver().codeList = std::move(body);
      label.generate();
      body = std::move(driver().codeList);
      driver().codeList = std::move(outerList);
    }
    SwitchInstr statement(std::move(selector), std::move(body), f.context);
    EXPECT_EQ(generated(statement), lines(row.code));
    EXPECT_EQ(f.context.caseValues, cut);
    EXPECT_EQ(f.context.caseValueStack, std::vector<CaseList>{outer});
  }
}

TEST(Statements, IfAndLoopCode) {
  struct Row {
    const char* name;
    Make make;
    std::vector<std::string> code;
  };
  const Row rows[] = {
      {"if with else",
       [](Function& f) { return std::make_unique<IfInstr>(f.expr("c"), f.body("s1"), f.body("s2")); },
       {"TestN char c SZ = 1", "CleanStack", "GotoLabelIf STR = [L18_fi_1_else]", "PutAsm STR = [s1]",
        "GotoLabel STR = [L18_fi_1_endif]", "PutLabel STR = [L18_fi_1_else]", "PutAsm STR = [s2]",
        "PutLabel STR = [L18_fi_1_endif]"}},
      {"if without else",
       [](Function& f) { return std::make_unique<IfInstr>(f.expr("c"), f.body("s1"), nullptr); },
       {"TestN char c SZ = 1", "CleanStack", "GotoLabelIf STR = [L18_fi_1_endif]", "PutAsm STR = [s1]",
        "PutLabel STR = [L18_fi_1_endif]"}},
      {"while",
       [](Function& f) { return std::make_unique<WhileInstr>(f.expr("c"), f.body("s")); },
       {"PushBreakLabel STR = [L18_fi_1_exit]", "PushContinueLabel STR = [L18_fi_1_while]",
        "PutLabel STR = [L18_fi_1_while]", "TestN char c SZ = 1", "CleanStack", "GotoLabelIf STR = [L18_fi_1_exit]",
        "PutAsm STR = [s]", "GotoLabel STR = [L18_fi_1_while]", "PutLabel STR = [L18_fi_1_exit]",
        "PopContinueLabel", "PopBreakLabel"}},
      {"do-while",
       [](Function& f) { return std::make_unique<DoWhileInstr>(f.expr("c"), f.body("s")); },
       {"PushBreakLabel STR = [L18_fi_1_break]", "PushContinueLabel STR = [L18_fi_1_continue]",
        "PutLabel STR = [L18_fi_1_loop]", "PutAsm STR = [s]", "PutLabel STR = [L18_fi_1_continue]",
        "TestN char c SZ = 1", "CleanStack", "GotoLabelIf K = 1 STR = [L18_fi_1_loop]",
        "PutLabel STR = [L18_fi_1_break]", "PopContinueLabel", "PopBreakLabel"}},
      // Three labels of its own: loop, break, continue.
      {"for without init, condition and step",
       [](Function& f) { return std::make_unique<ForInstr>(nullptr, nullptr, nullptr, f.body("s")); },
       {"PushBreakLabel STR = [L18_fi_2]", "PushContinueLabel STR = [L18_fi_3]", "PutLabel STR = [L18_fi_1]",
        "PutAsm STR = [s]", "PutLabel STR = [L18_fi_3]", "GotoLabel STR = [L18_fi_1]", "PutLabel STR = [L18_fi_2]",
        "PopContinueLabel", "PopBreakLabel"}},
      {"for with all three",
       [](Function& f) {
         return std::make_unique<ForInstr>(f.expr("i = 0"), f.expr("c"), f.expr("i++"), f.body("s"));
       },
       {"PushBreakLabel STR = [L18_fi_2]", "PushContinueLabel STR = [L18_fi_3]", "PushN int 0@0 SZ = 1",
        "PopN to  int i SZ = 1", "CleanStack", "PutLabel STR = [L18_fi_1]", "TestN char c SZ = 1", "CleanStack",
        "GotoLabelIf STR = [L18_fi_2]", "PutAsm STR = [s]", "PutLabel STR = [L18_fi_3]", "IncN int i SZ = 1",
        "CleanStack", "GotoLabel STR = [L18_fi_1]", "PutLabel STR = [L18_fi_2]", "PopContinueLabel",
        "PopBreakLabel"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Function f;
    EXPECT_EQ(generated(*row.make(f)), lines(row.code));
  }
}

// for (i; ...) or for (...; i): the part without effect is warned about and left out,
// and the loop with its body is still generated.
TEST(Statements, ForPartWithoutEffectKeepsTheLoop) {
  struct Row {
    const char* name;
    const char* init;
    const char* step;
    int warnings;
    std::vector<std::string> code;
  };
  const Row rows[] = {
      {"init i", "i", "i++", 1,
       {"PushBreakLabel STR = [L18_fi_2]", "PushContinueLabel STR = [L18_fi_3]", "PutLabel STR = [L18_fi_1]",
        "TestN char c SZ = 1", "CleanStack", "GotoLabelIf STR = [L18_fi_2]", "PutAsm STR = [s]",
        "PutLabel STR = [L18_fi_3]", "IncN int i SZ = 1", "CleanStack", "GotoLabel STR = [L18_fi_1]",
        "PutLabel STR = [L18_fi_2]", "PopContinueLabel", "PopBreakLabel"}},
      {"step i", "i = 0", "i", 1,
       {"PushBreakLabel STR = [L18_fi_2]", "PushContinueLabel STR = [L18_fi_3]", "PushN int 0@0 SZ = 1",
        "PopN to  int i SZ = 1", "CleanStack", "PutLabel STR = [L18_fi_1]", "TestN char c SZ = 1", "CleanStack",
        "GotoLabelIf STR = [L18_fi_2]", "PutAsm STR = [s]", "PutLabel STR = [L18_fi_3]",
        "GotoLabel STR = [L18_fi_1]", "PutLabel STR = [L18_fi_2]", "PopContinueLabel", "PopBreakLabel"}},
      {"both", "i < n", "n", 2,
       {"PushBreakLabel STR = [L18_fi_2]", "PushContinueLabel STR = [L18_fi_3]", "PutLabel STR = [L18_fi_1]",
        "TestN char c SZ = 1", "CleanStack", "GotoLabelIf STR = [L18_fi_2]", "PutAsm STR = [s]",
        "PutLabel STR = [L18_fi_3]", "GotoLabel STR = [L18_fi_1]", "PutLabel STR = [L18_fi_2]",
        "PopContinueLabel", "PopBreakLabel"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Function f;
    ForInstr statement(f.expr(row.init), f.expr("c"), f.expr(row.step), f.body("s"));
    ::testing::internal::CaptureStderr();
    const std::string code = generated(statement);
    const std::string diagnostics = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, lines(row.code));
    int warnings = 0;
    const std::string warning = ": warning: \tStatement has no effect.\n";
    for (std::size_t at = 0; (at = diagnostics.find(warning, at)) != std::string::npos; at += warning.size())
      ++warnings;
    EXPECT_EQ(warnings, row.warnings) << diagnostics;
  }
}

// The value is converted to the return type before it is kept for the exit code.
TEST(Statements, ReturnConversions) {
  struct Row {
    const char* function;
    const char* value;  // nullptr: return without value
    const char* tree;   // the checked result
    std::vector<std::string> code;
  };
  const Row rows[] = {
      {"fl", "i", "[Keep [CAST i]]",
       {"PushN int i SZ = 1", "CastN_N K = 1 SZ = 2", "PopNR SZ = 2", "CleanStack", "Return0 STR = [L18_fl_0]"}},
      {"fl", "x", "[Keep x]", {"PushN long x SZ = 2", "PopNR SZ = 2", "CleanStack", "Return0 STR = [L18_fl_0]"}},
      {"fi", "uc", "[Keep [CAST uc]]", {}},
      {"fi", "x", "[Keep [CAST x]]", {}},
      {"fp", "a", "[Keep [CAST a]]", {}},
      // Between a void pointer and any other pointer, either way; a function's name is
      // its address.
      {"fvp", "cp", "[Keep [CAST cp]]", {"PushN char *cp SZ = 2", "PopNR SZ = 2", "CleanStack", "Return0 STR = [L18_fvp_0]"}},
      {"fp", "vp", "[Keep [CAST vp]]", {}},
      {"fvp", "a", "[Keep [CAST a]]", {}},
      {"fs1", "s1p", "[Keep s1p]", {}},
      {"fh", "h", "[Keep [CAST [U& h]]]",
       {"PushAddr extern int h(char k)", "PopNR SZ = 2", "CleanStack", "Return0 STR = [L18_fh_0]"}},
      {"fv", nullptr, "", {"Return0 STR = [L18_fv_0]"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.function) + " returns " + (row.value ? row.value : "nothing"));
    Function f(row.function);
    ReturnInstr statement(row.value ? f.expr(row.value) : nullptr, f.context);
    const std::string code = generated(statement);
    EXPECT_EQ(statement.result ? statement.result->dumpTree(false) : "", row.tree);
    if (!row.code.empty()) {
      EXPECT_EQ(code, lines(row.code));
    }
  }
}

TEST(Statements, CLabels) {
  Function f;
  GotoInstr jump("lab", 1, f.context), definition("lab", 0, f.context), again("lab", 0, f.context);
  // A goto may come before its label; both name the label of this module and function.
  EXPECT_EQ(generated(jump), lines({"GotoLabel STR = [L18_my#2dprog_fi_lab]"}));
  driver().codeList->clear();
  EXPECT_EQ(generated(definition), lines({"PutLabel STR = [L18_my#2dprog_fi_lab]"}));
  EXPECT_EQ(again.check().value_or(""), "Duplicate label 'lab'.");
  EXPECT_EQ(f.context.labels["lab"], FunctionContext::LabelDefined | FunctionContext::LabelUsed);
}

}  // namespace
}  // namespace vorn

// The function context: label checks and messages, label stacks, frame and symbols.
#include <gtest/gtest.h>

#include "codegen/function_context.h"

namespace vorn {
namespace {

// checkLabels goes through the labels in name order and stops at its first finding, whether that
// is the warning about an unused label or the error about an undefined one. In the first row the
// warning about 'a' therefore hides the undefined 'b', although 'b' was used before 'a' was
// defined.
TEST(FunctionContext, CheckLabelsReportsOnlyTheFirstProblemInNameOrder) {
  // Each step: "d:name" defines a label, "u:name" uses it (a goto).
  struct Row {
    const char* what;
    std::vector<std::string> steps;
    // std::nullopt stands for no finding. The warning's text starts with a tab and the error's
    // does not, and the comparison includes it.
    Message expected;
  } rows[] = {
      {"b used but undefined, a defined but unused: only the warning about a",
       {"u:b", "d:a"}, std::string("\tUnused label 'a'.")},
      {"defined and used", {"d:x", "u:x"}, std::nullopt},
      {"a goto before the label", {"u:x", "d:x"}, std::nullopt},
      {"an undefined label first in order", {"d:b", "u:b", "u:a"},
       std::string("Undefined label 'a'.")},
      {"byte order: upper case before lower", {"d:a", "u:B"}, std::string("Undefined label 'B'.")},
      {"of two undefined labels the first name", {"u:z", "u:m"},
       std::string("Undefined label 'm'.")},
      {"a problem later in order is not reached", {"d:a", "u:a", "d:c", "u:b"},
       std::string("Undefined label 'b'.")},
      {"no labels at all", {}, std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // A new context for each row, since labels left over from one row would change what the next
    // one reports.
    FunctionContext context;
    for (const std::string& step : row.steps) {
      // Drops the kind letter and the colon: "u:b" gives "b". Any letter other than 'd' counts as
      // a use.
      std::string name = step.substr(2);
      if (step[0] == 'd')
        EXPECT_EQ(context.defineLabel(name), std::nullopt);
      else
        context.useLabel(name);
    }
    EXPECT_EQ(context.checkLabels(), row.expected);
  }
}

// A second definition returns its message at once and leaves the label's state alone, so a later
// goto still finds it defined.
TEST(FunctionContext, DuplicateLabelKeepsItDefined) {
  FunctionContext context;
  EXPECT_EQ(context.defineLabel("again"), std::nullopt);
  EXPECT_EQ(context.defineLabel("again"), std::string("Duplicate label 'again'."));
  EXPECT_EQ(context.defineLabel("again"), std::string("Duplicate label 'again'."));
  context.useLabel("again");
  // Both bits must be set: the use is added to the definition, and the two rejected definitions
  // have cleared nothing.
  EXPECT_EQ(context.labels.at("again"), FunctionContext::LabelDefined | FunctionContext::LabelUsed);
  // The duplicates were already reported by defineLabel, so the final check has nothing to add.
  EXPECT_EQ(context.checkLabels(), std::nullopt);
}

TEST(FunctionContext, LabelStacksAreInnermostFirstAndEmptyGivesNothing) {
  FunctionContext context;
  EXPECT_EQ(context.topBreakLabel(), "");
  // Popping an empty stack gives an empty string, and the next line makes sure it leaves no entry
  // behind.
  EXPECT_EQ(context.popBreakLabel(), "");
  EXPECT_TRUE(context.breakLabels.empty());
  context.pushBreakLabel("L18_f_1");
  context.pushBreakLabel("L18_f_4");
  context.pushContinueLabel("L18_f_2");
  context.pushCaseLabel("L18_f_3");
  EXPECT_EQ(context.topBreakLabel(), "L18_f_4");
  EXPECT_EQ(context.popBreakLabel(), "L18_f_4");
  EXPECT_EQ(context.popBreakLabel(), "L18_f_1");
  // Two pushes, third pop: the stack is empty again and answers as it did at the start.
  EXPECT_EQ(context.popBreakLabel(), "");
  EXPECT_EQ(context.topContinueLabel(), "L18_f_2") << "the stacks are separate";
  EXPECT_EQ(context.popContinueLabel(), "L18_f_2");
  EXPECT_EQ(context.topContinueLabel(), "");
  EXPECT_EQ(context.topCaseLabel(), "L18_f_3");
  EXPECT_EQ(context.popCaseLabel(), "L18_f_3");
  EXPECT_EQ(context.popCaseLabel(), "");
}

TEST(FunctionContext, FrameSymbolsAndReset) {
  FunctionContext context;
  EXPECT_EQ(context.functionName(), "") << "outside a function";
  // The sizes matter below: an int takes one byte and a long two, so a long at offset 3 ends at 5.
  Ctype intType = Ctype::make(kindInt), longType = Ctype::make(kindLong);
  context.function = Centity::make("main", entityGlobal, -1, Ctype::derive(kindFunction, intType));
  EXPECT_EQ(context.functionName(), "main");

  struct Row {
    const char* what;
    Centity e;
    // The frame size after this row's entity. It is a running maximum of offset plus size over
    // parameters and locals, so the rows depend on their order: the int at 1 ends at 2 and leaves
    // the 5 of the long before it.
    int32_t frameSize;
  } rows[] = {
      {"a parameter at 0", Centity::make("p", entityParameter, 0, intType), 1},
      {"a long local at 3 reaches 5", Centity::make("l", entityAuto, 3, longType), 5},
      {"a smaller end changes nothing", Centity::make("c", entityAuto, 1, intType), 5},
      {"a global is not in the frame", Centity::make("g", entityGlobal, 40, longType), 5},
      {"nor is a constant", Centity::make("9", entityConstant, 9, intType), 5},
      {"nor a null entity", 0, 5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    context.noteStackEntity(row.e);
    EXPECT_EQ(context.frameSize, row.frameSize);
  }

  // The offset after '+' or '-' is cut off before the name is stored, so the three spellings of
  // C18_x become one entry in the set.
  for (const char* text : {"C18_x+1", "C18_x", "C18_x-2", "C18_b", "addSmall"})
    context.recordSymbol(text);
  EXPECT_EQ(context.referencedSymbols,
            (std::set<std::string>{"C18_b", "C18_x", "addSmall"}));

  // Gives the remaining fields a value other than their initial one, so that the checks after
  // reset would show a field it leaves untouched.
  context.paramSize = 1;
  context.exitLabel = "L18_main_0";
  context.useLabel("x");
  context.pushBreakLabel("b");
  context.pushContinueLabel("c");
  context.pushCaseLabel("s");
  context.caseValueStack.push_back({2, {1, 2}});
  context.caseValues = {3};
  context.reset();
  // The function is cleared as well, which is why functionName is empty again, as it was before
  // one was set.
  EXPECT_TRUE(context.function == 0);
  EXPECT_EQ(context.functionName(), "");
  EXPECT_EQ(context.frameSize, 0);
  EXPECT_EQ(context.paramSize, 0);
  EXPECT_EQ(context.exitLabel, "");
  EXPECT_TRUE(context.labels.empty());
  EXPECT_TRUE(context.referencedSymbols.empty());
  EXPECT_TRUE(context.breakLabels.empty() && context.continueLabels.empty() &&
              context.caseLabels.empty());
  EXPECT_TRUE(context.caseValueStack.empty());
  EXPECT_TRUE(context.caseValues.empty());
}

}  // namespace
}  // namespace vorn

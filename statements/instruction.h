// The statements of a function body between parsing and code generation: one class per
// kind. The parser builds the object as soon as it has read the statement, asks it to
// check itself, reports a message if there is one, and otherwise asks it to generate its
// abstract code into the driver's current code list; then it destroys the object.
// Statements that hold statements receive the code of their bodies, generated while the
// bodies were parsed, as code lists of their own, and splice them in between their own
// labels and jumps. Loops and switches push their labels on the code generator's label
// stacks around their bodies, so that the break, continue and case code generated
// earlier finds them when the finished list is translated in order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "amc/code_list.h"
#include "driver/message.h"
#include "semantic/expr.h"

namespace vorn {

class FunctionContext;

class Instruction {
 public:
  virtual ~Instruction() = default;
  // Checks the expressions the statement owns (wrapping conditions in Test and kept
  // values in Keep) and makes its labels; nothing or one message.
  virtual Message check() = 0;
  // Appends the statement's code to the driver's current code list.
  virtual void generate() = 0;
};

using InstructionPtr = std::unique_ptr<Instruction>;
using CodeListPtr = std::unique_ptr<CodeList>;

// The case value of a default label: above every value a case constant cut to its
// selector's width can have.
constexpr int64_t kDefaultCase = int64_t{1} << 32;

// __asm__("..."): its text goes into the code as it is.
class AsmInstr : public Instruction {
 public:
  explicit AsmInstr(const std::string& code) : code(code) {}
  Message check() override;
  void generate() override;
  std::string code;
};

class BreakInstr : public Instruction {
 public:
  explicit BreakInstr(int32_t loopDepth) : loopDepth(loopDepth) {}
  Message check() override;
  void generate() override;
  int32_t loopDepth;  // loops and switches around the statement
};

class ContinueInstr : public Instruction {
 public:
  explicit ContinueInstr(int32_t loopDepth) : loopDepth(loopDepth) {}
  Message check() override;
  void generate() override;
  int32_t loopDepth;  // loops around the statement
};

// A case or default label. The value is cut to the width of the innermost switch's
// selector when the object is made, as the selector's type holds it (kDefaultCase for
// default).
class CaseInstr : public Instruction {
 public:
  CaseInstr(int32_t inSwitchBody, int64_t value, FunctionContext& context);
  Message check() override;
  void generate() override;
  int32_t inSwitchBody;  // the switch bodies the label stands in, at any depth
  int64_t caseValue;
  FunctionContext& context;
};

// An expression statement, and the assignment of an initialised local variable.
class ExprInstr : public Instruction {
 public:
  explicit ExprInstr(ExprPtr expression) : expression(std::move(expression)) {}
  Message check() override;
  void generate() override;
  ExprPtr expression;
};

// A label definition (role 0) or a goto (role 1).
class GotoInstr : public Instruction {
 public:
  GotoInstr(const std::string& label, int32_t role, FunctionContext& context)
      : label(label), role(role), context(context) {}
  Message check() override;
  void generate() override;
  std::string label;
  int32_t role;
  FunctionContext& context;
};

class ReturnInstr : public Instruction {
 public:
  ReturnInstr(ExprPtr result, FunctionContext& context) : result(std::move(result)), context(context) {}
  Message check() override;
  void generate() override;
  ExprPtr result;  // null for a return without value
  FunctionContext& context;
};

class IfInstr : public Instruction {
 public:
  IfInstr(ExprPtr condition, CodeListPtr thenCode, CodeListPtr elseCode)
      : condition(std::move(condition)), thenCode(std::move(thenCode)), elseCode(std::move(elseCode)) {}
  Message check() override;
  void generate() override;
  ExprPtr condition;
  CodeListPtr thenCode;
  CodeListPtr elseCode;  // null without else
  std::string elseLabel, endifLabel;
};

class WhileInstr : public Instruction {
 public:
  WhileInstr(ExprPtr condition, CodeListPtr body) : condition(std::move(condition)), body(std::move(body)) {}
  Message check() override;
  void generate() override;
  ExprPtr condition;
  CodeListPtr body;
  std::string whileLabel, exitLabel;
};

class DoWhileInstr : public Instruction {
 public:
  DoWhileInstr(ExprPtr condition, CodeListPtr body) : condition(std::move(condition)), body(std::move(body)) {}
  Message check() override;
  void generate() override;
  ExprPtr condition;
  CodeListPtr body;
  std::string loopLabel, breakLabel, continueLabel;
};

class ForInstr : public Instruction {
 public:
  ForInstr(ExprPtr init, ExprPtr condition, ExprPtr step, CodeListPtr body)
      : init(std::move(init)), condition(std::move(condition)), step(std::move(step)), body(std::move(body)) {}
  Message check() override;
  void generate() override;
  ExprPtr init, condition, step;  // each may be null
  CodeListPtr body;
  std::string loopLabel, breakLabel, continueLabel;
};

// The delay built-ins, each a statement of its own: __delay(cycles), and the time delays
// __vorn_delay_us(frequency, n) and __vorn_delay_ms(frequency, n) that <xc.h>'s
// __delay_us(n) and __delay_ms(n) are, with _XTAL_FREQ passed as the frequency in Hz.
struct DelayBuiltin {
  const char* keyword;  // as the parser reads it
  const char* shownAs;  // as messages name it
  const char* unit;     // what its count counts
  int64_t perSecond;    // units in a second; 0 when the count is of instruction cycles
};
extern const DelayBuiltin kDelayBuiltins[3];

// A delay: its constant count of instruction cycles spent in place (DelayCycles). A time
// is rounded up to whole cycles of 4 oscillator periods, so it is never shorter.
class DelayInstr : public Instruction {
 public:
  // frequency is null for __delay and where _XTAL_FREQ stood undefined (frequencyUndefined).
  DelayInstr(const DelayBuiltin& builtin, ExprPtr frequency, ExprPtr count, bool frequencyUndefined)
      : builtin(builtin), frequency(std::move(frequency)), count(std::move(count)),
        frequencyUndefined(frequencyUndefined) {}
  Message check() override;
  void generate() override;
  const DelayBuiltin& builtin;
  ExprPtr frequency, count;
  bool frequencyUndefined;
  uint32_t cycles = 0;  // set by check
};

class SwitchInstr : public Instruction {
 public:
  SwitchInstr(ExprPtr selector, CodeListPtr body, FunctionContext& context)
      : selector(std::move(selector)), body(std::move(body)), context(context) {}
  // The width in bytes the switch compares its selector and case values at: 2 or 4 for
  // a selector of that size, 1 for any other. Known before the body is read, whose case
  // labels are cut to it.
  static int32_t selectorWidth(const Expr& selector);
  Message check() override;
  void generate() override;
  ExprPtr selector;
  CodeListPtr body;
  FunctionContext& context;
  std::string caseLabel, exitLabel;
};

}  // namespace vorn

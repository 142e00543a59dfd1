// C expressions lowered to abstract code, run: each program is declared in C, its
// statements are parsed, checked and lowered, translated by the code generator into
// function modules, linked with the runtime, assembled by `vorn -a` and run in gpsim.
// Every result lands in a global of its own and must hold the value the host computes
// for the same expression in this dialect's types (char 8 bits, long 16, long32 32).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <sstream>

#include "amc/lowering.h"
#include "driver/compiler_driver.h"
#include "semantic/expression_check.h"
#include "tests/e2e/generated_program.h"

namespace vorn {
namespace {

// ---- The host's model of the integer types ----

struct Kind {
  const char* name;
  int bytes;
  bool isSigned;
};
constexpr Kind kChar = {"char", 1, true}, kUChar = {"unsigned char", 1, false};
constexpr Kind kLong = {"long", 2, true}, kULong = {"unsigned long", 2, false};
constexpr Kind kLong32 = {"long32", 4, true}, kULong32 = {"unsigned long32", 4, false};
constexpr Kind kInt = {"int", 1, true};  // the type of comparisons and logical operators
constexpr Kind kKinds[] = {kChar, kUChar, kLong, kULong, kLong32, kULong32};

uint64_t maskOf(int bytes) { return bytes == 8 ? ~0ull : (1ull << (8 * bytes)) - 1; }

// v reduced to the kind: its low bytes, sign-extended for a signed kind.
int64_t typed(const Kind& k, int64_t v) {
  const uint64_t bits = static_cast<uint64_t>(v) & maskOf(k.bytes);
  const uint64_t sign = 1ull << (8 * k.bytes - 1);
  return k.isSigned && (bits & sign) ? static_cast<int64_t>(bits) - static_cast<int64_t>(2 * sign)
                                     : static_cast<int64_t>(bits);
}

// A constant of kind k as C text. A plain literal is a signed int, which the usual
// conversions widen keeping its value; an ordering comparison with an unsigned operand
// needs an unsigned constant, written as a cast of the literal to the kind.
std::string constant(const Kind& k, int64_t v) {
  return k.isSigned ? std::to_string(v) : "(" + std::string(k.name) + ")" + std::to_string(v);
}

// The binary operators on two operands of one kind, as the host computes them. Shift
// counts of the operand's width or more give 0, or the sign for a signed right shift,
// as the byte-moving forms and the runtime routines do.
int64_t binary(const std::string& op, const Kind& k, int64_t a, int64_t b) {
  const int width = 8 * k.bytes;
  if (op == "+") return typed(k, a + b);
  if (op == "-") return typed(k, a - b);
  if (op == "*") return typed(k, a * b);
  if (op == "/") return typed(k, a / b);
  if (op == "%") return typed(k, a % b);
  if (op == "&") return typed(k, a & b);
  if (op == "|") return typed(k, a | b);
  if (op == "^") return typed(k, a ^ b);
  if (op == "<<") return b >= width ? 0 : typed(k, static_cast<int64_t>(static_cast<uint64_t>(a) << b));
  if (op == ">>") return b >= width ? (a < 0 ? -1 : 0) : typed(k, a >> b);
  if (op == "<") return a < b;
  if (op == "<=") return a <= b;
  if (op == ">") return a > b;
  if (op == ">=") return a >= b;
  if (op == "==") return a == b;
  if (op == "!=") return a != b;
  if (op == "&&") return a != 0 && b != 0;
  if (op == "||") return a != 0 || b != 0;
  ADD_FAILURE() << "no host operation " << op;
  return 0;
}

// ---- A program written in C ----

// Declarations, the initial values of globals, function shells (a prototype's
// parameters, block-level locals, expression statements and a returned value) and the
// results with the values they must end with. `library` compiles it all: every
// statement is parsed, checked as an expression statement and lowered discarding, the
// returned value checked and lowered under "Keep" as a return statement has it.
class Source {
 public:
  struct Function {
    std::string name;
    std::string locals;  // block-level declarations
    std::vector<std::string> statements;
    std::string returned;  // "" for none
  };
  struct Expected {
    std::string name;
    int bytes;
    uint64_t value;
    std::string what;
  };

  void declare(const std::string& text) { declarations_ += text + "\n"; }
  // A new global of the kind with an initial value; its name is returned.
  std::string operand(const Kind& k, int64_t value) {
    const std::string name = "v" + std::to_string(initial_.size());
    declare(std::string(k.name) + " " + name + ";");
    initial_[name] = value;
    return name;
  }
  // The initial bytes of an array or structure.
  void initialise(const std::string& name, const std::vector<uint8_t>& bytes) { initialBytes_[name] = bytes; }
  // main's statement "r = expression" into a new global r of the kind, which must end
  // holding `value`.
  void expect(const Kind& k, const std::string& expression, int64_t value) {
    const std::string r = "r" + std::to_string(results.size());
    declare(std::string(k.name) + " " + r + ";");
    main.statements.push_back(r + " = " + expression);
    results.push_back({r, k.bytes, static_cast<uint64_t>(value) & maskOf(k.bytes), expression});
  }
  // A global that must end holding `value`, written by the statements themselves.
  void check(const std::string& name, int bytes, int64_t value, const std::string& what) {
    results.push_back({name, bytes, static_cast<uint64_t>(value) & maskOf(bytes), what});
  }

  std::string library();

  Function main{"main", "", {}, ""};
  std::vector<Function> functions;  // compiled before main
  std::vector<Expected> results;

 private:
  void declareAll(Scanner& scanner, int kind);
  std::vector<AbstractInstr> lowered(const std::string& text, bool returned);
  void compile(const Function& function);

  std::string declarations_;
  std::map<std::string, int64_t> initial_;
  std::map<std::string, std::vector<uint8_t>> initialBytes_;
  CompilerDriver owner_;
  SymbolTable table_;
  Parser parser_;
  e2e::Library lib_;
};

void Source::declareAll(Scanner& scanner, int kind) {
  parser_.attach(scanner, table_);
  for (;;) {
    scanner.skipBlanks();
    if (scanner.peek() == SourceReader::EndOfInput) break;
    if (!parser_.parseDeclaration(kind)) {
      ADD_FAILURE() << "a declaration failed near: " << scanner.preview(40);
      scanner.skipPast('\n');
    }
  }
}

std::vector<AbstractInstr> Source::lowered(const std::string& text, bool returned) {
  std::istringstream input(text);
  Scanner scanner;
  scanner.attach(input, owner_);
  parser_.attach(scanner, table_);
  ExprPtr tree = parser_.parseExpression();
  if (!tree) {
    ADD_FAILURE() << "not parsed: " << text;
    return {};
  }
  if (returned) tree = Expr::makeUnary(opKeep, std::move(tree));
  if (const Message message = checkExpression(*tree)) {
    ADD_FAILURE() << text << ": " << *message;
    return {};
  }
  std::vector<AbstractInstr> code = {AbstractInstr::makeText(op::PutComment, text)};
  CodeList list(table_);
  lower(list, *tree, Discard);
  code.insert(code.end(), list.begin(), list.end());
  return code;
}

// A function as the definition of a body would make it: its parameters inserted last
// first (the last one pushed by the caller gets offset 0), then its locals.
void Source::compile(const Function& function) {
  Centity f = table_.lookup(function.name);
  if (!f) {
    ADD_FAILURE() << "no function " << function.name;
    return;
  }
  f->storage = storageNone;
  table_.enterScope();
  for (auto p = f->type->parameters.rbegin(); p != f->type->parameters.rend(); ++p)
    if (const Message message = table_.insert(*p)) ADD_FAILURE() << *message;
  const int paramSize = table_.currentOffset();
  parser_.functionContext.function = f;
  std::istringstream locals(function.locals);
  Scanner scanner;
  scanner.attach(locals, owner_);
  declareAll(scanner, declBlock);
  const int frameSize = table_.currentOffset();

  driver().setCurrentFunctionName(function.name);
  std::vector<AbstractInstr> body;
  for (const std::string& statement : function.statements) {
    const std::vector<AbstractInstr> code = lowered(statement, false);
    body.insert(body.end(), code.begin(), code.end());
  }
  if (!function.returned.empty()) {
    const std::vector<AbstractInstr> code = lowered(function.returned, true);
    body.insert(body.end(), code.begin(), code.end());
  }
  lib_.addFunction(f, frameSize, paramSize, body);
  table_.leaveScope();
}

std::string Source::library() {
  // The warnings of constant comparisons are expected; anything else said is a fault.
  ::testing::internal::CaptureStderr();
  table_.enterScope();
  std::istringstream text(declarations_ + "void main(void);\n");
  Scanner scanner;
  scanner.attach(text, owner_);
  declareAll(scanner, declFile);
  for (const auto& [name, value] : initial_) {
    Centity v = table_.lookup(name);
    if (v) v->initializer = Initializer::makeNumber(static_cast<int32_t>(value), v->sizeInBytes());
  }
  for (const auto& [name, bytes] : initialBytes_) {
    Centity v = table_.lookup(name);
    if (!v) continue;
    v->initializer.makeCompound();
    for (uint8_t b : bytes) v->initializer.append(Initializer::makeNumber(b, 1));
  }
  for (const Function& function : functions) compile(function);
  compile(main);
  std::vector<Centity> data;
  for (const Centity& e : table_.fileScope())
    if (e->isGlobal() && e->hasStorage() && !e->isTypedef()) data.push_back(e);
  lib_.addData(data);
  std::istringstream said(::testing::internal::GetCapturedStderr());
  for (std::string line; std::getline(said, line);)
    if (line.find("warning: The condition is always") == std::string::npos) ADD_FAILURE() << line;
  return lib_.text();
}

class LoweredExpressions : public e2e::GeneratedProgram {
 protected:
  // Builds and runs the program: every result holds its value and main returned with
  // the stack as it found it.
  void run(Source& source) {
    const std::string library = source.library();
    sim::Run run = build(library);
    ASSERT_TRUE(run.ok()) << run.error << "\n" << run.log;
    for (const Source::Expected& r : source.results)
      EXPECT_EQ(run.value("C18_" + r.name, r.bytes), r.value) << r.what;
    EXPECT_EQ(run.value("FSR0L", 2), run.address("soft_stack_start") - 1) << "FSR0 after main";
  }
};

// ---- Operators of one size ----

struct Pair {
  int64_t a, b;
};

// The operands of each kind: pairs of values (b is never 0), constant right operands
// chosen for the special bytes of the immediate forms, and shift counts.
struct KindCases {
  Kind kind;
  std::vector<Pair> pairs;
  std::vector<int64_t> constants;
  std::vector<int64_t> counts;
};

const std::vector<KindCases>& casesOfSize(int bytes) {
  static const std::vector<KindCases> one = {
      {kChar, {{100, 7}, {-100, 7}, {-9, -4}}, {0x0F, 0x40, -2}, {1, 3, 7, 8}},
      {kUChar, {{200, 7}, {13, 250}, {255, 16}}, {0x0F, 0x80, 0xFE}, {1, 3, 7, 8}},
  };
  static const std::vector<KindCases> two = {
      {kLong, {{30000, 123}, {-30000, 77}, {-1234, -56}}, {0x00FF, 0x0100, -0x0FF1}, {1, 8, 9, 15, 16}},
      {kULong, {{60000, 123}, {1000, 65000}, {0xFFFF, 0x100}}, {0x00FF, 0x0100, 0x5AA5}, {1, 8, 9, 15, 16}},
  };
  static const std::vector<KindCases> four = {
      {kLong32, {{2000000000, 12345}, {-2000000000, 777}, {-123456, -789}}, {0x00FF0080, 0x7FFFFFFE, -0x5AA5F00F},
       {1, 8, 12, 16, 24, 31, 32}},
      {kULong32, {{4000000000, 12345}, {1000, 4000000000}, {0xFFFFFFFF, 0x10000}}, {0x00FF0080, 0x7FFFFFFE, 0x5AA5F00F},
       {1, 8, 12, 16, 24, 31, 32}},
  };
  return bytes == 1 ? one : bytes == 2 ? two : four;
}

// Every operator on variables, on frame locals and with constant right operands;
// negation, complement and logical not; shifts by constant and variable counts.
void operatorsOfSize(Source& source, int bytes) {
  const char* binaries[] = {"+", "-", "*", "/", "%", "&", "|", "^"};
  std::string locals;
  for (const KindCases& cases : casesOfSize(bytes)) {
    const Kind& k = cases.kind;
    const std::string la = std::string("la") + (k.isSigned ? "s" : "u"), lb = la + "b";
    locals += std::string(k.name) + " " + la + ", " + lb + ";\n";
    for (std::size_t j = 0; j < cases.pairs.size(); ++j) {
      const int64_t a = typed(k, cases.pairs[j].a), b = typed(k, cases.pairs[j].b);
      const std::string x = source.operand(k, a), y = source.operand(k, b);
      for (const char* op : binaries) source.expect(k, x + " " + op + " " + y, binary(op, k, a, b));
      source.expect(k, "-" + x, typed(k, -a));
      source.expect(k, "~" + x, typed(k, ~a));
      source.expect(k, "!" + x, a == 0);
      if (j == 0) {
        // The same operators with both operands in main's frame.
        source.main.statements.push_back(la + " = " + x);
        source.main.statements.push_back(lb + " = " + y);
        for (const char* op : binaries) source.expect(k, la + " " + op + " " + lb, binary(op, k, a, b));
      }
      for (int64_t c : cases.constants)
        for (const char* op : binaries) source.expect(k, x + " " + op + " " + std::to_string(c), binary(op, k, a, typed(k, c)));
    }
    const std::string zero = source.operand(k, 0);
    source.expect(k, "!" + zero, 1);
    const int64_t v = typed(k, cases.pairs[1].a);
    const std::string value = source.operand(k, v);
    for (int64_t n : cases.counts) {
      const std::string count = source.operand(kUChar, n);
      for (const char* op : {"<<", ">>"}) {
        source.expect(k, value + " " + op + " " + std::to_string(n), binary(op, k, v, n));
        source.expect(k, value + " " + op + " " + count, binary(op, k, v, n));
      }
    }
  }
  source.main.locals = locals;
}

TEST_F(LoweredExpressions, OneByteOperators) {
  Source source;
  operatorsOfSize(source, 1);
  run(source);
}

TEST_F(LoweredExpressions, TwoByteOperators) {
  Source source;
  operatorsOfSize(source, 2);
  run(source);
}

TEST_F(LoweredExpressions, FourByteOperators) {
  Source source;
  operatorsOfSize(source, 4);
  run(source);
}

// ---- Comparisons, logical operators and the conditional ----

// Each kind compared below, at and above its neighbour, with its sign boundary, and
// with 0 on either side (the forms that test R alone, and the constant outcomes of an
// unsigned value against 0); && and || over every mix of zero and non-zero; ?: picking
// either value, its condition a variable or a comparison.
TEST_F(LoweredExpressions, ComparisonsLogicalOperatorsAndTheConditional) {
  Source source;
  const char* comparisons[] = {"<", "<=", ">", ">=", "==", "!="};
  for (const Kind& k : kKinds) {
    const int64_t high = typed(k, k.isSigned ? (1ll << (8 * k.bytes - 1)) - 1 : -1);
    const int64_t low = k.isSigned ? -high - 1 : 0;
    const int64_t mid = typed(k, 0x5A5A5A5A);
    const std::vector<Pair> pairs = {{low, high}, {high, low}, {mid, mid}, {mid, mid + 1}, {low + 1, low}};
    for (const Pair& pair : pairs) {
      const std::string x = source.operand(k, pair.a), y = source.operand(k, pair.b);
      for (const char* op : comparisons) source.expect(kInt, x + " " + op + " " + y, binary(op, k, pair.a, pair.b));
      source.expect(kInt, x + " < " + constant(k, pair.b), pair.a < pair.b);
    }
    const std::string zero = constant(k, 0);
    for (int64_t v : {low, int64_t{0}, int64_t{1}, high}) {
      const std::string x = source.operand(k, v);
      for (const char* op : comparisons) {
        source.expect(kInt, x + " " + op + " " + zero, binary(op, k, v, 0));
        source.expect(kInt, zero + " " + op + " " + x, binary(op, k, 0, v));
      }
    }
    for (const Pair& pair : std::vector<Pair>{{0, 0}, {0, mid}, {mid, 0}, {low, high}}) {
      const std::string x = source.operand(k, pair.a), y = source.operand(k, pair.b);
      for (const char* op : {"&&", "||"}) source.expect(kInt, x + " " + op + " " + y, binary(op, k, pair.a, pair.b));
      source.expect(k, x + " ? " + y + " : " + constant(k, 7), pair.a != 0 ? pair.b : 7);
      source.expect(k, x + " < " + y + " ? " + x + " : " + y, std::min(pair.a, pair.b));
    }
  }
  // Operands of different sizes meet in the wider one.
  const std::string c = source.operand(kChar, -5), x = source.operand(kLong, -5), l = source.operand(kLong32, 70000);
  source.expect(kInt, c + " == " + x, 1);
  source.expect(kInt, c + " < " + l, 1);
  source.expect(kInt, x + " && " + l, 1);
  run(source);
}

// Every conversion between two kinds, explicit and by the usual conversions of a mixed
// operation or an assignment: sign or zero extension by the source, truncation.
TEST_F(LoweredExpressions, ConversionsBetweenSizes) {
  Source source;
  for (const Kind& from : kKinds) {
    for (int64_t v : {int64_t{-5}, int64_t{0x7A}, int64_t{0x12345678}}) {
      const int64_t value = typed(from, v);
      const std::string x = source.operand(from, value);
      for (const Kind& to : kKinds) {
        if (to.bytes == from.bytes && to.isSigned == from.isSigned) continue;
        source.expect(to, "(" + std::string(to.name) + ")" + x, typed(to, value));
        source.expect(to, x, typed(to, value));  // converted by the assignment
      }
    }
  }
  const std::string c = source.operand(kChar, -5), uc = source.operand(kUChar, 250);
  const std::string x = source.operand(kLong, 1000), ux = source.operand(kULong, 65000);
  source.expect(kLong, c + " + " + x, 995);
  source.expect(kLong, uc + " + " + x, 1250);
  source.expect(kLong32, x + " * " + source.operand(kLong32, 100000), 100000000);
  source.expect(kLong32, ux + " + " + source.operand(kLong32, 1), 65001);
  source.expect(kULong, c + " + " + ux, 64995);
  run(source);
}

// ---- Assignments in place ----

// The compound assignments of a kind on a global (a variable and a constant right
// operand), on main's frame and through a pointer, with their values used on the stack
// and in R; the increments and decrements as statements and as values, directly and
// through a pointer.
void assignmentsOf(Source& source, const KindCases& cases) {
  const char* operators[] = {"+", "-", "*", "/", "%", "&", "|", "^", "<<", ">>"};
  const Kind& k = cases.kind;
  const int bytes = k.bytes;
  source.declare(std::string(k.name) + " *p;");
  source.main.locals = std::string(k.name) + " t;";
  const int64_t a = typed(k, cases.pairs[1].a), b = typed(k, cases.pairs[1].b), c = 3;
  const std::string x = source.operand(k, a), y = source.operand(k, b), count = source.operand(kUChar, c);
  const auto does = [&](const std::string& statement) { source.main.statements.push_back(statement); };
  for (const char* op : operators) {
    const bool shift = op[0] == '<' || op[0] == '>';
    const std::string right = shift ? count : y;
    const int64_t r = binary(op, k, a, shift ? c : b), rc = binary(op, k, a, c);
    const std::string assign = std::string(" ") + op + "= ";
    const std::string global = source.operand(k, a), byConstant = source.operand(k, a);
    does(global + assign + right);
    source.check(global, bytes, r, global + assign + right);
    does(byConstant + assign + "3");
    source.check(byConstant, bytes, rc, byConstant + assign + "3");
    does("t = " + x);
    does("t" + assign + right);
    does("t" + assign + "3");
    source.expect(k, "t", binary(op, k, r, c));
    const std::string target = source.operand(k, a);
    does("p = &" + target);
    does("*p" + assign + right);
    source.check(target, bytes, r, "*p" + assign + right);
    source.expect(k, "(" + source.operand(k, a) + assign + right + ")", r);
    source.expect(k, y + " + (" + source.operand(k, a) + assign + right + ")", binary("+", k, b, r));
    does("p = &" + source.operand(k, a));
    source.expect(k, "(*p" + assign + "3)", rc);
    does("p = &" + source.operand(k, a));
    source.expect(k, y + " - (*p" + assign + right + ")", binary("-", k, b, r));
  }
  const struct {
    const char* before;
    const char* after;
    int64_t value, step;
  } steps[] = {{"++", "", a + 1, 1}, {"--", "", a - 1, -1}, {"", "++", a, 1}, {"", "--", a, -1}};
  for (const auto& step : steps) {
    const std::string stepped = std::string(step.before) + "%" + step.after;
    const auto with = [&](const std::string& place) {
      std::string text = stepped;
      return text.replace(text.find('%'), 1, place);
    };
    const int64_t value = typed(k, step.value), after = typed(k, a + step.step);
    const std::string v = source.operand(k, a), w = source.operand(k, a), q = source.operand(k, a);
    source.expect(k, with(v), value);
    source.check(v, bytes, after, with(v));
    source.expect(k, y + " + " + with(w), binary("+", k, b, value));
    source.check(w, bytes, after, with(w));
    does(with(q));
    source.check(q, bytes, after, with(q) + " as a statement");
    const std::string through = source.operand(k, a), throughInR = source.operand(k, a);
    does("p = &" + through);
    source.expect(k, with("(*p)"), value);
    source.check(through, bytes, after, with("(*p)"));
    does("p = &" + throughInR);
    source.expect(k, y + " + " + with("(*p)"), binary("+", k, b, value));
    source.check(throughInR, bytes, after, y + " + " + with("(*p)"));
    does("t = " + x);
    does(with("t"));
    source.expect(k, "t", after);
  }
}

// One program for each kind of the size.
void runAssignmentsOfSize(int bytes, const std::function<void(Source&)>& run) {
  for (const KindCases& cases : casesOfSize(bytes)) {
    SCOPED_TRACE(cases.kind.name);
    Source source;
    assignmentsOf(source, cases);
    run(source);
  }
}

TEST_F(LoweredExpressions, OneByteAssignmentsInPlace) {
  runAssignmentsOfSize(1, [this](Source& source) { run(source); });
}

TEST_F(LoweredExpressions, TwoByteAssignmentsInPlace) {
  runAssignmentsOfSize(2, [this](Source& source) { run(source); });
}

TEST_F(LoweredExpressions, FourByteAssignmentsInPlace) {
  runAssignmentsOfSize(4, [this](Source& source) { run(source); });
}

// ---- Pointers and structure members ----

// The little-endian bytes of values of `bytes` bytes each.
std::vector<uint8_t> bytesOf(const std::vector<int64_t>& values, int bytes) {
  std::vector<uint8_t> out;
  for (int64_t v : values)
    for (int k = 0; k < bytes; ++k) out.push_back(static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * k)));
  return out;
}

// Pointer arithmetic at element sizes 1, 2, 3 and 4 (constant and variable steps,
// differences, increments, in place and through P); members read and written through
// pointers and of variables, one of them beyond the first 256 bytes of its structure;
// and member addresses computed into P (&p->m) used as operands of comparisons,
// arithmetic, casts, the conditional, logical operators and calls.
TEST_F(LoweredExpressions, PointersAndStructureMembers) {
  Source source;
  source.declare(
      "struct S { char k; long m; long32 w; unsigned char pad[250]; long far; long32 *ptr; } s, *p, *q;\n"
      "struct S2 { long m; long n; } ps[3], *pp;\n"
      "struct T3 { char b[3]; } t3[4], *t, *t2;\n"
      "char ca[6], *cp, *cp2; long la[4], *lp, *lp2, **plp; long32 wa[4], *wp, *wp2; char grid[3][4];\n"
      "unsigned char c0, c1, n1, n2;\n"
      "long get(long *where);");
  source.initialise("ca", {10, 11, 12, 13, 14, 15});
  source.initialise("la", bytesOf({1000, -2000, 3000, -4000}, 2));
  source.initialise("wa", bytesOf({100000, -200000, 300000, -400000}, 4));
  source.initialise("t3", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
  source.initialise("c1", {1});
  source.initialise("n1", {1});
  source.initialise("n2", {2});
  source.functions.push_back({"get", "", {}, "*where"});
  std::vector<std::string>& run_ = source.main.statements;
  const auto does = [&](std::initializer_list<const char*> statements) {
    for (const char* statement : statements) run_.push_back(statement);
  };

  // Members.
  does({"p = &s", "q = p", "s.k = 5", "p->m = -1234", "p->w = 70000", "p->pad[3] = 9", "p->far = 0x1234"});
  source.expect(kChar, "s.k", 5);
  source.expect(kChar, "p->k", 5);
  source.expect(kLong, "p->m", -1234);
  source.expect(kLong32, "q->w", 70000);
  source.expect(kUChar, "p->pad[3]", 9);
  source.expect(kUChar, "s.pad[3]", 9);
  source.expect(kLong, "p->far", 0x1234);
  source.expect(kLong, "s.far", 0x1234);
  source.expect(kLong, "p->m + p->far", -1234 + 0x1234);
  does({"p->w += 5", "q->far--", "p->m++"});
  source.expect(kLong32, "s.w", 70005);
  source.expect(kLong, "s.far", 0x1233);
  source.expect(kLong, "s.m", -1233);
  does({"ps[1].n = 77", "pp = ps"});
  source.expect(kLong, "pp[1].n", 77);
  source.expect(kULong, "&pp[2].m - &ps[0].m", 4);

  // Member addresses in P as operands.
  does({"lp = &p->m", "lp2 = &p->m + 1"});
  source.expect(kInt, "lp == &p->m", 1);
  source.expect(kInt, "&p->m == lp", 1);
  source.expect(kInt, "&p->m != lp", 0);
  source.expect(kULong, "lp2 - lp", 1);
  source.expect(kULong, "&p->far - lp", 128);
  source.expect(kULong, "(unsigned long)(&p->m + 1) - (unsigned long)p", 3);
  source.expect(kULong, "(unsigned long)&p->far - (unsigned long)p", 257);
  source.expect(kLong, "*(c1 ? &p->m : &p->far)", -1233);
  source.expect(kLong, "*(c0 ? &p->m : &p->far)", 0x1233);
  does({"lp2 = c0 ? &p->m : &p->far"});
  source.expect(kLong, "*lp2", 0x1233);
  source.expect(kInt, "&p->m && c1", 1);
  source.expect(kInt, "c0 || &p->m", 1);
  source.expect(kChar, "&p->m ? 5 : 6", 5);
  source.expect(kLong, "get(&p->far)", 0x1233);
  source.expect(kLong, "get(&p->m) + get(lp)", -2466);

  // Pointer arithmetic by element size.
  does({"cp = ca + 1", "cp2 = &ca[4]", "lp = la + 1", "lp2 = la + 3", "wp = wa", "wp2 = wa + 3", "t = t3",
        "t2 = &t3[3]"});
  source.expect(kULong, "cp2 - cp", 3);
  source.expect(kChar, "*(cp + 2)", 13);
  source.expect(kChar, "cp[n2]", 13);
  source.expect(kULong, "lp2 - lp", 2);
  source.expect(kLong, "*lp2", -4000);
  source.expect(kLong, "lp[1]", 3000);
  source.expect(kLong, "*(lp + n2)", -4000);
  source.expect(kLong, "*(lp2 - 1)", 3000);
  source.expect(kLong, "*(lp2 - n1)", 3000);
  source.expect(kULong, "wp2 - wp", 3);
  source.expect(kLong32, "wp[2]", 300000);
  source.expect(kLong32, "*(wp + n1)", -200000);
  source.expect(kLong32, "*(wp2 - n2)", -200000);
  source.expect(kULong, "t2 - t", 3);
  source.expect(kChar, "(t + 2)->b[1]", 7);
  source.expect(kChar, "(t + n2)->b[2]", 8);
  source.expect(kChar, "(t2 - n1)->b[0]", 6);

  // Pointer steps: in place on the variable (1, 2, 3 and 4 bytes), as values, and
  // through P.
  does({"cp++", "lp--", "t++", "wp++"});
  source.expect(kChar, "*cp", 12);
  source.expect(kLong, "*lp", 1000);
  source.expect(kChar, "t->b[0]", 3);
  source.expect(kLong32, "*wp", -200000);
  source.expect(kLong, "*++lp", -2000);
  source.expect(kLong, "*lp++", -2000);
  source.expect(kLong, "*lp", 3000);
  source.expect(kLong32, "*--wp2", 300000);
  source.expect(kLong32, "*wp2--", 300000);
  source.expect(kLong32, "*wp2", -200000);
  does({"plp = &lp", "(*plp)++", "p->ptr = wa", "p->ptr++"});
  source.expect(kLong, "*lp", -4000);
  source.expect(kLong32, "*p->ptr", -200000);
  source.expect(kLong32, "*q->ptr++", -200000);
  source.expect(kLong32, "*--p->ptr", -200000);
  source.expect(kLong32, "*(*plp = la, p->ptr)", -200000);
  does({"lp += n2", "wp -= 1", "t += n1", "lp2 = la", "lp2 += 3"});
  source.expect(kLong, "*lp", 3000);
  source.expect(kLong32, "*wp", 100000);
  source.expect(kChar, "t->b[2]", 8);
  source.expect(kLong, "*lp2", -4000);

  // An array operand is its address: 2 bytes tested, popped or counted on the stack.
  source.expect(kChar, "ca ? 5 : 6", 5);
  source.expect(kInt, "ca && c1", 1);
  source.expect(kULong, "grid[2] - grid[0]", 8);
  does({"cp2 = c1 ? ca : cp"});
  source.expect(kChar, "*cp2", 10);
  does({"cp2 = c0 ? ca : cp"});
  source.expect(kChar, "*cp2", 12);
  run(source);
}

// ---- Calls and frames ----

// Functions with parameters and locals of every size, called with arguments pushed
// last to first, by name and through a pointer, nested, discarded; their results come
// back in RL or R.
TEST_F(LoweredExpressions, CallsWithParametersAndLocals) {
  Source source;
  source.declare(
      "char add8(char a, char b);\n"
      "long mix(long a, char b, long32 c);\n"
      "unsigned long32 wide(unsigned long32 a, unsigned char n);\n"
      "long steps(long a, long *where);\n"
      "long (*fp)(long a, char b, long32 c);\n"
      "long cell; unsigned char count; char c;");
  source.initialise("count", {3});
  source.initialise("c", {static_cast<uint8_t>(-7)});
  source.functions.push_back({"add8", "", {}, "a + b"});
  source.functions.push_back({"mix", "long t; long32 u;", {"t = a * b", "u = c + t"}, "(long)(u >> 4)"});
  source.functions.push_back({"wide", "unsigned long32 v;", {"v = a", "v <<= n", "v |= a"}, "v"});
  source.functions.push_back(
      {"steps", "char k;", {"k = 2", "a += k", "a++", "*where = a * 3", "where = 0"}, "a - 1"});
  source.expect(kChar, "add8(3, 4)", 7);
  source.expect(kChar, "add8(add8(1, 2), c)", -4);
  source.expect(kLong, "mix(1000, -3, 70000)", (70000 - 3000) >> 4);
  source.main.statements.push_back("fp = mix");
  source.expect(kLong, "fp(-20, 100, -100000)", (-100000 - 2000) >> 4);
  source.expect(kLong, "mix(add8(10, 20), add8(c, c), wide(1, count))", ((1 << 3 | 1) + 30 * -14) >> 4);
  source.expect(kULong32, "wide(0x01020304, count)", (0x01020304u << 3) | 0x01020304u);
  source.expect(kLong, "steps(500, &cell)", 502);
  source.check("cell", 2, 503 * 3, "*where = a * 3");
  source.main.statements.push_back("add8(1, 2)");
  source.expect(kLong, "c ? mix(1, 1, 16) : steps(1, &cell)", 1);
  run(source);
}

// ---- Discarded parts ----

// The left operand of "," is lowered discarding, and so are both values of a discarded
// "?:": inside an operand whose neighbours are already on the stack they drop exactly
// the bytes they left, never the neighbours'.
TEST_F(LoweredExpressions, DiscardedPartsInsideOperands) {
  Source source;
  source.declare("long x, y, z; char c0, c1; long32 l; long add(long a, long b);");
  source.initialise("x", bytesOf({1000}, 2));
  source.initialise("y", bytesOf({20}, 2));
  source.initialise("z", bytesOf({300}, 2));
  source.initialise("c1", {1});
  source.initialise("l", bytesOf({100000}, 4));
  source.functions.push_back({"add", "", {}, "a + b"});
  source.expect(kLong, "x + (y++, z)", 1300);
  source.expect(kLong, "x - (x * y, z + y, z)", 700);
  source.expect(kLong, "add(x, (y--, y))", 1020);
  source.expect(kLong, "x * (c1 ? y++ : z++, 2)", 2000);
  source.expect(kLong, "x + (c0 ? (y, z) : (x + z, l), y)", 1021);
  source.expect(kLong32, "l + (l - 1, x < y, -l, l)", 200000);
  source.check("y", 2, 21, "y after its steps");
  source.check("z", 2, 300, "z untouched");
  run(source);
}

}  // namespace
}  // namespace vorn

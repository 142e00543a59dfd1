#include "tools/randprog/generator.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <sstream>

namespace vorn::randprog {

namespace {

// splitmix64: the same numbers from a seed with every compiler and library.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t next() {
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  unsigned below(size_t n) { return n <= 1 ? 0 : static_cast<unsigned>(next() % n); }
  int range(int lo, int hi) { return lo + static_cast<int>(below(static_cast<size_t>(hi - lo + 1))); }
  bool percent(unsigned p) { return below(100) < p; }
  // The index of one of the weights, each as likely as its share of the sum.
  unsigned weighted(std::initializer_list<unsigned> weights) {
    unsigned total = 0;
    for (unsigned w : weights) total += w;
    unsigned r = below(total), k = 0;
    for (unsigned w : weights) {
      if (r < w) return k;
      r -= w;
      ++k;
    }
    return 0;
  }

 private:
  uint64_t state_;
};

// ---------------------------------------------------------------------------------------
// Types

enum Scalar { kU8, kS8, kU16, kS16, kU32, kS32 };
constexpr unsigned kScalarCount = 6;

struct ScalarFacts {
  const char* name;
  unsigned bytes;
  bool isSigned;
  const char* suffix;   // of a constant of the type in the dialect: 200u, 1000l, 40000lu, 70000ll, ...
  const char* cSuffix;  // in C's integer model: 200u, 1000, 40000u, 70000l, ...
};
constexpr ScalarFacts kScalars[kScalarCount] = {
    // name  bytes  signed  dialect  C's model
    {"u8",   1,     false,  "u",     "u"},
    {"s8",   1,     true,   "",      ""},
    {"u16",  2,     false,  "lu",    "u"},
    {"s16",  2,     true,   "l",     ""},
    {"u32",  4,     false,  "llu",   "ul"},
    {"s32",  4,     true,   "ll",    "l"},
};

const ScalarFacts& facts(Scalar t) { return kScalars[t]; }
unsigned bitsOf(Scalar t) { return facts(t).bytes * 8; }
int64_t minOf(Scalar t) { return facts(t).isSigned ? -(int64_t(1) << (bitsOf(t) - 1)) : 0; }
int64_t maxOf(Scalar t) {
  return facts(t).isSigned ? (int64_t(1) << (bitsOf(t) - 1)) - 1 : (int64_t(1) << bitsOf(t)) - 1;
}

struct Type;
using TypeRef = std::shared_ptr<const Type>;
struct Type {
  enum Kind { kScalarType, kArray, kRecord, kPointer, kFunctionPointer } kind = kScalarType;
  Scalar scalar = kU8;  // kScalarType
  TypeRef element;      // kArray: the element; kPointer: what it points at
  unsigned count = 0;   // kArray
  int record = -1;      // kRecord
  int signature = -1;   // kFunctionPointer
};

TypeRef scalarType(Scalar s) {
  auto t = std::make_shared<Type>();
  t->scalar = s;
  return t;
}
TypeRef arrayType(TypeRef element, unsigned count) {
  auto t = std::make_shared<Type>();
  t->kind = Type::kArray;
  t->element = std::move(element);
  t->count = count;
  return t;
}
TypeRef recordType(int record) {
  auto t = std::make_shared<Type>();
  t->kind = Type::kRecord;
  t->record = record;
  return t;
}
TypeRef pointerType(TypeRef target) {
  auto t = std::make_shared<Type>();
  t->kind = Type::kPointer;
  t->element = std::move(target);
  return t;
}
TypeRef functionPointerType(int signature) {
  auto t = std::make_shared<Type>();
  t->kind = Type::kFunctionPointer;
  t->signature = signature;
  return t;
}

struct Member {
  std::string name;
  TypeRef type;
  unsigned offset = 0;  // in vorn's layout: no padding, little-endian
};

struct Record {
  std::string tag;
  bool isUnion = false;
  std::vector<Member> members;
  unsigned size = 0;
  std::string spelled() const { return (isUnion ? "union " : "struct ") + tag; }
};

// A function-pointer type: result and parameters, all scalars.
struct Signature {
  std::string name;  // its typedef
  Scalar result;
  std::vector<Scalar> params;
};

// ---------------------------------------------------------------------------------------
// Variables and what the generator knows of them

enum class Storage { kGlobal, kStatic, kParam, kLocal };

// Where a pointer points: `count` elements of one array from its base, the pointer at
// element `offset`; `outside` when that memory is not the function's own locals.
struct Binding {
  bool valid = false;
  unsigned count = 0;
  int offset = 0;
  bool outside = true;
  std::string base;  // names the array: pointers with the same base may be subtracted
};

struct Var {
  std::string name;
  TypeRef type;
  Storage storage = Storage::kLocal;
  bool counter = false;  // a loop counter: read only in its loop, between lo and hi
  int64_t lo = 0, hi = 0;
  bool aliased = false;  // a pointer may reach it
  bool moving = false;   // a pointer the function moves (top-level statements only)
  bool pending = false;  // declared, its first value given after all declarations
  Binding binding;
};

struct Step {
  enum Kind { kMember, kIndex, kDeref } kind;
  std::string member;  // kMember
  unsigned count = 0;  // kIndex: the array's length
  bool record = false; // kDeref: the pointer points at a record
};

// A scalar or record inside a variable, reached by steps.
struct Leaf {
  const Var* var = nullptr;
  TypeRef type;
  std::vector<Step> steps;
};

// ---------------------------------------------------------------------------------------
// Expressions

struct Expr {
  std::string text;
  long cost = 0;                 // cycles, roughly
  std::set<std::string> reads;   // the variables it reads (their outermost names)
};

// ---------------------------------------------------------------------------------------
// Functions

struct Param {
  std::string name;
  TypeRef type;
  unsigned needs = 0;  // a pointer parameter: the elements it reads or writes from its base
};

struct Function {
  enum Kind { kPlain, kRecursive, kMake, kUseRecord, kPointerParam, kApply, kGroupMember } kind = kPlain;
  std::string name;
  std::vector<Param> params;
  TypeRef result;       // nullptr: void
  bool pure = true;     // changes nothing but its own locals
  int recursion = 0;    // kRecursive: the deepest level (the first parameter's bound)
  bool doubleRecursion = false;
  int signature = -1;   // kGroupMember and kApply
  long cost = 0;        // cycles of one call, roughly
  std::set<int> callees;
  std::string text;
};

constexpr long kFunctionBudget = 40000;  // cycles of one call of a generated function
constexpr long kMainBudget = 400000;
constexpr unsigned kFrameLimit = 80;     // bytes of locals and parameters of a function
constexpr unsigned kGlobalLimit = 500;   // bytes of reported data

std::string indentOf(int depth) { return std::string(2 * depth, ' '); }

bool isPowerOfTwo(unsigned n) { return n != 0 && (n & (n - 1)) == 0; }

// ---------------------------------------------------------------------------------------

class Generator {
 public:
  Generator(uint64_t seed, Model model) : rng_(seed), seed_(seed), model_(model) {}
  Program run();

 private:
  // types and layout
  unsigned sizeOf(const TypeRef& t) const;
  std::string declare(const TypeRef& t, const std::string& name) const;
  std::string typeText(const TypeRef& t) const { return declare(t, ""); }
  void makeRecords();
  TypeRef randomDataType(unsigned room, bool allowRecords);
  Scalar randomScalar() { return static_cast<Scalar>(rng_.below(kScalarCount)); }
  Scalar anyOr(Scalar t) { return rng_.percent(25) ? randomScalar() : t; }

  // constants
  const char* suffix(Scalar t) const { return model_ == Model::kC ? facts(t).cSuffix : facts(t).suffix; }
  std::string magnitudeText(Scalar t, uint64_t magnitude, bool hex) const;
  // The text with the suffixes of u16 and u32 constants for %U and %V.
  std::string withSuffixes(const std::string& text) const;
  int64_t interesting(Scalar t);
  std::string literal(Scalar t, int64_t v);
  std::string plainLiteral(Scalar t, int64_t v) const;  // for initializers: no casts
  Expr constant(Scalar t);

  // variables in reach
  std::vector<const Var*> visible() const;
  void collect(const Var& v, const TypeRef& t, std::vector<Step>& steps, bool wantRecord, int record,
               Scalar scalar, bool write, std::vector<Leaf>& out) const;
  std::vector<Leaf> leaves(Scalar t, bool write) const;
  std::vector<Leaf> recordLeaves(int record, bool write) const;
  bool writable(const Var& v) const;
  std::string render(const Leaf& leaf, Expr& into);
  std::string index(unsigned count, Expr& into);

  // expressions
  Expr expr(Scalar t, int depth);
  Expr leafOrConstant(Scalar t);
  Expr arithmetic(Scalar t, int depth);
  Expr division(Scalar t, int depth);
  Expr shift(Scalar t, int depth);
  Expr unary(Scalar t, int depth);
  Expr comparison(Scalar t, int depth);
  Expr logical(Scalar t, int depth);
  Expr ternary(Scalar t, int depth);
  Expr condition(int depth);
  Expr conversion(Scalar t, int depth);
  Expr promoted(Scalar t, int depth);
  Expr pointerFact(Scalar t);
  bool call(Scalar t, int depth, Expr& out);
  Expr callText(int f, int depth);
  std::string argument(const Param& p, int depth, Expr& into);
  std::string recordSource(int record, Expr& into);
  std::string pointerArgument(const TypeRef& pointee, unsigned needs, Expr& into);
  std::vector<int> callable(bool wantPure);
  bool canCall(int f);
  void absorb(Expr& into, const Expr& part) {
    into.cost += part.cost;
    into.reads.insert(part.reads.begin(), part.reads.end());
  }
  std::string cast(Scalar t, const std::string& inner) const {
    return std::string("(") + facts(t).name + ")(" + inner + ")";
  }
  // A value of type `from` where one of type `to` goes: converted implicitly, except a
  // constant, which vorn warns of when the conversion changes it.
  std::string converted(const Expr& e, Scalar from, Scalar to) const {
    return from != to && e.reads.empty() ? cast(to, e.text) : e.text;
  }

  // statements
  void statements(std::string& out, int depth, int count);
  void statement(std::string& out, int depth);
  void assignment(std::string& out, int depth);
  void compoundAssignment(std::string& out, int depth);
  void increment(std::string& out, int depth);
  void incrementInExpression(std::string& out, int depth);
  void ifStatement(std::string& out, int depth);
  void loop(std::string& out, int depth);
  void bitLoop(std::string& out, int depth);
  void switchStatement(std::string& out, int depth);
  void callStatement(std::string& out, int depth);
  void recordCopy(std::string& out, int depth);
  void pointerStatement(std::string& out, int depth);
  void nestedBlock(std::string& out, int depth);
  void jump(std::string& out, int depth);
  void earlyReturn(std::string& out, int depth);
  std::string body(int depth, int count);  // "{ ... }" lines of a nested statement
  void spend(long cycles) { cost_ += cycles * multiplier_; }
  long room() const { return budget_ - cost_; }

  // locals
  Var& addLocal(const std::string& name, TypeRef type, Storage storage = Storage::kLocal);
  std::string freshName(const std::string& prefix) { return prefix + std::to_string(names_++); }
  void declareLocals(std::string& decls, std::string& init, int depth, unsigned count, bool top);
  void initializeFully(std::string& out, int depth, const std::string& text, const TypeRef& t);
  bool pointTo(Var& p, std::string& text);
  Var& loopCounter();

  // functions
  void makeFunctions();
  struct Body {
    std::string decls, init, stmts;  // declarations, the locals' first values, the statements
  };
  Body functionBody(const Function& f, bool isMain);
  void startFunction(int current, bool pure, long budget);
  void beginFunction(Function& f);
  void plainFunction(Function& f);
  void recursiveFunction(Function& f);
  void makeFunction(Function& f);
  void applyFunction(Function& f);
  std::string header(const Function& f) const;
  void makeMain();
  std::string returnStatement(int depth);

  // globals, interrupts, report
  void makeGlobals();
  std::string initializer(const TypeRef& t, std::vector<uint8_t>& image, unsigned offset);
  void makeInterrupts();
  std::string report() const;
  void reportLeaves(std::string& out, const std::string& text, const std::string& base, unsigned offset,
                    const TypeRef& t) const;

  Random rng_;
  uint64_t seed_;
  Model model_;
  unsigned names_ = 0;
  std::vector<Record> records_;
  std::vector<Signature> signatures_;
  std::vector<Var> globals_;
  std::string globalText_;
  std::vector<Function> functions_;
  std::vector<std::string> tables_;  // per signature: the name of its table, "" if none
  std::string interruptText_;
  std::string startInterrupts_, stopInterrupts_;
  std::vector<TargetCheck> targetChecks_;
  std::set<std::string> features_;

  // the function being written
  int current_ = -1;  // index in functions_, or -1 for main
  bool pure_ = false;
  std::vector<Var> scope_;
  std::vector<bool> breakable_;  // innermost last: true for a loop, false for a switch
  int loopDepth_ = 0;
  int blockDepth_ = 0;           // 0: the function's own block, where pointers may move
  long multiplier_ = 1;          // how often a statement runs per call
  long cost_ = 0, budget_ = 0;
  unsigned frame_ = 0;
  int statementsLeft_ = 0;
  std::string counterDecls_;
  std::set<int> callees_;
  int indexNesting_ = 0;  // inside an index: no further indexes
  bool declaring_ = false; // writing an initializer in a declaration: no pending locals
  std::set<int> reached_;  // the functions main calls, directly or not
  std::map<std::string, std::vector<uint8_t>> initialBytes_;
};

// ---------------------------------------------------------------------------------------
// Types and layout

unsigned Generator::sizeOf(const TypeRef& t) const {
  switch (t->kind) {
    case Type::kScalarType: return facts(t->scalar).bytes;
    case Type::kArray: return t->count * sizeOf(t->element);
    case Type::kRecord: return records_[t->record].size;
    case Type::kPointer:
    case Type::kFunctionPointer: return 2;
  }
  return 0;
}

std::string Generator::declare(const TypeRef& t, const std::string& name) const {
  switch (t->kind) {
    case Type::kScalarType: return std::string(facts(t->scalar).name) + (name.empty() ? "" : " " + name);
    case Type::kArray: return declare(t->element, name + "[" + std::to_string(t->count) + "]");
    case Type::kRecord: return records_[t->record].spelled() + (name.empty() ? "" : " " + name);
    case Type::kPointer: return declare(t->element, "*" + name);
    case Type::kFunctionPointer: return signatures_[t->signature].name + (name.empty() ? "" : " " + name);
  }
  return name;
}

// Data of at most `room` bytes: a scalar, an array of scalars or (when allowed) a record
// or a short array of records.
TypeRef Generator::randomDataType(unsigned room, bool allowRecords) {
  for (int attempt = 0; attempt < 20; ++attempt) {
    TypeRef t;
    switch (rng_.weighted({10, 4, allowRecords && !records_.empty() ? 3u : 0u, allowRecords && !records_.empty() ? 1u : 0u})) {
      case 0: t = scalarType(randomScalar()); break;
      case 1:
        t = arrayType(scalarType(randomScalar()), static_cast<unsigned>(rng_.range(2, 8)));
        if (rng_.percent(20)) t = arrayType(t, static_cast<unsigned>(rng_.range(2, 3)));  // rows
        else if (rng_.percent(10)) t = arrayType(scalarType(rng_.percent(50) ? kU8 : kS8), static_cast<unsigned>(rng_.range(16, 120)));
        break;
      case 2: t = recordType(static_cast<int>(rng_.below(records_.size()))); break;
      default:
        t = arrayType(recordType(static_cast<int>(rng_.below(records_.size()))),
                      static_cast<unsigned>(rng_.range(2, 3)));
        break;
    }
    if (sizeOf(t) <= room) return t;
  }
  return scalarType(kU8);
}

void Generator::makeRecords() {
  const unsigned structs = rng_.below(4);  // 0..3 structures
  for (unsigned k = 0; k < structs; ++k) {
    Record r;
    r.tag = "t" + std::to_string(records_.size());
    const unsigned members = static_cast<unsigned>(rng_.range(1, 5));
    unsigned offset = 0;
    for (unsigned m = 0; m < members; ++m) {
      TypeRef t;
      switch (rng_.weighted({10, 3, records_.empty() ? 0u : 2u})) {
        case 0: t = scalarType(randomScalar()); break;
        case 1: t = arrayType(scalarType(randomScalar()), static_cast<unsigned>(rng_.range(2, 4))); break;
        default: t = recordType(static_cast<int>(rng_.below(records_.size()))); break;
      }
      if (offset + sizeOf(t) > 30) break;
      r.members.push_back({"m" + std::to_string(m), t, offset});
      offset += sizeOf(t);
    }
    if (r.members.empty()) r.members.push_back({"m0", scalarType(kU8), 0});
    r.size = 0;
    for (const Member& m : r.members) r.size = std::max(r.size, m.offset + sizeOf(m.type));
    records_.push_back(r);
  }
  // A union of views of the same bytes: each member a scalar or an array of scalars, all
  // from offset 0, which the host lays out as vorn does (little-endian, no padding).
  if (rng_.percent(60)) {
    Record u;
    u.tag = "v" + std::to_string(records_.size());
    u.isUnion = true;
    const unsigned size = rng_.percent(60) ? 4 : 2;
    std::vector<TypeRef> views;
    for (Scalar s : {kU8, kS8, kU16, kS16, kU32, kS32}) {
      const unsigned b = facts(s).bytes;
      if (b > size || !rng_.percent(55)) continue;
      views.push_back(b == size ? scalarType(s) : arrayType(scalarType(s), size / b));
    }
    if (views.size() < 2) {
      views.push_back(arrayType(scalarType(kU8), size));
      views.push_back(scalarType(size == 4 ? kU32 : kU16));
    }
    if (rng_.percent(30)) views.push_back(scalarType(kU8));  // a view of the low byte alone
    for (size_t m = 0; m < views.size(); ++m) u.members.push_back({"w" + std::to_string(m), views[m], 0});
    u.size = size;
    records_.push_back(u);
    features_.insert("unions");
  }
  if (!records_.empty() && records_.size() > (records_.back().isUnion ? 1u : 0u)) features_.insert("structures");
  // A structure holding the union as a member.
  if (!records_.empty() && records_.back().isUnion && rng_.percent(40)) {
    Record r;
    r.tag = "t" + std::to_string(records_.size());
    r.members.push_back({"tag", scalarType(kU8), 0});
    r.members.push_back({"as", recordType(static_cast<int>(records_.size() - 1)), 1});
    r.members.push_back({"after", scalarType(randomScalar()), 1 + records_.back().size});
    r.size = 1 + records_.back().size + sizeOf(r.members.back().type);
    records_.push_back(r);
    features_.insert("structures");
  }
}

// ---------------------------------------------------------------------------------------
// Constants

int64_t Generator::interesting(Scalar t) {
  const int64_t lo = minOf(t), hi = maxOf(t);
  const unsigned bits = bitsOf(t);
  int64_t v = 0;
  switch (rng_.weighted({6, 6, 3, 3, 3, 4, 4, 2, 12, 10})) {
    case 0: v = rng_.range(0, 3); break;
    case 1: v = facts(t).isSigned ? -rng_.range(1, 3) : hi - rng_.range(0, 2); break;
    case 2: v = lo + rng_.range(0, 1); break;
    case 3: v = hi - rng_.range(0, 1); break;
    case 4: v = int64_t(1) << rng_.below(bits - (facts(t).isSigned ? 1 : 0)); break;
    case 5: v = (int64_t(1) << rng_.below(bits - (facts(t).isSigned ? 1 : 0))) - 1; break;
    case 6: v = -(int64_t(1) << rng_.below(bits - 1)); break;
    case 7: v = static_cast<int64_t>(0x5555555555555555ull >> (64 - bits + (facts(t).isSigned ? 1 : 0))); break;
    case 8: v = rng_.range(0, 100); break;
    default: {
      const uint64_t r = rng_.next() & ((bits == 64 ? 0 : (uint64_t(1) << bits)) - 1);
      v = static_cast<int64_t>(r);
      if (facts(t).isSigned && v > hi) v -= int64_t(1) << bits;
      break;
    }
  }
  if (v < lo || v > hi) v = facts(t).isSigned ? -v : v & hi;
  if (v < lo) v = lo;
  if (v > hi) v = hi;
  return v;
}

std::string hexText(uint64_t v) {
  std::ostringstream text;
  text << "0x" << std::hex << v;
  return text.str();
}

// A constant of type t in one of the forms that gives it that type in vorn (an s8
// constant is a plain int constant): 200u, 1000l, (s16)-300l, 0x1234lu, (u32)7llu, 'a'.
// The digits of a constant's magnitude. In C's model 2147483648 in decimal would be a long
// long, which the model does not have: it is written in hexadecimal, an unsigned long.
std::string Generator::magnitudeText(Scalar t, uint64_t magnitude, bool hex) const {
  if (model_ == Model::kC && t == kS32 && magnitude > static_cast<uint64_t>(maxOf(kS32))) hex = true;
  return hex ? hexText(magnitude) : std::to_string(magnitude);
}

std::string Generator::literal(Scalar t, int64_t v) {
  const ScalarFacts& f = facts(t);
  std::string suffix = this->suffix(t);
  if (rng_.percent(15))
    for (char& c : suffix) c = static_cast<char>(c - 'a' + 'A');
  if ((t == kU8 || t == kS8) && v >= 'a' && v <= 'z' && rng_.percent(15)) return std::string("'") + char(v) + "'";
  const uint64_t magnitude = static_cast<uint64_t>(v < 0 ? -v : v);
  const std::string digits = magnitudeText(t, magnitude, rng_.percent(25));
  if (v < 0) {
    if (v > minOf(t) && rng_.percent(50)) return "(-" + digits + suffix + ")";
    return std::string("(") + f.name + ")-" + digits + suffix;
  }
  if (rng_.percent(10)) return std::string("(") + f.name + ")" + digits + suffix;
  return digits + suffix;
}

std::string Generator::plainLiteral(Scalar t, int64_t v) const {
  const uint64_t magnitude = static_cast<uint64_t>(v < 0 ? -v : v);
  // C's model has no constant 2147483648 of a signed type: its negation is computed
  if (model_ == Model::kC && v < 0 && magnitude > static_cast<uint64_t>(maxOf(kS32)))
    return "(-2147483647l - 1)";
  return (v < 0 ? "-" : "") + std::to_string(magnitude) + suffix(t);
}

Expr Generator::constant(Scalar t) {
  Expr e;
  e.text = literal(t, interesting(t));
  e.cost = 2 * facts(t).bytes;
  return e;
}

// ---------------------------------------------------------------------------------------
// Variables in reach

std::vector<const Var*> Generator::visible() const {
  std::vector<const Var*> vars;
  for (const Var& v : globals_) vars.push_back(&v);
  std::set<std::string> seen;
  for (auto it = scope_.rbegin(); it != scope_.rend(); ++it)
    if (seen.insert(it->name).second && !(declaring_ && it->pending)) vars.push_back(&*it);
  return vars;
}

bool Generator::writable(const Var& v) const {
  if (v.counter) return false;
  if (v.type->kind == Type::kPointer) return !pure_ || !v.binding.outside;
  if (v.storage == Storage::kGlobal || v.storage == Storage::kStatic) return !pure_;
  return true;
}

// The leaves of type `scalar` (or the records of type `record`) inside v.
void Generator::collect(const Var& v, const TypeRef& t, std::vector<Step>& steps, bool wantRecord, int record,
                        Scalar scalar, bool write, std::vector<Leaf>& out) const {
  switch (t->kind) {
    case Type::kScalarType:
      if (!wantRecord && t->scalar == scalar) out.push_back({&v, t, steps});
      return;
    case Type::kArray:
      steps.push_back({Step::kIndex, "", t->count});
      collect(v, t->element, steps, wantRecord, record, scalar, write, out);
      steps.pop_back();
      return;
    case Type::kRecord:
      if (wantRecord && t->record == record) out.push_back({&v, t, steps});
      for (const Member& m : records_[t->record].members) {
        steps.push_back({Step::kMember, m.name, 0});
        collect(v, m.type, steps, wantRecord, record, scalar, write, out);
        steps.pop_back();
      }
      return;
    case Type::kPointer:
      if (!steps.empty() || !v.binding.valid) return;
      if (write && pure_ && v.binding.outside) return;
      steps.push_back({Step::kDeref, "", 0, t->element->kind == Type::kRecord});
      collect(v, t->element, steps, wantRecord, record, scalar, write, out);
      steps.pop_back();
      return;
    case Type::kFunctionPointer: return;
  }
}

std::vector<Leaf> Generator::leaves(Scalar t, bool write) const {
  std::vector<Leaf> out;
  for (const Var* v : visible()) {
    if (write && v->type->kind != Type::kPointer && !writable(*v)) continue;
    if (write && v->counter) continue;
    std::vector<Step> steps;
    collect(*v, v->type, steps, false, -1, t, write, out);
  }
  if (indexNesting_ > 0)
    out.erase(std::remove_if(out.begin(), out.end(),
                             [](const Leaf& l) {
                               return std::any_of(l.steps.begin(), l.steps.end(),
                                                  [](const Step& s) { return s.kind == Step::kIndex; });
                             }),
              out.end());
  return out;
}

std::vector<Leaf> Generator::recordLeaves(int record, bool write) const {
  std::vector<Leaf> out;
  for (const Var* v : visible()) {
    if (write && v->type->kind != Type::kPointer && !writable(*v)) continue;
    std::vector<Step> steps;
    collect(*v, v->type, steps, true, record, kU8, write, out);
  }
  return out;
}

// An index of an array of `count` elements that is always inside it.
std::string Generator::index(unsigned count, Expr& into) {
  std::vector<const Var*> counters;
  for (const Var& v : scope_)
    if (v.counter && v.lo >= 0 && v.hi < static_cast<int64_t>(count)) counters.push_back(&v);
  switch (rng_.weighted({5, counters.empty() ? 0u : 6u, isPowerOfTwo(count) ? 3u : 0u, 2})) {
    case 0: return std::to_string(rng_.below(count));
    case 1: {
      const Var* c = counters[rng_.below(counters.size())];
      into.reads.insert(c->name);
      return c->name;
    }
    case 2: {
      ++indexNesting_;
      Expr e = expr(kU8, 1);
      --indexNesting_;
      absorb(into, e);
      into.cost += 4;
      return "(" + e.text + ") & " + std::to_string(count - 1) + "u";
    }
    default: {
      ++indexNesting_;
      Expr e = expr(kU8, 1);
      --indexNesting_;
      absorb(into, e);
      into.cost += 150;
      return "(" + e.text + ") % " + std::to_string(count) + "u";
    }
  }
}

std::string Generator::render(const Leaf& leaf, Expr& into) {
  const Var& v = *leaf.var;
  into.reads.insert(v.name);
  into.cost += 6;
  std::string text = v.name;
  for (size_t k = 0; k < leaf.steps.size(); ++k) {
    const Step& s = leaf.steps[k];
    switch (s.kind) {
      case Step::kMember: text += "." + s.member; break;
      case Step::kIndex: text += "[" + index(s.count, into) + "]"; into.cost += 20; break;
      case Step::kDeref: {
        const Binding& b = v.binding;
        const int c = rng_.range(-b.offset, static_cast<int>(b.count) - 1 - b.offset);
        const bool member = s.record && k + 1 < leaf.steps.size() && leaf.steps[k + 1].kind == Step::kMember;
        into.cost += 20;
        if (member) {
          const std::string name = leaf.steps[++k].member;
          if (c == 0)
            text = rng_.percent(70) ? text + "->" + name : "(*" + text + ")." + name;
          else
            text = rng_.percent(50) ? text + "[" + std::to_string(c) + "]." + name
                                    : "(" + text + (c < 0 ? " - " : " + ") + std::to_string(std::abs(c)) + ")->" + name;
        } else if (s.record) {
          text = c == 0 ? "(*" + text + ")" : text + "[" + std::to_string(c) + "]";
        } else if (c == 0 && rng_.percent(60)) {
          text = "*" + text;
        } else if (b.offset == 0 && isPowerOfTwo(b.count) && b.count > 1 && indexNesting_ == 0 && rng_.percent(30)) {
          ++indexNesting_;
          Expr e = expr(kU8, 1);
          --indexNesting_;
          absorb(into, e);
          text = text + "[(" + e.text + ") & " + std::to_string(b.count - 1) + "u]";
        } else if (rng_.percent(50)) {
          text = text + "[" + std::to_string(c) + "]";
        } else {
          text = "*(" + text + (c < 0 ? " - " : " + ") + std::to_string(std::abs(c)) + ")";
        }
        break;
      }
    }
  }
  return text;
}

// ---------------------------------------------------------------------------------------
// Expressions: each yields exactly type t in vorn and, once cast, on the host.

Expr Generator::leafOrConstant(Scalar t) {
  if (rng_.percent(70)) {
    std::vector<Leaf> found = leaves(t, false);
    if (!found.empty()) {
      Expr e;
      e.text = render(found[rng_.below(found.size())], e);
      return e;
    }
    if (rng_.percent(5)) {
      // the size of a variable without records (the host pads records)
      std::vector<const Var*> sized;
      for (const Var* v : visible())
        if (v->type->kind == Type::kScalarType ||
            (v->type->kind == Type::kArray && v->type->element->kind != Type::kRecord))
          sized.push_back(v);
      if (!sized.empty()) {
        Expr e;
        const Var* v = sized[rng_.below(sized.size())];
        e.text = cast(t, "sizeof(" + v->name + ")");
        return e;
      }
    }
    if (rng_.percent(50)) {
      // another type's value, converted
      const Scalar other = randomScalar();
      found = leaves(other, false);
      if (!found.empty()) {
        Expr e;
        e.text = cast(t, render(found[rng_.below(found.size())], e));
        return e;
      }
    }
  }
  return constant(t);
}

long opCost(Scalar t, char op) {
  const unsigned b = facts(t).bytes;
  switch (op) {
    case '*': return b == 1 ? 6 : b == 2 ? 45 : 170;
    case '/':
    case '%': return b == 1 ? 160 : b == 2 ? 350 : 1300;
    case '<': return b == 1 ? 50 : b == 2 ? 90 : 220;  // shifts
    default: return 3 * b;
  }
}

Expr Generator::expr(Scalar t, int depth) {
  if (depth <= 0 || rng_.percent(15)) return leafOrConstant(t);
  const bool promotes = model_ == Model::kC && facts(t).bytes > 1;
  switch (rng_.weighted({26, 6, 8, 6, 8, 4, 4, 9, 8, 2, promotes ? 8u : 0u})) {
    case 0: return arithmetic(t, depth);
    case 1: return division(t, depth);
    case 2: return shift(t, depth);
    case 3: return unary(t, depth);
    case 4: return comparison(t, depth);
    case 5: return logical(t, depth);
    case 6: return ternary(t, depth);
    case 7: return conversion(t, depth);
    case 8: {
      Expr e;
      if (call(t, depth, e)) return e;
      return arithmetic(t, depth);
    }
    case 9: return pointerFact(t);
    default: return promoted(t, depth);
  }
}

// A scalar type at least as wide as t.
Scalar widerOrSame(Scalar t, Random& rng) {
  std::vector<Scalar> out;
  for (unsigned k = 0; k < kScalarCount; ++k)
    if (facts(static_cast<Scalar>(k)).bytes >= facts(t).bytes) out.push_back(static_cast<Scalar>(k));
  return out[rng.below(out.size())];
}

Expr Generator::arithmetic(Scalar t, int depth) {
  static const char* ops[] = {"+", "-", "*", "&", "|", "^"};
  const char* op = ops[rng_.weighted({6, 5, 4, 3, 3, 3})];
  // Operands of one type, or of two types of which one is as wide as the result: vorn
  // balances them to the wider type, extending the narrower by its own signedness as C
  // does, and the low bytes of these results do not depend on the signedness.
  Scalar ta = t, tb = t;
  if (rng_.percent(20)) {
    ta = widerOrSame(t, rng_);
    tb = randomScalar();
    if (rng_.percent(50)) std::swap(ta, tb);
  }
  Expr a = expr(ta, depth - 1), b = expr(tb, depth - 1);
  Expr e;
  absorb(e, a);
  absorb(e, b);
  e.cost += opCost(t, op[0]);
  e.text = cast(t, a.text + " " + op + " " + b.text);
  return e;
}

Expr Generator::division(Scalar t, int depth) {
  Expr a = expr(t, depth - 1);
  Expr e;
  absorb(e, a);
  std::string divisor;
  if (rng_.percent(45)) {
    // a constant other than 0 (and other than -1 under a 4-byte signed dividend, which
    // the host cannot divide)
    int64_t v = interesting(t);
    if (v == 0 || (t == kS32 && v == -1)) v = rng_.percent(50) ? 7 : 256;
    if (v > maxOf(t)) v = 3;
    divisor = literal(t, v);
  } else {
    Expr d = expr(t, depth - 1);
    absorb(e, d);
    if (t != kS32)
      divisor = cast(t, "(" + d.text + ") | " + literal(t, 1));
    else if (rng_.percent(50))
      divisor = cast(t, "((" + d.text + ") & 0x7fffffff" + suffix(kS32) + ") | 1" + suffix(kS32));  // odd and positive
    else
      divisor = cast(t, "((" + d.text + ") & (s32)-2" + suffix(kS32) + ") | 2" + suffix(kS32));  // even, either sign
  }
  const char* op = rng_.percent(60) ? "/" : "%";
  e.cost += opCost(t, '/');
  e.text = cast(t, a.text + " " + op + " " + divisor);
  return e;
}

Expr Generator::shift(Scalar t, int depth) {
  Expr a = expr(t, depth - 1);
  Expr e;
  absorb(e, a);
  const unsigned width = bitsOf(t);
  std::string count;
  if (rng_.percent(50)) {
    count = std::to_string(rng_.below(width));
  } else {
    const Scalar ct = rng_.percent(70) ? kU8 : (rng_.percent(50) ? kU16 : kU32);
    Expr c = expr(ct, depth - 1);
    absorb(e, c);
    count = cast(ct, "(" + c.text + ") & " + literal(ct, width - 1));
  }
  e.cost += opCost(t, '<');
  e.text = cast(t, a.text + (rng_.percent(50) ? " << " : " >> ") + count);
  return e;
}

Expr Generator::unary(Scalar t, int depth) {
  Expr e;
  switch (rng_.weighted({4, 4, 3, 1})) {
    case 0: e = expr(t, depth - 1); e.text = cast(t, "-" + e.text); break;
    case 1: e = expr(t, depth - 1); e.text = cast(t, "~" + e.text); break;
    case 2: e = expr(randomScalar(), depth - 1); e.text = cast(t, "!" + e.text); break;
    default: e = expr(t, depth - 1); e.text = cast(t, "+" + e.text); break;
  }
  e.cost += 3 * facts(t).bytes;
  return e;
}

Expr Generator::comparison(Scalar t, int depth) {
  static const char* ops[] = {"<", "<=", ">", ">=", "==", "!="};
  const Scalar u = randomScalar();
  // sometimes two widths of the same signedness: the narrower is extended as in C
  Scalar v = u;
  if (rng_.percent(20)) v = static_cast<Scalar>((u % 2) + 2 * rng_.below(3));
  Expr a = expr(u, depth - 1), b = expr(v, depth - 1);
  Expr e;
  absorb(e, a);
  absorb(e, b);
  e.cost += 8 * facts(u).bytes;
  // An unsigned value against a constant 0 is always or never below it, which vorn warns
  // of: against one constant operand only the forms that can go either way. In C's model
  // a signed value may be an unsigned byte widened, of which vorn knows the same.
  std::string op = ops[rng_.below(6)];
  if ((!facts(u).isSigned || model_ == Model::kC) && a.reads.empty() != b.reads.empty()) {
    static const char* right[] = {">", "<=", "==", "!="};  // x > 0, x <= 0, ...
    static const char* left[] = {"<", ">=", "==", "!="};   // 0 < x, 0 >= x, ...
    const unsigned k = rng_.below(4);
    op = b.reads.empty() ? right[k] : left[k];
  }
  e.text = cast(t, a.text + " " + op + " " + b.text);
  return e;
}

Expr Generator::logical(Scalar t, int depth) {
  Expr a = expr(randomScalar(), depth - 1), b = expr(randomScalar(), depth - 1);
  Expr e;
  absorb(e, a);
  absorb(e, b);
  e.cost += 12;
  e.text = cast(t, a.text + (rng_.percent(50) ? " && " : " || ") + b.text);
  return e;
}

// A value of some type that reads a variable, for a condition; one that reads none
// only when the generator finds nothing else.
Expr Generator::condition(int depth) {
  Expr c = expr(randomScalar(), depth);
  for (int attempt = 0; attempt < 4 && c.reads.empty(); ++attempt) c = expr(randomScalar(), depth);
  return c;
}

Expr Generator::ternary(Scalar t, int depth) {
  // vorn folds ?: with a constant condition into the arm it picks, which can make a
  // constant of what reads variables: the condition reads one, so that an expression
  // is constant exactly when it reads nothing.
  Expr c = condition(depth - 1);
  if (c.reads.empty()) return arithmetic(t, depth);
  Expr a = expr(t, depth - 1), b = expr(t, depth - 1);
  Expr e;
  absorb(e, c);
  absorb(e, a);
  absorb(e, b);
  e.cost += 10;
  e.text = cast(t, c.text + " ? " + a.text + " : " + b.text);
  return e;
}

// C's model only: byte operands promoted to int and computed there, the result cast to a
// type of 2 or 4 bytes or compared with an s16 -- where the dialect would wrap at 8 bits.
// Every value fits 16 bits, so the host's 32-bit int computes the same; the operands
// are cast to their byte types, since a constant such as 200u is an unsigned int.
Expr Generator::promoted(Scalar t, int depth) {
  static const char* logic[] = {"+", "-", "&", "|", "^"};
  static const char* orders[] = {"<", "<=", ">", ">=", "==", "!="};
  const Scalar ta = rng_.percent(50) ? kU8 : kS8, tb = rng_.percent(50) ? kU8 : kS8;
  // two u8 multiply beyond 16 bits: a 4-byte result would see that
  const bool productFits = bitsOf(t) == 16 || ta != kU8 || tb != kU8;
  const unsigned form = rng_.weighted({8, productFits ? 3u : 0u, 2, 2, 3});
  Expr e;
  Expr a = expr(ta, depth - 1);
  absorb(e, a);
  const std::string x = cast(ta, a.text);
  std::string y;
  if (form != 2 && form != 3) {  // the forms of two operands
    Expr b = expr(tb, depth - 1);
    absorb(e, b);
    y = cast(tb, b.text);
  }
  std::string inner;
  switch (form) {
    case 0: inner = x + " " + logic[rng_.below(5)] + " " + y; break;
    case 1: inner = x + " * " + y; break;
    case 2: inner = cast(kU8, a.text) + " << " + std::to_string(rng_.below(8)); break;
    case 3: inner = std::string(rng_.percent(50) ? "~" : "-") + x; break;
    default: {
      // vorn knows the range of a sum of bytes and warns of an order with a constant
      // that it decides: the other side reads a variable, or the sum stands alone
      Expr c = expr(kS16, depth - 1);
      if (c.reads.empty()) {
        inner = x + " + " + y;
        break;
      }
      absorb(e, c);
      inner = "(" + x + " + " + y + ") " + orders[rng_.below(6)] + " " + c.text;
      break;
    }
  }
  e.cost += 6 * facts(t).bytes;
  e.text = cast(t, inner);
  features_.insert("promotions");
  return e;
}

Expr Generator::conversion(Scalar t, int depth) {
  Scalar u = randomScalar();
  if (u == t) u = static_cast<Scalar>((u + 1 + rng_.below(kScalarCount - 1)) % kScalarCount);
  Expr e = expr(u, depth - 1);
  e.cost += 2 * facts(t).bytes;
  e.text = cast(t, e.text);
  return e;
}

// A difference or an order of two pointers into the same array, or a pointer against 0.
Expr Generator::pointerFact(Scalar t) {
  std::vector<const Var*> pointers;
  for (const Var* v : visible())
    if (v->type->kind == Type::kPointer && v->binding.valid) pointers.push_back(v);
  if (pointers.empty()) return leafOrConstant(t);
  const Var* p = pointers[rng_.below(pointers.size())];
  std::vector<const Var*> mates;
  for (const Var* q : pointers)
    if (q->binding.base == p->binding.base && typeText(q->type) == typeText(p->type)) mates.push_back(q);
  const Var* q = mates[rng_.below(mates.size())];
  Expr e;
  e.reads.insert(p->name);
  e.reads.insert(q->name);
  e.cost = 20;
  switch (rng_.below(3)) {
    case 0:  // negative too: a signed difference, widened as such
      e.text = cast(t, p->name + " - " + q->name);
      break;
    case 1: {
      static const char* ops[] = {"<", "<=", ">", ">=", "==", "!="};
      e.text = cast(t, p->name + " " + ops[rng_.below(6)] + " " + q->name);
      break;
    }
    default: e.text = cast(t, p->name + (rng_.percent(50) ? " != 0" : " == 0")); break;
  }
  return e;
}

// Whether every argument of f can be given here: records and pointers need a source.
bool Generator::canCall(int f) {
  for (const Param& p : functions_[f].params) {
    if (p.type->kind == Type::kPointer) {
      Expr probe;
      if (pointerArgument(p.type->element, p.needs, probe).empty()) return false;
    }
    if (p.type->kind == Type::kRecord && recordLeaves(p.type->record, false).empty()) return false;
  }
  return true;
}

std::vector<int> Generator::callable(bool wantPure) {
  std::vector<int> out;
  const int last = current_ < 0 ? static_cast<int>(functions_.size()) : current_;
  for (int f = 0; f < last; ++f) {
    const Function& fn = functions_[f];
    if (wantPure && !fn.pure) continue;
    if (fn.cost * multiplier_ > room() || !canCall(f)) continue;
    out.push_back(f);
  }
  return out;
}

// A call of a function whose result can be read as type t, inside an expression: only
// functions that change nothing, so that the order of evaluation cannot matter.
bool Generator::call(Scalar t, int depth, Expr& out) {
  std::vector<int> candidates;
  for (int f : callable(true))
    if (functions_[f].result && functions_[f].result->kind == Type::kScalarType) candidates.push_back(f);
  // through a table of function pointers
  std::vector<int> signatures;
  for (size_t s = 0; s < signatures_.size(); ++s)
    if (!tables_[s].empty()) signatures.push_back(static_cast<int>(s));
  std::vector<const Var*> locals;
  for (const Var* v : visible())
    if (v->type->kind == Type::kFunctionPointer && v->storage != Storage::kGlobal) locals.push_back(v);
  const unsigned choice = rng_.weighted({candidates.empty() ? 0u : 8u, signatures.empty() ? 0u : 2u,
                                         locals.empty() ? 0u : 2u});
  if (candidates.empty() && signatures.empty() && locals.empty()) return false;
  Expr e;
  Scalar result;
  if (choice == 0) {
    const int f = candidates[rng_.below(candidates.size())];
    e = callText(f, depth);
    result = functions_[f].result->scalar;
  } else {
    int s;
    std::string callee;
    if (choice == 1) {
      s = signatures[rng_.below(signatures.size())];
      Expr i = expr(kU8, 0);
      absorb(e, i);
      callee = tables_[s] + "[(" + i.text + ") & 3u]";
      e.reads.insert(tables_[s]);
    } else {
      const Var* v = locals[rng_.below(locals.size())];
      s = v->type->signature;
      callee = rng_.percent(50) ? v->name : "(*" + v->name + ")";
      e.reads.insert(v->name);
    }
    const Signature& sig = signatures_[s];
    long most = 0;
    for (const Function& fn : functions_)
      if (fn.kind == Function::kGroupMember && fn.signature == s) most = std::max(most, fn.cost);
    if (most * multiplier_ > room()) return false;
    std::string args;
    for (size_t k = 0; k < sig.params.size(); ++k) {
      Expr a = expr(sig.params[k], depth - 1);
      absorb(e, a);
      args += (k ? ", " : "") + a.text;
    }
    e.reads.insert(callee);
    e.text = callee + "(" + args + ")";
    e.cost += most + 60;
    result = sig.result;
    for (size_t f = 0; f < functions_.size(); ++f)
      if (functions_[f].kind == Function::kGroupMember && functions_[f].signature == s) callees_.insert(static_cast<int>(f));
  }
  if (result != t) e.text = cast(t, e.text);
  out = e;
  return true;
}

Expr Generator::callText(int f, int depth) {
  const Function& fn = functions_[f];
  Expr e;
  std::string args;
  const size_t first = fn.kind == Function::kRecursive ? 1 : 0;
  for (size_t k = first; k < fn.params.size(); ++k)
    args += (k > first ? ", " : "") + argument(fn.params[k], depth - 1, e);
  if (fn.kind == Function::kRecursive) {
    // the depth: a constant or a value bounded by the function's deepest level
    std::string level;
    if (rng_.percent(50)) {
      level = std::to_string(rng_.range(0, fn.recursion)) + "u";
    } else {
      Expr d = expr(kU8, 1);
      absorb(e, d);
      level = "(" + d.text + ") % " + std::to_string(fn.recursion + 1) + "u";
    }
    args = level + (args.empty() ? "" : ", " + args);
  }
  e.text = fn.name + "(" + args + ")";
  e.reads.insert(fn.name + "()");
  e.cost += fn.cost + 60;
  callees_.insert(f);
  return e;
}

std::string Generator::argument(const Param& p, int depth, Expr& into) {
  switch (p.type->kind) {
    case Type::kScalarType: {
      // sometimes a value of another type, converted as by assignment
      Scalar s = rng_.percent(15) ? randomScalar() : p.type->scalar;
      Expr a = expr(s, std::max(depth, 0));
      absorb(into, a);
      return converted(a, s, p.type->scalar);
    }
    case Type::kRecord: return recordSource(p.type->record, into);
    case Type::kPointer: return pointerArgument(p.type->element, p.needs, into);
    case Type::kFunctionPointer: {
      std::vector<int> members;
      for (size_t f = 0; f < functions_.size(); ++f)
        if (functions_[f].kind == Function::kGroupMember && functions_[f].signature == p.type->signature &&
            (current_ < 0 || static_cast<int>(f) < current_))
          members.push_back(static_cast<int>(f));
      const int f = members[rng_.below(members.size())];
      callees_.insert(f);
      return (rng_.percent(30) ? "&" : "") + functions_[f].name;
    }
    case Type::kArray: break;
  }
  return "0";
}

// A value of record type `record`: a variable, an element, a member or *p.
std::string Generator::recordSource(int record, Expr& into) {
  std::vector<Leaf> found = recordLeaves(record, false);
  if (found.empty()) return "?";
  return render(found[rng_.below(found.size())], into);
}

// A pointer to at least `needs` elements of type `pointee`.
std::string Generator::pointerArgument(const TypeRef& pointee, unsigned needs, Expr& into) {
  std::vector<std::string> options;
  const std::string want = typeText(pointee);
  for (const Var* v : visible()) {
    if (v->type->kind == Type::kPointer && v->binding.valid && typeText(v->type->element) == want &&
        static_cast<int>(v->binding.count) - v->binding.offset >= static_cast<int>(needs) &&
        (!pure_ || !v->binding.outside)) {
      options.push_back(v->name);
      continue;
    }
    if (pure_ && (v->storage == Storage::kGlobal || v->storage == Storage::kStatic)) continue;
    if (v->type->kind == Type::kArray && typeText(v->type->element) == want && v->type->count >= needs) {
      const unsigned k = rng_.below(v->type->count - needs + 1);
      options.push_back(k == 0 ? (rng_.percent(50) ? v->name : "&" + v->name + "[0]")
                               : (rng_.percent(50) ? v->name + " + " + std::to_string(k)
                                                   : "&" + v->name + "[" + std::to_string(k) + "]"));
    } else if (needs == 1 && typeText(v->type) == want && v->type->kind != Type::kArray && !v->counter &&
               v->storage != Storage::kParam && (v->aliased || v->storage != Storage::kLocal)) {
      options.push_back("&" + v->name);
    }
  }
  if (options.empty()) return "";
  const std::string chosen = options[rng_.below(options.size())];
  // the outermost name
  size_t end = chosen.find_first_of(" [");
  std::string name = chosen[0] == '&' ? chosen.substr(1, end == std::string::npos ? end : end - 1) : chosen.substr(0, end);
  into.reads.insert(name);
  into.cost += 10;
  return chosen;
}

// ---------------------------------------------------------------------------------------
// Statements

void Generator::statements(std::string& out, int depth, int count) {
  for (int k = 0; k < count && statementsLeft_ > 0 && room() > 0; ++k) statement(out, depth);
}

std::string Generator::body(int depth, int count) {
  std::string out;
  ++blockDepth_;
  statements(out, depth + 1, count);
  --blockDepth_;
  return out;
}

void Generator::statement(std::string& out, int depth) {
  --statementsLeft_;
  const bool nested = depth < 5;
  const bool pointers = blockDepth_ == 0 && std::any_of(scope_.begin(), scope_.end(), [](const Var& v) {
    return v.type->kind == Type::kPointer && v.moving;
  });
  bool records = false;
  for (size_t r = 0; r < records_.size() && !records; ++r) records = recordLeaves(static_cast<int>(r), true).size() > 0;
  switch (rng_.weighted({30, 12, 6, 4, nested ? 10u : 0u, nested && loopDepth_ < 3 ? 9u : 0u, nested ? 2u : 0u,
                         nested ? 5u : 0u, 8, records ? 4u : 0u, pointers ? 8u : 0u, nested ? 3u : 0u,
                         breakable_.empty() ? 0u : 4u, 2})) {
    case 0: assignment(out, depth); break;
    case 1: compoundAssignment(out, depth); break;
    case 2: increment(out, depth); break;
    case 3: incrementInExpression(out, depth); break;
    case 4: ifStatement(out, depth); break;
    case 5: loop(out, depth); break;
    case 6: bitLoop(out, depth); break;
    case 7: switchStatement(out, depth); break;
    case 8: callStatement(out, depth); break;
    case 9: recordCopy(out, depth); break;
    case 10: pointerStatement(out, depth); break;
    case 11: nestedBlock(out, depth); break;
    case 12: jump(out, depth); break;
    default: earlyReturn(out, depth); break;
  }
}

void Generator::assignment(std::string& out, int depth) {
  const Scalar t = randomScalar();
  std::vector<Leaf> targets = leaves(t, true);
  if (targets.empty()) return;
  Expr target;
  const std::string lhs = render(targets[rng_.below(targets.size())], target);
  // the value: of the target's type, or of another converted by the assignment
  const Scalar from = rng_.percent(20) ? randomScalar() : t;
  Expr value = expr(from, rng_.range(1, 3));
  spend(target.cost + value.cost + 10);
  out += indentOf(depth) + lhs + " = " + converted(value, from, t) + ";\n";
}

void Generator::compoundAssignment(std::string& out, int depth) {
  const Scalar t = randomScalar();
  std::vector<Leaf> targets = leaves(t, true);
  if (targets.empty()) return;
  Expr target;
  const std::string lhs = render(targets[rng_.below(targets.size())], target);
  Expr value;
  std::string op;
  switch (rng_.weighted({5, 4, 3, 2, 2, 2, 3, 2, 2})) {
    // these compute in the wider of the two types and keep the target's low bytes: the
    // value may have any type
    case 0: op = "+="; value = expr(anyOr(t), rng_.range(0, 3)); break;
    case 1: op = "-="; value = expr(anyOr(t), rng_.range(0, 3)); break;
    case 2: op = "*="; value = expr(anyOr(t), rng_.range(0, 2)); value.cost += opCost(t, '*'); break;
    case 3: op = "&="; value = expr(anyOr(t), rng_.range(0, 2)); break;
    case 4: op = "|="; value = expr(anyOr(t), rng_.range(0, 2)); break;
    case 5: op = "^="; value = expr(anyOr(t), rng_.range(0, 2)); break;
    case 6: {
      op = rng_.percent(50) ? "/=" : "%=";
      int64_t v = interesting(t);
      if (v == 0 || (t == kS32 && v == -1)) v = 3;
      if (rng_.percent(50)) {
        value.text = literal(t, v);
      } else {
        Expr d = expr(t, 1);
        value.reads = d.reads;
        value.cost = d.cost;
        value.text = t == kS32 ? cast(t, "((" + d.text + ") & 0x7fffffff" + suffix(kS32) + ") | 1" + suffix(kS32))
                               : cast(t, "(" + d.text + ") | " + literal(t, 1));
      }
      value.cost += opCost(t, '/');
      break;
    }
    default: {
      op = rng_.percent(50) ? "<<=" : ">>=";
      if (rng_.percent(60)) {
        value.text = std::to_string(rng_.below(bitsOf(t)));
      } else {
        Expr c = expr(kU8, 1);
        value.reads = c.reads;
        value.cost = c.cost;
        value.text = "(" + c.text + ") & " + std::to_string(bitsOf(t) - 1) + "u";
      }
      value.cost += opCost(t, '<');
      break;
    }
  }
  spend(target.cost + value.cost + 10);
  out += indentOf(depth) + lhs + " " + op + " " + value.text + ";\n";
}

void Generator::increment(std::string& out, int depth) {
  const Scalar t = randomScalar();
  std::vector<Leaf> targets = leaves(t, true);
  if (targets.empty()) return;
  Expr target;
  const std::string lhs = render(targets[rng_.below(targets.size())], target);
  static const char* forms[] = {"++", "--"};
  const std::string op = forms[rng_.below(2)];
  spend(target.cost + 8);
  const std::string operand = lhs[0] == '*' ? "(" + lhs + ")" : lhs;  // *p++ steps p
  out += indentOf(depth) + (rng_.percent(50) ? operand + op : op + operand) + ";\n";
}

// x = (T)(e op y++) where y is a local that nothing else in the statement reads.
void Generator::incrementInExpression(std::string& out, int depth) {
  const Scalar t = randomScalar();
  std::vector<Leaf> targets = leaves(t, true);
  if (targets.empty()) return;
  Expr target;
  const std::string lhs = render(targets[rng_.below(targets.size())], target);
  Expr rest = expr(t, rng_.range(0, 2));
  std::vector<const Var*> candidates;
  for (const Var& v : scope_)
    if (v.type->kind == Type::kScalarType && !v.counter && !v.aliased &&
        (v.storage == Storage::kLocal || v.storage == Storage::kParam) && !target.reads.count(v.name) &&
        !rest.reads.count(v.name))
      candidates.push_back(&v);
  if (candidates.empty()) return;
  const Var* y = candidates[rng_.below(candidates.size())];
  static const char* forms[] = {"%++", "++%", "%--", "--%"};
  std::string step = forms[rng_.below(4)];
  step.replace(step.find('%'), 1, y->name);
  static const char* ops[] = {"+", "-", "^", "|"};
  std::string valueText;
  switch (rng_.below(5)) {
    case 0: valueText = step; break;
    case 1: valueText = cast(t, rest.text + " " + ops[rng_.below(4)] + " " + cast(t, step)); break;
    // the step runs only when the left operand does not decide
    case 2: valueText = cast(t, rest.text + " && " + step); break;
    case 3: valueText = cast(t, rest.text + " || " + step); break;
    default: {
      Expr other = expr(t, 1);
      if (other.reads.count(y->name)) return;
      valueText = cast(t, rest.text + " ? " + cast(t, step) + " : " + other.text);
      break;
    }
  }
  spend(target.cost + rest.cost + 16);
  out += indentOf(depth) + lhs + " = " + valueText + ";\n";
}

void Generator::ifStatement(std::string& out, int depth) {
  Expr c = expr(randomScalar(), rng_.range(1, 3));
  if (rng_.percent(15)) {
    // a call that may change anything, alone in the condition
    std::vector<int> scalarCalls;
    for (int f : callable(pure_))
      if (functions_[f].result && functions_[f].result->kind == Type::kScalarType) scalarCalls.push_back(f);
    if (!scalarCalls.empty()) c = callText(scalarCalls[rng_.below(scalarCalls.size())], 2);
  }
  spend(c.cost + 6);
  const std::string ind = indentOf(depth);
  out += ind + "if (" + c.text + ") {\n" + body(depth, rng_.range(1, 3));
  if (rng_.percent(50)) {
    out += ind + "} else {\n" + body(depth, rng_.range(1, 3));
  } else if (rng_.percent(25)) {
    Expr c2 = expr(randomScalar(), rng_.range(1, 2));
    spend(c2.cost + 6);
    out += ind + "} else if (" + c2.text + ") {\n" + body(depth, rng_.range(1, 2));
  }
  out += ind + "}\n";
}

Var& Generator::loopCounter() {
  Var v;
  v.type = scalarType(rng_.weighted({8, 2, 2, 2, 1, 1}) == 0 ? kU8 : randomScalar());
  v.name = freshName("c");
  v.counter = true;
  counterDecls_ += indentOf(1) + declare(v.type, v.name) + ";\n";
  frame_ += sizeOf(v.type);
  scope_.push_back(v);
  return scope_.back();
}

void Generator::loop(std::string& out, int depth) {
  const int trips = rng_.range(1, 6);  // a bound of 0 would make `c < 0u`, always false
  const long saved = multiplier_;
  const size_t mark = scope_.size();
  Var& c = loopCounter();
  const Scalar ct = c.type->scalar;
  const std::string name = c.name;
  auto k = [&](int64_t v) { return literal(ct, v); };
  const std::string ind = indentOf(depth), in = indentOf(depth + 1);
  std::string head, first, tail;
  switch (rng_.below(6)) {
    case 0:
      head = ind + "for (" + name + " = " + k(0) + "; " + name + " < " + k(trips) + "; " + name + "++) {\n";
      c.lo = 0, c.hi = trips - 1;
      tail = ind + "}\n";
      break;
    case 1:
      head = ind + "for (" + name + " = " + k(trips) + "; " + name + " > " + k(0) + "; " + name + "--) {\n";
      c.lo = 1, c.hi = trips;
      tail = ind + "}\n";
      break;
    case 2:
      head = ind + name + " = " + k(0) + ";\n" + ind + "while (" + name + " < " + k(trips) + ") {\n";
      first = in + name + "++;\n";
      c.lo = 1, c.hi = trips;
      tail = ind + "}\n";
      break;
    case 3: {
      const int n = std::max(trips, 1);
      head = ind + name + " = " + k(n) + ";\n" + ind + "do {\n";
      first = in + (rng_.percent(50) ? "--" + name : name + "--") + ";\n";
      c.lo = 0, c.hi = n - 1;
      tail = ind + "} while (" + name + " != " + k(0) + ");\n";
      break;
    }
    case 4:
      head = ind + "for (" + name + " = " + k(0) + "; ; " + name + "++) {\n";
      first = in + "if (" + name + " >= " + k(trips) + ") break;\n";
      c.lo = 0, c.hi = trips - 1;
      tail = ind + "}\n";
      break;
    default:
      head = ind + "for (" + name + " = " + k(0) + "; " + name + " < " + k(2 * trips) + "; " + name + " += " +
             k(2) + ") {\n";
      c.lo = 0, c.hi = 2 * trips - 2;
      tail = ind + "}\n";
      break;
  }
  if (c.hi < c.lo) c.hi = c.lo;
  multiplier_ *= std::max(trips, 1) + 1;
  spend(30);
  breakable_.push_back(true);
  ++loopDepth_;
  const std::string inner = body(depth, rng_.range(1, 4));
  --loopDepth_;
  breakable_.pop_back();
  multiplier_ = saved;
  scope_.resize(mark);
  out += head + first + inner + tail;
  features_.insert("loops");
}

// A loop whose trips depend on the data: the bits of an unsigned value.
void Generator::bitLoop(std::string& out, int depth) {
  const Scalar t = rng_.percent(50) ? kU32 : (rng_.percent(50) ? kU16 : kU8);
  std::vector<Leaf> targets = leaves(kU8, true);
  if (targets.empty()) return;
  Expr target;
  const std::string lhs = render(targets[rng_.below(targets.size())], target);
  Expr value = expr(t, 2);
  const std::string w = freshName("w"), n = freshName("n");
  const std::string ind = indentOf(depth), in = indentOf(depth + 1), in2 = indentOf(depth + 2);
  const bool clearLowest = rng_.percent(50);
  std::string text = ind + "{\n" + in + declare(scalarType(t), w) + ";\n" + in + "u8 " + n + ";\n";
  text += in + w + " = " + value.text + ";\n" + in + n + " = 0;\n";
  text += in + "while (" + w + " != " + literal(t, 0) + ") {\n";
  text += in2 + w + " = " + (clearLowest ? cast(t, w + " & " + cast(t, w + " - " + literal(t, 1))) : cast(t, w + " >> 1")) + ";\n";
  text += in2 + n + "++;\n" + in + "}\n";
  text += in + lhs + " = " + n + ";\n" + ind + "}\n";
  spend(value.cost + target.cost + 33 * 30);
  frame_ += facts(t).bytes + 1;
  out += text;
  features_.insert("loops");
}

void Generator::switchStatement(std::string& out, int depth) {
  // a selector of any width: vorn dispatches on its whole value, as C does
  const Scalar t = rng_.percent(50) ? (rng_.percent(75) ? kU8 : kS8) : randomScalar();
  Expr control = expr(t, rng_.range(0, 2));
  for (int attempt = 0; attempt < 4 && control.reads.empty(); ++attempt) control = expr(t, rng_.range(0, 2));
  std::vector<int64_t> values;
  const bool dense = rng_.percent(50);
  const int cases = rng_.range(1, dense ? 10 : 6);
  if (dense) {
    // consecutive values, sometimes across a byte boundary of a wider selector
    int64_t start = facts(t).bytes == 1 ? rng_.range(static_cast<int>(minOf(t)), static_cast<int>(maxOf(t)) - 5)
                                        : interesting(t) - rng_.range(0, cases);
    start = std::max(minOf(t), std::min(start, maxOf(t) - cases));
    for (int64_t v = start; v < start + cases; ++v) values.push_back(v);
  } else {
    std::set<int64_t> chosen;
    while (static_cast<int>(chosen.size()) < cases) chosen.insert(interesting(t));
    values.assign(chosen.begin(), chosen.end());
    for (size_t k = values.size(); k > 1; --k) std::swap(values[k - 1], values[rng_.below(k)]);
  }
  // a case label: a byte selector's as a plain number, a wider one's with its type's suffix
  auto label = [&](int64_t v) { return facts(t).bytes == 1 ? std::to_string(v) : plainLiteral(t, v); };
  const bool withDefault = rng_.percent(70);
  const size_t defaultAt = rng_.below(values.size() + 1);
  spend(control.cost + 40);
  const std::string ind = indentOf(depth), in = indentOf(depth + 1);
  std::string text = ind + "switch (" + control.text + ") {\n";
  breakable_.push_back(false);
  for (size_t k = 0; k <= values.size(); ++k) {
    if (withDefault && k == defaultAt) {
      text += in + "default:\n" + body(depth + 1, rng_.range(0, 2)) + indentOf(depth + 2) + "break;\n";
    }
    if (k == values.size()) break;
    text += in + "case " + label(values[k]) + ":";
    if (k + 1 < values.size() && rng_.percent(15)) {  // two labels, one body
      ++k;
      text += " case " + label(values[k]) + ":";
    }
    text += "\n" + body(depth + 1, rng_.range(0, 2));
    if (rng_.percent(85)) text += indentOf(depth + 2) + "break;\n";  // else falls through
  }
  breakable_.pop_back();
  text += ind + "}\n";
  out += text;
  features_.insert(dense ? "dense switches" : "sparse switches");
}

void Generator::callStatement(std::string& out, int depth) {
  std::vector<int> candidates = callable(pure_);
  if (candidates.empty()) return;
  const int f = candidates[rng_.below(candidates.size())];
  const Function& fn = functions_[f];
  Expr call = callText(f, 2);
  spend(call.cost);
  const std::string ind = indentOf(depth);
  if (!fn.result || rng_.percent(10)) {
    out += ind + call.text + ";\n";
    return;
  }
  if (fn.result->kind == Type::kRecord) {
    std::vector<Leaf> targets = recordLeaves(fn.result->record, true);
    if (targets.empty()) {
      out += ind + call.text + ";\n";
      return;
    }
    // a record target whose place the call cannot change: no index or pointer in it
    std::vector<Leaf> plain;
    for (const Leaf& l : targets) {
      bool fixed = l.var->type->kind != Type::kPointer;
      for (const Step& s : l.steps) fixed = fixed && s.kind == Step::kMember;
      if (fixed && (fn.pure || l.var->storage == Storage::kLocal)) plain.push_back(l);
    }
    if (plain.empty()) {
      out += ind + call.text + ";\n";
      return;
    }
    Expr target;
    out += ind + render(plain[rng_.below(plain.size())], target) + " = " + call.text + ";\n";
    return;
  }
  // a scalar result: into a variable the call cannot move (a plain name)
  std::vector<const Var*> targets;
  for (const Var* v : visible())
    if (v->type->kind == Type::kScalarType && writable(*v) && (fn.pure || v->storage != Storage::kStatic))
      targets.push_back(v);
  if (targets.empty()) {
    out += ind + call.text + ";\n";
    return;
  }
  out += ind + targets[rng_.below(targets.size())]->name + " = " + call.text + ";\n";
}

void Generator::recordCopy(std::string& out, int depth) {
  std::vector<int> usable;
  for (size_t r = 0; r < records_.size(); ++r)
    if (!recordLeaves(static_cast<int>(r), true).empty()) usable.push_back(static_cast<int>(r));
  if (usable.empty()) return;
  const int r = usable[rng_.below(usable.size())];
  std::vector<Leaf> targets = recordLeaves(r, true);
  Expr e;
  const std::string lhs = render(targets[rng_.below(targets.size())], e);
  const std::string rhs = recordSource(r, e);
  spend(e.cost + 10 * records_[r].size);
  out += indentOf(depth) + lhs + " = " + rhs + ";\n";
}

// At the function's own block, where the generator follows where each pointer points:
// steps, new targets, walks over a whole array and *p++.
void Generator::pointerStatement(std::string& out, int depth) {
  std::vector<Var*> pointers;
  for (Var& v : scope_)
    if (v.type->kind == Type::kPointer && v.moving) pointers.push_back(&v);
  if (pointers.empty()) return;
  Var& p = *pointers[rng_.below(pointers.size())];
  const std::string ind = indentOf(depth);
  features_.insert("pointers");
  Binding& b = p.binding;
  const unsigned choice = rng_.weighted({b.valid ? 5u : 0u, 3, b.valid && b.count > 1 ? 3u : 0u,
                                         b.valid && p.type->element->kind == Type::kScalarType ? 3u : 0u});
  spend(30);
  if (choice == 0) {  // a step that keeps the pointer inside its array
    const int lo = -b.offset, hi = static_cast<int>(b.count) - 1 - b.offset;
    const int d = rng_.range(lo, hi);
    std::string text;
    if (d == 1 && rng_.percent(60)) text = rng_.percent(50) ? p.name + "++" : "++" + p.name;
    else if (d == -1 && rng_.percent(60)) text = rng_.percent(50) ? p.name + "--" : "--" + p.name;
    else if (d >= 0) text = rng_.percent(50) ? p.name + " += " + std::to_string(d) : p.name + " = " + p.name + " + " + std::to_string(d);
    else text = rng_.percent(50) ? p.name + " -= " + std::to_string(-d) : p.name + " = " + p.name + " - " + std::to_string(-d);
    b.offset += d;
    out += ind + text + ";\n";
  } else if (choice == 1) {  // a new target
    std::string text;
    if (pointTo(p, text)) out += ind + p.name + " = " + text + ";\n";
  } else if (choice == 2) {  // a walk from the base to the end
    const std::string start = b.offset == 0 ? p.name : "(" + p.name + " - " + std::to_string(b.offset) + ")";
    std::vector<Leaf> targets;
    if (p.type->element->kind == Type::kScalarType) targets = leaves(p.type->element->scalar, true);
    std::string stmt;
    // the walk runs over the pointer itself: rebase it first
    out += ind + p.name + " = " + start + ";\n";
    b.offset = 0;
    const std::string end = p.name + " + " + std::to_string(b.count);
    if (p.type->element->kind == Type::kScalarType && !targets.empty() && rng_.percent(60)) {
      Expr target;
      const Scalar t = p.type->element->scalar;
      const std::string lhs = render(targets[rng_.below(targets.size())], target);
      // the target must not be one of the elements walked over
      if (target.reads.count(p.name)) return;
      stmt = lhs + " = " + cast(t, lhs + (rng_.percent(50) ? " + *" : " ^ *") + p.name);
    } else if (p.type->element->kind == Type::kScalarType && (!pure_ || !b.outside)) {
      const Scalar t = p.type->element->scalar;
      stmt = "*" + p.name + " = " + cast(t, "*" + p.name + " + " + literal(t, interesting(t)));
    } else {
      return;
    }
    const std::string limit = freshName("e");
    // the end pointer is computed once, into a second pointer of the same type
    out += ind + "for (" + limit + " = " + end + "; " + p.name + " < " + limit + "; " + p.name + "++) " + stmt + ";\n";
    counterDecls_ += indentOf(1) + declare(p.type, limit) + ";\n";
    frame_ += 2;
    b.valid = false;  // one past the end
    spend(30 * b.count);
  } else {  // *p++ read or written
    const Scalar t = p.type->element->scalar;
    if (b.offset + 1 >= static_cast<int>(b.count)) return;
    std::vector<Leaf> targets = leaves(t, true);
    if (!targets.empty() && rng_.percent(60)) {
      Expr target;
      const std::string lhs = render(targets[rng_.below(targets.size())], target);
      if (target.reads.count(p.name)) return;
      out += ind + lhs + " = *" + p.name + "++;\n";
    } else if (!pure_ || !b.outside) {
      Expr v = expr(t, 2);
      if (v.reads.count(p.name)) return;
      out += ind + "*" + p.name + "++ = " + v.text + ";\n";
    } else {
      return;
    }
    b.offset += 1;
  }
}

void Generator::nestedBlock(std::string& out, int depth) {
  const size_t mark = scope_.size();
  std::string decls, init;
  declareLocals(decls, init, depth + 1, static_cast<unsigned>(rng_.range(1, 2)), false);
  const std::string inner = body(depth, rng_.range(1, 3));
  scope_.resize(mark);
  out += indentOf(depth) + "{\n" + decls + init + inner + indentOf(depth) + "}\n";
}

void Generator::jump(std::string& out, int depth) {
  const bool inLoop = std::find(breakable_.begin(), breakable_.end(), true) != breakable_.end();
  Expr c = expr(randomScalar(), rng_.range(1, 2));
  spend(c.cost + 6);
  const char* what = inLoop && rng_.percent(40) ? "continue" : "break";
  out += indentOf(depth) + "if (" + c.text + ") " + what + ";\n";
}

std::string Generator::returnStatement(int depth) {
  const TypeRef& result = current_ < 0 ? nullptr : functions_[current_].result;
  if (!result) return indentOf(depth) + "return;\n";
  Expr e;
  if (result->kind == Type::kRecord) {
    std::vector<Leaf> found = recordLeaves(result->record, false);
    // a record variable of the function itself
    std::vector<Leaf> own;
    for (const Leaf& l : found)
      if (l.var->storage == Storage::kLocal || l.var->storage == Storage::kParam) own.push_back(l);
    if (own.empty()) own = found;
    return indentOf(depth) + "return " + render(own[rng_.below(own.size())], e) + ";\n";
  }
  const Scalar t = rng_.percent(15) ? randomScalar() : result->scalar;
  e = expr(t, rng_.range(1, 3));
  spend(e.cost);
  return indentOf(depth) + "return " + converted(e, t, result->scalar) + ";\n";
}

void Generator::earlyReturn(std::string& out, int depth) {
  if (current_ < 0) return;
  if (current_ >= 0 && functions_[current_].kind == Function::kMake) return;
  Expr c = expr(randomScalar(), rng_.range(1, 2));
  spend(c.cost);
  out += indentOf(depth) + "if (" + c.text + ")\n" + returnStatement(depth + 1);
}

// ---------------------------------------------------------------------------------------
// Locals

Var& Generator::addLocal(const std::string& name, TypeRef type, Storage storage) {
  Var v;
  v.name = name;
  v.type = std::move(type);
  v.storage = storage;
  scope_.push_back(v);
  return scope_.back();
}

// Writes every scalar inside `text` (all members of a union too).
void Generator::initializeFully(std::string& out, int depth, const std::string& text, const TypeRef& t) {
  switch (t->kind) {
    case Type::kScalarType: {
      Expr e = expr(t->scalar, rng_.range(0, 2));
      spend(e.cost + 10);
      out += indentOf(depth) + text + " = " + e.text + ";\n";
      return;
    }
    case Type::kArray:
      for (unsigned k = 0; k < t->count; ++k) initializeFully(out, depth, text + "[" + std::to_string(k) + "]", t->element);
      return;
    case Type::kRecord:
      for (const Member& m : records_[t->record].members) initializeFully(out, depth, text + "." + m.name, m.type);
      return;
    default: return;
  }
}

// Points p at a new target of its type; its binding follows. False when there is none.
bool Generator::pointTo(Var& p, std::string& text) {
  struct Option {
    std::string text, base;
    unsigned count;
    int offset;
    bool outside;
  };
  std::vector<Option> options;
  const std::string want = typeText(p.type->element);
  for (const Var* v : visible()) {
    if (v == &p || v->counter) continue;
    if (pure_ && (v->storage == Storage::kGlobal || v->storage == Storage::kStatic)) continue;
    const bool outside = v->storage == Storage::kGlobal || v->storage == Storage::kStatic;
    if (v->type->kind == Type::kArray && typeText(v->type->element) == want) {
      const unsigned k = rng_.below(v->type->count);
      options.push_back({k == 0 ? (rng_.percent(50) ? v->name : "&" + v->name + "[0]")
                                : (rng_.percent(50) ? "&" + v->name + "[" + std::to_string(k) + "]"
                                                    : v->name + " + " + std::to_string(k)),
                         v->name, v->type->count, static_cast<int>(k), outside});
    } else if (typeText(v->type) == want && v->type->kind != Type::kArray &&
               (v->type->kind == Type::kRecord || v->aliased || v->storage != Storage::kLocal) &&
               v->storage != Storage::kParam) {
      options.push_back({"&" + v->name, v->name, 1, 0, outside});
    } else if ((want == "u8" || want == "s8") && v->type->kind != Type::kRecord &&
               (v->type->kind != Type::kArray || v->type->element->kind == Type::kScalarType) &&
               (v->type->kind == Type::kArray || v->aliased || v->storage != Storage::kLocal) &&
               v->storage != Storage::kParam && v->type->kind != Type::kPointer &&
               v->type->kind != Type::kFunctionPointer && rng_.percent(40)) {
      // the bytes of a wider scalar or an array, lowest address first: little-endian in
      // vorn and on the host alike
      options.push_back({"(" + want + " *)" + (v->type->kind == Type::kArray ? v->name : "&" + v->name), v->name,
                         sizeOf(v->type), 0, outside});
    }
    if (v->type->kind == Type::kRecord && !records_[v->type->record].isUnion) {
      // an array member of a structure variable
      for (const Member& m : records_[v->type->record].members)
        if (m.type->kind == Type::kArray && typeText(m.type->element) == want)
          options.push_back({v->name + "." + m.name, v->name + "." + m.name, m.type->count, 0, outside});
    }
  }
  if (options.empty()) return false;
  const Option& o = options[rng_.below(options.size())];
  text = o.text;
  p.binding.valid = true;
  p.binding.count = o.count;
  p.binding.offset = o.offset;
  p.binding.outside = o.outside;
  p.binding.base = o.base;
  return true;
}

// Declares `count` locals at the top of a block and gives each its first value: scalars
// (some with an initializer), and at the function's own block also arrays, records,
// unions, pointers and function pointers.
void Generator::declareLocals(std::string& decls, std::string& init, int depth, unsigned count, bool top) {
  const std::string ind = indentOf(depth);
  const size_t first = scope_.size();
  for (unsigned k = 0; k < count; ++k) {
    const unsigned room = frame_ < kFrameLimit ? kFrameLimit - frame_ : 0;
    if (room < 4) break;
    TypeRef t;
    unsigned kind = top ? rng_.weighted({10, 4, records_.empty() ? 0u : 3u, 3, signatures_.empty() ? 0u : 1u}) : 0;
    if (kind == 1) {
      t = arrayType(scalarType(randomScalar()), static_cast<unsigned>(rng_.range(2, 8)));
    } else if (kind == 2) {
      const int r = static_cast<int>(rng_.below(records_.size()));
      if (records_[r].size > room) continue;
      t = recordType(r);
    } else if (kind == 3) {
      if (records_.empty() || rng_.percent(70)) t = pointerType(scalarType(randomScalar()));
      else t = pointerType(recordType(static_cast<int>(rng_.below(records_.size()))));
    } else if (kind == 4) {
      std::vector<int> ready;
      for (size_t s = 0; s < signatures_.size(); ++s)
        if (!tables_[s].empty()) ready.push_back(static_cast<int>(s));
      if (ready.empty()) continue;
      t = functionPointerType(ready[rng_.below(ready.size())]);
    } else {
      t = scalarType(randomScalar());
    }
    if (sizeOf(t) > room) continue;
    const std::string name = freshName("l");
    frame_ += sizeOf(t);
    switch (t->kind) {
      case Type::kScalarType: {
        const bool inDeclaration = rng_.percent(50);
        declaring_ = inDeclaration;
        Expr e = expr(t->scalar, rng_.range(0, 3));
        declaring_ = false;
        spend(e.cost + 10);
        if (inDeclaration) {
          decls += ind + declare(t, name) + " = " + e.text + ";\n";
        } else {
          decls += ind + declare(t, name) + ";\n";
          init += ind + name + " = " + e.text + ";\n";
        }
        Var& v = addLocal(name, t);
        v.pending = !inDeclaration;
        v.aliased = top && rng_.percent(20);  // a pointer may be pointed at it below
        break;
      }
      case Type::kArray: {
        decls += ind + declare(t, name) + ";\n";
        if (rng_.percent(50)) {
          // one loop over the elements
          Var& c = loopCounter();
          c.lo = 0;
          c.hi = t->count - 1;
          const std::string cn = c.name;
          const Scalar ct = c.type->scalar;
          const long saved = multiplier_;
          multiplier_ *= t->count;
          Expr e = expr(t->element->scalar, 2);
          spend(e.cost + 20);
          multiplier_ = saved;
          scope_.pop_back();
          init += ind + "for (" + cn + " = " + literal(ct, 0) + "; " + cn + " < " + literal(ct, t->count) + "; " + cn +
                  "++) " + name + "[" + cn + "] = " + e.text + ";\n";
        } else {
          initializeFully(init, depth, name, t);
        }
        addLocal(name, t);
        break;
      }
      case Type::kRecord: {
        decls += ind + declare(t, name) + ";\n";
        std::vector<Leaf> sources = recordLeaves(t->record, false);
        if (!sources.empty() && rng_.percent(40)) {
          Expr e;
          init += ind + name + " = " + render(sources[rng_.below(sources.size())], e) + ";\n";
          spend(e.cost + 10 * records_[t->record].size);
        } else {
          initializeFully(init, depth, name, t);
        }
        addLocal(name, t);
        break;
      }
      case Type::kPointer: {
        Var p;
        p.name = name;
        p.type = t;
        p.moving = true;
        std::string target;
        if (!pointTo(p, target)) {
          frame_ -= 2;
          continue;
        }
        decls += ind + declare(t, name) + ";\n";
        init += ind + name + " = " + target + ";\n";
        scope_.push_back(p);
        features_.insert("pointers");
        break;
      }
      case Type::kFunctionPointer: {
        const int s = t->signature;
        std::vector<int> members;
        for (size_t f = 0; f < functions_.size(); ++f)
          if (functions_[f].kind == Function::kGroupMember && functions_[f].signature == s &&
              (current_ < 0 || static_cast<int>(f) < current_))
            members.push_back(static_cast<int>(f));
        if (members.empty()) continue;
        decls += ind + declare(t, name) + ";\n";
        if (rng_.percent(50)) {
          const int f = members[rng_.below(members.size())];
          init += ind + name + " = " + (rng_.percent(30) ? "&" : "") + functions_[f].name + ";\n";
        } else {
          init += ind + name + " = " + tables_[s] + "[" + std::to_string(rng_.below(4)) + "];\n";
        }
        for (int f : members) callees_.insert(f);
        addLocal(name, t);
        features_.insert("function pointers");
        break;
      }
      default: break;
    }
    if (scope_.size() > first && scope_.back().type->kind != Type::kScalarType) scope_.back().pending = true;
  }
  for (size_t k = first; k < scope_.size(); ++k) scope_[k].pending = false;
}

// ---------------------------------------------------------------------------------------
// Functions

std::string Generator::header(const Function& f) const {
  std::string text = (f.result ? typeText(f.result) : std::string("void")) + " " + f.name + "(";
  if (f.params.empty()) text += "void";
  for (size_t k = 0; k < f.params.size(); ++k) text += (k ? ", " : "") + declare(f.params[k].type, f.params[k].name);
  return text + ")";
}

// The state of the function about to be written: `current` is its index (-1 for main).
void Generator::startFunction(int current, bool pure, long budget) {
  current_ = current;
  pure_ = pure;
  scope_.clear();
  breakable_.clear();
  loopDepth_ = 0;
  blockDepth_ = 0;
  multiplier_ = 1;
  cost_ = 0;
  budget_ = budget;
  frame_ = 0;
  counterDecls_.clear();
  callees_.clear();
}

void Generator::beginFunction(Function& f) {
  startFunction(static_cast<int>(&f - functions_.data()), f.pure, kFunctionBudget);
  for (const Param& p : f.params) {
    Var& v = addLocal(p.name, p.type, Storage::kParam);
    frame_ += sizeOf(p.type);
    if (p.type->kind == Type::kPointer) {
      v.binding.valid = true;
      v.binding.count = p.needs;
      v.binding.offset = 0;
      v.binding.outside = true;
      v.binding.base = p.name;
    }
  }
}

// The locals, their first values and the statements of a function.
Generator::Body Generator::functionBody(const Function& f, bool isMain) {
  Body b;
  declareLocals(b.decls, b.init, 1, static_cast<unsigned>(rng_.range(isMain ? 2 : 0, isMain ? 6 : 4)), true);
  if (!f.pure && !isMain && rng_.percent(30)) {
    // a static local: kept from call to call
    const Scalar t = randomScalar();
    const std::string name = freshName("st");
    b.decls += indentOf(1) + "static " + declare(scalarType(t), name) + ";\n";
    addLocal(name, scalarType(t), Storage::kStatic);
    features_.insert("static locals");
  }
  statementsLeft_ = isMain ? rng_.range(8, 26) : rng_.range(3, 14);
  statements(b.stmts, 1, 1000);
  b.decls += counterDecls_;
  return b;
}

void Generator::plainFunction(Function& f) {
  beginFunction(f);
  const Body b = functionBody(f, false);
  f.text = header(f) + " {\n" + b.decls + b.init + b.stmts + (f.result ? returnStatement(1) : "") + "}\n";
}

// Recursion to a bounded depth: the first parameter counts the levels down to 0.
void Generator::recursiveFunction(Function& f) {
  beginFunction(f);
  const std::string level = scope_.front().name;
  scope_.front().counter = true;
  scope_.front().lo = 0;
  scope_.front().hi = f.recursion;
  const Scalar t = f.result->scalar;
  budget_ = kFunctionBudget / (f.doubleRecursion ? 40 : 8);
  std::string decls, init;
  declareLocals(decls, init, 1, static_cast<unsigned>(rng_.range(0, 2)), false);
  // the levels below, into locals first: an impure body may change what the return reads
  const std::string below = freshName("r"), below2 = freshName("r");
  decls += indentOf(1) + declare(f.result, below) + (f.doubleRecursion ? ", " + below2 : "") + ";\n";
  frame_ += facts(t).bytes * (f.doubleRecursion ? 2 : 1);
  std::string stmts;
  stmts += indentOf(1) + "if (" + level + " == 0u) return " + expr(t, 2).text + ";\n";
  statementsLeft_ = rng_.range(1, 4);
  statements(stmts, 1, 1000);
  Expr e;
  std::string args;
  for (size_t k = 1; k < f.params.size(); ++k) args += ", " + argument(f.params[k], 1, e);
  stmts += indentOf(1) + below + " = " + f.name + "(" + cast(kU8, level + " - 1u") + args + ");\n";
  static const char* ops[] = {"+", "-", "^", "*", "|"};
  std::string value = cast(t, below + " " + ops[rng_.below(5)] + " " + expr(t, 2).text);
  if (f.doubleRecursion) {
    std::string args2;
    for (size_t k = 1; k < f.params.size(); ++k) args2 += ", " + argument(f.params[k], 1, e);
    stmts += indentOf(1) + below2 + " = " + f.name + "(" + cast(kU8, level + " >> 1") + args2 + ");\n";
    value = cast(t, value + " + " + below2);
  }
  stmts += indentOf(1) + "return " + value + ";\n";
  f.text = header(f) + " {\n" + decls + counterDecls_ + init + stmts + "}\n";
  const long levels = f.doubleRecursion ? (1L << (f.recursion + 1)) : f.recursion + 1;
  f.cost = (cost_ + 200) * levels;
  features_.insert("recursion");
}

// Builds a record and returns it by value (at most 32 bytes: what R0 carries).
void Generator::makeFunction(Function& f) {
  beginFunction(f);
  std::string text = header(f) + " {\n";
  const std::string r = freshName("r");
  std::string init;
  initializeFully(init, 1, r, f.result);
  addLocal(r, f.result);
  frame_ += sizeOf(f.result);
  std::string stmts;
  statementsLeft_ = rng_.range(0, 4);
  statements(stmts, 1, 1000);
  text += indentOf(1) + declare(f.result, r) + ";\n" + counterDecls_ + init + stmts + indentOf(1) + "return " + r + ";\n}\n";
  f.text = text;
}


// Calls the function pointer it is given.
void Generator::applyFunction(Function& f) {
  beginFunction(f);
  const Signature& sig = signatures_[f.signature];
  const Scalar t = f.result->scalar;
  std::string text = header(f) + " {\n";
  Expr e;
  std::string calls;
  const int n = rng_.range(1, 2);
  std::string value;
  for (int k = 0; k < n; ++k) {
    std::string args;
    for (size_t a = 0; a < sig.params.size(); ++a) {
      Expr x = expr(sig.params[a], 2);
      args += (a ? ", " : "") + x.text;
    }
    const std::string one = (rng_.percent(50) ? "fp" : "(*fp)") + std::string("(") + args + ")";
    value = k == 0 ? cast(t, one) : cast(t, value + (rng_.percent(50) ? " - " : " ^ ") + one);
  }
  text += indentOf(1) + "return " + value + ";\n}\n";
  long most = 0;
  for (const Function& g : functions_)
    if (g.kind == Function::kGroupMember && g.signature == f.signature) most = std::max(most, g.cost);
  f.cost = n * (most + 80) + 100;
  f.text = text;
}

void Generator::makeFunctions() {
  const int count = rng_.range(2, 9);
  // a group of functions of one signature, called through a table and through pointers
  int groupAt = -1;
  if (rng_.percent(50)) {
    Signature sig;
    sig.name = "fn" + std::to_string(signatures_.size());
    sig.result = randomScalar();
    const int params = rng_.range(1, 3);
    for (int k = 0; k < params; ++k) sig.params.push_back(randomScalar());
    signatures_.push_back(sig);
    tables_.push_back("");
    groupAt = rng_.range(0, count - 1);
  }
  for (int k = 0; k < count; ++k) {
    if (k == groupAt) {
      const int s = static_cast<int>(signatures_.size()) - 1;
      const int members = rng_.range(2, 4);
      for (int m = 0; m < members; ++m) {
        Function f;
        f.kind = Function::kGroupMember;
        f.name = "f" + std::to_string(functions_.size());
        f.signature = s;
        f.result = scalarType(signatures_[s].result);
        for (size_t p = 0; p < signatures_[s].params.size(); ++p)
          f.params.push_back({"p" + std::to_string(p), scalarType(signatures_[s].params[p]), 0});
        f.pure = true;
        functions_.push_back(f);
        plainFunction(functions_.back());
        functions_.back().cost = cost_ + 100;
      }
      // the table, after its members
      std::string text = signatures_[s].name + " tab" + std::to_string(s) + "[4] = {";
      const size_t first = functions_.size() - members;
      for (int e = 0; e < 4; ++e) text += (e ? ", " : "") + functions_[first + rng_.below(members)].name;
      text += "};\n";
      functions_.back().text += "\n" + text;
      tables_[s] = "tab" + std::to_string(s);
      features_.insert("function pointers");
      if (rng_.percent(60)) {
        Function a;
        a.kind = Function::kApply;
        a.name = "f" + std::to_string(functions_.size());
        a.signature = s;
        a.result = scalarType(randomScalar());
        a.params.push_back({"fp", functionPointerType(s), 0});
        a.pure = true;
        functions_.push_back(a);
        applyFunction(functions_.back());
      }
      continue;
    }
    Function f;
    f.name = "f" + std::to_string(functions_.size());
    // Structures and unions of at most 32 bytes (what R0 carries) are passed and returned
    // by value.
    std::vector<int> small;
    for (size_t r = 0; r < records_.size(); ++r)
      if (records_[r].size <= 32) small.push_back(static_cast<int>(r));
    f.kind = static_cast<Function::Kind>(
        std::vector<int>{Function::kPlain, Function::kRecursive, Function::kMake, Function::kUseRecord,
                         Function::kPointerParam}[rng_.weighted({10, 3, small.empty() ? 0u : 2u,
                                                                 small.empty() ? 0u : 2u, 3})]);
    f.pure = rng_.percent(55);
    const int params = rng_.weighted({3, 4, 4, 3, 1, 1});
    unsigned bytes = 0;
    if (f.kind == Function::kRecursive) {
      f.params.push_back({"n", scalarType(kU8), 0});
      f.recursion = rng_.range(1, 7);
      f.doubleRecursion = rng_.percent(30);
      if (f.doubleRecursion) f.recursion = std::min(f.recursion, 5);
      f.pure = rng_.percent(80);
    }
    for (int p = 0; p < params; ++p) {
      TypeRef t = scalarType(randomScalar());
      f.params.push_back({"p" + std::to_string(f.params.size()), t, 0});
      bytes += sizeOf(t);
    }
    if (f.kind == Function::kUseRecord) {
      const int r = small[rng_.below(small.size())];
      f.params.insert(f.params.begin() + rng_.below(f.params.size() + 1), Param{"v", recordType(r), 0});
    }
    if (f.kind == Function::kPointerParam) {
      TypeRef target = scalarType(randomScalar());
      std::vector<int> structs;
      for (size_t r = 0; r < records_.size(); ++r)
        if (!records_[r].isUnion) structs.push_back(static_cast<int>(r));
      if (!structs.empty() && rng_.percent(30)) target = recordType(structs[rng_.below(structs.size())]);
      const unsigned needs = static_cast<unsigned>(rng_.range(1, target->kind == Type::kRecord ? 2 : 4));
      f.params.insert(f.params.begin(), Param{"q", pointerType(target), needs});
      features_.insert("pointer parameters");
    }
    if (f.kind == Function::kMake) {
      f.result = recordType(small[rng_.below(small.size())]);
      f.pure = true;
      features_.insert("structures by value");
    } else if (rng_.percent(85) || f.kind == Function::kRecursive) {
      f.result = scalarType(randomScalar());
    }
    functions_.push_back(f);
    Function& made = functions_.back();
    switch (made.kind) {
      case Function::kRecursive: recursiveFunction(made); continue;
      case Function::kMake: makeFunction(made); break;
      case Function::kUseRecord:
        features_.insert("structures by value");
        plainFunction(made);
        break;
      default: plainFunction(made); break;  // plain, and with a pointer parameter
    }
    made.cost = cost_ + 100;
    made.callees = callees_;
  }
  // the group members' and apply functions' callees
  for (Function& f : functions_)
    if (f.kind == Function::kApply)
      for (size_t g = 0; g < functions_.size(); ++g)
        if (functions_[g].kind == Function::kGroupMember && functions_[g].signature == f.signature)
          f.callees.insert(static_cast<int>(g));
}

void Generator::makeMain() {
  Function main;
  main.name = "main";
  main.pure = false;
  startFunction(-1, false, kMainBudget);
  const Body b = functionBody(main, true);
  // every function is called: those main's calls do not reach are called at its end
  std::set<int> reached;
  std::vector<int> work(callees_.begin(), callees_.end());
  auto reach = [&]() {
    while (!work.empty()) {
      const int f = work.back();
      work.pop_back();
      if (!reached.insert(f).second) continue;
      for (int g : functions_[f].callees) work.push_back(g);
    }
  };
  reach();
  std::string calls;
  for (size_t f = 0; f < functions_.size(); ++f) {
    if (reached.count(static_cast<int>(f)) || !canCall(static_cast<int>(f))) continue;
    const Function& fn = functions_[f];
    callees_.clear();
    Expr call = callText(static_cast<int>(f), 2);
    std::vector<const Var*> targets;
    for (const Var& g : globals_)
      if (fn.result && fn.result->kind == Type::kScalarType && g.type->kind == Type::kScalarType) targets.push_back(&g);
    if (!targets.empty())
      calls += indentOf(1) + targets[rng_.below(targets.size())]->name + " = " + call.text + ";\n";
    else
      calls += indentOf(1) + call.text + ";\n";
    work.assign(callees_.begin(), callees_.end());
    reach();
  }
  reached_ = reached;
  // the interrupts start before the first statement and stop after the last
  main.text = "void main(void) {\n" + b.decls + startInterrupts_ + b.init + b.stmts + calls + stopInterrupts_ + "}\n";
  functions_.push_back(main);
}

// ---------------------------------------------------------------------------------------
// Globals

// An initializer for data of type t at `offset` of `image`, whose bytes it writes as
// vorn lays them out (what is not initialized stays 0).
std::string Generator::initializer(const TypeRef& t, std::vector<uint8_t>& image, unsigned offset) {
  switch (t->kind) {
    case Type::kScalarType: {
      const int64_t v = interesting(t->scalar);
      for (unsigned k = 0; k < facts(t->scalar).bytes; ++k)
        image[offset + k] = static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * k));
      return plainLiteral(t->scalar, v);
    }
    case Type::kArray: {
      const unsigned n = rng_.percent(70) ? t->count : static_cast<unsigned>(rng_.range(1, static_cast<int>(t->count)));
      std::string text = "{";
      for (unsigned k = 0; k < n; ++k)
        text += (k ? ", " : "") + initializer(t->element, image, offset + k * sizeOf(t->element));
      return text + "}";
    }
    case Type::kRecord: {
      const Record& r = records_[t->record];
      if (r.isUnion) return "{" + initializer(r.members[0].type, image, offset) + "}";
      std::string text = "{";
      for (size_t k = 0; k < r.members.size(); ++k)
        text += (k ? ", " : "") + initializer(r.members[k].type, image, offset + r.members[k].offset);
      return text + "}";
    }
    default: return "0";
  }
}

void Generator::makeGlobals() {
  unsigned bytes = 0;
  const int count = rng_.range(4, 14);
  for (int k = 0; k < count && bytes < kGlobalLimit; ++k) {
    Var v;
    v.name = "g" + std::to_string(k);
    v.type = randomDataType(kGlobalLimit - bytes, true);
    v.storage = Storage::kGlobal;
    bytes += sizeOf(v.type);
    std::string decl = declare(v.type, v.name);
    std::vector<uint8_t>& image = initialBytes_[v.name];
    image.assign(sizeOf(v.type), 0);
    if (rng_.percent(30)) decl += " = " + initializer(v.type, image, 0);
    globalText_ += decl + ";\n";
    globals_.push_back(v);
  }
  // pointers that keep the address they start with
  const int pointers = rng_.percent(40) ? rng_.range(1, 2) : 0;
  for (int k = 0; k < pointers; ++k) {
    std::vector<const Var*> arrays;
    for (const Var& g : globals_)
      if (g.type->kind == Type::kArray && g.type->element->kind != Type::kArray) arrays.push_back(&g);
    if (arrays.empty()) break;
    const Var& a = *arrays[rng_.below(arrays.size())];
    const unsigned at = rng_.below(a.type->count);
    Var p;
    p.name = "gp" + std::to_string(k);
    p.type = pointerType(a.type->element);
    p.storage = Storage::kGlobal;
    p.binding.valid = true;
    p.binding.count = a.type->count;
    p.binding.offset = static_cast<int>(at);
    p.binding.outside = true;
    p.binding.base = a.name;
    globalText_ += declare(p.type, p.name) + " = " + (at == 0 ? a.name : "&" + a.name + "[" + std::to_string(at) + "]") + ";\n";
    globals_.push_back(p);
    features_.insert("pointers");
  }
}

// ---------------------------------------------------------------------------------------
// Interrupts: timer 0 at high priority, and sometimes timer 1 at low priority, run
// handlers whose work checks itself. Main starts them before its first statement and,
// after its last, waits until each has run, stops them and sets isr_ok.

struct Check {
  const char* declarations;
  const char* work;     // in the handler; %p is its prefix, %U and %V the suffixes of u16 and u32
  const char* holds;    // a condition for isr_ok
  const char* helper;   // a function the work calls, or ""
  long cycles;          // what the work costs, roughly
};

const Check kChecks[] = {
    // 16-bit multiplication against shifts and additions
    {"u16 %pa, %pb;\n", "  %pa = (u16)(%pa * 5%U + 1%U);\n  %pb = (u16)((%pb << 2) + %pb + 1%U);\n", "%pa == %pb", "",
     120},
    // 16-bit division and remainder against the multiplication
    {"u16 %pq, %pr, %pv;\nu8 %pbad;\n",
     "  %pv = (u16)(%pv * 3%U + 11%U);\n  %pq = %pv / 7%U;\n  %pr = %pv % 7%U;\n"
     "  if ((u16)(%pq * 7%U + %pr) != %pv) %pbad++;\n",
     "%pbad == 0", "", 900},
    // 32-bit multiplication against additions
    {"u32 %pc, %pd;\n", "  %pc = %pc * 3%V + 7%V;\n  %pd = %pd + %pd + %pd + 7%V;\n", "%pc == %pd", "", 300},
    // a shift by a variable count against a division by the power of two
    {"u16 %pe;\nu8 %pn, %pbad2;\n",
     "  %pe = (u16)(%pe * 5%U + 3%U);\n  %pn = (u8)(%pe & 7%U);\n"
     "  if ((u16)(%pe >> %pn) != (u16)(%pe / (u16)((u16)1%U << %pn))) %pbad2++;\n",
     "%pbad2 == 0", "", 600},
    // a switch through a jump table against a table of constants
    {"u16 %pg, %ph;\nu8 %pk;\nu16 %pstep[8] = {3, 5, 7, 11, 13, 17, 19, 23};\n",
     "  %pk = (u8)((%pk + 1u) & 7u);\n  switch (%pk) {\n    case 0: %pg = %pg + 3lu; break;\n"
     "    case 1: %pg = %pg + 5lu; break;\n    case 2: %pg = %pg + 7lu; break;\n"
     "    case 3: %pg = %pg + 11lu; break;\n    case 4: %pg = %pg + 13lu; break;\n"
     "    case 5: %pg = %pg + 17lu; break;\n    case 6: %pg = %pg + 19lu; break;\n"
     "    default: %pg = %pg + 23lu; break;\n  }\n  %ph = %ph + %pstep[%pk];\n",
     "%pg == %ph", "", 150},
    // a call of a C function (which makes the handler save everything) against the same
    // arithmetic inline
    {"u16 %pi, %pj;\n", "  %pi = %pstep9(%pi);\n  %pj = (u16)(%pj * 9lu + 4lu);\n", "%pi == %pj",
     "u16 %pstep9(u16 v) { return (u16)(v * 9lu + 4lu); }\n", 450},
};

// The text with each `mark` replaced by `by`.
std::string replaced(std::string text, const char* mark, const std::string& by) {
  for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + by.size()))
    text.replace(at, 2, by);
  return text;
}

std::string withPrefix(const std::string& text, const std::string& prefix) { return replaced(text, "%p", prefix); }

std::string Generator::withSuffixes(const std::string& text) const {
  return replaced(replaced(text, "%U", suffix(kU16)), "%V", suffix(kU32));
}

void Generator::makeInterrupts() {
  if (!rng_.percent(35)) return;
  const bool low = rng_.percent(35);
  std::string decls = "u8 RCON@0xFD0;\nu8 T0CON@0xFD5;\nu8 TMR0L@0xFD6;\nu8 INTCON@0xFF2;\n";
  if (low) decls += "u8 PIE1@0xF9D;\nu8 PIR1@0xF9E;\nu8 IPR1@0xF9F;\nu8 T1CON@0xFCD;\nu8 TMR1L@0xFCE;\nu8 TMR1H@0xFCF;\n";
  decls += "u8 isr_ok;\n";
  std::string handlers, helpers, holds, names;
  long cycles[2] = {80, 100};  // each handler's entry, exit and flag
  // The handlers take at most a fifth of the time: timer 0 overflows every 512 << k
  // cycles, timer 1 is reloaded to overflow every `reload` * 256 cycles.
  std::string works[2];
  for (int level = 0; level < (low ? 2 : 1); ++level) {
    const std::string prefix = level == 0 ? "hi_" : "lo_";
    decls += withPrefix("u8 %pseen;\n", prefix);
    for (size_t c = 0; c < sizeof kChecks / sizeof kChecks[0]; ++c) {
      if (!rng_.percent(40)) continue;
      decls += withPrefix(kChecks[c].declarations, prefix);
      works[level] += withSuffixes(withPrefix(kChecks[c].work, prefix));
      helpers += withSuffixes(withPrefix(kChecks[c].helper, prefix));
      holds += " && " + withPrefix(kChecks[c].holds, prefix);
      cycles[level] += kChecks[c].cycles + (*kChecks[c].helper ? 150 : 0);
      names += std::string(names.empty() ? "" : ",") + prefix + std::to_string(c);
    }
  }
  int prescale = 0;
  while (prescale < 7 && (512L << prescale) < 5 * cycles[0]) ++prescale;
  if (prescale < 7 && rng_.percent(30)) ++prescale;
  const long lowPeriod = std::max(2048L, 5 * cycles[1]);
  const std::string reload = hexText(256 - static_cast<unsigned>((lowPeriod + 255) / 256)) + "u";
  handlers += "__interrupt__ void hi_pri_ISR(void) {\n  INTCON = INTCON & 0xfb;   /* TMR0IF */\n  hi_seen = 1;\n" +
              works[0] + "}\n";
  if (low)
    handlers += "__interrupt__ void lo_pri_ISR(void) {\n  PIR1 = PIR1 & 0xfe;       /* TMR1IF */\n  TMR1H = " + reload +
                ";\n  TMR1L = 0;\n  lo_seen = 1;\n" + works[1] + "}\n";
  // timer 0: on, 8 bits, the internal clock through the prescaler
  std::string start = "void isr_start(void) {\n  RCON = RCON | 0x80;        /* IPEN */\n  TMR0L = 0;\n  T0CON = " +
                      hexText(0xc0 + prescale) + "u;\n";
  if (low)
    start += "  IPR1 = 0;                  /* timer 1 at low priority */\n  PIE1 = 0x01;\n  TMR1H = " + reload +
             ";\n  TMR1L = 0;\n  T1CON = 0x01;\n";
  start += std::string("  INTCON = ") + (low ? "0xe0u" : "0xa0u") + ";\n}\n";
  std::string stop = "void isr_stop(void) {\n  while (!hi_seen) {\n  }\n";
  if (low) stop += "  while (!lo_seen) {\n  }\n";
  stop += "  INTCON = 0;\n  T0CON = 0;\n";
  if (low) stop += "  T1CON = 0;\n";
  stop += "  isr_ok = hi_seen" + std::string(low ? " && lo_seen" : "") + holds + ";\n}\n";
  interruptText_ = "#ifndef HOST\n/* Only the target has these: the handlers must leave main's computation as it would\n"
                   "   be without them. */\n" + decls + helpers + handlers + start + stop + "#endif\n";
  startInterrupts_ = "#ifndef HOST\n  isr_start();\n#endif\n";
  stopInterrupts_ = "#ifndef HOST\n  isr_stop();\n#endif\n";
  targetChecks_.push_back({"isr_ok", 1, 1});
  features_.insert(std::string("interrupts (") + (low ? "timer 0 high, timer 1 low" : "timer 0 high") +
                   (names.empty() ? "" : ": " + names) + ")");
}

// ---------------------------------------------------------------------------------------
// The host's report: each reported global, and each scalar inside a record global at its
// offset in vorn's layout (the host's layout may differ: it pads).

void Generator::reportLeaves(std::string& out, const std::string& text, const std::string& base, unsigned offset,
                             const TypeRef& t) const {
  // a global of its own, or the part of one at `offset`
  const std::string line = offset == 0 && text == base
                               ? "  REPORT(" + text + ");\n"
                               : "  REPORT_AT(" + text + ", \"" + base + "+" + std::to_string(offset) + "\");\n";
  switch (t->kind) {
    case Type::kScalarType:
      out += line;
      return;
    case Type::kArray:
      if (t->element->kind == Type::kScalarType) {
        out += line;
        return;
      }
      for (unsigned k = 0; k < t->count; ++k)
        reportLeaves(out, text + "[" + std::to_string(k) + "]", base, offset + k * sizeOf(t->element), t->element);
      return;
    case Type::kRecord: {
      const Record& r = records_[t->record];
      if (r.isUnion) {
        // the union's bytes, through its first view that covers them all
        for (const Member& m : r.members)
          if (sizeOf(m.type) == r.size) {
            reportLeaves(out, text + "." + m.name, base, offset, m.type);
            return;
          }
        return;
      }
      for (const Member& m : r.members) reportLeaves(out, text + "." + m.name, base, offset + m.offset, m.type);
      return;
    }
    default: return;
  }
}

// Whether the identifier `name` occurs in text.
bool mentions(const std::string& text, const std::string& name) {
  auto identifier = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
    const bool before = at > 0 && identifier(text[at - 1]);
    const bool after = at + name.size() < text.size() && identifier(text[at + name.size()]);
    if (!before && !after) return true;
  }
  return false;
}

// The globals that main and the functions it reaches use: vorn leaves the others out of
// the program.
std::string Generator::report() const {
  std::string code;
  for (size_t f = 0; f < functions_.size(); ++f)
    if (reached_.count(static_cast<int>(f)) || f + 1 == functions_.size()) code += functions_[f].text;
  std::string out = "\n#ifdef HOST\nvoid report(void) {\n";
  for (const Var& g : globals_)
    if (mentions(code, g.name)) reportLeaves(out, g.name, g.name, 0, g.type);
  return out + "}\n#endif\n";
}

Program Generator::run() {
  makeRecords();
  makeGlobals();
  makeInterrupts();
  makeFunctions();
  makeMain();
  std::string features;
  for (const std::string& f : features_) features += (features.empty() ? "" : ", ") + f;
  if (features.empty()) features = "scalars only";

  std::string text = "/* A random program of vorn-randprog, seed " + std::to_string(seed_) + ": " + features + ".\n"
                     "   vorn and the host must compute the same value for every global it reports. */\n"
                     "#include \"vorn_test.h\"\n\n";
  for (const Record& r : records_) {
    text += r.spelled() + " {\n";
    for (const Member& m : r.members) text += "  " + declare(m.type, m.name) + ";\n";
    text += "};\n";
  }
  for (const Signature& s : signatures_) {
    text += "typedef " + std::string(facts(s.result).name) + " (*" + s.name + ")(";
    for (size_t k = 0; k < s.params.size(); ++k) text += (k ? ", " : "") + std::string(facts(s.params[k]).name);
    text += ");\n";
  }
  text += "\n" + globalText_ + "\n" + interruptText_;
  for (const Function& f : functions_) text += "\n" + f.text;
  text += report();
  Program program;
  program.text = text;
  program.targetChecks = targetChecks_;
  program.initialBytes = initialBytes_;
  program.features = features;
  return program;
}

}  // namespace

Program generate(uint64_t seed, Model model) { return Generator(seed, model).run(); }

}  // namespace vorn::randprog

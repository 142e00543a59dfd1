// Generated code that calls the runtime library, end to end: hand-built code lists are
// translated by the code generator, linked with lib/rtl.slb, assembled by `vorn -a` and
// run in gpsim over tables of operands whose results are computed on the host. Each
// program also shows that the linker took exactly the runtime modules that the generated
// ";<?" references reach (and their helpers), and no other routine.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "linker/slb_module.h"
#include "tests/e2e/generated_program.h"
#include "tests/support/testing.h"

namespace vorn {
namespace {

using namespace e2e;
using testing::full;
using testing::immediate;
using testing::sized;
using testing::typeOf;

using Names = std::set<std::string>;

// ---- The modules a library holds and the ones a linked program took ----

std::map<std::string, SlbModule> readModules(const std::string& text) {
  std::istringstream in(text);
  SlbReader reader(in);
  std::map<std::string, SlbModule> modules;
  ModuleHeader header;
  while (reader.nextHeader(header)) modules.emplace(header.name, reader.readModule(header));
  return modules;
}

const std::map<std::string, SlbModule>& runtimeModules() {
  static const std::map<std::string, SlbModule> modules =
      readModules(testing::readFile(testing::installPath("lib/rtl.slb")));
  return modules;
}

// The runtime modules that the modules of `library` reference directly.
Names referencedRoutines(const std::string& library) {
  Names names;
  for (const auto& [name, module] : readModules(library))
    for (const std::string& reference : module.references)
      if (runtimeModules().count(reference) != 0) names.insert(reference);
  return names;
}

// `names` with the runtime modules they reference, transitively, and the start-up
// modules that the link of `library` takes: the roots (an empty default module, such as
// __idlocs, leaves no trace in the linked text and is not counted), the clearing of
// data when the library has uninitialised variables, the static loader when it has
// initialised ones.
Names withHelpers(Names names, const std::string& library) {
  for (const char* root : {"cstart", "C18_lo_pri_ISR", "C18_hi_pri_ISR", "__config", "__idlocs"})
    if (runtimeModules().count(root) != 0) names.insert(root);
  for (const auto& [name, module] : readModules(library)) {
    if (module.header.tag == "UDATA") names.insert("C18___udata_clear");
    if (module.header.tag == "IDATA") names.insert("C18___static_loader");
  }
  std::vector<std::string> work(names.begin(), names.end());
  while (!work.empty()) {
    const std::string name = work.back();
    work.pop_back();
    for (const std::string& reference : runtimeModules().at(name).references)
      if (runtimeModules().count(reference) != 0 && names.insert(reference).second) work.push_back(reference);
  }
  for (auto it = names.begin(); it != names.end();)
    it = runtimeModules().at(*it).body.empty() ? names.erase(it) : std::next(it);
  return names;
}

// The runtime modules whose body stands, line for line, in the linked text.
Names linkedRoutines(const std::string& linked) {
  Names names;
  const std::string text = "\n" + linked;
  for (const auto& [name, module] : runtimeModules()) {
    std::string body;
    for (const std::string& line : module.body) body += line + "\n";
    if (!module.body.empty() && text.find("\n" + body) != std::string::npos) names.insert(name);
  }
  return names;
}

// The generated modules reference exactly the runtime routines `expected`, and the
// linked program holds those, their helpers and the start-up modules, nothing else from
// the runtime library; none of `absent` is among them.
void expectRoutines(const std::string& library, const std::string& linked, const Names& expected, const Names& absent) {
  EXPECT_EQ(referencedRoutines(library), expected) << "the generated references";
  const Names taken = linkedRoutines(linked);
  EXPECT_EQ(taken, withHelpers(expected, library)) << "the runtime modules in the linked text";
  for (const std::string& name : absent) {
    EXPECT_EQ(runtimeModules().count(name), 1u) << name << " is not a runtime module";
    EXPECT_EQ(taken.count(name), 0u) << name << " was linked although nothing calls it";
  }
}

// ---- Operands, results and the program that holds them ----

// Pairs of operands: the edge values given, then `count` seeded random pairs.
using Pairs = std::vector<std::pair<uint32_t, uint32_t>>;
Pairs withRandomPairs(Pairs pairs, unsigned count, uint32_t mask, unsigned seed) {
  std::mt19937 random(seed);
  for (unsigned k = 0; k < count; ++k) {
    const uint32_t a = static_cast<uint32_t>(random()) & mask;
    pairs.push_back({a, static_cast<uint32_t>(random()) & mask});
  }
  return pairs;
}

int32_t asSigned(uint32_t v, int bytes) {
  if (bytes == 4) return static_cast<int32_t>(v);
  const uint32_t sign = 1u << (8 * bytes - 1);
  return static_cast<int32_t>((v ^ sign)) - static_cast<int32_t>(sign);
}
uint32_t maskOf(int bytes) { return bytes == 4 ? 0xFFFFFFFFu : (1u << (8 * bytes)) - 1; }

std::string hex(uint32_t v) {
  std::ostringstream out;
  out << "0x" << std::hex << v;
  return out.str();
}

// A program whose main runs `body`: the operand globals it reads and the result globals
// with the values expected in them.
struct Program {
  struct Expected {
    Centity variable;
    uint32_t value;
    std::string what;
  };
  Library lib;
  std::vector<AbstractInstr> body;
  std::vector<Centity> operands;
  std::vector<Expected> results;

  void add(const std::vector<AbstractInstr>& instrs) { body.insert(body.end(), instrs.begin(), instrs.end()); }
  // A new uninitialised global that must end holding `value`.
  Centity result(const std::string& name, uint32_t kind, uint32_t value, const std::string& what) {
    results.push_back({uninitialised(name, kind), value, what});
    return results.back().variable;
  }
  // main with a frame of `frameSize` bytes, the data modules, the end line.
  std::string finish(int frameSize = 0) {
    lib.addFunction(function("main"), frameSize, 0, body);
    std::vector<Centity> data = operands;
    for (const Expected& r : results) data.push_back(r.variable);
    lib.addData(data);
    return lib.text();
  }
};

class RuntimeProgram : public GeneratedProgram {
 protected:
  // Builds and runs the program; every result holds its value, main returned with the
  // stack as it found it, and the link took exactly the runtime modules `routines` reach.
  void check(Program& program, const Names& routines, const Names& absent, int frameSize = 0,
             const std::string& device = "p18f452") {
    const std::string library = program.finish(frameSize);
    sim::Run run = build(library, device);
    ASSERT_TRUE(run.ok()) << run.error << "\n" << run.log;
    for (const Program::Expected& r : program.results) {
      const unsigned size = static_cast<unsigned>(r.variable->sizeInBytes());
      EXPECT_EQ(run.value("C18_" + r.variable->name, size), r.value) << r.what;
    }
    EXPECT_EQ(run.value("FSR0L", 2), run.address("soft_stack_start") - 1) << "FSR0 after main";
    expectRoutines(library, linked, routines, absent);
    lastRun = run;
  }
  sim::Run lastRun;
};

// ---- The programs ----

// a * b on the stack (mul16), and in place on a global with R and with a constant
// (ipmul16); the value of the in-place product is read again through P, which the
// routine leaves at its target.
TEST_F(RuntimeProgram, SixteenBitMultiplyLinksOnlyTheMultiplication) {
  const Pairs edges = {
      {0, 0},      {1, 0xFFFF},   {0xFFFF, 0xFFFF}, {0x1234, 0x5678}, {0x8000, 2},      {0x00FF, 0x0101},
      {0xFFFD, 7}, {300, 300},    {0x7FFF, 0x7FFF}, {0x0100, 0x0100}, {0x8000, 0x8000}};
  const Pairs pairs = withRandomPairs(edges, 8, 0xFFFF, 1601);
  Program program;
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    const auto [a, b] = pairs[k];
    const std::string n = std::to_string(k), what = hex(a) + " * " + hex(b);
    Centity left = global("a" + n, kindUnsignedLong, static_cast<int32_t>(a));
    Centity right = global("b" + n, kindUnsignedLong, static_cast<int32_t>(b));
    Centity inPlace = global("q" + n, kindUnsignedLong, static_cast<int32_t>(a));
    Centity byConstant = global("c" + n, kindUnsignedLong, static_cast<int32_t>(b));
    program.operands.insert(program.operands.end(), {left, right});
    const uint32_t product = (a * b) & 0xFFFF;
    program.add({sized(op::PushN, 2, left), sized(op::MovNtoR, 2, right), sized(op::MulN, 2),
                 sized(op::PopNto, 2, program.result("p" + n, kindUnsignedLong, product, what)),
                 sized(op::MovNtoR, 2, right), sized(op::IPMulN, 2, inPlace), sized(op::PushPtrIndirectN, 2),
                 sized(op::PopNto, 2, program.result("t" + n, kindUnsignedLong, product, "through P: " + what)),
                 immediate(op::IPMulN, 2, byConstant, 1000)});
    program.results.push_back({inPlace, product, "in place: " + what});
    program.results.push_back({byConstant, (b * 1000) & 0xFFFF, "in place: " + hex(b) + " * 1000"});
  }
  check(program, {"mul16", "ipmul16"}, {"mul32", "ipmul32", "div16", "div16u", "mod16"});
}

// Signed 32-bit quotients on the stack (div32) and in place in a frame variable
// reached through P (ipdiv32), read again through P, with the defined results of
// division by zero.
TEST_F(RuntimeProgram, SignedThirtyTwoBitDivisionTruncatesTowardsZero) {
  const auto u = [](int32_t v) { return static_cast<uint32_t>(v); };
  const Pairs edges = {
      {100, 7},           {u(-100), 7},          {100, u(-7)},          {u(-100), u(-7)},
      {u(INT32_MIN), u(-1)}, {u(INT32_MIN), 1},  {u(INT32_MAX), u(-1)}, {0x12345678, 0x100},
      {7, 100},           {u(-7), 100},          {5, 0},                {u(-5), 0},
      {0, 0},             {u(INT32_MIN), 2},     {u(-1), u(INT32_MIN)}, {u(INT32_MIN), u(INT32_MIN)},
      {u(INT32_MAX), u(INT32_MAX)}, {u(INT32_MAX), 0x10000}, {u(-65536), 256}, {1, 1}};
  Pairs pairs = withRandomPairs(edges, 12, 0xFFFFFFFF, 3201);
  // Divisors of every width: a random shift keeps some of the random ones small.
  for (std::size_t k = edges.size(); k < pairs.size(); ++k)
    pairs[k].second = u(asSigned(pairs[k].second, 4) >> (pairs[k].first % 31));
  const auto quotient = [](int32_t a, int32_t b) -> int32_t {
    if (b == 0) return a >= 0 ? -1 : 1;
    if (a == INT32_MIN && b == -1) return INT32_MIN;
    return a / b;
  };

  Program program;
  Centity frameValue = local("v", kindLong32, 0);
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    const int32_t a = asSigned(pairs[k].first, 4), b = asSigned(pairs[k].second, 4);
    const std::string n = std::to_string(k), what = std::to_string(a) + " / " + std::to_string(b);
    Centity left = global("a" + n, kindLong32, a), right = global("b" + n, kindLong32, b);
    program.operands.insert(program.operands.end(), {left, right});
    program.add({sized(op::PushN, 4, left), sized(op::MovNtoR, 4, right), sized(op::DivN, 4),
                 sized(op::PopNto, 4, program.result("q" + n, kindLong32, u(quotient(a, b)), what)),
                 move(4, left, frameValue), sized(op::MovNtoR, 4, right), sized(op::IPDivN, 4, frameValue),
                 sized(op::PushPtrIndirectN, 4),
                 sized(op::PopNto, 4, program.result("t" + n, kindLong32, u(quotient(a, b)), "through P: " + what)),
                 move(4, frameValue, program.result("i" + n, kindLong32, u(quotient(a, b)), "in place: " + what))});
  }
  // The frame variable is reached through P: getLOCALNEGADDR.
  check(program, {"div32", "ipdiv32", "getLOCALNEGADDR"}, {"div32u", "mod32", "mod32u", "div16", "mul32"}, 4);
}

// Shifts by a count held in a variable: lshift16u, rshift16 (sign in), rshift32u
// (zeros in) and rshift8 (sign in), with counts up to and beyond the operand's width.
TEST_F(RuntimeProgram, VariableShiftsTakeTheirCountFromW) {
  struct Shift {
    const char* name;
    int opcode;
    int bytes;
    bool left, sign;
  };
  const Shift shifts[] = {
      {"l16u", op::LshiftNU, 2, true, false},
      {"r16", op::RshiftN, 2, false, true},
      {"r32u", op::RshiftNU, 4, false, false},
      {"r8", op::RshiftN, 1, false, true},
  };
  const std::vector<uint32_t> values = {0x80000001, 0x7FFFFFFF, 0xB5C3D2E1, 0x00000001, 0xFFFFFFFF};
  const std::vector<int> counts = {0, 1, 3, 7, 8, 9, 15, 16, 17, 24, 31, 32, 40, 255};
  const auto host = [](const Shift& s, uint32_t v, int count) -> uint32_t {
    const int width = 8 * s.bytes;
    if (s.left) return count >= width ? 0 : (v << count) & maskOf(s.bytes);
    if (!s.sign) return count >= width ? 0 : v >> count;
    return static_cast<uint32_t>(asSigned(v, s.bytes) >> (count >= width ? width - 1 : count)) & maskOf(s.bytes);
  };

  Program program;
  // One global per shift and value, one per count, one result per shift, value and count.
  const uint32_t kinds[] = {0, kindChar, kindLong, 0, kindLong32};
  std::map<std::pair<std::string, std::size_t>, Centity> valueOf;
  for (const Shift& s : shifts)
    for (std::size_t k = 0; k < values.size(); ++k) {
      valueOf[{s.name, k}] = global("v" + std::string(s.name) + "_" + std::to_string(k), kinds[s.bytes],
                                    static_cast<int32_t>(values[k] & maskOf(s.bytes)));
      program.operands.push_back(valueOf[{s.name, k}]);
    }
  for (std::size_t c = 0; c < counts.size(); ++c) {
    Centity count = global("n" + std::to_string(c), kindUnsignedChar, counts[c]);
    program.operands.push_back(count);
    for (const Shift& s : shifts)
      for (std::size_t k = 0; k < values.size(); ++k) {
        const uint32_t v = values[k] & maskOf(s.bytes);
        const std::string n = std::string(s.name) + "_" + std::to_string(c) + "_" + std::to_string(k);
        const std::string what = std::string(s.name) + " of " + hex(v) + " by " + std::to_string(counts[c]);
        program.add({sized(op::PushN, s.bytes, valueOf[{s.name, k}]), sized(op::Mov8toR, 1, count),
                     sized(s.opcode, s.bytes),
                     sized(op::PopNto, s.bytes, program.result("r" + n, kinds[s.bytes], host(s, v, counts[c]), what))});
      }
  }
  check(program, {"lshift16u", "rshift16", "rshift32u", "rshift8"},
        {"lshift32u", "rshift16u", "rshift32", "lshift8u", "rshift8u"});
}

// Every comparison of two 4-byte values (the ten routines UEQ32 ... GT32; Eq and Ne
// share UEQ32 and UNE32) and of one with zero, each result byte popped into a global.
TEST_F(RuntimeProgram, FourByteComparisonsLeaveOneResultByte) {
  struct Condition {
    int k;
    const char* name;
    bool (*holds)(uint32_t, uint32_t);
  };
  const Condition twoOperand[] = {
      {cond::Ueq, "ueq", [](uint32_t a, uint32_t b) { return a == b; }},
      {cond::Une, "une", [](uint32_t a, uint32_t b) { return a != b; }},
      {cond::Ule, "ule", [](uint32_t a, uint32_t b) { return a <= b; }},
      {cond::Uge, "uge", [](uint32_t a, uint32_t b) { return a >= b; }},
      {cond::Ult, "ult", [](uint32_t a, uint32_t b) { return a < b; }},
      {cond::Ugt, "ugt", [](uint32_t a, uint32_t b) { return a > b; }},
      {cond::Eq, "eq", [](uint32_t a, uint32_t b) { return a == b; }},
      {cond::Ne, "ne", [](uint32_t a, uint32_t b) { return a != b; }},
      {cond::Le, "le", [](uint32_t a, uint32_t b) { return asSigned(a, 4) <= asSigned(b, 4); }},
      {cond::Ge, "ge", [](uint32_t a, uint32_t b) { return asSigned(a, 4) >= asSigned(b, 4); }},
      {cond::Lt, "lt", [](uint32_t a, uint32_t b) { return asSigned(a, 4) < asSigned(b, 4); }},
      {cond::Gt, "gt", [](uint32_t a, uint32_t b) { return asSigned(a, 4) > asSigned(b, 4); }},
  };
  const Condition withZero[] = {
      {cond::EqZero, "eqz", [](uint32_t a, uint32_t) { return a == 0; }},
      {cond::NeZero, "nez", [](uint32_t a, uint32_t) { return a != 0; }},
      {cond::LeZero, "lez", [](uint32_t a, uint32_t) { return asSigned(a, 4) <= 0; }},
      {cond::GtZero, "gtz", [](uint32_t a, uint32_t) { return asSigned(a, 4) > 0; }},
      {cond::LtZero, "ltz", [](uint32_t a, uint32_t) { return asSigned(a, 4) < 0; }},
      {cond::GeZero, "gez", [](uint32_t a, uint32_t) { return asSigned(a, 4) >= 0; }},
  };
  // Pairs that differ in one byte only, across the sign boundary, and equal pairs.
  const Pairs edges = {
      {0, 0},                   {1, 0},                   {0, 1},                   {0xFFFFFFFF, 0},
      {0, 0xFFFFFFFF},          {0x80000000, 0x7FFFFFFF}, {0x7FFFFFFF, 0x80000000}, {0x12345678, 0x12345679},
      {0x00010000, 0x0000FFFF}, {0x01000000, 0x00FFFFFF}, {0xFFFFFFFE, 0xFFFFFFFF}, {0x89ABCDEF, 0x89ABCDEF},
      {0x00008000, 0x00007FFF}, {0x80000000, 0x80000000}};
  const Pairs pairs = withRandomPairs(edges, 4, 0xFFFFFFFF, 3202);

  Program program;
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    const auto [a, b] = pairs[k];
    const std::string n = std::to_string(k);
    Centity left = global("a" + n, kindUnsignedLong32, static_cast<int32_t>(a));
    Centity right = global("b" + n, kindUnsignedLong32, static_cast<int32_t>(b));
    program.operands.insert(program.operands.end(), {left, right});
    for (const Condition& c : twoOperand) {
      const std::string what = std::string(c.name) + " " + hex(a) + ", " + hex(b);
      program.add({sized(op::PushN, 4, left), sized(op::MovNtoR, 4, right), sized(op::CompareN, 4, 0, c.k),
                   sized(op::PopNto, 1, program.result(c.name + n, kindUnsignedChar, c.holds(a, b), what))});
    }
    for (const Condition& c : withZero) {
      const std::string what = std::string(c.name) + " " + hex(a);
      program.add({sized(op::MovNtoR, 4, left), sized(op::CompareN, 4, 0, c.k),
                   sized(op::PopNto, 1, program.result(c.name + n, kindUnsignedChar, c.holds(a, 0), what))});
    }
  }
  check(program,
        {"UEQ32", "UNE32", "ULE32", "UGE32", "ULT32", "UGT32", "LE32", "GE32", "LT32", "GT32", "EQ32ZERO", "NE32ZERO",
         "LE32ZERO", "GT32ZERO"},
        {"UEQ16", "LT16", "EQ16ZERO", "LE8ZERO"});
}

// A 6-byte structure { long32 a; long b; } copied between globals (movSmallBlock), into
// and out of the frame and within it (the movSmallBlock...Stack routines), pushed
// (pushSmallBlock) and read through a pointer (indirectN).
TEST_F(RuntimeProgram, SixByteStructuresMoveAsBlocks) {
  Ctype pair = Ctype::make(kindStruct);
  pair->tagName = "pair";
  pair->addMember({0, typeOf(kindLong32), "a"});
  pair->addMember({0, typeOf(kindLong), "b"});
  pair->isDefined = true;
  ASSERT_EQ(pair->sizeInBytes(), 6);
  const std::vector<uint8_t> source = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
  Centity from = testing::global("from", pair);
  from->initializer.makeCompound();
  from->initializer.append(Initializer::makeNumber(0x44332211, 4));
  from->initializer.append(Initializer::makeNumber(0x6655, 2));
  Centity copy = testing::global("copy", pair), viaFrame = testing::global("viaFrame", pair);
  Centity pushed = testing::global("pushed", pair), read = testing::global("read", pair);

  Program program;
  // copyGlobal only moves the structure between two globals.
  Centity copyGlobal = function("copyGlobal"), frame = function("frame");
  program.lib.addFunction(copyGlobal, 0, 0, {move(6, from, copy)});
  // The frame: s (6 bytes) at 0, t at 6; s.b is changed between the copies, and the
  // copy out of the frame is made with two more bytes on the stack.
  Centity s = Centity::make("s", entityAuto, 0, pair), t = Centity::make("t", entityAuto, 6, pair);
  Centity sb = local("s_b", kindLong, 4);
  program.lib.addFunction(frame, 12, 0,
                          {move(6, from, s), move(2, 0, sb, 0x7788), move(6, s, t), sized(op::PushN, 2, 0, 0x1234),
                           move(6, t, viaFrame), sized(op::PopNto, 2, sb)});
  program.add({call(copyGlobal, 0), call(frame, 0), sized(op::PushN, 6, from), sized(op::PopNto, 6, pushed),
               sized(op::PushAddr, 0, from), sized(op::IndirectN, 6), sized(op::PopNto, 6, read)});
  program.operands = {from, copy, viaFrame, pushed, read};
  check(program,
        {"movSmallBlock", "movSmallBlockToStack", "movSmallBlockFromStackToStack", "movSmallBlockFromStack",
         "pushSmallBlock", "indirectN"},
        {"popSmallBlock"});
  if (HasFatalFailure()) return;
  const auto modules = readModules(testing::readFile(dir + "/prog.slb"));
  ASSERT_EQ(modules.count("C18_copyGlobal"), 1u);
  EXPECT_EQ(modules.at("C18_copyGlobal").references,
            (std::vector<std::string>{"C18_copy", "C18_from", "movSmallBlock"}))
      << "a copy between two globals needs movSmallBlock and nothing else";
  EXPECT_EQ(lastRun.bytes("C18_copy", 6), source);
  EXPECT_EQ(lastRun.bytes("C18_viaFrame", 6), (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44, 0x88, 0x77}))
      << "from -> s, s.b = 0x7788, s -> t, t -> viaFrame";
  EXPECT_EQ(lastRun.bytes("C18_pushed", 6), source);
  EXPECT_EQ(lastRun.bytes("C18_read", 6), source);
  EXPECT_EQ(lastRun.bytes("C18_from", 6), source) << "the source is unchanged";
}

// Calls through a function pointer held in a global and in a frame variable
// (indirect_call), with one and two argument bytes that the caller releases.
TEST_F(RuntimeProgram, CallsThroughFunctionPointers) {
  Program program;
  // twice(x) = x + x; less(x) = x - 1; diff(p, q) = p - q (q pushed first).
  Centity twice = function("twice"), less = function("less"), diff = function("diff");
  Centity x = local("x", kindChar, 0, entityParameter);
  program.lib.addFunction(twice, 1, 1,
                          {sized(op::PushN, 1, x), sized(op::Mov8toR, 1, x), sized(op::AddN, 1), sized(op::Pop8RL, 0)});
  program.lib.addFunction(
      less, 1, 1, {sized(op::PushN, 1, x), sized(op::Mov8toR, 1, 0, 1), sized(op::SubN, 1), sized(op::Pop8RL, 0)});
  Centity q = local("q", kindChar, 0, entityParameter), p = local("p", kindChar, 1, entityParameter);
  program.lib.addFunction(diff, 2, 2,
                          {sized(op::PushN, 1, p), sized(op::Mov8toR, 1, q), sized(op::SubN, 1), sized(op::Pop8RL, 0)});

  const Ctype pointer = Ctype::derive(kindPointer, Ctype::derive(kindFunction, typeOf(kindChar)));
  Centity fp = testing::global("fp", pointer), lfp = Centity::make("lfp", entityAuto, 0, pointer);
  program.operands = {fp};
  for (const auto& [f, value] : {std::pair<Centity, uint32_t>{twice, 42}, {less, 20}})
    program.add({full(op::MovGlobAddrToGlob16, 0, f, fp), sized(op::PushN, 1, 0, 21), sized(op::PushN, 2, fp),
                 sized(op::CallTos, 0, 0, 1),
                 sized(op::MovRLto8, 1, program.result("r" + f->name, kindChar, value, f->name + "(21) through fp"))});
  // The pointer in the frame, with a byte of the caller's on the stack below the arguments.
  program.add({full(op::MovGlobAddrToGlob16, 0, diff, fp), move(2, fp, lfp), sized(op::PushN, 1, 0, 0x5A),
               sized(op::PushN, 1, 0, 3), sized(op::PushN, 1, 0, 10), sized(op::PushN, 2, lfp),
               sized(op::CallTos, 0, 0, 2),
               sized(op::MovRLto8, 1, program.result("rdiff", kindChar, 7, "diff(10, 3) through a local")),
               sized(op::PopNto, 1, program.result("below", kindChar, 0x5A, "the byte below the arguments"))});
  check(program, {"indirect_call"}, {"tableJump16", "tableJump"}, 2);
  if (HasFatalFailure()) return;
  EXPECT_EQ(lastRun.value("C18_fp", 2), lastRun.address("C18_diff")) << "fp holds the function's address";
}

// A switch of the nine consecutive cases 3 ... 11 takes one jump table: absolute entries
// through tableJump16 on a 64 KB device, entries relative to the table label through
// tableJump on a larger one (generated for 128 KB, run on a 64 KB p18f4620 with the
// switch placed high, at 0xC000, where an absolute address is no distance).
TEST_F(RuntimeProgram, NineConsecutiveCasesDispatchThroughATable) {
  struct Form {
    int32_t memory;
    const char* device;
    int32_t address;
    const char* routine;
    const char* other;
  };
  const Form forms[] = {{65536, "p18f452", -1, "tableJump16", "tableJump"},
                        {131072, "p18f4620", 0xC000, "tableJump", "tableJump16"}};
  const std::vector<int> selectors = {3, 4, 5, 6, 7, 8, 9, 10, 11, 2, 12, 0, 255, 131, 259};
  const auto expected = [](int v) { return v % 256 >= 3 && v % 256 <= 11 ? 40 + v % 256 : 7; };
  for (const Form& form : forms) {
    SCOPED_TRACE(form.routine);
    driver().programMemorySize = form.memory;
    Program program;
    Centity sel = uninitialised("sel", kindUnsignedChar), out = uninitialised("out", kindUnsignedChar);
    Centity dispatch =
        Centity::make("dispatch", entityGlobal, form.address, Ctype::derive(kindFunction, typeOf(kindChar)));
    program.lib.addFunction(dispatch, 0, 0,
                            switchBody(
                                "nine", sel, out, {3, 4, 5, 6, 7, 8, 9, 10, 11}, [](int v) { return 40 + v; }, 7));
    program.operands = {sel, out};
    for (std::size_t k = 0; k < selectors.size(); ++k)
      program.add({move(1, 0, sel, selectors[k]), call(dispatch, 0),
                   move(1, out,
                        program.result("r" + std::to_string(k), kindUnsignedChar, expected(selectors[k]),
                                       "sel = " + std::to_string(selectors[k])))});
    check(program, {form.routine}, {form.other, "indirect_call"}, 0, form.device);
    if (HasFatalFailure()) return;
    EXPECT_NE(testing::readFile(dir + "/prog.slb").find("\tICALL " + std::string(form.routine) + "\n"),
              std::string::npos);
    if (form.address >= 0) {
      EXPECT_EQ(lastRun.address("C18_dispatch"), static_cast<unsigned>(form.address));
    }
  }
}

}  // namespace
}  // namespace vorn

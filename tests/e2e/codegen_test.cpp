// Hand-built code lists of a few small functions, translated by the code generator into a
// source library, linked with the runtime, assembled by `vorn -a` and run in gpsim: the
// values they leave in RAM prove the generated sequences, not only their text.
#include <gtest/gtest.h>

#include <sstream>

#include "amc/code_list.h"
#include "tests/codegen/harness.h"
#include "tests/support/testing.h"
#include "tools/sim/simulator.h"

namespace vorn {
namespace {

using testing::full;
using testing::immediate;
using testing::sized;
using testing::texted;
using testing::typeOf;

Centity global(const std::string& name, uint32_t kind, int32_t initial, bool initialised = true) {
  Centity e = testing::global(name, typeOf(kind));
  if (initialised) e->initializer = Initializer::makeNumber(initial, e->sizeInBytes());
  return e;
}
Centity uninitialised(const std::string& name, uint32_t kind) { return global(name, kind, 0, false); }
Centity local(const std::string& name, uint32_t kind, int32_t offset, int32_t entityKind = entityAuto) {
  return Centity::make(name, entityKind, offset, typeOf(kind));
}
Centity function(const std::string& name) {
  return testing::global(name, Ctype::derive(kindFunction, typeOf(kindChar)));
}

// MovN: the n bytes of `to` := those of `from`, or of the constant k when from is null.
AbstractInstr move(int n, const Centity& from, const Centity& to, int k = 0) {
  return full(op::MovN, n, from, to, k);
}
AbstractInstr call(const Centity& f, int argumentBytes) {
  return sized(op::CallFunction, 0, f, argumentBytes);
}

// The library being built: function modules translated as the compile run does, with a
// fresh function context each, then the data modules and the end line.
class Library {
 public:
  Library() : gen(out, symbols) { gen.useContext(&context); }

  void addFunction(const Centity& f, int frameSize, int paramSize, const std::vector<AbstractInstr>& body) {
    context.reset();
    context.function = f;
    context.frameSize = frameSize;
    context.paramSize = paramSize;
    driver().setCurrentFunctionName(f->name);
    const std::string exitLabel = driver().newLocalLabel();
    CodeList list(symbols);
    list.append(AbstractInstr::makeFull(op::EnterFunction, f, 0, frameSize - paramSize, ""));
    for (const AbstractInstr& instr : body) list.append(instr);
    list.append(AbstractInstr::makeFull(op::ExitFunction, f, 0, frameSize - paramSize, exitLabel));
    gen.translate(list);
    EXPECT_EQ(gen.stackDepth, 0) << f->name << " is unbalanced";
  }
  void addData(const std::vector<Centity>& variables) {
    for (const Centity& v : variables) gen.emitDataModule(v);
  }
  std::string text() {
    gen.emitLine("\tEND\n");
    return out.str();
  }
  std::string label(const std::string& name) { return "L18_e2e_" + name; }

 private:
  std::ostringstream out;
  SymbolTable symbols;
  FunctionContext context;

 public:
  CodeGen gen;
};

class GeneratedProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::onPath("gpasm") || !testing::onPath("gpsim")) GTEST_SKIP() << "needs gpasm and gpsim";
    driver().programMemorySize = 65536;
  }
  std::string dir = testing::makeScratchDir("e2e-codegen");

  sim::Run build(const std::string& library) {
    testing::writeFile(dir + "/prog.slb", library);
    testing::Run linked = testing::runVorn({"-p", "p18f452", "-o", "prog.asm", "prog.slb"}, dir);
    EXPECT_EQ(linked.status, 0) << linked.err;
    testing::Run assembled = testing::runVorn({"-a", "-p", "p18f452", "prog.asm"}, dir);
    EXPECT_EQ(assembled.status, 0) << assembled.err << assembled.out;
    sim::Options options;
    options.until = "__halt";
    options.processor = "p18f452";
    options.fills.push_back({0x000, 0x600, 0xa5});
    return sim::simulate(dir + "/prog.hex", options);
  }
};

TEST_F(GeneratedProgram, SmallFunctionsComputeTheirValues) {
  Library lib;
  // Globals: initialised ones go through the start-up copy, the others are cleared.
  Centity a = global("a", kindLong, 0x12F0), b = global("b", kindLong, 0x0135);
  Centity sum = uninitialised("sum", kindLong), sum2 = global("sum2", kindLong, 0x10FF);
  Centity l = global("l", kindLong32, 0x01FFFFFF), d = global("d", kindLong, 0x0100);
  Centity up = global("up", kindLong, 0x00FF), down = uninitialised("down", kindLong);
  Centity total = uninitialised("total", kindChar), left = global("left", kindChar, 9);
  Centity wide = uninitialised("wide", kindLong), x8 = global("x8", kindChar, 10);
  Centity res = uninitialised("res", kindChar), sel = uninitialised("sel", kindChar);
  Centity out = uninitialised("out", kindChar);
  std::vector<Centity> results;
  for (int k = 0; k < 8; ++k) results.push_back(uninitialised("r" + std::to_string(k), kindChar));

  // add: two 2-byte globals, a constant and a 4-byte carry, in place.
  Centity add = function("add");
  lib.addFunction(add, 0, 0,
                  {sized(op::MovNtoR, 2, b), move(2, a, sum), sized(op::IPAddN, 2, sum),
                   immediate(op::IPAddN, 2, sum2, 0x0101), immediate(op::IPAddN, 4, l, 1),
                   immediate(op::IPSubN, 2, d, 1), sized(op::IncN, 2, up, 1), sized(op::DecN, 2, down, 1)});

  // count: n counts down from 5 in the frame while acc adds it up.
  Centity count = function("count");
  Centity n = local("n", kindChar, 0), acc = local("acc", kindChar, 1), w = local("w", kindLong, 2);
  const std::string loop = lib.label("loop");
  lib.addFunction(count, 4, 0,
                  {move(1, 0, n, 5), move(1, 0, acc, 0), texted(op::PutLabel, loop),
                   sized(op::Mov8toR, 1, n), sized(op::IPAddN, 1, acc), sized(op::DecN, 1, n, 0),
                   sized(op::TestN, 1, n), texted(op::GotoLabelIf, loop, 1), move(1, acc, total),
                   move(1, n, left), move(2, 0, w, 0x00FF), sized(op::IncN, 2, w, 1), move(2, w, wide)});

  // diff(p, q) returns p - q in R0: q was pushed first (offset 0), p nearest the top.
  Centity diff = function("diff");
  Centity q = local("q", kindChar, 0, entityParameter), p = local("p", kindChar, 1, entityParameter);
  lib.addFunction(diff, 2, 2, {sized(op::PushN, 1, p), sized(op::Mov8toR, 1, q), sized(op::SubN, 1),
                               sized(op::Pop8RL, 0)});

  // pick: a switch of three cases and a default by the compare chain.
  Centity pick = function("pick");
  const std::string pickCases = lib.label("pick_case"), pickEnd = lib.label("pick_end");
  lib.addFunction(pick, 0, 0,
                  {sized(op::Mov8toR, 1, sel), texted(op::PushBreakLabel, pickEnd),
                   texted(op::PushCaseLabel, pickCases), texted(op::GotoCaseLabel, "1 2 7 1000000000"),
                   texted(op::PutCaseLabel, "1"), move(1, 0, out, 10), sized(op::GotoBreakLabel, 0),
                   texted(op::PutCaseLabel, "2"), move(1, 0, out, 20), sized(op::GotoBreakLabel, 0),
                   texted(op::PutCaseLabel, "7"), move(1, 0, out, 70), sized(op::GotoBreakLabel, 0),
                   texted(op::PutCaseLabel, "default"), move(1, 0, out, 99), texted(op::PutLabel, pickEnd),
                   sized(op::PopCaseLabel, 0), sized(op::PopBreakLabel, 0)});

  // table: nine cases 10 ... 19 without 13 share one jump table.
  Centity table = function("table");
  const std::string tableCases = lib.label("table_case"), tableEnd = lib.label("table_end");
  std::vector<AbstractInstr> tableBody = {sized(op::Mov8toR, 1, sel), texted(op::PushBreakLabel, tableEnd),
                                          texted(op::PushCaseLabel, tableCases),
                                          texted(op::GotoCaseLabel, "10 11 12 14 15 16 17 18 19 1000000000")};
  for (int v : {10, 11, 12, 14, 15, 16, 17, 18, 19}) {
    tableBody.push_back(texted(op::PutCaseLabel, std::to_string(v)));
    tableBody.push_back(move(1, 0, out, 100 + v));
    tableBody.push_back(sized(op::GotoBreakLabel, 0));
  }
  for (const AbstractInstr& instr : {texted(op::PutCaseLabel, "default"), move(1, 0, out, 1),
                                     texted(op::PutLabel, tableEnd), sized(op::PopCaseLabel, 0),
                                     sized(op::PopBreakLabel, 0)})
    tableBody.push_back(instr);
  lib.addFunction(table, 0, 0, tableBody);

  // main calls them all; each switch is run for several values.
  std::vector<AbstractInstr> mainBody = {call(add, 0), call(count, 0), sized(op::PushN, 1, 0, 3),
                                         sized(op::PushN, 1, x8), call(diff, 2), sized(op::MovRLto8, 1, res)};
  const std::vector<std::pair<Centity, int>> runs = {{pick, 1},  {pick, 2},  {pick, 7},   {pick, 5},
                                                     {table, 10}, {table, 13}, {table, 19}, {table, 200}};
  for (std::size_t k = 0; k < runs.size(); ++k) {
    mainBody.push_back(move(1, 0, sel, runs[k].second));
    mainBody.push_back(call(runs[k].first, 0));
    mainBody.push_back(move(1, out, results[k]));
  }
  lib.addFunction(function("main"), 0, 0, mainBody);

  std::vector<Centity> data = {a, b, sum, sum2, l, d, up, down, total, left, wide, x8, res, sel, out};
  data.insert(data.end(), results.begin(), results.end());
  lib.addData(data);
  const std::string library = lib.text();
  ASSERT_NE(library.find("ICALL tableJump16"), std::string::npos) << "the table switch took no table";

  sim::Run run = build(library);
  ASSERT_TRUE(run.ok()) << run.error << "\n" << run.log << "\n" << library;
  EXPECT_EQ(run.value("C18_sum", 2), 0x1425u) << "0x12F0 + 0x0135";
  EXPECT_EQ(run.value("C18_sum2", 2), 0x1200u) << "0x10FF + 0x0101";
  EXPECT_EQ(run.value("C18_l", 4), 0x02000000u) << "a carry through four bytes";
  EXPECT_EQ(run.value("C18_d", 2), 0x00FFu) << "a borrow from the high byte";
  EXPECT_EQ(run.value("C18_up", 2), 0x0100u);
  EXPECT_EQ(run.value("C18_down", 2), 0xFFFFu);
  EXPECT_EQ(run.value("C18_total"), 15u) << "5 + 4 + 3 + 2 + 1";
  EXPECT_EQ(run.value("C18_left"), 0u);
  EXPECT_EQ(run.value("C18_wide", 2), 0x0100u) << "the carry of a 2-byte local";
  EXPECT_EQ(run.value("C18_res"), 7u) << "diff(10, 3)";
  const std::vector<uint8_t> expected = {10, 20, 70, 99, 110, 1, 119, 1};
  for (std::size_t k = 0; k < expected.size(); ++k) {
    SCOPED_TRACE("switch run " + std::to_string(k));
    EXPECT_EQ(run.value("C18_r" + std::to_string(k)), expected[k]);
  }
}

}  // namespace
}  // namespace vorn

/*
 * Turns hand-built code lists into a program that runs in gpsim. The operand and instruction
 * helpers supply the bodies that Library translates; one generator and one output stream collect
 * its function modules, data modules and end line. The finished text goes to the fixture, which
 * links it, assembles the result and simulates the hex file. The order of calls is the order of
 * the text, so text() comes last and once: each call appends another END.
 */
#include "tests/e2e/generated_program.h"
#include "tests/support/gpsim_forms.h"

#include <filesystem>

#include "tests/support/testing.h"

namespace vorn::e2e {

using testing::full;
using testing::sized;
using testing::texted;
using testing::typeOf;

Centity global(const std::string& name, uint32_t kind, int32_t initial, bool initialised) {
  Centity e = testing::global(name, typeOf(kind));
  if (initialised) e->initializer = Initializer::makeNumber(initial, e->sizeInBytes());
  return e;
}
Centity uninitialised(const std::string& name, uint32_t kind) { return global(name, kind, 0, false); }
Centity local(const std::string& name, uint32_t kind, int32_t offset, int32_t entityKind) {
  return Centity::make(name, entityKind, offset, typeOf(kind));
}
Centity function(const std::string& name) {
  // The return type is char for each function made here and no parameters are declared, so call()
  // has to be told the argument bytes.
  return testing::global(name, Ctype::derive(kindFunction, typeOf(kindChar)));
}

AbstractInstr move(int n, const Centity& from, const Centity& to, int k) { return full(op::MovN, n, from, to, k); }
AbstractInstr call(const Centity& f, int argumentBytes) { return sized(op::CallFunction, 0, f, argumentBytes); }

std::vector<AbstractInstr> switchBody(const std::string& name, const Centity& sel, const Centity& out,
                                      const std::vector<int>& cases, const std::function<int(int)>& value,
                                      int defaultValue) {
  const std::string prefix = "L18_e2e_" + name + "_case", end = "L18_e2e_" + name + "_end";
  std::string list;
  for (int v : cases) list += std::to_string(v) + " ";
  // The selector is loaded before the dispatch that tests it. Cases {3, 7} give the list "3 7
  // 1000000000".
  std::vector<AbstractInstr> body = {sized(op::Mov8toR, 1, sel), texted(op::PushBreakLabel, end),
                                     texted(op::PushCaseLabel, prefix),
                                     texted(op::GotoCaseLabel, list + "1000000000")};
  for (int v : cases) {
    body.push_back(texted(op::PutCaseLabel, std::to_string(v)));
    body.push_back(move(1, 0, out, value(v)));
    body.push_back(sized(op::GotoBreakLabel, 0));
  }
  // The default comes last and runs straight into the end label, so it needs no jump. The pops
  // undo the pushes in reverse order, case label first, which lets switches nest.
  for (const AbstractInstr& instr : {texted(op::PutCaseLabel, "default"), move(1, 0, out, defaultValue),
                                     texted(op::PutLabel, end), sized(op::PopCaseLabel, 0),
                                     sized(op::PopBreakLabel, 0)})
    body.push_back(instr);
  return body;
}

Library::Library() : gen(out, symbols) { gen.useContext(&context); }

void Library::addFunction(const Centity& f, int frameSize, int paramSize, const std::vector<AbstractInstr>& body) {
  // The generator holds a pointer to this one context, so the previous function's state must go
  // before the new fields are set.
  context.reset();
  context.function = f;
  context.frameSize = frameSize;
  context.paramSize = paramSize;
  driver().setCurrentFunctionName(f->name);
  const std::string exitLabel = driver().newLocalLabel();
  CodeList list(symbols);
  // frameSize includes the parameters, which the caller has already pushed, so only the locals are
  // passed on: a frame of 7 with 3 parameter bytes gives 4.
  list.append(AbstractInstr::makeFull(op::EnterFunction, f, 0, frameSize - paramSize, ""));
  for (const AbstractInstr& instr : body) list.append(instr);
  list.append(AbstractInstr::makeFull(op::ExitFunction, f, 0, frameSize - paramSize, exitLabel));
  gen.translate(list);
  EXPECT_EQ(gen.stackDepth, 0) << f->name << " is unbalanced";
}

void Library::addData(const std::vector<Centity>& variables) {
  for (const Centity& v : variables) gen.emitDataModule(v);
}

std::string Library::text() {
  gen.emitLine("\tEND\n");
  return out.str();
}

void GeneratedProgram::SetUp() {
  if (!testing::onPath("gpasm") || !testing::onPath("gpsim")) GTEST_SKIP() << "needs gpasm and gpsim";
  dir = testing::makeScratchDir("e2e-codegen");
  driver().programMemorySize = 65536;
}

// A test that changed the program-memory size leaves the default for the next one; the
// scratch folder of a passing test goes, that of a failing one stays for inspection.
void GeneratedProgram::TearDown() {
  driver().programMemorySize = 65536;
  // dir is still empty when SetUp skipped the test, and then there is nothing to remove.
  if (!dir.empty() && !HasFailure()) std::filesystem::remove_all(dir);
}

// A failed step is recorded but the later ones still run, since gtest's fatal assertions need a
// function returning void. Callers should check run.ok() before reading results.
sim::Run GeneratedProgram::build(const std::string& library, const std::string& device) {
  testing::writeFile(dir + "/prog.slb", library);
  testing::Run link = testing::runVorn({"-p", device, "-o", "prog.asm", "prog.slb"}, dir);
  EXPECT_EQ(link.status, 0) << link.err;
  // A failed link may leave no prog.asm; linked is then empty, not the text of an earlier build.
  linked = testing::exists(dir + "/prog.asm") ? testing::readFile(dir + "/prog.asm") : "";
  for (const std::string& finding : testing::unfaithfulForms(linked)) ADD_FAILURE() << "gpsim: " << finding;
  testing::Run assembled = testing::runVorn({"-a", "-p", device, "prog.asm"}, dir);
  EXPECT_EQ(assembled.status, 0) << assembled.err << assembled.out;
  sim::Options options;
  options.until = "__halt";
  options.processor = device;
  options.fills.push_back({0x000, 0x600, 0xa5});
  return sim::simulate(dir + "/prog.hex", options);
}

}  // namespace vorn::e2e

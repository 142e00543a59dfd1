// Building end-to-end programs from hand-built code lists: operands of the usual kinds,
// the instructions the tests use most, a switch body, a library of generated modules
// (translated as the compile run does) and a fixture that links the library with the
// runtime, assembles it with `vorn -a` and runs it in gpsim up to "__halt".
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "amc/code_list.h"
#include "tests/codegen/harness.h"
#include "tools/sim/simulator.h"

namespace vorn::e2e {

// A global of a scalar kind, initialised to `initial` unless `initialised` is false.
Centity global(const std::string& name, uint32_t kind, int32_t initial, bool initialised = true);
Centity uninitialised(const std::string& name, uint32_t kind);
Centity local(const std::string& name, uint32_t kind, int32_t offset, int32_t entityKind = entityAuto);
Centity function(const std::string& name);

// MovN: the n bytes of `to` := those of `from`, or of the constant k when from is null.
AbstractInstr move(int n, const Centity& from, const Centity& to, int k = 0);
AbstractInstr call(const Centity& f, int argumentBytes);

// A switch on the byte of sel over the case values in list order (the first one's code
// comes first, so the dispatch falls into it); case v stores value(v) into out, the
// default stores defaultValue. Its labels begin with "L18_e2e_" + name.
std::vector<AbstractInstr> switchBody(const std::string& name, const Centity& sel, const Centity& out,
                                      const std::vector<int>& cases, const std::function<int(int)>& value,
                                      int defaultValue);

// The library being built: function modules translated as the compile run does, with a
// fresh function context each, then the data modules and the end line.
class Library {
 public:
  Library();

  void addFunction(const Centity& f, int frameSize, int paramSize, const std::vector<AbstractInstr>& body);
  void addData(const std::vector<Centity>& variables);
  std::string text();  // the whole library, ended
  std::string label(const std::string& name) { return "L18_e2e_" + name; }

 private:
  std::ostringstream out;
  SymbolTable symbols;
  FunctionContext context;

 public:
  CodeGen gen;
};

// Links prog.slb in a scratch folder with the runtime, assembles it and runs it.
class GeneratedProgram : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The run up to "__halt"; RAM below 0x600 starts as 0xa5 so that nothing depends on
  // bytes the program did not write. The linked text is left in `linked`.
  sim::Run build(const std::string& library, const std::string& device = "p18f452");

  std::string dir;     // the scratch folder, removed after a passing test
  std::string linked;  // the text of prog.asm after the last build
};

}  // namespace vorn::e2e

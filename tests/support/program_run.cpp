#include "tests/support/program_run.h"

#include "tests/support/testing.h"

namespace vorn::testing {

std::string programSource() { return std::string(VORN_SOURCE_DIR) + "/tests/programs"; }

bool programToolsPresent() { return onPath("gpasm") && onPath("gpsim") && onPath("cpp"); }

ProgramRun runProgram(const std::string& dir, const ProgramSettings& settings) {
  ProgramRun result;
  std::vector<std::string> compile = {"env"};
  compile.insert(compile.end(), settings.environment.begin(), settings.environment.end());
  compile.push_back(vornPath());
  for (const std::string& arg : {std::string("-I"), programSource(), std::string("-p"), settings.device,
                                 std::string("prog.c")})
    compile.push_back(arg);
  const Run compiled = runCommand(compile, dir);
  result.compileMessages = compiled.err;
  if (compiled.status != 0) {
    result.run.error = "compile: " + compiled.err;
    return result;
  }
  const Run linked = runVorn({"-p", settings.device, "-o", "prog.asm", "prog.slb"}, dir);
  if (linked.status != 0) {
    result.run.error = "link: " + linked.err;
    return result;
  }
  const Run assembled = runVorn({"-a", "-p", settings.device, "prog.asm"}, dir);
  if (assembled.status != 0) {
    result.run.error = "assemble: " + assembled.err + assembled.out;
    return result;
  }
  sim::Options options;
  options.until = "__halt";
  options.cycleLimit = settings.cycleLimit;
  options.fills.push_back({0x000, 0x600, 0xa5});
  result.run = sim::simulate(dir + "/prog.cod", options);
  return result;
}

}  // namespace vorn::testing

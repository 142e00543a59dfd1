/*
 * Takes a C test program along two paths and compares what they compute. On one, vorn compiles,
 * links and assembles it and the simulator runs it; on the other, gcc builds it for the host, and
 * the text it prints is parsed into named byte strings. differences then looks up each host result
 * in the simulated memory. Failures of a step travel as error texts in the returned structures,
 * which callers check before they use the results.
 */
#include "tests/support/program_run.h"

#include <sstream>
#include <stdexcept>

#include "tests/support/testing.h"

namespace vorn::testing {

std::string programSource() { return std::string(VORN_SOURCE_DIR) + "/tests/programs"; }

bool programToolsPresent() { return onPath("gpasm") && onPath("gpsim") && onPath("cpp"); }

bool c99ModelPresent() {
  const std::string dir = makeScratchDir("c99-model");
  // The #error line makes the compile fail when the macro is missing, so the exit status alone
  // answers the question.
  writeFile(dir + "/model.c", "#ifndef __VORN_INT16__\n#error no integer model of C\n#endif\nint x;\n");
  return runVorn({"-std=c99", "-p", "p18f452", "model.c"}, dir).status == 0;
}

ProgramRun runProgram(const std::string& dir, const ProgramSettings& settings) {
  ProgramRun result;
  // Running through env lets the settings' NAME=value strings apply to this compile alone; with
  // none given, env simply starts vorn.
  std::vector<std::string> compile = {"env"};
  compile.insert(compile.end(), settings.environment.begin(), settings.environment.end());
  compile.push_back(vornPath());
  compile.insert(compile.end(), settings.compileOptions.begin(), settings.compileOptions.end());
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
  options.until = settings.until;
  options.cycleLimit = settings.cycleLimit;
  // RAM starts with a nonzero pattern, so a program that wrongly counts on cleared memory does not
  // get a plausible 0.
  options.fills.push_back({0x000, 0x600, 0xa5});
  result.run = sim::simulate(dir + "/prog.cod", options);
  return result;
}

HostReport hostReport(const std::string& source, const std::string& dir) {
  HostReport report;
  const std::string exe = dir + "/host";
  const Run built = runCommand({"gcc", "-std=c99", "-w", "-fwrapv", "-DHOST", "-Dmain=prog_main", "-I", programSource(),
                                "-o", exe, source, programSource() + "/host_main.c"});
  if (built.status != 0) {
    report.error = "the host cannot build " + source + ":\n" + built.err;
    return report;
  }
  const Run ran = runCommand({exe});
  if (ran.status != 0) {
    report.error = "the host build of " + source + " ended with status " + std::to_string(ran.status) + "\n" + ran.err;
    return report;
  }
  std::istringstream lines(ran.out);
  std::string name, bytes;
  unsigned size = 0;
  while (lines >> name >> size >> bytes) {
    HostResult result{name, {}};
    // Stops at the stated size or at the end of the digits, whichever comes first: size 3 with
    // 0aff yields two bytes.
    for (unsigned k = 0; k < size && 2 * k + 1 < bytes.size(); ++k)
      result.bytes.push_back(static_cast<uint8_t>(std::stoul(bytes.substr(2 * k, 2), nullptr, 16)));
    report.results.push_back(result);
  }
  // Without this, an empty list would give no differences and look like full agreement.
  if (report.results.empty()) report.error = source + " reports nothing";
  return report;
}

// A global such as x+3 becomes C18_x+3, while 0x120 stays a plain address.
std::string resultLocation(const std::string& name) { return name.rfind("0x", 0) == 0 ? name : "C18_" + name; }

std::string hexText(const std::vector<uint8_t>& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (uint8_t b : bytes) {
    // Two digits per byte keep leading zeros, so 0x0a and 0xff give 0aff.
    text += digits[b >> 4];
    text += digits[b & 0xF];
  }
  return text;
}

std::vector<std::string> differences(const sim::Run& run, const std::vector<HostResult>& results) {
  std::vector<std::string> lines;
  for (const HostResult& r : results) {
    const std::string where = resultLocation(r.name);
    // The symbol table is asked for the bare name, so C18_x+3 is looked up as C18_x. Plain
    // addresses skip this check.
    const std::string symbol = where.substr(0, where.find_first_of("+-"));
    if (where != r.name && !run.hasSymbol(symbol)) {
      lines.push_back(r.name + " is not in the program");
      continue;
    }
    try {
      const std::vector<uint8_t> got = run.bytes(where, static_cast<unsigned>(r.bytes.size()));
      if (got != r.bytes) lines.push_back(r.name + ": gpsim " + hexText(got) + ", expected " + hexText(r.bytes));
    } catch (const std::exception& e) {
      // A failed lookup becomes a line of its own, so the remaining results are still compared.
      lines.push_back(r.name + ": " + e.what());
    }
  }
  return lines;
}

}  // namespace vorn::testing

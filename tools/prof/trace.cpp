/*
 * Writes a gpsim command script, runs the simulator on it and gathers the program addresses from
 * its output. The output arrives in arbitrary pieces, which StepReader joins into lines before it
 * picks out those that describe a step. The addresses keep the order of execution, on which the
 * profile relies to follow calls and returns.
 */
#include "tools/prof/trace.h"

#include <cctype>
#include <fstream>
#include <sstream>

#include "driver/process.h"

namespace vorn::prof {

namespace {

bool hexNumber(const std::string& word, uint64_t& value) {
  if (word.size() < 3 || word[0] != '0' || (word[1] != 'x' && word[1] != 'X')) return false;
  for (size_t k = 2; k < word.size(); ++k) {
    if (!std::isxdigit(static_cast<unsigned char>(word[k]))) return false;
  }
  value = std::stoull(word.substr(2), nullptr, 16);
  return true;
}

}  // namespace

// Text after the last line break waits in `pending` for the next piece, so a step line cut in the
// middle is still read once, and whole.
void StepReader::feed(const std::string& piece) {
  pending += piece;
  size_t end;
  while ((end = pending.find('\n')) != std::string::npos) {
    line(pending.substr(0, end));
    pending.erase(0, end + 1);
  }
}

// "0x00000000000000D2 p18f452 0x0032 0x0E3B movlw	0x3b"
void StepReader::line(const std::string& text) {
  if (text.rfind("0x", 0) != 0) return;
  std::istringstream words(text);
  std::string cycle, processor, pc;
  if (!(words >> cycle >> processor >> pc)) return;
  // The cycle stamp is parsed only to recognise a step line; its value is dropped.
  uint64_t stamp = 0, address = 0;
  if (!hexNumber(cycle, stamp) || !hexNumber(pc, address)) return;
  steps.push_back(static_cast<unsigned>(address));
}

Trace traceRun(const std::string& codFile, unsigned fromAddress, uint64_t count, const std::string& workDir) {
  Trace trace;
  std::string script = workDir + "/vorn-prof.stc";
  {
    // The enclosing block closes the stream, and so flushes the script, before gpsim opens it.
    std::ofstream stc(script, std::ios::binary | std::ios::trunc);
    stc << "load s " << codFile << "\n";
    if (fromAddress != 0) {
      stc << "break e 0x" << std::hex << fromAddress << std::dec << "\nrun\nclear 0\n";
    }
    for (uint64_t k = 0; k < count; ++k) stc << "step\n";
    stc << "quit\n";
    if (!stc) {
      trace.error = "cannot write " + script;
      return trace;
    }
  }
  StepReader reader;
  ProcessResult process = runProgram({"gpsim", "-i", "-c", script}, [&](const std::string& piece) { reader.feed(piece); });
  if (!process.started) {
    trace.error = "gpsim could not be started";
    return trace;
  }
  trace.steps = std::move(reader.steps);
  // gpsim prints nothing for the first instruction stepped after loading: the goto of
  // the reset vector.
  if (fromAddress == 0 && (trace.steps.empty() || trace.steps.front() != 0))
    trace.steps.insert(trace.steps.begin(), 0u);
  if (trace.steps.empty()) trace.error = "gpsim executed no instruction (could it load " + codFile + "?)";
  return trace;
}

}  // namespace vorn::prof

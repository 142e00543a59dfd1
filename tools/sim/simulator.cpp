/*
 * Runs gpasm and gpsim as child processes and turns their text output into registers that can be
 * read by address or symbol. simulate chooses the load command from the extension, assembles if
 * needed, reads the listing's symbols, writes a gpsim command file and cuts the transcript at its
 * echo marks. The symbols must be read before the stop label is resolved, since its address goes
 * into that command file. Run is filled step by step, so an early return leaves the later fields
 * at their defaults. The Run readers then work on the stored symbols and memory alone, without
 * gpsim.
 */
#include "tools/sim/simulator.h"

#include <cctype>
#include <climits>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

#include "driver/helpers.h"
#include "driver/process.h"

namespace vorn::sim {

namespace {

// gpsim's transcript is cut into parts by echo lines of the command file.
constexpr const char* kCyclesMark = "@@vorn-cycles";
// This mark both ends the cycle section and starts the register dump, so the marks must stay in
// the order commandFile echoes them.
constexpr const char* kDumpMark = "@@vorn-dump";
constexpr const char* kEndMark = "@@vorn-end";

// The registers every PIC18 has at the same address, for programs without a listing:
// name, address.
constexpr struct {
  const char* name;
  unsigned address;
} kCommonRegisters[] = {
    {"STATUS",   0xFD8},
    {"FSR2L",    0xFD9},
    {"FSR2H",    0xFDA},
    {"INDF2",    0xFDF},
    {"BSR",      0xFE0},
    {"FSR1L",    0xFE1},
    {"FSR1H",    0xFE2},
    {"INDF1",    0xFE7},
    {"WREG",     0xFE8},
    {"FSR0L",    0xFE9},
    {"FSR0H",    0xFEA},
    {"PLUSW0",   0xFEB},
    {"PREINC0",  0xFEC},
    {"POSTDEC0", 0xFED},
    {"POSTINC0", 0xFEE},
    {"INDF0",    0xFEF},
    {"INTCON",   0xFF2},
    {"PRODL",    0xFF3},
    {"PRODH",    0xFF4},
    {"TABLAT",   0xFF5},
    {"TBLPTRL",  0xFF6},
    {"TBLPTRH",  0xFF7},
    {"TBLPTRU",  0xFF8},
    {"PCL",      0xFF9},
};

// A file that can't be read gives an empty string, not an error.
std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Only prefixes the current directory: "..", links and existence are not looked at. If getcwd
// fails, the path comes back unchanged.
std::string absolutePath(const std::string& path) {
  if (isAbsolutePath(path)) return path;
  char buffer[PATH_MAX];
  if (!getcwd(buffer, sizeof buffer)) return path;
  return std::string(buffer) + "/" + path;
}

// "a/b.asm" gives "a", "/b.asm" gives "/" and a bare "b.asm" gives ".", so the result can always
// be followed by "/" and a file name.
std::string directoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

// "dir/prog.asm" -> "prog"
std::string baseNameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = name.rfind('.');
  // Only the last extension is dropped, "t.x.asm" giving "t.x"; a name whose only dot comes first
  // is kept whole.
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string lowerCase(std::string text) {
  // std::tolower is undefined for negative values other than EOF, which a plain char may hold,
  // hence the detour through unsigned char.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string hexText(unsigned long n) {
  std::ostringstream text;
  text << "0x" << std::hex << n;
  return text.str();
}

// On failure `value` is left untouched. Negative numbers count as failures, so callers handle a
// sign themselves.
bool parseUnsigned(const std::string& text, unsigned long& value) {
  NumberRead number = readNumber(text);
  if (!number.ok || number.value < 0) return false;
  value = static_cast<unsigned long>(number.value);
  return true;
}

// Runs a program and collects its standard output.
struct Captured {
  // Tells a tool that couldn't be launched from one that ran and failed; simulate words the two
  // errors differently.
  bool started = false;
  int status = 0;
  std::string out;
};

Captured capture(const std::vector<std::string>& argv) {
  Captured result;
  ProcessResult process = runProgram(argv, [&](const std::string& piece) { result.out += piece; });
  result.started = process.started;
  result.status = process.exitStatus;
  return result;
}

// The lines of gpasm's ("Error[...]") or gpsim's ("***ERROR: ...") output that tell
// what went wrong, each on a line of its own.
std::string errorLines(const std::string& output, const char* mark) {
  // Every hit begins with its own line break and indent, so the result can be appended straight to
  // a message and adds nothing when there are no hits.
  std::istringstream lines(output);
  std::string line, found;
  while (std::getline(lines, line)) {
    if (line.find(mark) != std::string::npos) found += "\n  " + line;
  }
  return found;
}

// The part of the transcript between two echo marks ("" if a mark is missing).
std::string section(const std::string& transcript, const char* from, const char* to) {
  // An empty `from` matches at position 0, which is how simulate gets everything before the cycles
  // mark. If only `to` is missing, the rest of the transcript is returned.
  size_t start = transcript.find(from);
  if (start == std::string::npos) return "";
  start += std::string(from).size();
  size_t end = transcript.find(to, start);
  return transcript.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// "  Reset: WDT_RESET" -> "WDT_RESET"; "" when the run met no reset.
std::string resetReason(const std::string& text) {
  size_t at = text.find("Reset: ");
  if (at == std::string::npos) return "";
  // 7 is the length of "Reset: ". On a last line without a line break the count below becomes very
  // large, and substr stops at the end of the text.
  size_t start = at + 7;
  return text.substr(start, text.find('\n', start) - start);
}

// "1001 = 0x000003E9" -> 1001
bool readCycles(const std::string& text, uint64_t& cycles) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    // The decimal number is found by walking back over the digits before " = 0x". In "cycles =
    // 1001 = 0x3E9" the match is at 13 and the walk stops at 9, giving "1001".
    size_t equals = line.find(" = 0x");
    if (equals == std::string::npos) continue;
    size_t start = equals;
    while (start > 0 && std::isdigit(static_cast<unsigned char>(line[start - 1]))) --start;
    // No digit stands directly before the match, so this line isn't the counter and the search
    // goes on.
    if (start == equals) continue;
    cycles = std::stoull(line.substr(start, equals - start));
    return true;
  }
  return false;
}

// "ffffffff PC      = 36   fd8 status ..." -> 0x36
bool readProgramCounter(const std::string& text, unsigned& pc) {
  // The spaces on both sides keep the search from matching the register name PCL.
  size_t at = text.find(" PC ");
  if (at == std::string::npos) return false;
  size_t equals = text.find('=', at);
  if (equals == std::string::npos) return false;
  // Extraction stops at the first character that isn't a hex digit, so the registers printed later
  // on the line don't matter.
  std::istringstream value(text.substr(equals + 1));
  value >> std::hex >> pc;
  return !value.fail();
}

// Builds the gpsim script. Its order matters: the program is loaded before RAM is preset, and the
// breakpoints are set before "run". The commands after "run" report the state in which the
// simulation stopped.
std::string commandFile(const std::string& loadLine, const Options& options,
                        const std::string& breakAddress) {
  std::ostringstream stc;
  stc << loadLine << "\n";
  for (const Fill& fill : options.fills) {
    // One command per byte, so a fill of 0x600 bytes writes 1536 lines. The address goes up while
    // the value, cut to 8 bits, stays the same.
    for (unsigned k = 0; k < fill.count; ++k)
      stc << "ramData[" << hexText(fill.address + k) << "] = " << hexText(fill.value & 0xFF) << "\n";
  }
  if (!breakAddress.empty()) stc << "break e " << breakAddress << "\n";
  // The cycle break is set even when there is a stop address, so a program that never gets there
  // still ends.
  stc << "break c " << options.cycleLimit << "\n"
      << "run\n"
      << "echo " << kCyclesMark << "\n"
      << "symbol cycles\n"
      << "echo " << kDumpMark << "\n"
      << "dump r\n"
      << "echo " << kEndMark << "\n"
      << "quit\n";
  return stc.str();
}

}  // namespace

SymbolMap readSymbolTable(const std::string& listingText) {
  SymbolMap symbols;
  // Searching starts at the table's heading, so code lines earlier in the listing can't be taken
  // for symbols. Without the heading the map is empty.
  size_t table = listingText.find("SYMBOL TABLE");
  if (table == std::string::npos) return symbols;
  std::istringstream lines(listingText.substr(table));
  std::string line;
  while (std::getline(lines, line)) {
    // "C18_result                        00000042"
    std::istringstream words(line);
    std::string name, value, rest;
    // A symbol line has exactly two words, the second of eight hex digits. Headings and other
    // lines fail one of these tests and are skipped.
    if (!(words >> name >> value) || (words >> rest)) continue;
    if (value.size() != 8 || value.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos)
      continue;
    // "00000042" is read as hex and gives 66; a name listed twice keeps its last value.
    symbols[name] = static_cast<unsigned>(std::stoul(value, nullptr, 16));
  }
  return symbols;
}

std::map<unsigned, uint8_t> readRegisterDump(const std::string& transcript) {
  std::map<unsigned, uint8_t> memory;
  std::istringstream lines(transcript);
  std::string line;
  while (std::getline(lines, line)) {
    // "0020:  44 45 -- 00 ...  (16 bytes)    DE.............."
    if (line.size() < 6 || line[4] != ':') continue;
    // With the colon at index 4, the four characters before it must be a hex row address; this
    // drops other transcript lines that happen to have a colon there.
    if (line.substr(0, 4).find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) continue;
    unsigned row = static_cast<unsigned>(std::stoul(line.substr(0, 4), nullptr, 16));
    std::istringstream cells(line.substr(5));
    // The limit of 16 keeps the text column from being read as bytes. A shorter row ends earlier,
    // at the first cell that isn't two characters long, such as "(16".
    for (unsigned k = 0; k < 16; ++k) {
      std::string cell;
      if (!(cells >> cell) || cell.size() != 2) break;
      // The column still counts, so later bytes keep their addresses: in row 0020, "44 45 -- 00"
      // puts 00 at 0x23.
      if (cell == "--") continue;
      if (cell.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) break;
      memory[row + k] = static_cast<uint8_t>(std::stoul(cell, nullptr, 16));
    }
  }
  return memory;
}

const SymbolMap& commonRegisters() {
  // Built once, on first use, and kept until the program ends, so the returned reference stays
  // valid.
  static const SymbolMap registers = [] {
    SymbolMap map;
    for (const auto& entry : kCommonRegisters) map[entry.name] = entry.address;
    return map;
  }();
  return registers;
}

unsigned Run::address(const std::string& where) const {
  unsigned long number = 0;
  // A leading digit means a plain address, which needs no symbol table; everything else is a name
  // with an optional offset.
  if (!where.empty() && std::isdigit(static_cast<unsigned char>(where[0]))) {
    if (!parseUnsigned(where, number)) throw std::runtime_error("bad address \"" + where + "\"");
    return static_cast<unsigned>(number);
  }
  // Without a sign, `sign` is npos and the whole text is the name. The offset is parsed without
  // its sign, so "FSR0L-1" gives 0xFE9 - 1 = 0xFE8.
  size_t sign = where.find_first_of("+-");
  std::string name = where.substr(0, sign);
  long offset = 0;
  if (sign != std::string::npos) {
    if (!parseUnsigned(where.substr(sign + 1), number))
      throw std::runtime_error("bad offset in \"" + where + "\"");
    offset = where[sign] == '-' ? -static_cast<long>(number) : static_cast<long>(number);
  }
  // Symbols from the listing win; the common registers are only tried for names it lacks.
  auto found = symbols.find(name);
  if (found == symbols.end()) {
    auto common = commonRegisters().find(name);
    if (common == commonRegisters().end())
      throw std::runtime_error("unknown symbol \"" + name + "\"" +
                               (listing.empty() ? " (no listing)" : " in " + listing));
    return static_cast<unsigned>(common->second + offset);
  }
  return static_cast<unsigned>(found->second + offset);
}

unsigned Run::byte(unsigned address) const {
  // A missing byte throws instead of reading as 0, so a caller can't mistake an unshown register
  // for a cleared one.
  auto found = memory.find(address);
  if (found == memory.end())
    throw std::runtime_error("no register at " + hexText(address) + " in gpsim's dump");
  return found->second;
}

uint64_t Run::value(unsigned address, unsigned size) const {
  if (size < 1 || size > 8) throw std::runtime_error("value size must be 1 to 8 bytes");
  uint64_t result = 0;
  // Goes from the highest address down, shifting as it goes: bytes 34 12 give 0x12, then 0x1234.
  // Testing k before decrementing it lets the unsigned counter cover index 0 and still stop.
  for (unsigned k = size; k-- > 0;) result = (result << 8) | byte(address + k);
  return result;
}

uint64_t Run::value(const std::string& where, unsigned size) const {
  return value(address(where), size);
}

int64_t Run::signedValue(const std::string& where, unsigned size) const {
  uint64_t raw = value(where, size);
  // Copies the sign bit into the upper bytes: for size 1, 0xFE has bit 7 set and becomes -2. Size
  // 8 is left out because it needs no extension and a shift by 64 is undefined.
  if (size < 8 && (raw >> (8 * size - 1)) & 1) raw |= ~uint64_t(0) << (8 * size);
  return static_cast<int64_t>(raw);
}

std::vector<uint8_t> Run::bytes(const std::string& where, unsigned count) const {
  unsigned first = address(where);
  std::vector<uint8_t> result;
  for (unsigned k = 0; k < count; ++k) result.push_back(static_cast<uint8_t>(byte(first + k)));
  return result;
}

// Failures come back in run.error beside whatever was gathered by then: the log after a gpasm
// failure; memory, cycles and pc after a missed stop label. vorn-sim relies on this to print
// registers of a failed run.
Run simulate(const std::string& program, const Options& options) {
  Run run;
  if (!fileExists(program)) {
    run.error = "no such program: " + program;
    return run;
  }
  std::string input = absolutePath(program);
  std::string workDir = absolutePath(options.workDir.empty() ? directoryOf(input) : options.workDir);
  // The stem of the files made here: "dir/prog.asm" gives "dir/prog", to which .hex, .cod, .lst
  // and .stc are added.
  std::string base = workDir + "/" + baseNameOf(input);
  std::string extension = lowerCase(extensionOf(input));

  std::string loadLine;
  if (extension == "hex") {
    if (options.processor.empty()) {
      run.error = "a .hex program needs the processor (for example p18f452)";
      return run;
    }
    loadLine = "load " + options.processor + " " + input;
    // The listing of a ready-made program is looked for beside the input, even when workDir sends
    // the command file elsewhere.
    run.listing = directoryOf(input) + "/" + baseNameOf(input) + ".lst";
  } else if (extension == "cod") {
    loadLine = "load " + input;
    run.listing = directoryOf(input) + "/" + baseNameOf(input) + ".lst";
  } else {
    std::vector<std::string> gpasm = {"gpasm", "-w2"};
    for (const std::string& dir : options.includeDirs) gpasm.insert(gpasm.end(), {"-I", dir});
    for (const std::string& symbol : options.defines) gpasm.insert(gpasm.end(), {"-D", symbol});
    gpasm.insert(gpasm.end(), {"-o", base + ".hex", input});
    Captured assembled = capture(gpasm);
    if (!assembled.started) {
      run.error = "gpasm could not be started";
      return run;
    }
    if (assembled.status != 0) {
      run.error = "gpasm failed on " + program + " (status " + std::to_string(assembled.status) +
                  "):" + errorLines(assembled.out, "Error");
      run.log = assembled.out;
      return run;
    }
    loadLine = "load " + base + ".cod";
    run.listing = base + ".lst";
  }
  if (fileExists(run.listing)) {
    run.symbols = readSymbolTable(readText(run.listing));
  } else {
    // An empty listing name tells later code that no symbols were read; the unknown symbol message
    // depends on it.
    run.listing.clear();
  }

  std::string breakAddress;
  // An optional stop is dropped only if it is a name the listing lacks; a numeric address needs no
  // symbol. Once dropped, breakAddress stays empty and only the cycle limit ends the run.
  bool skipUntil = options.untilOptional && !options.until.empty() &&
                   !std::isdigit(static_cast<unsigned char>(options.until[0])) &&
                   !run.hasSymbol(symbolBase(options.until));
  if (!options.until.empty() && !skipUntil) {
    try {
      breakAddress = hexText(run.address(options.until));
    } catch (const std::runtime_error& failure) {
      run.error = std::string("stop label: ") + failure.what();
      return run;
    }
  }

  // The stream lives in a scope of its own so that the file is closed, and its buffer written out,
  // before gpsim opens it.
  std::string stcFile = base + ".stc";
  {
    std::ofstream stc(stcFile, std::ios::binary | std::ios::trunc);
    stc << commandFile(loadLine, options, breakAddress);
    if (!stc) {
      run.error = "cannot write " + stcFile;
      return run;
    }
  }
  // The cycle limit bounds simulated time, while `timeout` bounds real time should gpsim hang; it
  // exits with 124 when the 60 seconds are up.
  Captured simulated = capture({"timeout", "60", "gpsim", "-i", "-c", stcFile});
  run.log = simulated.out;
  if (!simulated.started) {
    run.error = "gpsim could not be started";
    return run;
  }
  if (simulated.status == 124) {
    run.error = "gpsim did not finish within 60 seconds";
    return run;
  }
  std::string dump = section(run.log, kDumpMark, kEndMark);
  run.memory = readRegisterDump(dump);
  // Without a single register the program never loaded, so this is tested before the cycle count.
  // substr(5) drops "load " from the message.
  if (run.memory.empty()) {
    run.error = "gpsim ran no program (could it load " + loadLine.substr(5) + "?)" + errorLines(run.log, "ERROR");
    return run;
  }
  if (!readCycles(section(run.log, kCyclesMark, kDumpMark), run.cycles) ||
      !readProgramCounter(dump, run.pc)) {
    run.error = "gpsim's transcript has no cycle count or program counter";
    return run;
  }
  // Only the text before the cycles mark, printed while loading and running, is searched for
  // errors.
  std::string troubles = errorLines(section(run.log, "", kCyclesMark), "***ERROR");
  if (!troubles.empty()) {
    run.error = "gpsim reported errors:" + troubles;
    return run;
  }
  // gpsim stops the run at a reset (the watchdog timer, a stack overflow) and says why.
  std::string reset = resetReason(section(run.log, "", kCyclesMark));
  if (!reset.empty()) {
    run.error = "the program was reset (" + reset + ") after " + std::to_string(run.cycles) + " cycles";
    return run;
  }
  // Either breakpoint may have ended the run, and only the pc tells which. Without a stop address,
  // reachedUntil stays false and the run still counts as ok.
  if (!breakAddress.empty()) {
    run.reachedUntil = run.pc == run.address(options.until);
    if (!run.reachedUntil)
      run.error = "\"" + options.until + "\" not reached: stopped at pc " + hexText(run.pc) + " after " +
                  std::to_string(run.cycles) + " cycles (limit " + std::to_string(options.cycleLimit) + ")";
  }
  return run;
}

}  // namespace vorn::sim

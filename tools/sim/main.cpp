// vorn-sim: runs a linked PIC18 program in gpsim and prints RAM by symbol.
//
//   vorn-sim prog.asm --until __halt --show C18_x:2 --show FSR0L --fill 0x0:0x600=0xa5
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver/helpers.h"
#include "tools/sim/simulator.h"

namespace {

constexpr const char* kUsage =
    "usage: vorn-sim PROGRAM [options]\n"
    "  PROGRAM                 a linked .asm (assembled with gpasm first), a .cod or a .hex\n"
    "  --until LABEL           stop when execution reaches LABEL or an address (default: the\n"
    "                          start-up code's __halt, after main returns, if the program has it)\n"
    "  --cycles N              stop after N cycles at the latest (default 2000000)\n"
    "  --show WHERE[:SIZE]     print SIZE bytes (1 to 8, default 1) at a symbol, symbol+offset\n"
    "                          or address, as a little-endian number; may be repeated\n"
    "  --bytes WHERE:COUNT     print COUNT bytes from WHERE in address order\n"
    "  --fill FIRST:COUNT=VAL  set COUNT bytes from FIRST to VAL before the run\n"
    "  --processor NAME        the device of a .hex program (for example p18f452)\n"
    "  --work DIR              where the .hex, .lst, .cod and gpsim command file go\n"
    "  -D SYMBOL, -I DIR       passed on to gpasm\n"
    "  --dump                  print every file register gpsim showed\n"
    "Exit status 0 when the program ran and stopped where asked, 1 otherwise.\n";

// One --show or --bytes option, held until after the run because a symbol can only be turned into
// an address once the listing has been read. asBytes picks the output form and lifts the 8-byte
// limit on size.
struct Request {
  std::string where;
  unsigned size = 1;
  bool asBytes = false;
};

// Reads a count, size or address; `what` only names it in the message. Negative input is refused
// before the cast, which would turn -1 into a huge count. The exception ends up in main, which
// adds the usage text.
unsigned long number(const std::string& text, const char* what) {
  vorn::NumberRead read = vorn::readNumber(text);
  if (!read.ok || read.value < 0) throw std::invalid_argument(std::string("bad ") + what + ": " + text);
  return static_cast<unsigned long>(read.value);
}

// "C18_x:2" -> {C18_x, 2}
Request request(const std::string& text, bool asBytes) {
  Request result;
  result.asBytes = asBytes;
  // Without a colon, `colon` is npos, so substr takes the whole text and size keeps its default:
  // "FSR0L" gives {FSR0L, 1}.
  size_t colon = text.rfind(':');
  result.where = text.substr(0, colon);
  if (colon != std::string::npos) result.size = static_cast<unsigned>(number(text.substr(colon + 1), "size"));
  // Eight bytes is what the uint64_t of Run::value can hold. --bytes prints each byte on its own
  // and needs no such bound.
  if (!asBytes && (result.size < 1 || result.size > 8)) throw std::invalid_argument("size must be 1 to 8: " + text);
  return result;
}

// "0x20:16=0xa5" -> {0x20, 16, 0xa5}
vorn::sim::Fill fill(const std::string& text) {
  // For "0x20:16=0xa5" the colon is at 4 and the equals sign at 7, so the count is the 2
  // characters from 5 on, "16". An equals sign before the colon is refused because that length
  // would wrap around.
  size_t colon = text.find(':');
  size_t equals = text.find('=');
  if (colon == std::string::npos || equals == std::string::npos || equals < colon)
    throw std::invalid_argument("fill must read FIRST:COUNT=VALUE: " + text);
  vorn::sim::Fill result;
  result.address = static_cast<unsigned>(number(text.substr(0, colon), "address"));
  result.count = static_cast<unsigned>(number(text.substr(colon + 1, equals - colon - 1), "count"));
  // The value may be wider than a byte here; the gpsim command file keeps its low 8 bits, so 0x1a5
  // fills with 0xa5.
  result.value = static_cast<unsigned>(number(text.substr(equals + 1), "value"));
  return result;
}

// `digits` is a minimum width without the "0x", padded with zeros: hex(0x2f, 4) gives "0x002f".
// Wider values are not cut, and 16 digits, the most a uint64_t needs, fit the buffer.
std::string hex(uint64_t value, unsigned digits) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "0x%0*llx", static_cast<int>(digits),
                static_cast<unsigned long long>(value));
  return buffer;
}

// Relies on the map's ascending addresses: a new row starts whenever address / 16 changes. ~0u
// can't be such a quotient, so it marks that no row has been started yet. Addresses missing from
// the map print nothing.
void printDump(const vorn::sim::Run& run) {
  unsigned row = ~0u;
  for (const auto& [address, value] : run.memory) {
    if (address / 16 != row) {
      if (row != ~0u) std::cout << "\n";
      row = address / 16;
      std::cout << hex(row * 16, 3) << ":";
    }
    std::cout << " " << hex(value, 2).substr(2);
  }
  std::cout << "\n";
}

// Parses the options, runs the program and prints the requests, returning the exit status. A bad
// command line throws std::invalid_argument, while a failed run is reported from run.error without
// the usage text.
int simulateCommand(int argc, char** argv) {
  std::string program;
  vorn::sim::Options options;
  // The default label is optional, so a program without __halt runs to the cycle limit. An
  // explicit --until clears the flag, and a label that can't be found is then an error.
  options.until = "__halt";
  options.untilOptional = true;
  std::vector<Request> requests;
  bool dump = false;
  for (int k = 1; k < argc; ++k) {
    std::string arg = argv[k];
    // Takes the option's value and moves k past it, so the loop doesn't see it as an argument of
    // its own. The bound is tested before k changes.
    auto next = [&]() -> std::string {
      if (k + 1 >= argc) throw std::invalid_argument(arg + " needs a value");
      return argv[++k];
    };
    if (arg == "--until") {
      options.until = next();
      options.untilOptional = false;
    } else if (arg == "--cycles") {
      options.cycleLimit = number(next(), "cycle count");
    } else if (arg == "--show") {
      requests.push_back(request(next(), false));
    } else if (arg == "--bytes") {
      requests.push_back(request(next(), true));
    } else if (arg == "--fill") {
      options.fills.push_back(fill(next()));
    } else if (arg == "--processor") {
      options.processor = next();
    } else if (arg == "--work") {
      options.workDir = next();
    } else if (arg == "-D") {
      options.defines.push_back(next());
    } else if (arg == "-I") {
      options.includeDirs.push_back(next());
    } else if (arg == "--dump") {
      dump = true;
    } else if (arg == "-h" || arg == "--help") {
      std::cout << kUsage;
      return 0;
    } else if (!arg.empty() && arg[0] == '-') {
      throw std::invalid_argument("unknown option " + arg);
    } else if (program.empty()) {
      program = arg;
    } else {
      throw std::invalid_argument("only one program: " + arg);
    }
  }
  if (program.empty()) throw std::invalid_argument("no program given");

  vorn::sim::Run run = vorn::sim::simulate(program, options);
  // An empty memory means the run failed before any register was read, so there is nothing to
  // show. With memory present, the requests are printed even if the run failed, for example at the
  // cycle limit.
  if (run.memory.empty()) {
    std::cerr << "vorn-sim: " << run.error << "\n";
    return 1;
  }
  // reachedUntil also stays false when no stop label was in force; the pc is printed then, and the
  // status can still be 0.
  std::cout << (run.reachedUntil ? "stopped at " + options.until : "stopped at pc " + hex(run.pc, 4))
            << " after " << run.cycles << " cycles\n";
  int status = run.ok() ? 0 : 1;
  for (const Request& r : requests) {
    // Each request has its own try, so an unknown symbol prints "?" on its line, sets the status
    // to 1 and leaves the later requests to be printed.
    try {
      std::cout << r.where << " =";
      if (r.asBytes) {
        for (uint8_t b : run.bytes(r.where, r.size)) std::cout << " " << hex(b, 2);
        std::cout << "\n";
      } else {
        uint64_t value = run.value(r.where, r.size);
        // Two hex digits per byte: a 2-byte 258 prints as "0x0102 (258)".
        std::cout << " " << hex(value, 2 * r.size) << " (" << value << ")\n";
      }
    } catch (const std::runtime_error& failure) {
      std::cout << " ?\n";
      std::cerr << "vorn-sim: " << failure.what() << "\n";
      status = 1;
    }
  }
  if (dump) printDump(run);
  if (!run.ok()) std::cerr << "vorn-sim: " << run.error << "\n";
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << kUsage;
    return 1;
  }
  try {
    return simulateCommand(argc, argv);
  } catch (const std::invalid_argument& failure) {
    std::cerr << "vorn-sim: " << failure.what() << "\n" << kUsage;
    return 1;
  }
}

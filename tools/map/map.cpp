/*
 * Works out how much program memory, RAM and software stack a linked PIC18 program uses, from its
 * .asm, its listing, the device list and the runtime libraries. report reads the files, lets
 * readListing turn the listing into lines, credits the code words to functions, collects the RAM
 * entries and then asks StackAnalysis for the depth of the main program and of the interrupts.
 * StackAnalysis walks the instructions of a routine through its jumps and calls and keeps finished
 * results, so callers share them. The same figures then go out as JSON or as text.
 */
#include "tools/map/map.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

#include "tools/sim/simulator.h"

namespace vorn::map {

namespace {

std::string trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Digits and "?" may stand inside a name but not begin it, so a number in the first column is not
// taken for a label.
bool isIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '.'; }
bool isIdent(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '?'; }

// A ";" between quotes is text and starts no comment. Either quote sign flips the state, so in
// "movlw H'0F' ; mask" the two signs cancel out and the cut is made at the ";".
std::string withoutComment(const std::string& s) {
  bool quoted = false;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '"' || s[i] == '\'') quoted = !quoted;
    if (s[i] == ';' && !quoted) return s.substr(0, i);
  }
  return s;
}

// A comma inside parentheses does not split. Empty text gives an empty list, which callers test
// for, but "a," gives "a" and an empty operand, so that positions are kept.
std::vector<std::string> splitOperands(const std::string& s) {
  std::vector<std::string> out;
  std::string cur;
  int paren = 0;
  for (char c : s) {
    if (c == '(') ++paren;
    if (c == ')') --paren;
    if (c == ',' && paren == 0) {
      out.push_back(trim(cur));
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!trim(cur).empty() || !out.empty()) out.push_back(trim(cur));
  return out;
}

// Words that readListing must not take for instructions or labels. The data directives are not
// among them, because their operands are needed for jump tables.
const std::set<std::string>& directives() {
  static const std::set<std::string> d = {
      "cblock", "endc", "org", "include", "processor", "list", "radix", "__config", "config", "if",
      "ifdef", "ifndef", "else", "endif", "equ", "set", "end", "local", "macro", "endm", "errorlevel",
      "res", "error", "messg", "variable", "constant", "__idlocs", "code", "udata", "global", "extern"};
  return d;
}

// Empty text does not count as hexadecimal, although all_of alone would accept it.
bool isHex(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// Splits one source statement (label already removed) into mnemonic and operands.
void splitStatement(const std::string& rest, Line& line) {
  const std::string t = trim(rest);
  size_t i = 0;
  while (i < t.size() && !std::isspace(static_cast<unsigned char>(t[i]))) ++i;
  // The mnemonic is lowered but the operands keep their case, so later comparisons with "FSR0L",
  // "F" or "W" match upper case only.
  line.mnemonic = lower(t.substr(0, i));
  line.operands = splitOperands(trim(t.substr(i)));
}

}  // namespace

// Reads the listing by columns: 0 to 5 hold the address, 7 to 21 the code words, 22 to 26 the
// source line number or an M, and the source text starts at 28. Lines that do not fit this
// pattern, such as page headings, are dropped.
std::vector<Line> readListing(const std::string& listingText) {
  std::vector<Line> lines;
  std::istringstream in(listingText);
  std::string raw;
  while (std::getline(in, raw)) {
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    // A continuation of the previous line's code words ("       2032").
    if (raw.size() >= 11 && raw.compare(0, 7, "       ") == 0 && isHex(raw.substr(7, 4)) &&
        trim(raw.substr(7)).find_first_not_of("0123456789ABCDEFabcdef ") == std::string::npos) {
      // The extra words belong to the statement above. StackAnalysis needs their number to find
      // the address of the following instruction.
      if (!lines.empty()) {
        std::istringstream code(raw.substr(7));
        std::string word;
        while (code >> word)
          if (word.size() == 4 && isHex(word)) ++lines.back().words;
      }
      continue;
    }
    if (raw.size() < 28) continue;
    const std::string number = raw.substr(22, 5);
    if (!(isHex(number) || number == "    M")) continue;
    // Also rules out source lines with a blank address column, which put nothing into memory.
    // After this check stoul cannot throw.
    if (!isHex(raw.substr(0, 6)) || raw[6] != ' ') continue;
    Line line;
    line.hasAddress = true;
    line.address = static_cast<unsigned>(std::stoul(raw.substr(0, 6), nullptr, 16));
    std::istringstream code(raw.substr(7, 15));
    std::string word;
    while (code >> word)
      if (word.size() == 4 && isHex(word)) ++line.words;
    std::string source = withoutComment(raw.size() > 28 ? raw.substr(28) : "");
    line.text = trim(source);
    // A name in the first column of the source is a label, unless it turns out to be a directive
    // written there.
    if (!source.empty() && isIdentStart(source[0])) {
      size_t i = 0;
      while (i < source.size() && isIdent(source[i])) ++i;
      std::string label = source.substr(0, i);
      std::string rest = source.substr(i);
      if (!rest.empty() && rest[0] == ':') rest = rest.substr(1);
      // The rest is split into a separate Line first, since its mnemonic decides whether the name
      // is a label at all.
      Line probe;
      splitStatement(rest, probe);
      // These names stand for a value or a macro and not for a place in the code.
      if (probe.mnemonic == "equ" || probe.mnemonic == "set" || probe.mnemonic == "macro") continue;
      if (directives().count(lower(label))) {
        splitStatement(source, line);
      } else {
        line.label = label;
        line.mnemonic = probe.mnemonic;
        line.operands = probe.operands;
      }
    } else {
      splitStatement(source, line);
    }
    // The line itself stays if it has a label or code words, so its words still count as program
    // memory, but the stack analysis sees no instruction in it.
    if (directives().count(line.mnemonic)) {
      line.mnemonic.clear();
      line.operands.clear();
    }
    // One name for the data directives, so that later code has just "dw" to tell from
    // instructions.
    if (line.mnemonic == "db" || line.mnemonic == "data" || line.mnemonic == "de") line.mnemonic = "dw";
    // A line with nothing but a label is kept: its address is how StackAnalysis ties the label to
    // the next instruction.
    if (line.label.empty() && line.mnemonic.empty() && line.words == 0) continue;
    lines.push_back(line);
  }
  return lines;
}

// Maps each module of a library to the labels it defines. A module begins at ";<+name>" or
// ";<+name|" and ends at ";<->"; labels outside a module are ignored.
std::map<std::string, std::vector<std::string>> readModules(const std::string& libraryText) {
  std::map<std::string, std::vector<std::string>> modules;
  std::istringstream in(libraryText);
  std::string raw, name;
  bool inside = false;
  while (std::getline(in, raw)) {
    if (raw.rfind(";<+", 0) == 0) {
      const auto end = raw.find_first_of(">|", 3);
      name = end == std::string::npos ? "" : raw.substr(3, end - 3);
      inside = !name.empty();
      // Creates the entry at once, so a module without labels is in the result too.
      if (inside) modules[name];
    } else if (raw.rfind(";<->", 0) == 0) {
      inside = false;
    } else if (inside && !raw.empty() && isIdentStart(raw[0])) {
      size_t i = 0;
      while (i < raw.size() && isIdent(raw[i])) ++i;
      Line probe;
      splitStatement(withoutComment(raw.substr(i)), probe);
      if (probe.mnemonic == "equ" || probe.mnemonic == "set" || probe.mnemonic == "macro") continue;
      modules[name].push_back(raw.substr(0, i));
    }
  }
  return modules;
}

// Looks a device up in the list that vorn-device-headers writes. Case and a leading "p" do not
// matter on either side: "18F452" finds "p18f452".
std::optional<Device> findDevice(const std::string& devicesText, const std::string& name) {
  std::istringstream in(devicesText);
  std::string raw;
  const std::string wanted = lower(name);
  while (std::getline(in, raw)) {
    std::istringstream fields(raw);
    Device d;
    // Drops the heading as well, because its second word is not a number.
    if (!(fields >> d.name >> d.programBytes >> d.dataBytes)) continue;
    if (lower(d.name) == wanted || "p" + lower(d.name) == wanted || lower(d.name) == "p" + wanted) return d;
  }
  return std::nullopt;
}

// Collects the names between cblock and endc with their sizes. The addresses are left for report,
// which takes them from the symbol table.
std::vector<RamEntry> readDataAreas(const std::string& asmText) {
  std::vector<RamEntry> entries;
  std::istringstream in(asmText);
  std::string raw;
  bool inside = false;
  while (std::getline(in, raw)) {
    const std::string t = trim(withoutComment(raw));
    const std::string first = lower(t.substr(0, t.find_first_of(" \t")));
    if (first == "cblock") {
      inside = true;
      continue;
    }
    if (first == "endc") {
      inside = false;
      continue;
    }
    if (!inside || t.empty()) continue;
    for (const std::string& item : splitOperands(t)) {
      RamEntry e;
      const auto colon = item.find(':');
      // "buf:20" gives the name "buf" and size 20. Without a colon substr takes the whole item,
      // and the size stays 1.
      e.name = trim(item.substr(0, colon));
      e.size = 1;
      if (colon != std::string::npos) {
        try {
          e.size = static_cast<unsigned>(std::stoul(trim(item.substr(colon + 1)), nullptr, 0));
        } catch (...) {
          e.size = 1;
        }
      }
      // The kind follows from the name alone. report relies on "stack" for the entry that has no
      // size of its own, and the text report labels the machine and pool entries by it.
      if (e.name == "R0" || e.name == "IT_MASK" || e.name == "RTL_TMP") e.kind = "machine";
      else if (e.name == "VORN_LOCALS") e.kind = "pool";
      else if (e.name == "soft_stack_start") e.kind = "stack";
      else if (e.name.rfind("C18_", 0) == 0) e.kind = "variable";
      else e.kind = "other";
      entries.push_back(e);
    }
  }
  return entries;
}

// ---------------------------------------------------------------------------------------
// The stack analysis

namespace {

// Branches with two ways on: the target and the next instruction.
const std::set<std::string> kConditional = {"bz", "bnz", "bc", "bnc", "bn", "bnn", "bov", "bnov"};
// Instructions that may skip the one after them.
const std::set<std::string> kSkips = {"btfss", "btfsc", "decfsz", "incfsz", "dcfsnz", "infsnz",
                                      "cpfseq", "cpfsgt", "cpfslt", "tstfsz"};
// Instructions whose second operand chooses where the result goes, W or the file register. This
// decides both whether W stays known and whether FSR0 is written.
const std::set<std::string> kWithDestination = {
    "addwf", "addwfc", "andwf", "comf",  "decf",  "decfsz", "dcfsnz", "incf",  "incfsz", "infsnz", "iorwf",
    "movf",  "rlcf",   "rlncf", "rrcf",  "rrncf", "subfwb", "subwf",  "subwfb", "swapf", "xorwf"};
// These change W to a value that the analysis does not work out.
const std::set<std::string> kLiteralW = {"addlw", "andlw", "iorlw", "sublw", "xorlw", "retlw"};

// Runtime routines that push or pop as many bytes as W holds at the call.
struct CountedRoutine {
  const char* name;
  int sign;        // +1 pushes W bytes, -1 pops W bytes
  long before;     // bytes popped before the pushes (indirectN pops the address)
  long unknownW;   // the count assumed when W is not known at the call
};
// Where W is not known the assumed counts lean towards a deeper stack: a pop then removes nothing,
// and 255 is the most that W can hold.
const CountedRoutine kCounted[] = {
    {"pushPool", +1, 0, 16}, {"popPool", -1, 0, 0},     {"pushSmallBlock", +1, 0, 255},
    {"popSmallBlock", -1, 0, 0}, {"indirectN", +1, 2, 255},
};

// Null means an ordinary routine, whose depth comes from its own code.
const CountedRoutine* countedRoutine(const std::string& name) {
  for (const CountedRoutine& r : kCounted)
    if (name == r.name) return &r;
  return nullptr;
}

// The software stack grows upwards through FSR0, so an increment is a push of one byte and a
// decrement is a pop. Other ways to reach memory through FSR0 leave the pointer where it is.
long stackStep(const std::string& operand) {
  if (operand == "PREINC0" || operand == "POSTINC0") return 1;
  if (operand == "POSTDEC0" || operand == "PREDEC0") return -1;
  return 0;
}

// Reads a number as the assembler source writes it: 0x1F, 31, H'1F' or D'31'. Names and
// expressions give nullopt, and W then counts as unknown.
std::optional<long> literal(const std::string& text) {
  std::string t = trim(text);
  try {
    size_t used = 0;
    long v;
    // For H'1F' stol uses the two digits; adding 3 for the letter and the two quotes gives 5, the
    // length of the text.
    if (t.size() > 2 && (t[0] == 'H' || t[0] == 'h') && t[1] == '\'') v = std::stol(t.substr(2), &used, 16), used += 3;
    else if (t.size() > 2 && (t[0] == 'D' || t[0] == 'd') && t[1] == '\'') v = std::stol(t.substr(2), &used, 10), used += 3;
    else v = std::stol(t, &used, 0);
    if (used != t.size() && !(used + 1 == t.size() && t.back() == '\'')) return std::nullopt;
    // W is one byte, so -1 becomes 255.
    return v & 0xFF;
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace

// Builds the two indexes the walk needs. instructions_ lists the lines that hold instructions, and
// addressIndex_ and labelIndex_ lead from an address or a label to a position in that list, not to
// a line.
StackAnalysis::StackAnalysis(const std::vector<Line>& lines) : lines_(lines) {
  std::map<unsigned, size_t> firstAt;
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line& l = lines[i];
    if (!l.mnemonic.empty() && l.mnemonic != "dw") {
      // The first instruction at an address wins.
      if (!addressIndex_.count(l.address)) addressIndex_[l.address] = instructions_.size();
      instructions_.push_back(i);
    }
  }
  // A label is tied to the instruction at its address, so one on a line of its own works as well.
  // A label in front of data has no instruction there and is left out.
  for (const Line& l : lines)
    if (!l.label.empty() && addressIndex_.count(l.address) && !labelIndex_.count(l.label))
      labelIndex_[l.label] = addressIndex_[l.address];
}

// Gives the routine that an interrupt vector jumps to. The result is empty when there is no
// instruction at the address or it is not a jump, and report then adds no stack for that
// interrupt.
std::string StackAnalysis::vectorTarget(unsigned address) const {
  auto it = addressIndex_.find(address);
  if (it == addressIndex_.end()) return "";
  const Line& l = lines_[instructions_[it->second]];
  if ((l.mnemonic == "goto" || l.mnemonic == "bra") && !l.operands.empty()) return l.operands[0];
  return "";
}

// Returns the stack use of a routine, analysed on first demand and kept in done_. analyse calls
// back into this method for the routines it meets, so active_ holds those still in progress;
// meeting one of them again means recursion.
const Depth& StackAnalysis::depth(const std::string& label) {
  auto it = done_.find(label);
  if (it != done_.end()) return it->second;
  if (active_.count(label)) {
    // Recursion: name the cycle.
    std::string cycle;
    // If a calls b and b calls a, activeStack_ is a, b and the text becomes "a -> b -> a".
    // Routines that led into the cycle are left out.
    auto from = std::find(activeStack_.begin(), activeStack_.end(), label);
    for (auto p = from; p != activeStack_.end(); ++p) cycle += *p + " -> ";
    cycle += label;
    // The result is not stored in done_, since the routine is still being analysed. The next cycle
    // found overwrites it, so a caller must use the reference before it calls depth again.
    static Depth recursive;
    recursive = Depth();
    recursive.known = false;
    recursive.unknown.push_back("recursion: " + cycle);
    return recursive;
  }
  active_.insert(label);
  // The set answers whether a routine is in progress; the vector keeps the order for the message.
  activeStack_.push_back(label);
  Depth d = analyse(label);
  activeStack_.pop_back();
  active_.erase(label);
  return done_[label] = d;
}

// Walks the instructions reachable from the label with a work list, carrying the stack depth
// relative to the entry and the value of W. Where ways meet, the state is merged and, if it
// changed, the instruction is visited again. A jump into another routine is simply followed, so
// code shared by a jump counts for this routine.
Depth StackAnalysis::analyse(const std::string& label) {
  Depth result;
  result.path.push_back(label);
  auto start = labelIndex_.find(label);
  if (start == labelIndex_.end()) {
    result.known = false;
    result.unknown.push_back("no code for " + label + " in the listing");
    return result;
  }
  struct State {
    bool seen = false;
    long depth = 0;
    long w = -1;  // -1: W not known
    // How often a later way arrived with a greater depth.
    int raises = 0;
  };
  std::vector<State> states(instructions_.size());
  std::vector<size_t> work;
  std::set<std::string> unknownSeen;
  // Marks the result as incomplete, and gives the same reason once, however often the instruction
  // is visited.
  auto addUnknown = [&](const std::string& why) {
    if (unknownSeen.insert(why).second) result.unknown.push_back(why);
    result.known = false;
  };
  // A note tells of an assumption and leaves known as it is.
  auto addNote = [&](const std::string& why) {
    if (std::find(result.notes.begin(), result.notes.end(), why) == result.notes.end()) result.notes.push_back(why);
  };
  bool loopGrows = false;
  // Brings a state to instruction k. If one way arrives with depth 3 and W 2 and another with
  // depth 5 and W 4, the instruction keeps depth 5 and an unknown W.
  auto flow = [&](size_t k, long depth, long w) {
    if (k >= states.size()) return;
    State& s = states[k];
    if (!s.seen) {
      s = {true, depth, w, 0};
      work.push_back(k);
      return;
    }
    bool changed = false;
    if (depth > s.depth) {
      // A loop that pushes more than it pops would raise the depth without end. The ninth raise of
      // one instruction is refused, and that stops the walk.
      if (++s.raises > 8) {
        loopGrows = true;
        return;
      }
      s.depth = depth;
      changed = true;
    }
    // W can go from known to unknown but not back, so this causes one more visit at most.
    if (s.w != w && s.w != -1) {
      s.w = -1;
      changed = true;
    }
    if (changed) work.push_back(k);
  };
  // Finds the instruction that a jump operand means: a label, "$" for the jump's own address, or
  // either with an offset. "$-2" at 0x100 gives 0xFE. nullopt means that no instruction is known
  // there.
  auto resolve = [&](const std::string& operand, unsigned here) -> std::optional<size_t> {
    std::string t = trim(operand);
    long offset = 0;
    std::string base = t;
    // The search starts at 1 so that there is a name or "$" in front of the sign.
    auto sign = t.find_first_of("+-", 1);
    if (sign != std::string::npos) {
      base = trim(t.substr(0, sign));
      try {
        offset = std::stol(trim(t.substr(sign + 1)), nullptr, 0);
      } catch (...) {
        return std::nullopt;
      }
      if (t[sign] == '-') offset = -offset;
    }
    unsigned address;
    if (base == "$") {
      address = static_cast<unsigned>(static_cast<long>(here) + offset);
    } else {
      auto l = labelIndex_.find(base);
      if (l == labelIndex_.end()) return std::nullopt;
      address = static_cast<unsigned>(static_cast<long>(lines_[instructions_[l->second]].address) + offset);
    }
    auto a = addressIndex_.find(address);
    if (a == addressIndex_.end()) return std::nullopt;
    return a->second;
  };
  // -1 stands for no call yet; a call that needs no stack at depth 0 already gives 0.
  long deepestCall = -1;
  std::vector<std::string> deepestPath;
  long net = 0;
  // Needed because net may be negative, when a routine pops what its caller pushed; a starting
  // value of 0 would then win the maximum.
  bool returned = false;
  flow(start->second, 0, -1);
  while (!work.empty()) {
    const size_t k = work.back();
    work.pop_back();
    const long d = states[k].depth;
    const long w = states[k].w;
    const Line& l = lines_[instructions_[k]];
    const std::string& m = l.mnemonic;
    const auto& ops = l.operands;
    const std::string op0 = ops.empty() ? "" : ops[0];
    result.own = std::max(result.own, d);
    // The stack pointer steps of the operands.
    long after = d;
    // The operands add up: "movff POSTDEC0, PREINC0" pops one byte, pushes one and leaves the
    // depth unchanged.
    for (const std::string& o : ops) after += stackStep(o);
    // lfsr 0 sets the pointer to a fixed address, so the depth is counted afresh from there.
    if (m == "lfsr" && op0 == "0") after = 0;
    long wAfter = w;
    // Direct writes to FSR0L/FSR0H.
    const bool fileWrite = (kWithDestination.count(m) && ops.size() >= 2 && (ops[1] == "F" || ops[1] == "1")) ||
                           m == "movwf" || m == "clrf" || m == "setf" || m == "negf" || m == "bsf" ||
                           m == "bcf" || m == "btg";
    if (fileWrite && (op0 == "FSR0L" || op0 == "FSR0H")) {
      // A step of the high byte moves the pointer by 256.
      const long scale = op0 == "FSR0H" ? 256 : 1;
      // After "movlw 4", "subwf FSR0L, F" lowers the depth by 4. The carry instructions add
      // nothing for the carry itself, since the low byte's step is already counted in full.
      if ((m == "addwf" || m == "addwfc" || m == "subwf" || m == "subwfb") && w >= 0) {
        after += (m[0] == 'a' ? 1 : -1) * scale * w;
      } else if (m == "incf" || m == "decf") {
        after += (m == "incf" ? 1 : -1) * scale;
      } else {
        // The amount is not known, so the walk goes on at the old depth and the result is marked
        // incomplete.
        addUnknown(label + " moves FSR0 by a computed amount (" + l.text + ")");
      }
    }
    if ((fileWrite && op0 == "PCL") || (m == "movff" && ops.size() >= 2 && ops[1] == "PCL"))
      addUnknown(label + " jumps through PCL (" + l.text + "): the ways it may take are not followed");
    if (m == "movff" && ops.size() >= 2 && (ops[1] == "FSR0L" || ops[1] == "FSR0H"))
      addUnknown(label + " loads FSR0 (" + l.text + ")");
    // W: what is known of it after this instruction.
    if (m == "movlw" && !ops.empty()) {
      // An operand that is no plain number, such as an expression with a name, leaves W unknown.
      auto v = literal(op0);
      wAfter = v ? *v : -1;
    } else if ((m == "clrf" || m == "setf") && op0 == "WREG") {
      wAfter = m == "clrf" ? 0 : 255;
    } else if (kWithDestination.count(m) && (ops.size() < 2 || ops[1] == "W" || ops[1] == "0" || op0 == "WREG")) {
      wAfter = -1;
    } else if (kLiteralW.count(m) || ((m == "movff") && ops.size() >= 2 && ops[1] == "WREG") ||
               (op0 == "WREG" && m != "movwf") || m == "call" || m == "rcall" || m == "mullw" || m == "mulwf") {
      // A call ends what is known of W, because the called code may change it.
      wAfter = -1;
    }
    result.own = std::max(result.own, after);
    // Addresses count bytes and a code word has two: a two-word call at 0x100 is followed by
    // 0x104. At least one word is assumed, so next lies beyond the instruction.
    const unsigned next = l.address + 2 * std::max(1u, l.words);
    // The way ends here when no instruction follows, for example in front of a data table.
    auto fallthrough = [&](long depth, long wv) {
      auto a = addressIndex_.find(next);
      if (a != addressIndex_.end()) flow(a->second, depth, wv);
    };
    if (m == "return" || m == "retfie" || m == "retlw") {
      // The caller goes on with a single depth, so the largest one is taken in order not to count
      // too little.
      if (returned && after != net) addNote(label + " returns with different stack depths; the largest is used");
      net = returned ? std::max(net, after) : after;
      returned = true;
      continue;
    }
    if (m == "goto" || m == "bra") {
      if (auto t = resolve(op0, l.address)) flow(*t, after, wAfter);
      else addUnknown(label + ": jump to an unknown place (" + l.text + ")");
      continue;
    }
    if (kConditional.count(m)) {
      if (auto t = resolve(op0, l.address)) flow(*t, after, wAfter);
      else addUnknown(label + ": branch to an unknown place (" + l.text + ")");
      fallthrough(after, wAfter);
      continue;
    }
    if (kSkips.count(m)) {
      fallthrough(after, wAfter);
      auto a = addressIndex_.find(next);
      // The skip goes one further in the list of instructions, not two bytes on, so a skipped
      // instruction of two words is passed whole.
      if (a != addressIndex_.end() && a->second + 1 < instructions_.size()) flow(a->second + 1, after, wAfter);
      continue;
    }
    if (m == "call" || m == "rcall") {
      const std::string target = op0;
      result.calls.insert(target);
      // The target is not known, so its stack use is missing from the total. The code after the
      // call is taken to run 2 bytes lower than before it.
      if (target == "indirect_call") {
        addUnknown("call through a function pointer in " + label);
        fallthrough(after - 2, -1);
        continue;
      }
      if (target == "tableJump16" || target == "tableJump") {
        // The dw table after the call holds the targets.
        size_t i = instructions_[k] + 1;
        for (; i < lines_.size() && (lines_[i].mnemonic.empty() || lines_[i].mnemonic == "dw"); ++i) {
          for (const std::string& o : lines_[i].operands) {
            std::string id;
            // Picks the names out of an operand such as "low(L1)"; running p up to and including
            // the size ends a name that stands last. Words that are not labels of code are
            // ignored.
            for (size_t p = 0; p <= o.size(); ++p) {
              if (p < o.size() && isIdent(o[p])) {
                id += o[p];
              } else {
                if (!id.empty() && labelIndex_.count(id)) flow(labelIndex_[id], after, -1);
                id.clear();
              }
            }
          }
        }
        result.own = std::max(result.own, after);
        // There is no way on behind the call, since the table stands there; the walk continues at
        // the targets.
        continue;
      }
      if (const CountedRoutine* r = countedRoutine(target)) {
        long count = w;
        if (count < 0) {
          count = r->unknownW;
          addNote(label + ": W not known at the call of " + target + ", counted as " + std::to_string(count));
        }
        // With depth 5 and W 3, indirectN gives 5 - 2 + 3 = 6, while popSmallBlock gives 5 - 3 =
        // 2. own takes the larger of the depths before and after.
        long afterCall = after - r->before + r->sign * count;
        result.own = std::max(result.own, std::max(after, afterCall));
        fallthrough(afterCall, -1);
        continue;
      }
      const Depth& callee = depth(target);
      // Reasons pass up to the caller, so the result for the main program covers the routines it
      // reaches.
      if (!callee.known)
        for (const std::string& why : callee.unknown) addUnknown(why);
      for (const std::string& n : callee.notes) addNote(n);
      // The callee's total is counted from its own entry, so the depth at the call is added: 4 at
      // the call and a total of 10 make 14.
      if (after + callee.total > deepestCall) {
        deepestCall = after + callee.total;
        deepestPath = callee.path;
      }
      // What the callee leaves on the stack, or takes off it, stays in force after the call.
      fallthrough(after + callee.net, -1);
      continue;
    }
    fallthrough(after, wAfter);
  }
  if (loopGrows) addUnknown("a loop in " + label + " pushes more than it pops");
  result.net = net;
  result.total = std::max(result.own, deepestCall);
  // The path goes on into a call only if that call goes deeper than the routine's own pushes.
  if (deepestCall > result.own)
    result.path.insert(result.path.end(), deepestPath.begin(), deepestPath.end());
  return result;
}

// ---------------------------------------------------------------------------------------
// The report

namespace {

// ok tells whether the file could be opened; if not, the text is empty.
std::string readFile(const std::string& path, bool& ok) {
  std::ifstream in(path, std::ios::binary);
  ok = static_cast<bool>(in);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string hex(unsigned v, int width = 3) {
  char b[32];
  std::snprintf(b, sizeof b, "0x%0*x", width, v);
  return b;
}

std::string jsonString(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\', out += c;
    else if (static_cast<unsigned char>(c) < 0x20) {
      char b[8];
      std::snprintf(b, sizeof b, "\\u%04x", c);
      out += b;
    } else out += c;
  }
  return out + "\"";
}

std::string jsonList(const std::vector<std::string>& items) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + jsonString(items[i]);
  return out + "]";
}

// pad leaves at least one space after the text, so columns stay apart; lpad adds none to a text
// that fills its column.
std::string pad(const std::string& s, size_t width) { return s.size() >= width ? s + " " : s + std::string(width - s.size(), ' '); }
std::string lpad(const std::string& s, size_t width) { return s.size() >= width ? s : std::string(width - s.size(), ' ') + s; }

// A stretch of program memory credited to one name. address is where it starts, and words grows as
// report goes through the lines.
struct Owner {
  std::string name, library;
  unsigned address = 0, words = 0;
};

// Gives the first statement after a label as the mnemonic and its operands joined by spaces, the
// form report builds from the listing to compare the two. The result is empty when the label or a
// statement after it is not found.
std::string firstInstruction(const std::string& text, const std::string& label) {
  std::istringstream in(text);
  std::string raw;
  bool after = false;
  while (std::getline(in, raw)) {
    std::string t = trim(withoutComment(raw));
    if (!after) {
      // The character after the label is checked so that "C18_put" does not match "C18_puts".
      if (raw.rfind(label, 0) == 0 && (raw.size() == label.size() || !isIdent(raw[label.size()]))) {
        after = true;
        t = trim(withoutComment(raw.substr(label.size())));
        if (t.empty()) continue;
      } else {
        continue;
      }
    }
    if (t.empty() || !std::isspace(static_cast<unsigned char>(raw[0]))) {
      if (t.empty()) continue;
    }
    Line l;
    splitStatement(t, l);
    std::string s = l.mnemonic;
    for (const auto& o : l.operands) s += " " + o;
    return s;
  }
  return "";
}

}  // namespace

int report(const std::string& asmPath, const Options& options, std::string& out, std::string& message) {
  // Failing leaves out untouched and gives status 2, the exit status for unusable input.
  auto fail = [&](const std::string& why) {
    message = "vorn-map: " + why;
    return 2;
  };
  bool ok = false;
  const std::string asmText = readFile(asmPath, ok);
  if (!ok) return fail("cannot read " + asmPath);
  std::string base = asmPath;
  // "prog.asm" leads to "prog.lst"; a name without the ending just gets ".lst" added.
  if (base.size() > 4 && base.substr(base.size() - 4) == ".asm") base = base.substr(0, base.size() - 4);
  const std::string listingText = readFile(base + ".lst", ok);
  if (!ok) return fail("cannot read " + base + ".lst (run vorn -a on " + asmPath + " first)");
  // The device.
  std::string deviceName;
  {
    std::istringstream in(asmText);
    std::string raw;
    while (std::getline(in, raw)) {
      std::istringstream words(withoutComment(raw));
      std::string w, v;
      // The first PROCESSOR line decides, and the case of the word does not matter.
      if (words >> w && lower(w) == "processor" && words >> v) {
        deviceName = v;
        break;
      }
    }
  }
  if (deviceName.empty()) return fail(asmPath + " names no PROCESSOR: not a program linked by vorn");
  const std::string devicesText = readFile(options.root + "/lkr/devices.txt", ok);
  if (!ok) return fail("cannot read " + options.root + "/lkr/devices.txt");
  const auto device = findDevice(devicesText, deviceName);
  if (!device) return fail("device " + deviceName + " is not in " + options.root + "/lkr/devices.txt");

  const std::vector<Line> lines = readListing(listingText);
  if (lines.empty()) return fail(base + ".lst has no code");
  const sim::SymbolMap symbols = sim::readSymbolTable(listingText);

  // Libraries: label -> (library, module), and the module texts.
  std::map<std::string, std::pair<std::string, std::string>> labelModule;
  std::map<std::string, std::string> moduleText;
  for (const char* lib : {"rtl.slb", "libc.slb", "libc-int16.slb"}) {
    const std::string text = readFile(options.root + "/lib/" + lib, ok);
    // A missing library is no error. Labels that no other library defines are then unknown, and
    // the words of its routines are credited to the name before them.
    if (!ok) continue;
    std::string current;
    {
      std::istringstream in(text);
      std::string raw;
      while (std::getline(in, raw)) {
        if (raw.rfind(";<+", 0) == 0) {
          const auto end = raw.find_first_of(">|", 3);
          current = end == std::string::npos ? "" : raw.substr(3, end - 3);
        } else if (!current.empty()) {
          // Keeps the source of the module under "library:module", for the comparison of first
          // instructions further down.
          moduleText[std::string(lib) + ":" + current] += raw + "\n";
        }
      }
    }
    // A label found in two libraries belongs to the first in the order above.
    for (const auto& [module, labels] : readModules(text))
      for (const std::string& l : labels)
        if (!labelModule.count(l)) labelModule[l] = {lib, module};
  }

  // Program words per function or routine.
  std::vector<Owner> owners;
  // Takes the words in front of the first known label, and makes sure that owners.back() exists
  // from the start.
  owners.push_back({"(vectors)", "prologue", 0, 0});
  unsigned usedWords = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line& l = lines[i];
    // Leaves out what lies beyond program memory, such as the configuration words, so that it does
    // not count as code.
    if (l.address >= device->programBytes) continue;
    if (!l.label.empty()) {
      std::string name, library;
      auto lm = labelModule.find(l.label);
      bool fromLibrary = lm != labelModule.end();
      if (fromLibrary && l.label.rfind("C18_", 0) == 0) {
        // A C function of the program replaces a library default of the same name.
        std::string listed;
        // The label may stand on a line of its own, so the search runs on to the first line with
        // an instruction.
        for (size_t j = i; j < lines.size(); ++j)
          if (!lines[j].mnemonic.empty()) {
            listed = lines[j].mnemonic;
            for (const auto& o : lines[j].operands) listed += " " + o;
            break;
          }
        // The same first instruction is taken as proof that the code is the library's; the rest is
        // not compared.
        fromLibrary = firstInstruction(moduleText[lm->second.first + ":" + lm->second.second], l.label) == listed;
      }
      if (fromLibrary) {
        // The module's name replaces the label, so several labels of one module share a row.
        name = lm->second.second;
        library = lm->second.first;
      } else if (l.label.rfind("C18_", 0) == 0) {
        name = l.label;
        library = "program";
      } else if (l.label.rfind("__", 0) == 0 && l.label != "__halt") {
        name = l.label;  // the linker's tables (__static_init_table)
        library = "linker";
      }
      // A label with no known origin, such as a jump target inside a function, leaves name empty,
      // and its words go to the current owner.
      if (!name.empty() && (name != owners.back().name || library != owners.back().library))
        owners.push_back({name, library, l.address, 0});
    }
    owners.back().words += l.words;
    usedWords += l.words;
  }
  // Without code at the start the row would be empty.
  if (owners.front().words == 0) owners.erase(owners.begin());
  std::map<std::string, unsigned> libraryWords;
  for (const Owner& o : owners) libraryWords[o.library] += o.words;
  // The device list gives bytes, while the report counts words of two bytes.
  const unsigned programWords = device->programBytes / 2;

  // RAM.
  std::vector<RamEntry> ram;
  for (RamEntry e : readDataAreas(asmText)) {
    auto s = symbols.find(e.name);
    // A name that the symbol table lacks has no address to report.
    if (s == symbols.end()) continue;
    e.address = s->second;
    // An entry without size takes no RAM. The stack is the exception: it stays in the list to show
    // where it starts.
    if (e.size == 0 && e.kind != "stack") continue;
    if (e.kind == "stack") e.size = 0;
    ram.push_back(e);
  }
  // Variables at fixed addresses (x@0x300, __at): "C18_x equ 0x300" in general-purpose RAM.
  {
    std::istringstream in(asmText);
    std::string raw;
    while (std::getline(in, raw)) {
      std::istringstream words(withoutComment(raw));
      std::string name, equ, value;
      if (!(words >> name >> equ >> value) || lower(equ) != "equ" || name.rfind("C18_", 0) != 0) continue;
      try {
        size_t used = 0;
        const unsigned long v = std::stoul(value, &used, 0);
        // used rules out a value with more than a number in it. An address past general-purpose
        // RAM, such as that of a special-function register, is no variable here.
        if (used != value.size() || v >= device->dataBytes) continue;
        RamEntry e;
        e.name = name;
        e.address = static_cast<unsigned>(v);
        // An equ tells nothing of the size, so 0 stands for unknown and the text report prints
        // "?".
        e.size = 0;
        e.kind = "fixed";
        ram.push_back(e);
      } catch (...) {
      }
    }
  }
  std::sort(ram.begin(), ram.end(), [](const RamEntry& a, const RamEntry& b) { return a.address < b.address; });
  auto stackSymbol = symbols.find("soft_stack_start");
  if (stackSymbol == symbols.end()) return fail(base + ".lst has no soft_stack_start: not a program linked by vorn");
  const unsigned stackStart = stackSymbol->second;
  // The stack grows up to the end of general-purpose RAM or to the first variable at a
  // fixed address above its start, whichever comes first.
  unsigned ramEnd = device->dataBytes;
  std::string stackLimit;
  // Keeps the lowest fixed address at or above the start. With the stack at 0x120 and x at 0x300,
  // 0x1E0 = 480 bytes are free, however much RAM follows x.
  for (const RamEntry& e : ram)
    if (e.kind == "fixed" && e.address >= stackStart && e.address < ramEnd) {
      ramEnd = e.address;
      stackLimit = e.name;
    }
  // Signed, so that a stack starting past the end of RAM gives a negative number instead of a huge
  // one.
  const long freeBytes = static_cast<long>(ramEnd) - static_cast<long>(stackStart);
  std::map<unsigned, unsigned> bankUse;
  // A bank has 256 bytes, so the high part of the address is its number: 0x234 lies in bank 2. An
  // entry counts in full for the bank of its first byte.
  for (const RamEntry& e : ram)
    if (e.size) bankUse[e.address >> 8] += e.size;

  // The stack.
  StackAnalysis stack(lines);
  // The startup code is preferred because it runs before main and its own stack use counts too.
  const std::string mainEntry = stack.hasLabel("cstart") ? "cstart" : "C18_main";
  // Copied rather than held by reference, because depth may return a shared object that a later
  // call changes.
  const Depth mainDepth = stack.depth(mainEntry);
  // The PIC18 starts high-priority interrupts at 0x08 and low-priority ones at 0x18.
  std::string hiName = stack.vectorTarget(0x08), loName = stack.vectorTarget(0x18);
  Depth hiDepth, loDepth;
  if (!hiName.empty()) hiDepth = stack.depth(hiName);
  // If both vectors lead to the same routine it counts once, under the high priority.
  if (!loName.empty() && loName != hiName) loDepth = stack.depth(loName);
  const bool known = mainDepth.known && hiDepth.known && loDepth.known;
  // The sum, because all three can be on the stack together: a low-priority interrupt stops main
  // at its deepest point, and a high-priority one stops that. Depths of 40, 12 and 10 need 62
  // bytes.
  const long worst = mainDepth.total + hiDepth.total + loDepth.total;
  std::vector<std::string> unknown, notes;
  for (const Depth* d : std::vector<const Depth*>{&mainDepth, &loDepth, &hiDepth}) {
    // Several of the three may reach the same routine, so its reasons and notes are listed once.
    for (const auto& u : d->unknown)
      if (std::find(unknown.begin(), unknown.end(), u) == unknown.end()) unknown.push_back(u);
    for (const auto& n : d->notes)
      if (std::find(notes.begin(), notes.end(), n) == notes.end()) notes.push_back(n);
  }
  const bool fits = worst <= freeBytes;
  // The functions whose address the code takes: what a pointer call may reach.
  std::vector<std::string> addressTaken;
  {
    std::set<std::string> functions;
    for (const Owner& o : owners)
      if (o.library == "program") functions.insert(o.name);
    std::set<std::string> seen;
    for (const Line& l : lines) {
      const std::string& m = l.mnemonic;
      // A jump or call that names a function does not take its address. Other uses do, such as
      // loading it with movlw or placing it in a data table.
      if (m.empty() || m == "call" || m == "rcall" || m == "goto" || m == "bra" || kConditional.count(m)) continue;
      for (const std::string& o : l.operands) {
        std::string id;
        for (size_t p = 0; p <= o.size(); ++p) {
          if (p < o.size() && isIdent(o[p])) {
            id += o[p];
          } else {
            if (functions.count(id) && seen.insert(id).second) addressTaken.push_back(id);
            id.clear();
          }
        }
      }
    }
    // Recognises pointer calls by the wording that StackAnalysis::analyse gives its reason; the
    // two texts must change together.
    const bool pointerCalls = std::any_of(unknown.begin(), unknown.end(), [](const std::string& u) {
      return u.find("function pointer") != std::string::npos;
    });
    if (pointerCalls && !addressTaken.empty()) {
      std::string names;
      for (const auto& n : addressTaken) names += (names.empty() ? "" : ", ") + n;
      // Added after known was worked out, as a hint for the reader and not as a further reason.
      unknown.push_back("functions whose address is taken (what a pointer may call): " + names);
    }
  }

  // Functions' rows: every owner with code.
  struct FunctionRow {
    std::string name, library;
    Depth d;
  };
  // Left out are the counted routines, whose depth depends on W at the call, and modules whose
  // name is not a label of code. Routines that main does not reach are analysed here for the first
  // time, and their reasons appear in no list.
  std::vector<FunctionRow> functionRows;
  for (const Owner& o : owners)
    if (o.library != "prologue" && o.library != "linker" && !countedRoutine(o.name) && stack.hasLabel(o.name))
      functionRows.push_back({o.name, o.library, stack.depth(o.name)});

  std::ostringstream s;
  if (options.json) {
    // Addresses and sizes are written as decimal numbers, since JSON has no hexadecimal ones.
    s << "{\n  \"version\": 1,\n  \"device\": " << jsonString(device->name) << ",\n";
    s << "  \"program\": {\"used_words\": " << usedWords << ", \"size_words\": " << programWords
      << ",\n    \"libraries\": {";
    bool first = true;
    for (const auto& [lib, words] : libraryWords) {
      s << (first ? "" : ", ") << jsonString(lib) << ": " << words;
      first = false;
    }
    s << "},\n    \"functions\": [";
    for (size_t i = 0; i < owners.size(); ++i)
      s << (i ? ",\n      " : "\n      ") << "{\"name\": " << jsonString(owners[i].name)
        << ", \"library\": " << jsonString(owners[i].library) << ", \"address\": " << owners[i].address
        << ", \"words\": " << owners[i].words << "}";
    s << "]},\n";
    s << "  \"ram\": {\"size\": " << device->dataBytes << ", \"access_split\": " << options.accessSplit << ", \"banks\": {";
    first = true;
    for (const auto& [bank, used] : bankUse) {
      s << (first ? "" : ", ") << "\"" << bank << "\": " << used;
      first = false;
    }
    s << "},\n    \"entries\": [";
    for (size_t i = 0; i < ram.size(); ++i)
      s << (i ? ",\n      " : "\n      ") << "{\"name\": " << jsonString(ram[i].name) << ", \"address\": " << ram[i].address
        << ", \"size\": " << ram[i].size << ", \"bank\": " << (ram[i].address >> 8)
        << ", \"access\": " << (ram[i].address < options.accessSplit ? "true" : "false")
        << ", \"kind\": " << jsonString(ram[i].kind) << "}";
    s << "]},\n";
    // "end" is the first address past the stack's room, whereas the text report shows the last
    // address inside it.
    s << "  \"stack\": {\"start\": " << stackStart << ", \"end\": " << ramEnd << ", \"free\": " << freeBytes
      << ", \"known\": " << (known ? "true" : "false") << ", \"worst\": " << worst
      << ", \"fits\": " << (fits ? "true" : "false") << ", \"limit\": " << jsonString(stackLimit)
      << ",\n    \"main\": " << mainDepth.total
      << ", \"low_interrupt\": " << loDepth.total << ", \"high_interrupt\": " << hiDepth.total
      << ",\n    \"path\": " << jsonList(mainDepth.path) << ",\n    \"unknown\": " << jsonList(unknown)
      << ",\n    \"notes\": " << jsonList(notes) << ",\n    \"functions\": [";
    for (size_t i = 0; i < functionRows.size(); ++i) {
      const auto& f = functionRows[i];
      s << (i ? ",\n      " : "\n      ") << "{\"name\": " << jsonString(f.name) << ", \"library\": " << jsonString(f.library)
        << ", \"own\": " << f.d.own << ", \"total\": " << f.d.total << ", \"net\": " << f.d.net
        << ", \"known\": " << (f.d.known ? "true" : "false")
        << ", \"calls\": " << jsonList(std::vector<std::string>(f.d.calls.begin(), f.d.calls.end())) << "}";
    }
    s << "]}\n}\n";
  } else {
    s << "vorn-map: " << asmPath << " for " << device->name << "\n\n";
    s << "Program memory: " << usedWords << " of " << programWords << " words\n";
    for (const auto& [lib, words] : libraryWords) s << "  " << pad(lib, 14) << lpad(std::to_string(words), 6) << " words\n";
    s << "\n  " << pad("function/routine", 32) << pad("from", 16) << pad("address", 10) << "words\n";
    for (const Owner& o : owners)
      s << "  " << pad(o.name, 32) << pad(o.library, 16) << pad(hex(o.address, 6), 10) << lpad(std::to_string(o.words), 5) << "\n";
    s << "\nRAM (" << device->dataBytes << " bytes of general-purpose RAM, access bank below " << hex(options.accessSplit, 2) << "):\n";
    for (const auto& [bank, used] : bankUse) s << "  bank " << bank << ": " << used << " bytes\n";
    s << "\n  " << pad("name", 32) << pad("address", 8) << pad("size", 6) << pad("bank", 6) << "\n";
    for (const RamEntry& e : ram) {
      // Notes on the entry, joined by commas when an entry has more than one.
      std::string what = e.address < options.accessSplit ? "access" : "";
      if (e.kind == "machine") what += (what.empty() ? "" : ", ") + std::string("machine");
      if (e.kind == "pool") what += (what.empty() ? "" : ", ") + std::string("machine: pool of locals");
      if (e.kind == "stack") what += (what.empty() ? "" : ", ") + std::string("software stack from here");
      if (e.kind == "fixed") what += (what.empty() ? "" : ", ") + std::string("fixed address");
      s << "  " << pad(e.name, 32) << pad(hex(e.address), 8) << lpad(e.kind == "fixed" ? "?" : std::to_string(e.size), 4) << "  "
        << lpad(std::to_string(e.address >> 8), 4) << "  " << what << "\n";
    }
    s << "\nSoftware stack: " << hex(stackStart) << " .. " << hex(ramEnd - 1) << ", " << freeBytes << " bytes free";
    if (!stackLimit.empty()) s << " (up to " << stackLimit << ", at a fixed address)";
    s << "\n";
    s << "  " << pad("function/routine", 32) << pad("own", 6) << pad("total", 7) << "net\n";
    // A total that could not be worked out fully is shown as "?", but own and net still give what
    // was found.
    for (const auto& f : functionRows)
      s << "  " << pad(f.name, 32) << lpad(std::to_string(f.d.own), 4) << "  " << lpad(f.d.known ? std::to_string(f.d.total) : "?", 5)
        << "  " << lpad(std::to_string(f.d.net), 3) << "\n";
    {
      std::string counted;
      // Explains why these routines are in the list of program memory but have no row in the stack
      // table.
      for (const Owner& o : owners)
        if (countedRoutine(o.name)) counted += (counted.empty() ? "" : ", ") + o.name;
      if (!counted.empty()) s << "  (" << counted << ": counted at each call, by the count in W)\n";
    }
    s << "\n  main (from " << mainEntry << "): " << mainDepth.total << " bytes";
    if (mainDepth.path.size() > 1) {
      s << ", deepest path ";
      for (size_t i = 0; i < mainDepth.path.size(); ++i) s << (i ? " -> " : "") << mainDepth.path[i];
    }
    s << "\n";
    // Not printed when both vectors share a routine, as its depth is on the line for the high
    // priority.
    if (!loName.empty() && loName != hiName) s << "  low-priority interrupt (" << loName << "): " << loDepth.total << " bytes\n";
    if (!hiName.empty()) s << "  high-priority interrupt (" << hiName << "): " << hiDepth.total << " bytes\n";
    for (const auto& n : notes) s << "  note: " << n << "\n";
    if (known) {
      s << "  worst case: " << worst << " bytes of " << freeBytes << " free: " << (fits ? "fits" : "does NOT fit") << "\n";
    } else {
      // The sum lacks what could not be followed, hence "at least", and the reasons come after it.
      s << "  worst case: unknown (at least " << worst << " bytes of " << freeBytes << " free)\n";
      for (const auto& u : unknown) s << "    " << u << "\n";
    }
  }
  // Set before the check below, so the full report is also there when the stack does not fit.
  out = s.str();
  if (!fits) {
    message = "vorn-map: the stack may need " + std::to_string(worst) + " bytes, " + std::to_string(freeBytes) + " are free";
    return 1;
  }
  return 0;
}

}  // namespace vorn::map

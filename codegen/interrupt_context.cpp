#include "codegen/interrupt_context.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <sstream>

#include "driver/helpers.h"

namespace vorn {

namespace {

// The RAM blocks of the machine model, saved byte by byte.
struct Block {
  const char* name;
  int size;
};
constexpr Block kBlocks[] = {{"R0", 32}, {"RTL_TMP", 8}};

// Other names of single bytes of a block.
struct Alias {
  const char* name;
  const char* block;
  int offset;
};
constexpr Alias kAliases[] = {{"R0L", "R0", 0}, {"R0H", "R0", 1}};

// Special registers the interrupted code may hold live, and the words (mnemonics or
// register names) of a handler that change them besides their own names.
struct SpecialGroup {
  std::vector<const char*> registers;
  std::vector<const char*> changedBy;
};
const SpecialGroup kSpecialGroups[] = {
    {{"PRODL", "PRODH"}, {"mullw", "mulwf", "PROD"}},
    {{"TBLPTRL", "TBLPTRH", "TBLPTRU", "TABLAT"}, {"tblrd", "tblwt", "TBLPTR"}},
    {{"PCLATH", "PCLATU"}, {"PCL"}},
};

// A call of a runtime routine changes what the routine changes; any other call may reach
// any code, and everything above is saved.
constexpr const char* kCalls[] = {"call", "rcall", "ICALL", "ICALL_NEAR", "ICALL_MID", "ICALL_FAR"};

// Runtime routines that go on into code they do not know (a function pointer).
constexpr const char* kPointerCalls[] = {"indirect_call"};

// Loading an FSR with a block's address lets the code walk all of it.
constexpr const char* kPointerLoads[] = {"lfsr", "ILFSR1", "ILFSR2"};

bool sameWord(const std::string& a, const char* b) {
  const std::string other = b;
  return a.size() == other.size() &&
         std::equal(a.begin(), a.end(), other.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

template <typename List>
bool oneOf(const std::string& word, const List& list) {
  return std::any_of(std::begin(list), std::end(list), [&](const char* w) { return sameWord(word, w); });
}

// The text of a line without its comment; quoted text (ERROR and db strings) is blanked.
std::string codeOf(const std::string& line) {
  std::string code;
  bool quoted = false;
  for (char c : line) {
    if (c == '"') quoted = !quoted;
    if (!quoted && c == ';') break;
    code += quoted ? ' ' : c;
  }
  return code;
}

bool isWordStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

class Collector {
 public:
  explicit Collector(const RoutineLibrary& routines) : routines_(routines) {}

  void readText(const std::string& text) {
    for (const std::string& line : splitList(text, '\n')) readLine(line);
  }

  void readLine(const std::string& line) {
    const std::string code = codeOf(line);
    bool first = true;
    bool pointerLoad = false;
    for (std::size_t i = 0; i < code.size();) {
      if (!isWordStart(code[i])) {
        ++i;
        continue;
      }
      const std::size_t start = i;
      while (i < code.size() && isWordChar(code[i])) ++i;
      const std::string word = code.substr(start, i - start);
      // The mnemonic is the first word of a line that starts with a blank; a word at
      // column 1 is a label.
      if (first && start > 0) {
        if (oneOf(word, kCalls)) {
          readCall(calledName(code, i));
          return;
        }
        pointerLoad = oneOf(word, kPointerLoads);
      }
      first = false;
      readWord(word, offsetAfter(code, i), pointerLoad);
    }
  }

  std::vector<std::string> saves() const {
    std::vector<std::string> list;
    for (const Block& block : kBlocks)
      for (int k = 0; k < block.size; ++k)
        if (everything_ || bytes_.count({block.name, k}) != 0)
          list.push_back(std::string(block.name) + "+" + decimalText(k));
    for (const SpecialGroup& group : kSpecialGroups)
      for (const char* name : group.registers)
        if (everything_ || specials_.count(name) != 0) list.push_back(name);
    return list;
  }

 private:
  // The first word after the mnemonic: the routine or function called.
  static std::string calledName(const std::string& code, std::size_t i) {
    while (i < code.size() && !isWordStart(code[i])) ++i;
    const std::size_t start = i;
    while (i < code.size() && isWordChar(code[i])) ++i;
    return code.substr(start, i - start);
  }

  void readCall(const std::string& name) {
    const auto routine = routines_.find(name);
    if (routine == routines_.end() || oneOf(name, kPointerCalls)) {
      everything_ = true;
      return;
    }
    if (!visited_.insert(name).second) return;
    readText(routine->second);
  }

  // "+3" after a block's name: 3; no offset: -1; an offset that is not a plain number: -2.
  static long offsetAfter(const std::string& code, std::size_t i) {
    while (i < code.size() && code[i] == ' ') ++i;
    if (i >= code.size() || code[i] != '+') return -1;
    ++i;
    while (i < code.size() && code[i] == ' ') ++i;
    std::size_t end = i;
    while (end < code.size() && std::isdigit(static_cast<unsigned char>(code[end]))) ++end;
    if (end == i || (end < code.size() && isWordChar(code[end]))) return -2;
    return std::stol(code.substr(i, end - i));
  }

  void readWord(const std::string& word, long offset, bool pointerLoad) {
    for (const Block& block : kBlocks) {
      if (!sameWord(word, block.name)) continue;
      const bool whole = pointerLoad || offset == -2 || offset >= block.size;
      if (whole)
        for (int k = 0; k < block.size; ++k) bytes_.insert({block.name, k});
      else
        bytes_.insert({block.name, offset < 0 ? 0 : static_cast<int>(offset)});
      return;
    }
    for (const Alias& alias : kAliases)
      if (sameWord(word, alias.name)) bytes_.insert({alias.block, alias.offset});
    for (const SpecialGroup& group : kSpecialGroups) {
      if (oneOf(word, group.changedBy)) specials_.insert(group.registers.begin(), group.registers.end());
      for (const char* name : group.registers)
        if (sameWord(word, name)) specials_.insert(name);
    }
  }

  const RoutineLibrary& routines_;
  std::set<std::string> visited_;  // routines already read
  bool everything_ = false;
  std::set<std::pair<std::string, int>> bytes_;
  std::set<std::string> specials_;
};

}  // namespace

RoutineLibrary readRoutineLibrary(const std::string& libraryText) {
  RoutineLibrary routines;
  std::string name, text;
  bool inside = false;
  for (const std::string& line : splitList(libraryText, '\n')) {
    if (line.rfind(";<+", 0) == 0) {
      const auto end = line.find_first_of(">|", 3);
      name = end == std::string::npos ? "" : line.substr(3, end - 3);
      text.clear();
      inside = !name.empty();
    } else if (line.rfind(";<->", 0) == 0) {
      if (inside) routines[name] = text;
      inside = false;
    } else if (inside) {
      text += line + "\n";
    }
  }
  return routines;
}

const RoutineLibrary& installedRoutines() {
  static const RoutineLibrary routines = [] {
    std::ifstream in(libDirectory() + pathSeparator() + "rtl.slb");
    std::ostringstream text;
    text << in.rdbuf();
    return readRoutineLibrary(text.str());
  }();
  return routines;
}

std::vector<std::string> interruptSaves(const std::string& handlerText, const RoutineLibrary& routines) {
  Collector collector(routines);
  collector.readText(handlerText);
  return collector.saves();
}

}  // namespace vorn

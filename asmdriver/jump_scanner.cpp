#include "asmdriver/jump_scanner.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "driver/compiler_driver.h"
#include "driver/helpers.h"

namespace vorn {

namespace {

struct JumpMacro {
  int kind;
  const char* name;
  int words[3];  // program words at level 0 "_NEAR", 1 "_MID", 2 "_FAR"
};

// kind        name      NEAR MID FAR
constexpr JumpMacro jumpMacros[] = {
    {JUMP_IBRA,  "IBRA",  {1,   2,  2}},
    {JUMP_IBZ,   "IBZ",   {1,   2,  3}},
    {JUMP_IBNZ,  "IBNZ",  {1,   2,  3}},
    {JUMP_IBC,   "IBC",   {1,   2,  3}},
    {JUMP_IBNC,  "IBNC",  {1,   2,  3}},
    {JUMP_ICALL, "ICALL", {1,   2,  2}},
};
static_assert(sizeof jumpMacros / sizeof jumpMacros[0] == JUMP_KINDS, "one row per kind");

constexpr bool kindsInOrder() {
  for (int kind = 0; kind < JUMP_KINDS; ++kind)
    if (jumpMacros[kind].kind != kind) return false;
  return true;
}
static_assert(kindsInOrder(), "the rows are in kind order");

// The suffix of each level; a level beyond the table uses the nearest end.
constexpr const char* levelSuffixes[] = {"_NEAR", "_MID", "_FAR"};
constexpr int farLevel = 2;

int clampedLevel(int level) { return std::min(std::max(level, 0), farLevel); }

const JumpMacro& macroOfKind(int kind) {
  return jumpMacros[kind >= 0 && kind < JUMP_KINDS ? kind : JUMP_IBRA];
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The decimal number at position `at` of the text, strtol's way (leading blanks and a
// sign allowed, what follows ignored); 0 when there is none or the text ends before.
long numberAt(const std::string& text, size_t at) {
  if (at > text.size()) return 0;
  return std::strtol(text.c_str() + at, nullptr, 10);
}

const std::string jumpIdMark = ";JUMP_ID";

}  // namespace

const char* jumpMacroName(int kind) { return macroOfKind(kind).name; }

int jumpMacroWords(int kind, int level) { return macroOfKind(kind).words[clampedLevel(level)]; }

bool isRangeError(const std::string& line) {
  return line.find("Error [126]") != std::string::npos ||
         line.find("Error[126]") != std::string::npos;
}

JumpMacroMatch JumpScanner::findJumpMacro(const std::string& line) {
  for (const JumpMacro& macro : jumpMacros) {
    const std::string name = macro.name;
    size_t at = line.find(name);
    if (at == std::string::npos || at == 0) continue;
    size_t end = at + name.size();
    if (!isBlank(line[at - 1]) || end >= line.size() || !isBlank(line[end])) continue;
    // A line that defines a macro mentions the name without using it.
    if (line.find("macro", at) != std::string::npos) continue;
    if (line.find("#define") != std::string::npos) continue;
    return {end, macro.kind};
  }
  return {};
}

void JumpScanner::scanLine(const std::string& text) {
  currentLine = text.substr(0, text.find('\n'));
  currentLine = currentLine.substr(0, currentLine.find('\r'));

  JumpMacroMatch match = findJumpMacro(currentLine);
  macroEnd = match.end;
  if (macroEnd != 0) {
    ++jumpCount;
    jumps.emplace(jumpCount, Jump{match.kind, 0});  // an existing entry stays as it is
  }

  size_t mark = currentLine.find(jumpIdMark);
  if (mark != std::string::npos) {
    long id = numberAt(currentLine, mark + jumpIdMark.size() + 1);
    if (id != 0) currentJumpId = static_cast<int>(id);
  }
}

std::string JumpScanner::rewrittenLine() const {
  if (macroEnd == 0) return currentLine;
  auto entry = jumps.find(jumpCount);
  int level = entry == jumps.end() ? 0 : entry->second.level;
  return currentLine.substr(0, macroEnd) + levelSuffixes[clampedLevel(level)] +
         currentLine.substr(macroEnd) + " " + jumpIdMark + " " + decimalText(jumpCount);
}

void JumpScanner::lengthen(int d) {
  if (driver().debugFlags & DEBUG_CODE_AFTER) {
    std::cout << "make longer jump #" << currentJumpId;
    if (d > 1) std::cout << " by " << d << " levels";
    std::cout << "\n";
  }
  if (currentJumpId == 0) return;
  auto entry = jumps.find(currentJumpId);
  if (entry == jumps.end())
    jumps.emplace(currentJumpId, Jump{JUMP_IBRA, d});
  else
    entry->second.level += d;
}

Message JumpScanner::writeWorkFile(const std::string& asmFile, const std::string& workFile) {
  std::ifstream source(asmFile, std::ios::binary);
  if (!source.is_open()) return std::string("Could not open asm file.");
  // Opening the work file truncates it; when it is the source itself (prog.asm.asm
  // assembled into prog.hex) that would destroy the program, so it is refused.
  std::error_code sameFileError;
  if (std::filesystem::equivalent(asmFile, workFile, sameFileError))
    return std::string("Could not open work file.");
  std::ofstream work(workFile, std::ios::binary | std::ios::trunc);
  if (!work.is_open()) return std::string("Could not open work file.");

  jumpCount = 0;
  currentJumpId = 0;
  std::string line;
  while (std::getline(source, line)) {
    scanLine(line);
    work << rewrittenLine() << '\n';
    if (!work) return std::string("Could not write to work file.");
  }
  work.flush();
  if (!work) return std::string("Could not close work file.");
  return std::nullopt;
}

Message JumpScanner::readListing(const std::string& listFile) {
  std::ifstream listing(listFile, std::ios::binary);
  if (!listing.is_open()) return std::string("Could not open lst file.");

  jumpCount = 0;
  currentJumpId = 0;
  std::string line;
  while (std::getline(listing, line)) {
    scanLine(line);
    if (!isRangeError(line)) continue;
    // The offset follows the "(": a target beyond the reach of a one-word branch
    // (-1024..1023 words) needs the absolute form at once.
    int d = 1;
    size_t paren = line.find('(');
    if (paren != std::string::npos) {
      long offset = numberAt(line, paren + 1);
      if (offset < -1023 || offset > 1023) d = 2;
    }
    lengthen(d);
  }
  return std::nullopt;
}

JumpStatistics JumpScanner::statistics() const {
  JumpStatistics result;
  result.jumps = static_cast<int>(jumps.size());
  for (const auto& entry : jumps) {
    const Jump& jump = entry.second;
    if (jump.level > farLevel) continue;  // as long as it gets: nothing saved
    int saved = jumpMacroWords(jump.kind, farLevel) - jumpMacroWords(jump.kind, jump.level);
    if (saved != 0) ++result.optimised;
    result.wordsSaved += saved;
  }
  return result;
}

std::string JumpScanner::statisticsLine() const {
  JumpStatistics figures = statistics();
  // Without any jump there is nothing to optimise: the share is written as 0.
  long percent = figures.jumps == 0 ? 0 : figures.optimised * 100L / figures.jumps;
  return "Jump optimization: " + decimalText(figures.optimised) + " of " +
         decimalText(figures.jumps) + " ( " + decimalText(percent) + "% ) jumps has been optimized. " +
         decimalText(figures.wordsSaved) + " words were saved.\n";
}

}  // namespace vorn

// The program as the profile sees it, read from gpasm's listing of a linked program:
// each instruction's address, size and mnemonic, the function it belongs to (the last
// C18_<name> label before it) and its C source line (the last source comment before it
// in that function; the linked .asm carries each statement's C text as a comment before
// its code). Instructions of the runtime routines (the modules of lib/rtl.slb, named by
// `runtimeNames`) belong to no function: the profile charges them to their caller.
// Code before the first function (the reset vector) belongs to the start-up.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace vorn::prof {

constexpr const char* kStartup = "(startup)";
constexpr const char* kEntry = "(entry)";  // a function's code before its first C line
constexpr const char* kInterrupts = "(interrupts)";  // their entry and the vectors' jumps

struct SourceLine {
  std::string function;
  std::string text;      // the C text of the comment, without ";" and the indentation
  unsigned asmLine = 0;  // its line in the linked .asm
};

struct Instruction {
  unsigned words = 1;
  std::string mnemonic;  // lower case, as gpasm listed it (the expansion of a jump macro)
  std::string owner;     // the function, the runtime routine, or kStartup
  bool runtime = false;  // owner is a runtime routine
  int line = -1;         // index into Listing::lines; -1 outside the functions
};

struct Listing {
  std::map<unsigned, Instruction> code;         // by byte address
  std::vector<SourceLine> lines;
  std::map<unsigned, std::string> entries;      // function entry address -> function name
  std::map<std::string, unsigned> symbols;      // the listing's SYMBOL TABLE

  const Instruction* at(unsigned address) const;
  unsigned wordsAt(unsigned address) const;  // 1 where nothing was assembled
};

Listing readListing(const std::string& listingText, const std::set<std::string>& runtimeNames);

// The module names of a library (";<+name>" lines of an .slb text).
std::set<std::string> libraryModules(const std::string& libraryText);

}  // namespace vorn::prof

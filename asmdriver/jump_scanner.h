// The line scanner of the jump optimiser and its table of numbered jumps.
//
// The code generator writes every jump and call as one of six macros (IBRA, IBZ, IBNZ,
// IBC, IBNC, ICALL). Each use in the assembly file gets a number, in file order from 1,
// and a level: 0 for the one-word "_NEAR" form, 1 for "_MID", 2 for "_FAR". The work
// file carries the suffixed name and a ";JUMP_ID n" comment on every such line, so that
// a range error in the assembler's listing can be charged to the jump that caused it.
#pragma once

#include <map>
#include <string>

#include "driver/message.h"

namespace vorn {

// The six jump macros in the order a line is searched for them; the index is the kind.
enum JumpKind : int {
  JUMP_IBRA,   // unconditional branch
  JUMP_IBZ,    // branch if zero
  JUMP_IBNZ,   // branch if not zero
  JUMP_IBC,    // branch if carry
  JUMP_IBNC,   // branch if no carry
  JUMP_ICALL,  // call
  JUMP_KINDS
};

const char* jumpMacroName(int kind);
// Program words of the macro's form at a level; levels outside 0..2 are clamped.
int jumpMacroWords(int kind, int level);

// True for the assembler's "argument out of range" error, in either spelling:
// "Error [126]" or gpasm 1.4.0's "Error[126]".
bool isRangeError(const std::string& line);

struct JumpMacroMatch {
  size_t end = 0;  // just after the macro name; 0 when the line uses no jump macro
  int kind = JUMP_IBRA;
};

struct JumpStatistics {
  int jumps = 0;       // numbered jumps
  int optimised = 0;   // jumps shorter than their "_FAR" form
  int wordsSaved = 0;  // program words saved against all jumps at "_FAR"
};

class JumpScanner {
 public:
  struct Jump {
    int kind = JUMP_IBRA;
    int level = 0;
  };

  std::string currentLine;      // the line being scanned, without its line end
  int jumpCount = 0;            // jump-macro lines met so far in the current file
  int currentJumpId = 0;        // the last number read from a ";JUMP_ID" comment
  std::map<int, Jump> jumps;    // jump number -> kind and level
  size_t macroEnd = 0;          // just after the macro name of currentLine, or 0

  void scanLine(const std::string& text);
  static JumpMacroMatch findJumpMacro(const std::string& line);
  // currentLine with its macro given the jump's suffix and the jump's number appended.
  std::string rewrittenLine() const;
  // Lengthens jump currentJumpId by d levels (the trace line with -d2).
  void lengthen(int d);

  // Copies asmFile into workFile with every jump rewritten.
  Message writeWorkFile(const std::string& asmFile, const std::string& workFile);
  // Lengthens each jump the listing reports out of range.
  Message readListing(const std::string& listFile);

  JumpStatistics statistics() const;
  // "Jump optimization: ... words were saved." with its line feed.
  std::string statisticsLine() const;
};

}  // namespace vorn

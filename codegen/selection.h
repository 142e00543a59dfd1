// Shared pieces of the instruction selection: where an operand lives, its name and
// size, the bytes of a constant, and the rows of the fixed-sequence tables.
#pragma once

#include <cstddef>
#include <string>

#include "semantic/entity.h"

namespace vorn {

struct AbstractInstr;
class CodeGen;

// Where an operand lives, as far as the instruction selection cares.
enum class Place {
  None,      // null operand: the data is in the value field or at P
  Global,    // has a "C18_" symbol (file-scope object or function, static local)
  Literal,   // string literal: a "C18_" symbol as well
  Stack,     // local or parameter in the frame
  Constant,  // carries its value
  Other,
};

Place placeOf(const Centity& e);
inline bool isNone(const Centity& e) { return placeOf(e) == Place::None; }
inline bool isGlobal(const Centity& e) { return placeOf(e) == Place::Global; }
inline bool isStack(const Centity& e) { return placeOf(e) == Place::Stack; }
inline bool isConstant(const Centity& e) { return placeOf(e) == Place::Constant; }
// A global or a literal: something with an assembly symbol.
inline bool hasSymbol(const Centity& e) {
  return placeOf(e) == Place::Global || placeOf(e) == Place::Literal;
}

const std::string& nameOf(const Centity& e);
// The name of a variable moved into the pool of locals ("VORN_LOCALS+3"), its own
// symbol: it is an access-bank global of the function.
bool isPoolName(const std::string& name);
long valueOf(const Centity& e);        // fixed address, frame offset or constant
long typeSizeOf(const Centity& e);     // size in bytes of the entity's type
bool hasFunctionType(const Centity& e);
bool hasInterruptType(const Centity& e);
bool hasArrayType(const Centity& e);

// Byte k (0 = least significant) of a 32-bit value; bytes beyond the fourth repeat the
// sign, as the value widened would have them.
long byteOf(long value, int k);

// The constant an instruction stands for when its first operand is null (its value)
// or a constant entity (the entity's value); false for any other operand.
bool constantOperand(const AbstractInstr& instr, long& constant);

// An operation (of one size, or of any size when size is 0) whose sequence is always
// the same: its lines (separated by '\n'), its depth change, and whether it leaves W
// unknown.
struct FixedSequence {
  int opcode;
  int size;
  const char* lines;
  int depthChange;
  bool clearsW;
};

// Writes the row of the table that is for the instruction; false when there is none.
bool emitFixedSequence(CodeGen& g, const FixedSequence* rows, std::size_t count,
                       const AbstractInstr& instr);
template <std::size_t N>
bool emitFixedSequence(CodeGen& g, const FixedSequence (&rows)[N], const AbstractInstr& instr) {
  return emitFixedSequence(g, rows, N, instr);
}

}  // namespace vorn

// The abstract-code optimiser: local rewrite rules over windows of two, three and four
// consecutive live instructions of one function's code list, repeated until an
// iteration of the passes rewrites nothing.
#pragma once

#include <cstdint>
#include <string>

#include "amc/code_list.h"

namespace vorn {

// The whole optimisation: pairPass, tripletPass, quadrupletPass, widenMultiplies
// (amc/wide_multiply.h) and purgeDeleted, again and again until the passes of an
// iteration count no rewrite. Does nothing when
// the environment variable VORN_NO_OPTIMIZE is "1" (read once), so that tests can run
// the same programs unoptimised.
void optimize(CodeList& list);
// VORN_NO_OPTIMIZE is "1": every optimisation of the compiler is off.
bool optimizerDisabled();

// One walk over the list each; they return the number of rewrites made.
int pairPass(CodeList& list);
int tripletPass(CodeList& list);
int quadrupletPass(CodeList& list);

// Erases every instruction whose opcode is Deleted.
void purgeDeleted(CodeList& list);

// Marks `from` Deleted, then each following live instruction up to and including `to`,
// and the TouchStack instructions between them: the stack count of a removed path must
// go with it.
void markRange(CodeList& list, CodeList::Position from, CodeList::Position to);

// Examines the instruction at the position, then each following live one, and stops on
// the first with that opcode and exactly that text; false at the end of the list.
bool findForward(CodeList& list, CodeList::Position& position, int32_t opcode,
                 const std::string& text);

}  // namespace vorn

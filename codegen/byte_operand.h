// The register operand of one byte of an object: a global's symbol (after its bank
// selection), a frame byte (INDF0, or PLUSW0 after the distance load, or through FSR2
// beyond PLUSW0's reach), or a byte of *P when the object is null (INDF1, PLUSW1 after
// the offset load, FSR2 beyond PLUSW1's reach).
#pragma once

#include "codegen/code_gen.h"

namespace vorn {

// The operand of byte `offset` of e. `writes`: the instruction changes the byte with a
// bsf, bcf or addwf, which gpsim mis-simulates through INDF0 and INDF1 after a post-step
// (docs/gpsim.md): PLUSWn with W = 0 is taken instead.
CodeGen::Banked byteOperand(CodeGen& g, const Centity& e, long offset, bool writes);

// The operand of byte `offset` does not depend on W or FSR2: a global's symbol, INDF0
// or INDF1.
bool standsAlone(const CodeGen::Banked& place);

}  // namespace vorn

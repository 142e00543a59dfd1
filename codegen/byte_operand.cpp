// The register operand of one byte of an object (see byte_operand.h).
#include "codegen/byte_operand.h"

#include "codegen/selection.h"
#include "driver/helpers.h"

namespace vorn {

namespace {

// FSR2 := FSR1 + offset, for a byte of *P beyond PLUSW1's signed reach. W is unknown
// afterwards.
void pointFsr2AtP(CodeGen& g, long offset) {
  g.emitInstruction("movf FSR1L,W,0");
  g.emitInstruction("addlw " + decimalText(byteOf(offset, 0)));
  g.emitInstruction("movwf FSR2L,0");
  g.emitInstruction("movlw " + decimalText(byteOf(offset, 1)));
  g.emitInstruction("addwfc FSR1H,W,0");
  g.emitInstruction("movwf FSR2H,0");
  g.wKnown = false;
}

}  // namespace

CodeGen::Banked byteOperand(CodeGen& g, const Centity& e, long offset, bool writes) {
  if (hasSymbol(e)) {
    return g.bankedSymbol(e, offset);
  }
  if (isStack(e)) {
    const long distance = g.stackOffset(e) + offset;
    if (writes && distance == 0) {
      g.loadW(0);
      return {"PLUSW0", "0"};
    }
    return {g.stackSlot(distance), "0"};
  }
  if (offset == 0 && !writes) return {"INDF1", "0"};
  if (offset <= 127) {
    g.loadW(offset);
    return {"PLUSW1", "0"};
  }
  pointFsr2AtP(g, offset);
  return {"INDF2", "0"};
}

bool standsAlone(const CodeGen::Banked& place) {
  const std::string& s = place.symbol;
  if (s == "INDF0" || s == "INDF1") return true;
  for (const char* indirect : {"INDF", "PLUSW", "POSTINC", "POSTDEC", "PREINC"})
    if (s.compare(0, std::string(indirect).size(), indirect) == 0) return false;
  return true;
}

}  // namespace vorn

// A code generator writing into a string, a frame of stack entities and globals of every
// kind, and golden rows: (instruction, W-cache state before) -> the exact lines, the
// depth change and the W-cache state after.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "amc/abstract_instr.h"
#include "codegen/code_gen.h"
#include "codegen/function_context.h"
#include "driver/compiler_driver.h"
#include "semantic/entity.h"
#include "semantic/symbol_table.h"
#include "semantic/type.h"
#include "tests/support/gpsim_forms.h"

namespace vorn::testing {

inline Ctype typeOf(uint32_t kind) { return Ctype::make(kind); }
inline Ctype arrayOf(uint32_t kind, int32_t dimension) {
  return Ctype::derive(kindArray, Ctype::make(kind), dimension);
}
inline Centity global(const std::string& name, const Ctype& t, int32_t address = -1) {
  return Centity::make(name, entityGlobal, address, t);
}
inline Centity local(const std::string& name, const Ctype& t, int32_t offset) {
  return Centity::make(name, entityAuto, offset, t);
}
inline Centity constant(int32_t value) {
  return Centity::make(std::to_string(value), entityConstant, value, typeOf(kindLong32));
}

// The operands the golden rows use. The frame is 16 bytes; with nothing pushed, the
// stack offsets (distance from FSR0 to the first byte) are given beside each local.
struct Operands {
  Centity c = global("c", typeOf(kindChar));                       // 1 byte, banked
  Centity x = global("x", typeOf(kindLong));                       // 2 bytes, banked
  Centity l = global("l", typeOf(kindLong32));                     // 4 bytes, banked
  Centity big = global("big", arrayOf(kindChar, 8));               // 8 bytes, banked
  Centity a = global("a", typeOf(kindChar), 0x20);                 // access bank RAM
  Centity w = global("w", typeOf(kindLong), 0x30);                 // access bank, 2 bytes
  Centity edge = global("edge", typeOf(kindLong), 0x7F);           // its high byte is banked
  Centity port = global("port", typeOf(kindChar), 0xF92);          // access bank SFR
  Centity far = global("far", typeOf(kindChar), 0x120);            // fixed, banked
  Centity p = global("p", Ctype::derive(kindPointer, typeOf(kindChar)));  // pointer
  Centity lit = Centity::make("#m_0", entityLiteral, -1, arrayOf(kindChar, 4));
  Centity f = global("g", Ctype::derive(kindFunction, typeOf(kindChar)));
  Centity k = constant(0x1234);
  Centity p2 = Centity::make("p2", entityParameter, 0, typeOf(kindLong));  // -15
  Centity blk = local("blk", arrayOf(kindChar, 6), 2);                      // -13
  Centity v4 = local("v4", typeOf(kindLong32), 8);                          // -7
  Centity lp = local("lp", Ctype::derive(kindPointer, typeOf(kindChar)), 10);  // -5
  Centity s2 = local("s2", typeOf(kindLong), 12);                           // -3
  Centity s1 = local("s1", typeOf(kindChar), 14);                           // -1
  Centity t1 = local("t1", typeOf(kindChar), 15);                           // 0
  Centity t2 = local("t2", typeOf(kindLong), 15);                           // 0
};

constexpr int kFrameSize = 16;
constexpr int kWUnknown = -1;  // W-cache states in golden rows
constexpr int kWAny = -2;      // not checked
constexpr int U = kWUnknown;   // short forms for the rows
constexpr int any = kWAny;

inline AbstractInstr sized(int opcode, int n, const Centity& e = 0, int k = 0) {
  return AbstractInstr::makeSized(n, opcode, e, k);
}
inline AbstractInstr immediate(int opcode, int n, const Centity& e, int k) {
  AbstractInstr instr = AbstractInstr::makeSized(n, opcode, e);
  instr.setImmediate(k);
  return instr;
}
inline AbstractInstr texted(int opcode, const std::string& text, int k = 0) {
  return AbstractInstr::makeText(opcode, text, k);
}
inline AbstractInstr full(int opcode, int n, const Centity& e1, const Centity& e2, int k = 0) {
  AbstractInstr instr = AbstractInstr::makeFull(opcode, e1, e2, k, "");
  instr.size = n;
  return instr;
}

// Lines as the generator writes them: an instruction gets its leading tab; a line given
// with a leading ">" (a label, a comment) is written from column 1 without it.
inline std::string asmText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines)
    text += (line.compare(0, 1, ">") == 0 ? line.substr(1) : "\t" + line) + "\n";
  return text;
}

struct Golden {
  std::string what;
  AbstractInstr instr;
  std::vector<std::string> lines;
  int depthChange = 0;
  int wBefore = kWUnknown;
  int wAfter = kWAny;
  int depthBefore = 0;
};

// A generator over a fresh function context with the 16-byte frame. Local labels are
// "L18_f_0", "L18_f_1", ... from the start of every row.
class Harness {
 public:
  Harness() {
    gen.useContext(&context);
    context.frameSize = kFrameSize;
    context.function = ops.f;
    driver().setCurrentFunctionName("f");
    driver().labelCounter = 0;
    driver().programMemorySize = 65536;
  }
  std::string take() {
    std::string text = out.str();
    out.str("");
    return text;
  }
  void setW(int state) {
    gen.wKnown = state >= 0;
    gen.wValue = static_cast<unsigned char>(state >= 0 ? state : 0);
  }
  int wState() const { return gen.wKnown ? gen.wValue : kWUnknown; }

  void check(const Golden& row) {
    SCOPED_TRACE(row.what);
    driver().labelCounter = 0;
    gen.stackDepth = row.depthBefore;
    setW(row.wBefore);
    take();
    gen.translateInstruction(row.instr);
    const std::string text = take();
    EXPECT_EQ(text, asmText(row.lines));
    // What follows a translation is unknown here, so every form is judged as if an FSR
    // step were pending: the sequence is right in gpsim wherever it is placed.
    for (const std::string& finding : unfaithfulForms(text)) ADD_FAILURE() << "gpsim: " << finding;
    EXPECT_EQ(gen.stackDepth - row.depthBefore, row.depthChange) << "depth change";
    if (row.wAfter != kWAny) {
      EXPECT_EQ(wState(), row.wAfter) << "W cache after";
    }
  }
  void checkAll(const std::vector<Golden>& rows) {
    for (const Golden& row : rows) check(row);
  }

  Operands ops;
  std::ostringstream out;
  SymbolTable symbols;
  FunctionContext context;
  CodeGen gen{out, symbols};
};

}  // namespace vorn::testing

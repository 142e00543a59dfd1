#include "codegen/code_gen.h"

#include <cstdio>

#include "amc/code_list.h"
#include "amc/local_pool.h"
#include "codegen/count_down_loop.h"
#include "codegen/delays.h"
#include "codegen/division_results.h"
#include "codegen/function_context.h"
#include "codegen/interrupt_context.h"
#include "codegen/selection.h"
#include "codegen/shifts.h"
#include "driver/compiler_driver.h"
#include "driver/helpers.h"
#include "semantic/interrupt_vectors.h"

namespace vorn {

namespace {

// Up to this many bytes the stack is moved one PREINC0/POSTDEC0 step at a time; more
// take the section that adds to FSR0 with the global interrupt enables off.
constexpr long kSingleStepLimit = 9;

// Interrupt context of an __interrupt__ function, saved on the software stack in this
// order at entry and restored in the reverse order at exit.
constexpr const char* kSaveContext[] = {
    "movff BSR,PREINC0",   "movff FSR1L,PREINC0", "movff FSR1H,PREINC0", "movff FSR2L,PREINC0",
    "movff FSR2H,PREINC0", "movff STATUS,PREINC0", "movwf PREINC0,0",
};
constexpr const char* kRestoreContext[] = {
    "movf POSTDEC0,W,0",   "movff POSTDEC0,STATUS", "movff POSTDEC0,FSR2H", "movff POSTDEC0,FSR2L",
    "movff POSTDEC0,FSR1H", "movff POSTDEC0,FSR1L", "movff POSTDEC0,BSR",
};

// The two directions of a stack adjustment of the frame.
struct StackStep {
  const char* singleStep;    // one byte
  const char* openSection;   // comment that opens the non-interruptible section
  const char* lowWord;       // on FSR0L
  const char* highWord;      // on FSR0H, with its comment
};
constexpr StackStep kReserve = {"movf PREINC0,F,0 ; reserve stack",
                                "; ---  non interruptible section", "addwf FSR0L,F,0",
                                "addwfc FSR0H,F,0  ; reserve stack"};
constexpr StackStep kRelease = {"movf POSTDEC0,F,0 ; clean stack ",
                                "; --- non interruptible section", "subwf FSR0L,F,0",
                                "subwfb FSR0H,F,0 ; clean stack "};

std::string lowerHex(long value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%lx", static_cast<unsigned long>(value));
  return buffer;
}

// A byte as loadW writes it: signed decimal (200 is "-56"), or "0x" and lower-case
// hexadecimal digits without leading zeros ("0x3f").
std::string byteText(long value, bool hexadecimal) {
  const long byte = value & 0xFF;
  if (hexadecimal) return "0x" + lowerHex(byte);
  return decimalText(byte > 127 ? byte - 256 : byte);
}

}  // namespace

CodeGen::CodeGen(std::ostream& out, SymbolTable& symbols) : out_(&out), symbols_(symbols) {}

void CodeGen::reset(std::ostream& out) {
  out_ = &out;
  handlerOut_ = nullptr;
  stackDepth = 0;
  wKnown = false;
  firstSfr = 0xF80;
}

void CodeGen::reset() { reset(driver().output); }

FunctionContext& CodeGen::context() {
  return context_ != nullptr ? *context_ : driver().parser.functionContext;
}

const FunctionContext& CodeGen::context() const {
  return context_ != nullptr ? *context_ : driver().parser.functionContext;
}

void CodeGen::emitLine(const std::string& text) { *out_ << text << '\n'; }

// ---------------------------------------------------------------------------------------
// Building blocks

namespace {

// An instruction that loads or steps FSR2 other than through farSlot ends what is known
// of it.
bool changesFsr2(const std::string& text) {
  for (const char* name : {"FSR2", "POSTINC2", "POSTDEC2", "lfsr 2"})
    if (text.find(name) != std::string::npos) return true;
  return false;
}

}  // namespace

void CodeGen::emitInstruction(const std::string& text) {
  *out_ << '\t' << text << '\n';
  if (changesFsr2(text)) fsr2Known_ = false;
}

void CodeGen::emitInstructions(const std::string& lines) {
  std::string::size_type start = 0;
  while (start <= lines.size()) {
    auto end = lines.find('\n', start);
    if (end == std::string::npos) end = lines.size();
    emitInstruction(lines.substr(start, end - start));
    start = end + 1;
  }
}

void CodeGen::emitLabel(const std::string& name) { *out_ << name << '\n'; }

void CodeGen::emitComment(const std::string& text) {
  *out_ << "; ";
  for (char c : text) {
    *out_ << c;
    if (c == '\n') *out_ << "; ";
  }
  *out_ << '\n';
}

// A routine may change FSR2.
void CodeGen::emitCall(const std::string& name, bool clearsW) {
  context().recordSymbol(name);
  emitInstruction("ICALL " + name);
  if (clearsW) wKnown = false;
  fsr2Known_ = false;
}

std::string CodeGen::symbolText(const std::string& name, long distance) {
  // A variable moved into the pool of locals is named by its pool byte already:
  // VORN_LOCALS+3 at distance 1 is VORN_LOCALS+4.
  if (isPoolName(name)) {
    context().recordSymbol(name);
    const long byte = std::stol(name.substr(sizeof kLocalPoolPrefix - 1)) + distance;
    return kLocalPoolPrefix + decimalText(byte);
  }
  std::string symbol = "C18_" + name;
  context().recordSymbol(symbol);
  if (distance > 0) symbol += "+" + decimalText(distance);
  if (distance < 0) symbol += "-" + decimalText(-distance);
  return symbol;
}

void CodeGen::loadW(long value, bool hexadecimal) {
  const auto byte = static_cast<unsigned char>(value & 0xFF);
  if (wKnown && wValue == byte) return;
  emitInstruction("movlw " + byteText(byte, hexadecimal));
  wKnown = true;
  wValue = byte;
}

int CodeGen::stackOffset(const Centity& e) const {
  if (!isStack(e)) return 1;
  return static_cast<int>(valueOf(e) - context().frameSize + 1 - stackDepth);
}

std::string CodeGen::stackSlot(long distance) {
  if (distance == 0) return "INDF0";
  if (beyondReach(distance)) return farSlot(distance, true);
  loadW(distance);
  return "PLUSW0";
}

std::string CodeGen::slotUnderPushedByte(long distance) {
  if (!beyondReach(distance)) return stackSlot(distance);
  ++stackDepth;
  const std::string slot = farSlot(distance - 1, true);
  --stackDepth;
  return slot;
}

void CodeGen::frameAddress(long distance, const std::string& lowStore, const std::string& highStore) {
  loadW(byteOf(distance, 0));
  emitInstruction("addwf FSR0L,W,0");
  emitInstruction(lowStore);
  wKnown = false;
  loadW(byteOf(distance, 1));
  emitInstruction("addwfc FSR0H,W,0");
  emitInstructions(highStore);
  wKnown = false;
}

void CodeGen::pointFsr2At(long distance) {
  const long place = distance + stackDepth;
  if (fsr2Known_ && fsr2Place_ == place) return;
  frameAddress(distance, "movwf FSR2L,0", "movwf FSR2H,0");
  fsr2Known_ = true;
  fsr2Place_ = place;
}

std::string CodeGen::farSlot(long distance, bool mayUseW) {
  const long step = distance + stackDepth - fsr2Place_;
  if (fsr2Known_ && step == 0) return "INDF2";
  if (fsr2Known_ && mayUseW && step >= -128 && step <= 127) {
    loadW(step);
    return "PLUSW2";
  }
  if (fsr2Known_ && step == 1) {
    ++fsr2Place_;
    return "PREINC2";
  }
  pointFsr2At(distance);
  return "INDF2";
}

bool CodeGen::addressInAccessBank(long a) const {
  return (a >= 0 && a < firstSfr - 0xF00) || (a >= firstSfr && a < 0x1000);
}

bool CodeGen::inAccessBank(const Centity& e, long distance) const {
  if (isGlobal(e) && isPoolName(nameOf(e))) return true;
  return isGlobal(e) && valueOf(e) != -1 && addressInAccessBank(valueOf(e) + distance);
}

CodeGen::Banked CodeGen::bankedSymbol(const Centity& e, long distance) {
  Banked result{symbolText(nameOf(e), distance), "0"};
  if (!inAccessBank(e, distance)) {
    selectBank(result.symbol);
    result.access = "1";
  }
  return result;
}

void CodeGen::selectBank(const std::string& symbol) {
  emitInstruction("movlb HIGH ( " + symbol + " ) ");
}

// A frame larger than the RAM cannot be placed anywhere; without a device, the bound is
// the 4096 bytes an FSR addresses.
void CodeGen::checkFrameFits() {
  const long ram = driver().dataMemorySize;
  const long bound = ram > 0 ? ram : 4096;
  if (context().frameSize <= bound) return;
  const std::string where = ram > 0 ? "the " + decimalText(ram) + " bytes of RAM of the " + driver().linker.deviceName
                                    : "the 4096 bytes of the data address space";
  driver().parser.reportError("The parameters and locals of function '" + context().functionName() + "' take " +
                              decimalText(context().frameSize) + " bytes, more than " + where + ".");
}

// Globals and string literals are loaded by address. A stack entity is reached through
// getLOCALNEGADDR (FSR1 = FSR0 - W, at most 255 below), which takes W, or beyond that by
// the address computed inline; keeping W pushes it around either.
void CodeGen::loadPointer(const Centity& e, long distance, bool keepW) {
  if (hasSymbol(e)) {
    emitInstruction("ILFSR1 " + symbolText(nameOf(e), distance));
  } else if (isStack(e)) {
    if (keepW) {
      emitInstruction("movwf PREINC0,0");
      ++stackDepth;
    }
    const long below = -distance - stackOffset(e);
    if (below >= 0 && below <= 255) {
      loadW(below);
      emitCall("getLOCALNEGADDR");
    } else {
      frameAddress(-below, "movwf FSR1L,0", "movwf FSR1H,0");
    }
    if (keepW) {
      emitInstruction("movf POSTDEC0,W,0");
      --stackDepth;
    }
  }
}

void CodeGen::pushConstByte(long v) {
  const long byte = v & 0xFF;
  if (byte == 0) {
    emitInstruction("clrf PREINC0,0");
  } else if (byte == 0xFF) {
    emitInstruction("setf PREINC0,0");
  } else {
    loadW(byte);
    emitInstruction("movwf PREINC0,0");
  }
}

// The push of the byte moves FSR0 up by one and the post-decrement brings it back
// before the destination address is formed, so the distance stays the same.
void CodeGen::storeConstByte(long v, long distance) {
  const long byte = v & 0xFF;
  if (beyondReach(distance)) {
    // W stays free for the byte: the bytes of a constant step FSR2 up through PREINC2.
    storeConstNamed(byte, farSlot(distance, false), true);
  } else if (byte == 0) {
    emitInstruction("clrf " + stackSlot(distance) + ",0");
  } else if (byte == 0xFF) {
    emitInstruction("setf " + stackSlot(distance) + ",0");
  } else if (distance == 0) {
    loadW(byte);
    emitInstruction("movwf INDF0,0");
  } else {
    pushConstByte(byte);
    emitInstruction("movff POSTDEC0," + stackSlot(distance));
  }
}

void CodeGen::storeConstNamed(long v, const std::string& name, bool accessible) {
  const long byte = v & 0xFF;
  if (name == "W") {
    loadW(byte);
  } else if (name.compare(0, 4, "C18_") != 0 || accessible) {
    if (byte == 0) {
      emitInstruction("clrf " + name + ",0");
    } else if (byte == 0xFF) {
      emitInstruction("setf " + name + ",0");
    } else {
      loadW(byte);
      emitInstruction("movwf " + name + ",0");
    }
  } else if (byte == 0) {
    selectBank(name);
    emitInstruction("clrf " + name + ",1");
  } else if (byte == 0xFF) {
    selectBank(name);
    emitInstruction("setf " + name + ",1");
  } else {
    loadW(byte);
    emitInstruction("movff WREG," + name);
  }
}

namespace {

// Where a non-interruptible section keeps INTCON while the global enables are off.
// RTL_TMP is free between runtime calls; an interrupt function whose code names this
// byte saves it.
constexpr const char* kKeptEnables = "RTL_TMP+7";

void adjustStack(CodeGen& g, long n, const StackStep& step) {
  if (n <= 0) return;
  if (n <= kSingleStepLimit) {
    for (long i = 0; i < n; ++i) g.emitInstruction(step.singleStep);
    return;
  }
  // Two instructions change FSR0: an interrupt between them would push onto a
  // half-moved stack pointer. Bits 7 and 6 of INTCON are the global enables; the
  // section sets again those that were on, and in an ordinary function also those of
  // IT_MASK. An interrupt function leaves IT_MASK out: it would let its own priority
  // in again.
  g.emitLine(step.openSection);
  g.emitInstruction(std::string("movff INTCON,") + kKeptEnables);
  g.loadW(0x3F, true);
  g.emitInstruction("andwf INTCON,F,0");
  g.loadW(n);
  g.emitInstruction(step.lowWord);
  g.loadW(n >> 8);
  g.emitInstruction(step.highWord);
  g.emitInstruction(std::string("movf ") + kKeptEnables + ",W,0");
  g.emitInstruction("andlw 0xc0");
  if (!g.inInterruptFunction()) g.emitInstruction("iorwf IT_MASK,W,0");
  g.wKnown = false;
  g.emitInstruction("iorwf INTCON,F,0");
  g.emitLine("; --- end of non interruptible section");
}

}  // namespace

void CodeGen::reserveStack(long n) { adjustStack(*this, n, kReserve); }

namespace {

std::string poolByteText(int32_t byte) { return kLocalPoolPrefix + decimalText(byte); }

// From so many pool bytes on, a function saves and restores them through the runtime's
// pushPool and popPool (3 words each way, 5 cycles a byte and 6 more) instead of a
// movff each (2 words and 2 cycles a byte).
constexpr int32_t kPoolRoutineBytes = 4;

}  // namespace

// The frame's bytes above the parameters: the locals reserved, then the pool bytes the
// function uses pushed into the top of the frame, lowest first; then the parameters
// kept in the pool are loaded.
void CodeGen::reserveFrame(long locals) {
  const FunctionContext& c = context();
  const int32_t n = c.poolBytes;
  reserveStack(locals - n);
  if (n >= kPoolRoutineBytes) {
    loadW(n);
    emitCall("pushPool");
  } else {
    for (int32_t k = 0; k < n; ++k) emitInstruction("movff " + symbolText(poolByteText(k), 0) + ",PREINC0");
  }
  for (const FunctionContext::PoolLoad& load : c.poolLoads) {
    const std::string from = stackSlot(load.frameOffset - c.frameSize + 1 - stackDepth);
    emitInstruction("movff " + from + "," + symbolText(poolByteText(load.poolByte), 0));
  }
}

// The same bytes at the exit: the pool bytes popped back, highest first, then the
// locals released.
void CodeGen::releaseFrame(long locals) {
  const int32_t n = context().poolBytes;
  if (n >= kPoolRoutineBytes) {
    loadW(n);
    emitCall("popPool");
  } else {
    for (int32_t k = n - 1; k >= 0; --k) emitInstruction("movff POSTDEC0," + symbolText(poolByteText(k), 0));
  }
  releaseStack(locals - n);
}
void CodeGen::releaseStack(long n) { adjustStack(*this, n, kRelease); }

void CodeGen::dropTemporaries(long n) {
  for (long i = 0; i < n; ++i) {
    --stackDepth;
    emitInstruction("movf POSTDEC0,F,0 ; !! CLEAN STACK !!");
  }
}

// ---------------------------------------------------------------------------------------
// Translation of a function

void CodeGen::translate(const CodeList& list) {
  for (const AbstractInstr& instr : list) translateInstruction(instr);
  // A list that ends inside an interrupt function still writes what it translated.
  if (inInterruptFunction()) finishInterruptFunction();
}

void CodeGen::translateInstruction(const AbstractInstr& instr) {
  fsr2Known_ = false;
  const int opcode = instr.opcode;
  const bool untranslated = opcode >= op::OpcodeCount || opcode < 0 || opcode == op::None ||
                            opcode == op::Deleted || opcode == op::LNot8xxx ||
                            opcode == op::LNot16xxx || opcode == op::DiscardR;
  if (untranslated) {
    emitLine("; <not yet implemented> " + decimalText(opcode));
    return;
  }
  if (translateFrame(instr) || translateDataMovement(instr) || translateArithmetic(instr) ||
      translateBranch(instr) || translateBitOperation(instr) || translateCompareBranch(instr) ||
      translateIndexing(instr) || translateDelay(*this, instr) || translateShift(*this, instr) ||
      translateDivisionResult(*this, instr) || translateCountDown(*this, instr))
    return;
  emitLine("; <not yet implemented> " + decimalText(opcode));
}

bool CodeGen::translateFrame(const AbstractInstr& instr) {
  switch (instr.opcode) {
    case op::PutComment:
      emitComment(instr.text);
      return true;
    case op::PutAsm:
      emitLine(instr.text);
      wKnown = false;
      return true;
    case op::EnterFunction:
      enterFunction(instr);
      return true;
    case op::ExitFunction:
      exitFunction(instr);
      return true;
    case op::MakeLocal:
      if (!isNone(instr.operand1))
        for (long i = 0; i < typeSizeOf(instr.operand1); ++i)
          emitInstruction("movf PREINC0,F,0");
      return true;
    case op::RemoveLocals:
      releaseStack(instr.value);
      return true;
    case op::TouchStack:
      stackDepth += instr.value;
      return true;
    case op::CleanStack:
      dropTemporaries(stackDepth);
      return true;
    case op::PutLabel:
      emitLabel(instr.text);
      wKnown = false;
      return true;
    default:
      return false;
  }
}

// The directives stand inside the function's module, where the linker keeps them and the
// assembler stops.
void CodeGen::reportUnbalancedStack(const char* where) {
  emitInstruction(std::string("ERROR \"Internal VORN compiler error: stack not empty at function ") + where + "\"");
  emitInstruction("ERROR \"Please report this problem on the vorn issue tracker\"");
}

namespace {

// The name of a function's module: its own, or for the handler that an interrupt
// spelling gave a vector, the name the vector's goto in the prologue reaches (the
// linker's roots take it as they take a function named so).
std::string moduleNameOf(const Centity& function) {
  const char* handler = handlerNameOf(function->interruptVector);
  return handler ? handler : nameOf(function);
}

}  // namespace

// The module of a function opens with its header, an optional origin and its label,
// in that order, before any code of the body. A handler in the module of its vector
// also has the label of its own name.
void CodeGen::enterFunction(const AbstractInstr& instr) {
  const Centity& function = instr.operand1;
  if (inInterruptFunction()) finishInterruptFunction();
  wKnown = false;
  const bool unbalanced = stackDepth != 0;
  stackDepth = 0;
  if (!function.isNull()) {
    const std::string module = moduleNameOf(function);
    emitLine("");
    emitLine(";<+C18_" + module + "> " + function->declarationText());
    if (valueOf(function) != -1) {
      emitLine("_OLD_ORG set $");
      emitInstruction("org 0x" + lowerHex(valueOf(function)));
    }
    emitLabel("C18_" + module);
    if (module != nameOf(function)) emitLabel("C18_" + nameOf(function));
  }
  // Code translated since the last function's exit left the count unbalanced.
  if (unbalanced) reportUnbalancedStack("entry");
  if (function.isNull()) return;
  if (hasInterruptType(function)) {
    emitComment("retfie 1 is buggy for some device (see errata docs), ");
    emitComment("so I prefer to save context in software data stack");
    // The saves are written at the exit, before the body held back until then.
    handlerOut_ = out_;
    handlerBody_.str("");
    out_ = &handlerBody_;
  }
  checkFrameFits();
  reserveFrame(instr.value);
}

// Not counted in stackDepth: the frame of the handler starts above the saved bytes.
// Without a held-back body (an exit whose entry was not translated) only the fixed
// context is restored.
void CodeGen::finishInterruptFunction() {
  std::vector<std::string> saves;
  if (inInterruptFunction()) {
    const std::string body = handlerBody_.str();
    out_ = handlerOut_;
    handlerOut_ = nullptr;
    handlerBody_.str("");
    saves = interruptSaves(body, installedRoutines());
    for (const char* line : kSaveContext) emitInstruction(line);
    for (const std::string& name : saves) emitInstruction("movff " + name + ",PREINC0");
    *out_ << body;
  }
  for (auto it = saves.rbegin(); it != saves.rend(); ++it) emitInstruction("movff POSTDEC0," + *it);
  for (const char* line : kRestoreContext) emitInstruction(line);
}

// The exit label is reached by every return with whatever W it had, so the cache is
// forgotten there like at any other label.
void CodeGen::exitFunction(const AbstractInstr& instr) {
  const Centity& function = instr.operand1;
  emitLabel(instr.text);
  wKnown = false;
  releaseFrame(instr.value);
  const bool interrupt = !function.isNull() && hasInterruptType(function);
  if (interrupt) {
    finishInterruptFunction();
    emitInstruction("retfie 0");
  } else {
    emitInstruction("return 0");
  }
  // A function that ends with bytes still counted on the stack has wrong code; checked
  // here, every function is, the last one of a file too.
  if (stackDepth != 0) {
    reportUnbalancedStack("exit");
    stackDepth = 0;
  }
  if (function.isNull()) return;
  if (valueOf(function) != -1) emitInstruction("org _OLD_ORG");
  for (const std::string& symbol : context().referencedSymbols) emitLine(";<?" + symbol + ">");
  emitLine(";<-> " + function->declarationText());
  // The label of a handler's own name lies in its vector's module: a module of that name,
  // empty, takes that one into a program that names the handler (its address).
  const std::string module = moduleNameOf(function);
  if (module == nameOf(function)) return;
  emitLine(";<+C18_" + nameOf(function) + "> " + function->declarationText());
  emitLine(";<?C18_" + module + ">");
  emitLine(";<->");
}

// ---------------------------------------------------------------------------------------
// Data modules

void CodeGen::emitDataModule(const Centity& variable) {
  const std::string symbol = "C18_" + nameOf(variable);
  std::vector<std::string> items;
  if (!variable->initializer.isEmpty()) items = variable->initializer.image();
  const bool fixed = valueOf(variable) != -1;
  const std::string tag = fixed ? "" : items.empty() ? "|UDATA" : "|IDATA";

  emitLine(";");
  emitLine(";<+" + symbol + tag + ">");
  if (fixed) {
    emitLine(symbol + " equ 0x" + lowerHex(valueOf(variable)));
  } else {
    emitInstruction("CBLOCK");
    emitInstruction(symbol + ":" + decimalText(typeSizeOf(variable)));
    emitInstruction("ENDC");
  }
  constexpr std::size_t kItemsPerLine = 8;
  for (std::size_t first = 0; first < items.size(); first += kItemsPerLine) {
    std::string line = ";<= ";
    for (std::size_t i = first; i < items.size() && i < first + kItemsPerLine; ++i)
      line += items[i] + " ";
    emitLine(line + ">");
  }
  if (!variable->initializer.isEmpty())
    for (const std::string& used : variable->initializer.symbolsUsed())
      emitLine(";<?" + used + ">");
  emitLine(";<->");
}

}  // namespace vorn

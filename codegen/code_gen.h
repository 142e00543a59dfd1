// Translates code lists into PIC18 assembly modules of the source library.
//
// The generated code keeps a software stack through FSR0 (FSR0 points at the last
// byte pushed, the stack grows upwards), reaches memory through FSR1 (the abstract
// pointer P) and keeps values of more than one byte in the RAM pseudo register R0...
// A stack entity at frame offset o is at FSR0 + o - frameSize + 1 - stackDepth, so
// every translation that pushes or pops keeps `stackDepth` exact.
//
// W-register cache: while `wKnown` holds, W contains `wValue`, and `loadW` of that
// byte writes nothing. Every instruction that changes W other than through `loadW`
// clears the cache (or records the value W is known to hold afterwards); so does every
// label control can reach from elsewhere.
#pragma once

#include <ostream>
#include <sstream>
#include <string>

#include "semantic/entity.h"

namespace vorn {

struct AbstractInstr;
class CodeList;
class FunctionContext;
class SymbolTable;

class CodeGen {
 public:
  CodeGen(std::ostream& out, SymbolTable& symbols);

  // Starts a compile run writing to out (the driver's output stream when not given):
  // depth 0, W unknown, firstSfr 0xF80.
  void reset(std::ostream& out);
  void reset();

  // Translates the code list of one function into its module.
  void translate(const CodeList& list);
  // Translates one instruction of the function being translated.
  void translateInstruction(const AbstractInstr& instr);
  // Writes the data module of a global variable or string literal.
  void emitDataModule(const Centity& variable);
  // Writes one line of the library: the text and an end of line.
  void emitLine(const std::string& text);

  // The function context the translation reads and updates: the parser's unless a
  // test hands in its own.
  FunctionContext& context();
  const FunctionContext& context() const;
  void useContext(FunctionContext* context) { context_ = context; }

  // Machine-model state, kept across instructions and functions.
  int stackDepth = 0;          // bytes pushed above the current frame
  bool wKnown = false;         // W is known to hold wValue
  unsigned char wValue = 0;
  int firstSfr = 0xF80;        // first special-function register of the access bank

  // Building blocks of the translations.
  void emitInstruction(const std::string& text);     // tab + text
  void emitInstructions(const std::string& lines);   // each line of the text, '\n' between
  void emitLabel(const std::string& name);           // name alone, column 1
  void emitComment(const std::string& text);         // "; " before every line
  void emitCall(const std::string& name, bool clearsW = true);
  std::string symbolText(const std::string& name, long distance);  // "C18_name+d", recorded
  void loadW(long value, bool hexadecimal = false);
  int stackOffset(const Centity& e) const;
  // The operand of the stack byte at a distance from FSR0: INDF0, or PLUSW0 with W loaded;
  // beyond PLUSW0's reach the byte is reached through FSR2 (see farSlot).
  std::string stackSlot(long distance);
  // PLUSW0 reaches the bytes from 128 below FSR0 up.
  static bool beyondReach(long distance) { return distance < -128; }
  // A stack byte beyond PLUSW0's reach, through FSR2: INDF2 where FSR2 points at it, else
  // PLUSW2 with W loaded (when mayUseW), PREINC2 for the byte above, or FSR2 pointed at
  // it afresh. FSR2 is scratch between operations: what it points at is known only
  // within one operation's translation.
  std::string farSlot(long distance, bool mayUseW);
  // The destination of "movff <pushed byte>,PREINC0" followed by "movff POSTDEC0,<slot>":
  // the stack byte at the distance as counted without the byte pushed, which PLUSW0
  // meets after the pop; the address FSR2 takes for it is computed above the byte.
  std::string slotUnderPushedByte(long distance);
  // FSR2 := the address of the stack byte at the distance, unless it points there.
  void pointFsr2At(long distance);
  // Where control joins, FSR2 may point elsewhere on one of the paths.
  void forgetFsr2() { fsr2Known_ = false; }
  // The 16-bit address FSR0 + distance: lowStore is written with its low byte in W,
  // then the lines of highStore with its high byte in W. W is unknown afterwards.
  void frameAddress(long distance, const std::string& lowStore, const std::string& highStore);
  // Byte `distance` of e is at a fixed address in the access bank: each byte of a
  // variable that straddles the bank's end is judged on its own address.
  bool inAccessBank(const Centity& e, long distance = 0) const;
  bool addressInAccessBank(long address) const;
  struct Banked {
    std::string symbol;
    std::string access;  // "0" in the access bank, "1" after a bank selection
  };
  Banked bankedSymbol(const Centity& e, long distance);
  void selectBank(const std::string& symbol);
  void loadPointer(const Centity& e, long distance, bool keepW = false);
  void pushConstByte(long v);
  void storeConstByte(long v, long distance);
  void storeConstNamed(long v, const std::string& name, bool accessible);
  void reserveStack(long n);
  void releaseStack(long n);
  // The entry's and the exit's frame of so many bytes above the parameters, with the
  // saves and loads of the pool bytes the function uses (amc/local_pool.h).
  void reserveFrame(long locals);
  void releaseFrame(long locals);
  void dropTemporaries(long n);
  // Reports a function whose frame is larger than the device's RAM.
  void checkFrameFits();
  // The function being translated is an __interrupt__ function.
  bool inInterruptFunction() const { return handlerOut_ != nullptr; }

 private:
  // One family of operations each; false when the operation is not theirs.
  bool translateFrame(const AbstractInstr& instr);
  bool translateDataMovement(const AbstractInstr& instr);
  bool translateArithmetic(const AbstractInstr& instr);
  bool translateBranch(const AbstractInstr& instr);
  bool translateBitOperation(const AbstractInstr& instr);
  bool translateCompareBranch(const AbstractInstr& instr);  // GotoLabelIfCompare
  bool translateIndexing(const AbstractInstr& instr);  // codegen/indexing.cpp
  void enterFunction(const AbstractInstr& instr);
  void exitFunction(const AbstractInstr& instr);
  void reportUnbalancedStack(const char* where);  // "entry" or "exit"
  // Writes an interrupt function's saves, its buffered body and its restores.
  void finishInterruptFunction();
  // The dispatch of a switch on the byte in W (width 1), or on the 2 or 4 bytes of R;
  // fallsIntoBody: the body begins with the first case of the list.
  void emitSwitchDispatch(const std::string& prefix, const std::string& caseList, long width, bool fallsIntoBody);

  std::ostream* out_;
  SymbolTable& symbols_;
  // The body of an interrupt function is held back until its exit: what it saves
  // depends on the code it turns out to have.
  std::ostream* handlerOut_ = nullptr;  // where the held-back function goes; null when none
  std::ostringstream handlerBody_;
  FunctionContext* context_ = nullptr;
  // Within one operation: FSR2 points at the stack byte whose distance from FSR0 is
  // fsr2Place_ - stackDepth (a place pushes and pops do not move).
  bool fsr2Known_ = false;
  long fsr2Place_ = 0;
};

}  // namespace vorn

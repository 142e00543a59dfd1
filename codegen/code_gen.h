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
  std::string stackSlot(long distance);               // INDF0, or loads W and gives PLUSW0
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
  void dropTemporaries(long n);
  // Reports the function as too large when a stack entity lies beyond PLUSW0's reach.
  void checkStackReach(long distance) const;
  // The function being translated is an __interrupt__ function.
  bool inInterruptFunction() const { return handlerOut_ != nullptr; }

 private:
  // One family of operations each; false when the operation is not theirs.
  bool translateFrame(const AbstractInstr& instr);
  bool translateDataMovement(const AbstractInstr& instr);
  bool translateArithmetic(const AbstractInstr& instr);
  bool translateBranch(const AbstractInstr& instr);
  void enterFunction(const AbstractInstr& instr);
  void exitFunction(const AbstractInstr& instr);
  void reportUnbalancedStack(const char* where);  // "entry" or "exit"
  // Writes an interrupt function's saves, its buffered body and its restores.
  void finishInterruptFunction();
  // The dispatch of a switch on the byte in W (width 1), or on the 2 or 4 bytes of R.
  void emitSwitchDispatch(const std::string& prefix, const std::string& caseList, long width);

  std::ostream* out_;
  SymbolTable& symbols_;
  // The body of an interrupt function is held back until its exit: what it saves
  // depends on the code it turns out to have.
  std::ostream* handlerOut_ = nullptr;  // where the held-back function goes; null when none
  std::ostringstream handlerBody_;
  FunctionContext* context_ = nullptr;
  mutable bool frameTooLarge_ = false;  // reported for the function being translated
};

}  // namespace vorn

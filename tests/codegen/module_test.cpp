// Function and data modules of small hand-built code lists, line for line: header,
// origin, label, interrupt context, frame, exit, sorted references and end line.
#include <gtest/gtest.h>

#include "amc/code_list.h"
#include "tests/codegen/harness.h"

namespace vorn::testing {
namespace {

// Derives the function kind from a void result; passing kindInterruptFunction yields the type of a
// handler.
Ctype functionType(uint32_t kind = kindFunction) {
  return Ctype::derive(kind, typeOf(kindVoid));
}

// Runs a hand-built instruction list through the harness's generator and returns just the text of
// this run. The generator and its context persist between calls, so a test must set
// h.context.function and, where it matters, frameSize beforehand.
std::string translated(Harness& h, const std::vector<AbstractInstr>& instrs) {
  CodeList list(h.symbols);
  for (const AbstractInstr& instr : instrs) list.append(instr);
  // Drops text left by an earlier translation, which would otherwise be returned in front of this
  // one.
  h.take();
  h.gen.translate(list);
  return h.take();
}

// The locals count is the number of frame bytes to reserve. The matching leave must get the same
// count, or the release would not undo the reservation.
AbstractInstr enter(const Centity& f, int locals) { return full(op::EnterFunction, 0, f, 0, locals); }
AbstractInstr leave(const Centity& f, int locals, const std::string& label) {
  AbstractInstr instr = full(op::ExitFunction, 0, f, 0, locals);
  // The exit itself emits this label, so a Return0 in the list must carry the same text to branch
  // to it.
  instr.text = label;
  return instr;
}

// Calling h twice and using x twice must still give one reference line each. Byte order places the
// capital C of the C18_ names before mod8, the runtime routine that ModN calls. The local label
// L18_f_0 is a branch target but not a reference.
TEST(CodeGenModule, PlainFunctionListsEachReferenceOnceInByteOrder) {
  Harness h;
  Centity f = global("f", functionType());
  Centity h2 = global("h", functionType());
  h.context.function = f;
  h.context.frameSize = 0;
  // Taken from the entity, so the header and end lines are compared without fixing how a
  // declaration is spelled.
  const std::string decl = f->declarationText();
  const std::string text = translated(
      h, {enter(f, 0), texted(op::PutComment, "f();"), full(op::CallFunction, 0, h2, 0, 0),
          full(op::CallFunction, 0, h2, 0, 0), sized(op::PushN, 1, h.ops.x), sized(op::MovNtoR, 1, h.ops.c),
          sized(op::MulN, 1), sized(op::ModN, 1), sized(op::PopNto, 1, h.ops.x),
          texted(op::Return0, "L18_f_0"), leave(f, 0, "L18_f_0")});
  // An entry starting with > stands at the left margin, as labels and module markers do; the
  // others are indented with a tab.
  EXPECT_EQ(text, asmText({">", ">;<+C18_f> " + decl, ">C18_f", ">; f();", "ICALL C18_h",
                           "ICALL C18_h", "movff C18_x,PREINC0", "movff C18_c,WREG",
                           "mulwf INDF0,0", "movff PRODL,INDF0", "ICALL mod8",
                           "movff POSTDEC0,C18_x", "IBRA L18_f_0", ">L18_f_0", "return 0",
                           ">;<?C18_c>", ">;<?C18_h>", ">;<?C18_x>", ">;<?mod8>", ">;<-> " + decl}));
  // The one byte pushed is replaced in place by the product and the remainder, then popped into x,
  // so the count returns to 0.
  EXPECT_EQ(h.gen.stackDepth, 0);
}

// The second byte of x is addressed as C18_x+1, yet the reference must name the symbol alone.
TEST(CodeGenModule, ReferencesOmitTheDistance) {
  Harness h;
  Centity f = global("f", functionType());
  h.context.function = f;
  const std::string text =
      translated(h, {enter(f, 0), sized(op::PushN, 2, h.ops.x), sized(op::PopNto, 2, h.ops.x),
                     leave(f, 0, "L18_f_0")});
  EXPECT_NE(text.find("movff C18_x+1,PREINC0"), std::string::npos);
  // The match runs from the return to the end line, so a further reference in between would make
  // it fail.
  EXPECT_NE(text.find("return 0\n;<?C18_x>\n;<-> "), std::string::npos) << text;
  EXPECT_EQ(text.find(";<?C18_x+1>"), std::string::npos);
}

TEST(CodeGenModule, AStructureCopyNeedsOnlyTheBlockMove) {
  Harness h;
  Centity f = global("f", functionType());
  // A two-byte member and a four-byte one make up the 6 bytes that MovN is told to copy.
  Ctype pair = Ctype::make(kindStruct);
  pair->addMember(Member{0, typeOf(kindLong), "a"});
  pair->addMember(Member{0, typeOf(kindLong32), "b"});
  Centity from = global("from", pair), to = global("to", pair);
  h.context.function = f;
  const std::string text =
      translated(h, {enter(f, 0), full(op::MovN, 6, from, to), leave(f, 0, "L18_f_0")});
  // The three references are matched as one unbroken run up to the end line, so a second runtime
  // routine would break the match.
  EXPECT_NE(text.find("\treturn 0\n;<?C18_from>\n;<?C18_to>\n;<?movSmallBlock>\n;<-> "), std::string::npos)
      << text;
}

// The fixed context is pushed before the frame is reserved and popped after it is released, so the
// offsets of locals do not depend on it. Order matters on the way out: the movf that restores W
// changes flags, so STATUS must come back after it, through a movff that leaves flags alone.
TEST(CodeGenModule, InterruptFunctionSavesContextOutsideTheFrame) {
  Harness h;
  Centity isr = global("isr", functionType(kindInterruptFunction));
  h.context.function = isr;
  h.context.frameSize = 3;
  // Offset 2 is the last byte of a three-byte frame, which is the top of the stack, so the
  // increment works on INDF0.
  Centity n = local("n", typeOf(kindChar), 2);
  const std::string decl = isr->declarationText();
  const std::string text = translated(
      h, {enter(isr, 3), sized(op::IncN, 1, n), leave(isr, 3, "L18_isr_0")});
  EXPECT_EQ(text, asmText({">", ">;<+C18_isr> " + decl, ">C18_isr",
                           ">; retfie 1 is buggy for some device (see errata docs), ",
                           ">; so I prefer to save context in software data stack",
                           "movff BSR,PREINC0", "movff FSR1L,PREINC0", "movff FSR1H,PREINC0",
                           "movff FSR2L,PREINC0", "movff FSR2H,PREINC0", "movff STATUS,PREINC0",
                           "movwf PREINC0,0", "movf PREINC0,F,0 ; reserve stack",
                           "movf PREINC0,F,0 ; reserve stack", "movf PREINC0,F,0 ; reserve stack",
                           "incf INDF0,F,0", ">L18_isr_0", "movf POSTDEC0,F,0 ; clean stack ",
                           "movf POSTDEC0,F,0 ; clean stack ", "movf POSTDEC0,F,0 ; clean stack ",
                           "movf POSTDEC0,W,0", "movff POSTDEC0,STATUS", "movff POSTDEC0,FSR2H",
                           "movff POSTDEC0,FSR2L", "movff POSTDEC0,FSR1H", "movff POSTDEC0,FSR1L",
                           "movff POSTDEC0,BSR", "retfie 0", ">;<-> " + decl}));
}

// The prologue's goto reaches a handler named freely through its vector's module; the
// empty module of its own name stands for its own label.
TEST(CodeGenModule, HandlerOfAVectorIsTheModuleOfTheVectorsName) {
  // The handler's code carries both labels, so it can be reached under the vector's name and its
  // own. The second module holds no code, just a reference to C18_lo_pri_ISR, so whoever needs
  // C18_tick also brings in the module with the code.
  Harness h;
  Centity isr = global("tick", functionType(kindInterruptFunction));
  // The vector number selects the module name; for 2 it is C18_lo_pri_ISR instead of C18_isr's
  // pattern of using the function's own name.
  isr->interruptVector = 2;
  h.context.function = isr;
  h.context.frameSize = 0;
  const std::string decl = isr->declarationText();
  const std::string text = translated(h, {enter(isr, 0), sized(op::IncN, 1, h.ops.x), leave(isr, 0, "L18_tick_0")});
  EXPECT_EQ(text, asmText({">", ">;<+C18_lo_pri_ISR> " + decl, ">C18_lo_pri_ISR", ">C18_tick",
                           ">; retfie 1 is buggy for some device (see errata docs), ",
                           ">; so I prefer to save context in software data stack",
                           "movff BSR,PREINC0", "movff FSR1L,PREINC0", "movff FSR1H,PREINC0",
                           "movff FSR2L,PREINC0", "movff FSR2H,PREINC0", "movff STATUS,PREINC0",
                           "movwf PREINC0,0", "movlb HIGH ( C18_x ) ", "incf C18_x,F,1", ">L18_tick_0",
                           "movf POSTDEC0,W,0", "movff POSTDEC0,STATUS", "movff POSTDEC0,FSR2H",
                           "movff POSTDEC0,FSR2L", "movff POSTDEC0,FSR1H", "movff POSTDEC0,FSR1L",
                           "movff POSTDEC0,BSR", "retfie 0", ">;<?C18_x>", ">;<-> " + decl,
                           ">;<+C18_tick> " + decl, ">;<?C18_lo_pri_ISR>", ">;<->"}));
}

// The current origin is kept in _OLD_ORG before org moves to 0x800 and is put back after the
// return, so whatever follows continues where it would have been without this function.
TEST(CodeGenModule, FixedAddressFunctionIsFramedByOrigins) {
  Harness h;
  Centity boot = global("boot", functionType(), 0x800);
  h.context.function = boot;
  h.context.frameSize = 0;
  const std::string decl = boot->declarationText();
  EXPECT_EQ(translated(h, {enter(boot, 0), leave(boot, 0, "L18_boot_0")}),
            asmText({">", ">;<+C18_boot> " + decl, ">_OLD_ORG set $", "org 0x800", ">C18_boot",
                     ">L18_boot_0", "return 0", "org _OLD_ORG", ">;<-> " + decl}));
}

// The saves follow the fixed context and the restores come before it, in reverse; a
// section of the handler's own frame sets again only the enables that were on.
TEST(CodeGenModule, InterruptFunctionSavesWhatItsCodeChanges) {
  // The body multiplies bytes, which changes PRODL and PRODH, and loads its operand into W, which
  // the fixed context covers already. RTL_TMP+7 is saved for the frame's sake: reserving it keeps
  // INTCON there.
  Harness h;
  Centity isr = global("isr", functionType(kindInterruptFunction));
  h.context.function = isr;
  // Large enough for the frame to be reserved by arithmetic on FSR0 inside a non-interruptible
  // section, rather than by one step per byte.
  h.context.frameSize = 12;
  const std::string text = translated(
      h, {enter(isr, 12), sized(op::PushN, 1, h.ops.x), sized(op::MovNtoR, 1, h.ops.c), sized(op::MulN, 1),
          sized(op::PopNto, 1, h.ops.x), leave(isr, 12, "L18_isr_0")});
  // The saves must come before the section, because the section overwrites RTL_TMP+7 with INTCON.
  const std::string saves = "\tmovwf PREINC0,0\n\tmovff RTL_TMP+7,PREINC0\n\tmovff PRODL,PREINC0\n"
                            "\tmovff PRODH,PREINC0\n; ---  non interruptible section\n";
  EXPECT_NE(text.find(saves), std::string::npos) << text;
  const std::string restores = "\tmovff POSTDEC0,PRODH\n\tmovff POSTDEC0,PRODL\n\tmovff POSTDEC0,RTL_TMP+7\n"
                               "\tmovf POSTDEC0,W,0\n";
  EXPECT_NE(text.find(restores), std::string::npos) << text;
  // An ordinary function also mixes IT_MASK into the enables it puts back. A handler must restore
  // just the two bits it read, or it could switch on interrupts that were off while it runs.
  EXPECT_EQ(text.find("IT_MASK"), std::string::npos) << text;
  EXPECT_NE(text.find("\tandlw 0xc0\n\tiorwf INTCON,F,0\n"), std::string::npos) << text;
}

// What g changes cannot be read from the handler's own code, so the call forces the full set of
// saves, R and the runtime's temporaries included.
TEST(CodeGenModule, InterruptFunctionThatCallsSavesEverything) {
  Harness h;
  Centity isr = global("isr", functionType(kindInterruptFunction));
  Centity g = global("g", functionType());
  h.context.function = isr;
  h.context.frameSize = 0;
  const std::string text =
      translated(h, {enter(isr, 0), full(op::CallFunction, 0, g, 0, 0), leave(isr, 0, "L18_isr_0")});
  EXPECT_NE(text.find("\tmovwf PREINC0,0\n\tmovff R0+0,PREINC0\n\tmovff R0+1,PREINC0\n"), std::string::npos);
  EXPECT_NE(text.find("\tmovff RTL_TMP+7,PREINC0\n\tmovff PRODL,PREINC0\n"), std::string::npos);
  // With no frame to reserve, the last save, PCLATU, stands directly before the call.
  EXPECT_NE(text.find("\tmovff PCLATU,PREINC0\n\tICALL C18_g\n"), std::string::npos) << text;
  // R0+0 was the first save after W, so it is the last restore before W.
  EXPECT_NE(text.find("\tmovff POSTDEC0,R0+0\n\tmovf POSTDEC0,W,0\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\tmovff POSTDEC0,BSR\n\tretfie 0\n"), std::string::npos) << text;
}

// An exit whose entry was not translated still restores the fixed context and returns
// from the interrupt.
TEST(CodeGenModule, InterruptExitAloneRestoresTheFixedContext) {
  Harness h;
  Centity isr = global("isr", functionType(kindInterruptFunction));
  h.context.function = isr;
  // The list has an exit but no entry, so there are no computed saves to undo.
  const std::string text = translated(h, {leave(isr, 0, "L18_isr_0")});
  EXPECT_NE(text.find("L18_isr_0\n\tmovf POSTDEC0,W,0\n\tmovff POSTDEC0,STATUS\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\tmovff POSTDEC0,BSR\n\tretfie 0\n"), std::string::npos) << text;
}

// FSR0 is moved in two byte-sized steps, and an interrupt between them would push its context
// through a half-updated pointer. The section therefore clears the top two bits of INTCON with
// 0x3f and later puts them back from the copy in RTL_TMP+7, picked out with 0xc0. Entry adds 10
// with carry into the high byte; exit subtracts 10 with borrow.
TEST(CodeGenModule, LargeFrameUsesTheNonInterruptibleSection) {
  Harness h;
  Centity f = global("f", functionType());
  h.context.function = f;
  h.context.frameSize = 10;
  const std::string text = translated(h, {enter(f, 10), leave(f, 10, "L18_f_0")});
  const std::string decl = f->declarationText();
  EXPECT_EQ(text, asmText({">", ">;<+C18_f> " + decl, ">C18_f", ">; ---  non interruptible section",
                           "movff INTCON,RTL_TMP+7", "movlw 0x3f", "andwf INTCON,F,0", "movlw 10", "addwf FSR0L,F,0",
                           "movlw 0", "addwfc FSR0H,F,0  ; reserve stack", "movf RTL_TMP+7,W,0",
                           "andlw 0xc0", "iorwf IT_MASK,W,0", "iorwf INTCON,F,0", ">; --- end of non interruptible section",
                           ">L18_f_0", ">; --- non interruptible section", "movff INTCON,RTL_TMP+7",
                           "movlw 0x3f", "andwf INTCON,F,0", "movlw 10", "subwf FSR0L,F,0", "movlw 0",
                           "subwfb FSR0H,F,0 ; clean stack ", "movf RTL_TMP+7,W,0",
                           "andlw 0xc0", "iorwf IT_MASK,W,0", "iorwf INTCON,F,0", ">; --- end of non interruptible section",
                           "return 0", ">;<-> " + decl}));
}

// Returns reach the exit label with any W: the release must load its mask and count
// even when the path that falls into the label left them in W.
TEST(CodeGenModule, ExitLabelForgetsTheWCache) {
  Harness h;
  Centity f = global("f", functionType());
  h.context.function = f;
  h.context.frameSize = 12;
  // Loading 0x3F leaves in W exactly the mask the release needs first. If the label did not clear
  // what is remembered of W, the movlw would be dropped, and a branch arriving with another W
  // would mask INTCON wrongly.
  const std::string text = translated(h, {enter(f, 12), sized(op::Mov8toR, 1, 0, 0x3F),
                                          leave(f, 12, "L18_f_0")});
  // Cuts the text at the label, because reserving the frame contains the same movlw and andwf and
  // would satisfy the search by itself.
  const std::string exit = text.substr(text.find("L18_f_0"));
  EXPECT_NE(exit.find("\tmovlw 0x3f\n\tandwf INTCON,F,0"), std::string::npos) << exit;
}

TEST(CodeGenModule, UnbalancedDepthAtEntryStopsTheAssembler) {
  Harness h;
  Centity f = global("f", functionType());
  h.context.function = f;
  h.context.frameSize = 0;
  // Stands for two bytes that an earlier function left on the stack.
  h.gen.stackDepth = 2;
  const std::string decl = f->declarationText();
  // The ERROR lines come right after the label, and the rest of the function is still emitted.
  EXPECT_EQ(translated(h, {enter(f, 0), leave(f, 0, "L18_f_0")}),
            asmText({">", ">;<+C18_f> " + decl, ">C18_f",
                     "ERROR \"Internal VORN compiler error: stack not empty at function entry\"",
                     "ERROR \"Please report this problem on the vorn issue tracker\"", ">L18_f_0",
                     "return 0", ">;<-> " + decl}));
  EXPECT_EQ(h.gen.stackDepth, 0) << "counting restarts";
}

// The last function of a file has no next entry: its own exit reports the count it left.
TEST(CodeGenModule, UnbalancedDepthAtExitStopsTheAssembler) {
  Harness h;
  Centity f = global("f", functionType());
  h.context.function = f;
  h.context.frameSize = 0;
  const std::string decl = f->declarationText();
  // The single PushN has no matching pop, so one byte is still counted when the exit is reached.
  // The report follows the return, inside the same module.
  EXPECT_EQ(translated(h, {enter(f, 0), sized(op::PushN, 1, 0, 0), leave(f, 0, "L18_f_0")}),
            asmText({">", ">;<+C18_f> " + decl, ">C18_f", "clrf PREINC0,0", ">L18_f_0", "return 0",
                     "ERROR \"Internal VORN compiler error: stack not empty at function exit\"",
                     "ERROR \"Please report this problem on the vorn issue tracker\"", ">;<-> " + decl}));
  EXPECT_EQ(h.gen.stackDepth, 0) << "the next function starts counting afresh, without a second report";
  // A balanced function translated afterwards must carry no ERROR, which shows that the count was
  // not passed on.
  EXPECT_EQ(translated(h, {enter(f, 0), leave(f, 0, "L18_f_1")}).find("ERROR"), std::string::npos);
}

// Builds a compound initializer with one single-byte element per value, in the order given. The
// record has to be made compound before elements are appended.
Initializer numbers(const std::vector<int>& values) {
  Initializer record;
  record.makeCompound();
  for (int v : values) record.append(Initializer::makeNumber(v, 1));
  return record;
}

// The form of a module follows from the entity: no initializer gives UDATA with a size, an
// initializer gives IDATA with its bytes listed, and a fixed address gives an equ that reserves no
// storage.
TEST(CodeGenModule, DataModules) {
  Harness h;
  Centity u = global("u", typeOf(kindLong));
  h.gen.emitDataModule(u);
  EXPECT_EQ(h.take(), asmText({">;", ">;<+C18_u|UDATA>", "CBLOCK", "C18_u:2", "ENDC", ">;<->"}));

  // Nine bytes are one more than fits on a data line, so eight go on the first and the ninth
  // stands alone on a second.
  Centity nine = global("nine", arrayOf(kindChar, 9));
  nine->initializer = numbers({1, 2, 3, 4, 5, 6, 7, 8, 9});
  h.gen.emitDataModule(nine);
  EXPECT_EQ(h.take(), asmText({">;", ">;<+C18_nine|IDATA>", "CBLOCK", "C18_nine:9", "ENDC",
                               ">;<= 0x01 0x02 0x03 0x04 0x05 0x06 0x07 0x08 >", ">;<= 0x09 >",
                               ">;<->"}));

  Centity fixed = global("r", typeOf(kindChar), 0xF92);
  h.gen.emitDataModule(fixed);
  EXPECT_EQ(h.take(), asmText({">;", ">;<+C18_r>", ">C18_r equ 0xf92", ">;<->"}));

  Centity text = global("s", Ctype::derive(kindPointer, typeOf(kindChar)));
  // The address is written low byte first, as LOW then HIGH, and the symbol it names must appear
  // as a reference of the data module.
  text->initializer = Initializer::makeAddress("C18_#m_0", {"C18_#m_0"}, 2);
  h.gen.emitDataModule(text);
  EXPECT_EQ(h.take(), asmText({">;", ">;<+C18_s|IDATA>", "CBLOCK", "C18_s:2", "ENDC",
                               ">;<= LOW(C18_#m_0) HIGH(C18_#m_0) >", ">;<?C18_#m_0>", ">;<->"}));
  EXPECT_TRUE(h.context.referencedSymbols.empty()) << "data modules list their own references";
}

}  // namespace
}  // namespace vorn::testing

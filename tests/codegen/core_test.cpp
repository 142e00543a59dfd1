// The building blocks of the code generator: the W cache, frame addressing, banks,
// pointer loads, constant stores, calls and stack adjustment, and the frame operations.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "tests/codegen/harness.h"

namespace vorn::testing {
namespace {

// Exercises the generator's helpers mostly one call at a time and compares the text they write,
// character for character. A test sets a known state through the harness, makes a call and reads
// the new output with take(), which empties it for the next call. The cached W byte, stackDepth
// and firstSfr live in the generator and carry over between calls, so the order of calls inside a
// test matters. The firstSfr test and the last two go through whole instructions instead, and the
// final sweep looks just for the not-implemented placeholder.
TEST(CodeGenCore, LoadWWritesSignedDecimalOrHexAndCachesTheByte) {
  struct Row {
    long value;
    bool hex;
    const char* line;
  };
  // The value is cut to its low byte first, and the decimal form writes that byte as signed: 200
  // becomes 200 - 256 = -56, and 300 is 0x12C, so 0x2C or 44. The hex form writes it unsigned and
  // unpadded, so 0x107 gives 0x7.
  const Row rows[] = {
      {5, false, "movlw 5"},    {200, false, "movlw -56"}, {255, false, "movlw -1"},
      {-3, false, "movlw -3"},  {300, false, "movlw 44"},  {63, true, "movlw 0x3f"},
      {0, true, "movlw 0x0"},   {0xF0, true, "movlw 0xf0"}, {0x107, true, "movlw 0x7"},
  };
  Harness h;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    h.setW(kWUnknown);
    h.gen.loadW(row.value, row.hex);
    EXPECT_EQ(h.take(), asmText({row.line}));
    EXPECT_EQ(h.wState(), row.value & 0xFF);
    h.gen.loadW(row.value & 0xFF, !row.hex);  // the same byte in the other notation
    EXPECT_EQ(h.take(), "") << "a cached byte is not loaded again";
  }
  h.gen.loadW(7);
  h.take();
  h.gen.loadW(8);
  EXPECT_EQ(h.take(), asmText({"movlw 8"}));
}

TEST(CodeGenCore, ResetStartsACompileRun) {
  Harness h;
  std::ostringstream other;
  h.gen.stackDepth = 3;
  h.gen.firstSfr = 0xFA0;
  h.setW(9);
  // The stream is switched as well: the next line lands in other, and the harness's own output
  // stays empty.
  h.gen.reset(other);
  EXPECT_EQ(h.gen.stackDepth, 0);
  EXPECT_EQ(h.gen.firstSfr, 0xF80);
  EXPECT_FALSE(h.gen.wKnown);
  h.gen.emitLine("x");
  EXPECT_EQ(other.str(), "x\n");
  EXPECT_EQ(h.take(), "");
}

TEST(CodeGenCore, StackOffsetsFollowTheFrameAndTheDepth) {
  Harness h;
  Operands& o = h.ops;
  // An offset is that of the entity's lowest byte from FSR0, which points at the top byte in use:
  // s2 fills -3 and -2, s1 is at -1 and t1 at 0.
  EXPECT_EQ(h.gen.stackOffset(o.t1), 0);
  EXPECT_EQ(h.gen.stackOffset(o.s1), -1);
  EXPECT_EQ(h.gen.stackOffset(o.s2), -3);
  EXPECT_EQ(h.gen.stackOffset(o.p2), -15);
  EXPECT_EQ(h.gen.stackOffset(o.x), 1) << "not a stack entity";
  h.gen.stackDepth = 3;
  EXPECT_EQ(h.gen.stackOffset(o.t1), -3);
  EXPECT_EQ(h.gen.stackOffset(o.p2), -18);

  // The slot takes a finished offset and adds no stackDepth, which is still 3 here. Offset 0 needs
  // no W; for -3 the offset is loaded into W at once, so PLUSW0 must be used before W changes.
  EXPECT_EQ(h.gen.stackSlot(0), "INDF0");
  EXPECT_EQ(h.take(), "");
  EXPECT_EQ(h.gen.stackSlot(-3), "PLUSW0");
  EXPECT_EQ(h.take(), asmText({"movlw -3"}));
}

TEST(CodeGenCore, AccessBankFollowsFirstSfr) {
  struct Row {
    long address;
    int firstSfr;
    bool inBank;
  };
  // The access bank is a low part below firstSfr's low byte and a high part from firstSfr to
  // 0xFFF. With 0xF80 that is 0x00-0x7F and 0xF80-0xFFF; with 0xFA0 the low part grows to 0x9F and
  // 0xF92 falls out.
  const Row rows[] = {
      {0x00, 0xF80, true},  {0x7F, 0xF80, true},  {0x80, 0xF80, false}, {0xF7F, 0xF80, false},
      {0xF80, 0xF80, true}, {0xF92, 0xF80, true}, {0xFFF, 0xF80, true}, {0x1000, 0xF80, false},
      {0xF92, 0xFA0, false}, {0x9F, 0xFA0, true}, {0xA0, 0xFA0, false}, {-1, 0xF80, false},
  };
  Harness h;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.address);
    h.gen.firstSfr = row.firstSfr;
    EXPECT_EQ(h.gen.addressInAccessBank(row.address), row.inBank);
    EXPECT_EQ(h.gen.inAccessBank(global("v", typeOf(kindChar), row.address)), row.inBank);
  }
  h.gen.firstSfr = 0xF80;
  EXPECT_FALSE(h.gen.inAccessBank(h.ops.x)) << "relocatable";
  EXPECT_FALSE(h.gen.inAccessBank(h.ops.t1)) << "stack";
  EXPECT_FALSE(h.gen.inAccessBank(0)) << "null";
  EXPECT_FALSE(h.gen.inAccessBank(Centity::make("#l", entityLiteral, 0x20, typeOf(kindChar))));
}

TEST(CodeGenCore, BankedSymbolSelectsTheBankOutsideTheAccessBank) {
  Harness h;
  CodeGen::Banked inBank = h.gen.bankedSymbol(h.ops.a, 0);
  EXPECT_EQ(inBank.symbol, "C18_a");
  EXPECT_EQ(inBank.access, "0");
  EXPECT_EQ(h.take(), "");
  // The bank select is written during this call, so the instruction that uses the returned symbol
  // and access bit has to follow before the bank changes. HIGH covers the distance too, because
  // x+1 may lie in the next bank.
  CodeGen::Banked banked = h.gen.bankedSymbol(h.ops.x, 1);
  EXPECT_EQ(banked.symbol, "C18_x+1");
  EXPECT_EQ(banked.access, "1");
  EXPECT_EQ(h.take(), asmText({"movlb HIGH ( C18_x+1 ) "}));
}

TEST(CodeGenCore, FirstSfrMovesAnSfrOutOfTheAccessBank) {
  Harness h;
  h.check({"0xF92 with firstSfr 0xF80", sized(op::IncN, 1, h.ops.port), {"incf C18_port,F,0"}});
  h.gen.firstSfr = 0xFA0;
  h.check({"0xF92 with firstSfr 0xFA0", sized(op::IncN, 1, h.ops.port),
           {"movlb HIGH ( C18_port ) ", "incf C18_port,F,1"}});
}

TEST(CodeGenCore, SymbolsAreRecordedWithoutTheirDistance) {
  Harness h;
  EXPECT_EQ(h.gen.symbolText("x", 1), "C18_x+1");
  EXPECT_EQ(h.gen.symbolText("x", 0), "C18_x");
  EXPECT_EQ(h.gen.symbolText("x", -2), "C18_x-2");
  h.setW(4);
  // A call forgets W, since the routine may change it; passing false states that the routine
  // leaves W alone, and the cache survives.
  h.gen.emitCall("mul16");
  EXPECT_EQ(h.take(), asmText({"ICALL mul16"}));
  EXPECT_EQ(h.wState(), kWUnknown);
  h.setW(4);
  h.gen.emitCall("clr16", false);
  EXPECT_EQ(h.wState(), 4);
  EXPECT_EQ(h.context.referencedSymbols, (std::set<std::string>{"C18_x", "clr16", "mul16"}));
}

TEST(CodeGenCore, LoadPointerByKind) {
  Harness h;
  Operands& o = h.ops;
  h.gen.loadPointer(o.x, 3);
  EXPECT_EQ(h.take(), asmText({"ILFSR1 C18_x+3"}));
  h.gen.loadPointer(o.lit, 0);
  EXPECT_EQ(h.take(), asmText({"ILFSR1 C18_#m_0"})) << "a string literal has a symbol too";
  h.gen.loadPointer(o.s2, 1);  // FSR0 - W = FSR0 - 3 + 1
  EXPECT_EQ(h.take(), asmText({"movlw 2", "ICALL getLOCALNEGADDR"}));
  EXPECT_EQ(h.wState(), kWUnknown);
  h.gen.loadPointer(o.s2, 1, true);  // W pushed: the entity is one byte further down
  EXPECT_EQ(h.take(), asmText({"movwf PREINC0,0", "movlw 3", "ICALL getLOCALNEGADDR",
                               "movf POSTDEC0,W,0"}));
  EXPECT_EQ(h.gen.stackDepth, 0);
  h.gen.loadPointer(0, 0);
  h.gen.loadPointer(o.k, 0);
  EXPECT_EQ(h.take(), "") << "P already set; a constant has no address";
}

TEST(CodeGenCore, ConstantBytesPickTheCheapestStore) {
  Harness h;
  struct Row {
    const char* what;
    std::function<void(CodeGen&)> store;
    std::vector<std::string> lines;
  };
  // 0 and 255 use clrf and setf, which need no W, so W stays free for a stack offset. For 7 at -3
  // W is wanted twice, so the byte is pushed, W is loaded with the offset, and POSTDEC0 lowers
  // FSR0 again before PLUSW0 is worked out, which keeps -3 measured from the original top. A
  // banked name needs movlb for clrf and setf, but movff carries a full address and does without
  // it.
  const std::vector<Row> rows = {
      {"push 0", [](CodeGen& g) { g.pushConstByte(0); }, {"clrf PREINC0,0"}},
      {"push 255", [](CodeGen& g) { g.pushConstByte(-1); }, {"setf PREINC0,0"}},
      {"push 7", [](CodeGen& g) { g.pushConstByte(7); }, {"movlw 7", "movwf PREINC0,0"}},
      {"0 below", [](CodeGen& g) { g.storeConstByte(0, -3); }, {"movlw -3", "clrf PLUSW0,0"}},
      {"255 on top", [](CodeGen& g) { g.storeConstByte(255, 0); }, {"setf INDF0,0"}},
      {"7 on top", [](CodeGen& g) { g.storeConstByte(7, 0); }, {"movlw 7", "movwf INDF0,0"}},
      {"7 below", [](CodeGen& g) { g.storeConstByte(7, -3); },
       {"movlw 7", "movwf PREINC0,0", "movlw -3", "movff POSTDEC0,PLUSW0"}},
      {"W", [](CodeGen& g) { g.storeConstNamed(5, "W", false); }, {"movlw 5"}},
      {"R0+1 0", [](CodeGen& g) { g.storeConstNamed(0, "R0+1", false); }, {"clrf R0+1,0"}},
      {"FSR1L ff", [](CodeGen& g) { g.storeConstNamed(255, "FSR1L", false); }, {"setf FSR1L,0"}},
      {"R0 9", [](CodeGen& g) { g.storeConstNamed(9, "R0", false); }, {"movlw 9", "movwf R0,0"}},
      {"banked 0", [](CodeGen& g) { g.storeConstNamed(0, "C18_x+0", false); },
       {"movlb HIGH ( C18_x+0 ) ", "clrf C18_x+0,1"}},
      {"banked ff", [](CodeGen& g) { g.storeConstNamed(255, "C18_x", false); },
       {"movlb HIGH ( C18_x ) ", "setf C18_x,1"}},
      {"banked 9", [](CodeGen& g) { g.storeConstNamed(9, "C18_x", false); },
       {"movlw 9", "movff WREG,C18_x"}},
      {"accessible 9", [](CodeGen& g) { g.storeConstNamed(9, "C18_a", true); },
       {"movlw 9", "movwf C18_a,0"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Otherwise a byte left by one row could swallow the next row's movlw, as with 9 in the last
    // two rows.
    h.setW(kWUnknown);
    row.store(h.gen);
    EXPECT_EQ(h.take(), asmText(row.lines));
    // pushConstByte moves FSR0 but leaves stackDepth alone, so counting the pushed byte is up to
    // the caller.
    EXPECT_EQ(h.gen.stackDepth, 0);
  }
}

TEST(CodeGenCore, CommentsPrefixEveryLine) {
  Harness h;
  h.gen.emitComment("one\ntwo");
  EXPECT_EQ(h.take(), "; one\n; two\n");
  h.gen.emitComment("");
  EXPECT_EQ(h.take(), "; \n");
  h.gen.emitComment("last\n");
  EXPECT_EQ(h.take(), "; last\n; \n");
}

std::vector<std::string> repeated(const std::string& line, int n) {
  return std::vector<std::string>(n, line);
}

TEST(CodeGenCore, StackReserveAndRelease) {
  Harness h;
  h.gen.reserveStack(0);
  h.gen.releaseStack(-1);
  EXPECT_EQ(h.take(), "");
  h.gen.reserveStack(9);
  EXPECT_EQ(h.take(), asmText(repeated("movf PREINC0,F,0 ; reserve stack", 9)));
  h.gen.releaseStack(2);
  EXPECT_EQ(h.take(), asmText(repeated("movf POSTDEC0,F,0 ; clean stack ", 2)));

  h.setW(kWUnknown);
  // Nine bytes still take one instruction each; ten are added to FSR0 in two halves. An interrupt
  // between the halves would find a half-updated stack pointer, so interrupts are masked with 0x3f
  // around them. movlw does not touch the carry, so the high half may be loaded after the low
  // addition. The final W depends on INTCON at run time, hence unknown.
  h.gen.reserveStack(10);
  EXPECT_EQ(h.take(), asmText({">; ---  non interruptible section", "movff INTCON,RTL_TMP+7", "movlw 0x3f", "andwf INTCON,F,0",
                               "movlw 10", "addwf FSR0L,F,0", "movlw 0",
                               "addwfc FSR0H,F,0  ; reserve stack", "movf RTL_TMP+7,W,0",
                               "andlw 0xc0", "iorwf IT_MASK,W,0", "iorwf INTCON,F,0", ">; --- end of non interruptible section"}));
  EXPECT_EQ(h.wState(), kWUnknown);
  h.setW(0x3F);  // the cache still serves the mask
  // 300 is 0x12C, so 44 is taken from the low half and 1 plus the borrow from the high half.
  h.gen.releaseStack(300);
  EXPECT_EQ(h.take(), asmText({">; --- non interruptible section", "movff INTCON,RTL_TMP+7", "andwf INTCON,F,0",
                               "movlw 44",
                               "subwf FSR0L,F,0", "movlw 1", "subwfb FSR0H,F,0 ; clean stack ",
                               "movf RTL_TMP+7,W,0", "andlw 0xc0", "iorwf IT_MASK,W,0", "iorwf INTCON,F,0",
                               ">; --- end of non interruptible section"}));
  EXPECT_EQ(h.gen.stackDepth, 0) << "frame adjustments are not temporaries";
}

TEST(CodeGenCore, FrameOperations) {
  Harness h;
  Operands& o = h.ops;
  // Locals are frame, so reserving and removing them leaves the depth alone, while TouchStack
  // changes the depth without writing code and CleanStack pops the three counted bytes. A label
  // forgets W because a jump may arrive with another value, and inline assembly because it may
  // change W; a comment keeps the cache.
  h.checkAll({
      {"MakeLocal reserves the type's bytes", sized(op::MakeLocal, 0, o.s2),
       repeated("movf PREINC0,F,0", 2), 0},
      {"RemoveLocals", texted(op::RemoveLocals, "", 3),
       repeated("movf POSTDEC0,F,0 ; clean stack ", 3), 0},
      {"TouchStack", texted(op::TouchStack, "", -2), {}, -2, 5, 5},
      {"CleanStack pops what is left", sized(op::CleanStack, 0), repeated("movf POSTDEC0,F,0 ; !! CLEAN STACK !!", 3),
       -3, kWUnknown, kWAny, 3},
      {"PutLabel", texted(op::PutLabel, "L18_f_9"), {">L18_f_9"}, 0, 5, kWUnknown},
      {"PutAsm", texted(op::PutAsm, "\tnop"), {"nop"}, 0, 5, kWUnknown},
      {"PutComment", texted(op::PutComment, "int x;"), {">; int x;"}, 0, 5, 5},
      {"None", sized(op::None, 0), {">; <not yet implemented> 0"}},
      {"Deleted", sized(op::Deleted, 0), {">; <not yet implemented> 1"}},
      {"LNot8xxx", sized(op::LNot8xxx, 1), {">; <not yet implemented> 80"}},
      {"LNot16xxx", sized(op::LNot16xxx, 2), {">; <not yet implemented> 81"}},
      {"DiscardR", sized(op::DiscardR, 0), {">; <not yet implemented> 130"}},
      {"beyond the list", sized(op::OpcodeCount, 0), {">; <not yet implemented> 157"}},
  });
}

TEST(CodeGenCore, EveryOperationButTheUnusedOnesHasATranslation) {
  Harness h;
  h.context.pushCaseLabel("L18_f_1_case");
  // None and Deleted lie before this range. Both ends are included, so an opcode added after the
  // last one is not swept until the bound moves.
  for (int opcode = op::PutComment; opcode <= op::GotoLabelIfBitClear; ++opcode) {
    if (opcode == op::LNot8xxx || opcode == op::LNot16xxx || opcode == op::DiscardR) continue;
    SCOPED_TRACE(opcodeName(opcode));
    for (int n : {1, 2, 4}) {
      // Drops the previous output; depth and cache carry over, which does no harm when just the
      // placeholder is searched for.
      h.take();
      h.gen.translateInstruction(sized(opcode, n, h.ops.x, 1));
      EXPECT_EQ(h.take().find("not yet implemented"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace vorn::testing

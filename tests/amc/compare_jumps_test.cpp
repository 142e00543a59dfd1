// The passes that turn conditions into jumps: compare-and-branch, && and || without
// their truth byte, and jump threading, each on small hand-built lists (before, after
// and the count of the pass), with the cases where they must not fire.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "amc/code_list.h"
#include "amc/compare_jumps.h"
#include "amc/jump_threading.h"
#include "amc/optimizer.h"
#include "semantic/symbol_table.h"
#include "tests/amc/code_rows.h"

namespace vorn::testing {
namespace {

// Jump to the label when e1 compares to e2 by the condition.
AbstractInstr J(int32_t n, const Centity& e1, const Centity& e2, int32_t condition, const std::string& label) {
  // The condition goes in the value and the label in the text. An empty e1 means the left operand
  // is still on the stack; an empty e2 means the right one is in R, or that the condition compares
  // with zero.
  AbstractInstr in = AbstractInstr::makeFull(op::GotoLabelIfCompare, e1, e2, condition, label);
  // makeFull leaves the size at 0, and the dump would then omit it.
  in.size = n;
  return in;
}

Centity variable(const char* name, int32_t kind, int32_t typeKind, bool isVolatile = false) {
  Ctype t = Ctype::make(typeKind);
  // Volatility belongs to the type, not to the entity.
  t->isVolatile = isVolatile;
  return Centity::make(name, kind, kind == entityGlobal ? -1 : 0, t);
}

// The operands the rows draw on. The before and after lists of a row use the same entities, so
// they print alike. w is long for the two-byte operations.
struct Names {
  Centity x = variable("x", entityGlobal, kindChar);
  Centity y = variable("y", entityGlobal, kindChar);
  Centity w = variable("w", entityGlobal, kindLong);
  Centity i = variable("i", entityAuto, kindChar);
  // With two volatile variables a row can show that the order of their reads is kept, not just
  // their number.
  Centity vx = variable("vx", entityGlobal, kindChar, true);
  Centity vy = variable("vy", entityGlobal, kindChar, true);
  Centity three = Centity::make("3", entityConstant, 3, Ctype::make(kindChar));
  Centity f = Centity::make("f", entityGlobal, -1, Ctype::make(kindFunction));
};

// One case for a pass. Where after repeats before and count is 0, the pass must leave the code
// alone. The count is of rewrites, not of removed instructions: the first compare-and-branch row
// shrinks from six instructions to two and counts 1.
struct Row {
  const char* name;
  Code before;
  Code after;
  int count;
};

// Runs the pass exactly once on each row, so after shows the result of a single run, not of
// repeating it until nothing changes.
void checkPass(int (*pass)(CodeList&), const std::vector<Row>& rows) {
  SymbolTable table;
  for (const Row& row : rows) {
    CodeList list(table), expected(table);
    for (const AbstractInstr& in : row.before) list.append(in);
    for (const AbstractInstr& in : row.after) expected.append(in);
    const int count = pass(list);
    // Must come before the comparison: text prints Deleted instructions too, so any that the pass
    // left in the list would show up as differences.
    purgeDeleted(list);
    EXPECT_EQ(text(list), text(expected)) << row.name;
    EXPECT_EQ(count, row.count) << row.name;
  }
}

TEST(CompareJumps, ComparisonsDecidingAJumpBecomeCompareAndBranch) {
  Names n;
  const AbstractInstr clean = I(op::CleanStack), test = I(op::PopTestN, 1);
  // The value of GotoLabelIf picks the side: 0 jumps when the tested byte is zero, 1 when it is
  // not. So onZero needs the inverted condition in the merged jump and onTrue keeps it.
  const AbstractInstr onZero = L(op::GotoLabelIf, "E"), onTrue = L(op::GotoLabelIf, "E", 1);
  const AbstractInstr pushX = I(op::PushN, 1, n.x), loadY = I(op::MovNtoR, 1, n.y);
  // In the first row x < y jumps to E when false, so the merged jump tests x >= y. An operand
  // moves into the jump only if its size matches the comparison's and it is no function. When both
  // are volatile, the left one stays pushed so that it is read before the right one; with a single
  // volatile operand there is no such order to keep.
  checkPass(compareJumpPass, {
    {"both operands where they are, jump on false inverts",
     {pushX, loadY, I(op::CompareN, 1, {}, cond::Ult), test, clean, onZero},
     {J(1, n.x, n.y, cond::Uge, "E"), clean}, 1},
    {"jump on true keeps the condition",
     {I(op::PushN, 1, n.i), I(op::MovNtoR, 1, n.three), I(op::CompareN, 1, {}, cond::Gt), test, onTrue},
     {J(1, n.i, n.three, cond::Gt, "E")}, 1},
    {"a computed left operand stays pushed",
     {pushX, I(op::Inc8TOS), loadY, I(op::CompareN, 1, {}, cond::Ueq), test, onZero},
     {pushX, I(op::Inc8TOS), J(1, {}, n.y, cond::Une, "E")}, 1},
    {"a computed right operand stays in R",
     {pushX, I(op::PushN, 1, n.y), I(op::PopNR, 1), I(op::CompareN, 1, {}, cond::Le), test, onZero},
     {pushX, I(op::PushN, 1, n.y), I(op::PopNR, 1), J(1, {}, {}, cond::Gt, "E")}, 1},
    {"a zero test takes the loaded variable",
     {I(op::MovNtoR, 2, n.w), I(op::CompareN, 2, {}, cond::LtZero), test, clean, onZero},
     {J(2, n.w, {}, cond::GeZero, "E"), clean}, 1},
    {"two volatile operands: the left one is still read first",
     {I(op::PushN, 1, n.vx), I(op::MovNtoR, 1, n.vy), I(op::CompareN, 1, {}, cond::Ult), test, onZero},
     {I(op::PushN, 1, n.vx), J(1, {}, n.vy, cond::Uge, "E")}, 1},
    {"one volatile operand is read once where it is",
     {I(op::PushN, 1, n.vx), loadY, I(op::CompareN, 1, {}, cond::Ult), test, onZero},
     {J(1, n.vx, n.y, cond::Uge, "E")}, 1},
    {"sizes that differ from the comparison's stay",
     {I(op::PushN, 2, n.w), loadY, I(op::CompareN, 1, {}, cond::Ult), test, onZero},
     {I(op::PushN, 2, n.w), J(1, {}, n.y, cond::Uge, "E")}, 1},
    {"a function's address is no operand",
     {pushX, I(op::MovNtoR, 1, n.f), I(op::CompareN, 1, {}, cond::Ueq), test, onZero},
     {pushX, I(op::MovNtoR, 1, n.f), J(1, {}, {}, cond::Une, "E")}, 1},
    {"a comparison used as a value stays",
     {pushX, loadY, I(op::CompareN, 1, {}, cond::Ult), I(op::PopNto, 1, n.x)},
     {pushX, loadY, I(op::CompareN, 1, {}, cond::Ult), I(op::PopNto, 1, n.x)}, 0},
    {"a truth byte tested by something else than a jump stays",
     {pushX, loadY, I(op::CompareN, 1, {}, cond::Ult), test, I(op::Mov8toRL, 0, n.x)},
     {pushX, loadY, I(op::CompareN, 1, {}, cond::Ult), test, I(op::Mov8toRL, 0, n.x)}, 0},
    {"a constant condition stays",
     {I(op::CompareN, 1, {}, cond::True), test, onZero}, {I(op::CompareN, 1, {}, cond::True), test, onZero}, 0},
  });
}

TEST(CompareJumps, InvertedConditionsPairUp) {
  for (int32_t c = 0; c < cond::ConditionCount; ++c) {
    // RTL is left out: nothing is claimed here about its inverse.
    if (c == cond::RTL) continue;
    SCOPED_TRACE(conditionName(c));
    EXPECT_NE(invertedCondition(c), c);
    EXPECT_EQ(invertedCondition(invertedCondition(c)), c);
  }
  // The loop would also accept wrong pairs, as long as they are mutual, so some are spelled out.
  // The inverse of Ult is Uge and not Ugt: for 3 and 3 both Ult and Ugt are false.
  EXPECT_EQ(invertedCondition(cond::Ult), cond::Uge);
  EXPECT_EQ(invertedCondition(cond::Le), cond::Gt);
  EXPECT_EQ(invertedCondition(cond::LtZero), cond::GeZero);
}

TEST(CompareJumps, AndAndOrJumpWithoutTheirTruthByte) {
  Names n;
  // The truth byte starts as the result of leaving early. For && it is 0, raised to 1 by Inc8TOS
  // once no operand has jumped to M; for || it is 1, lowered to 0 by Dec8TOS.
  const AbstractInstr zero = I(op::PushN, 1, {}, 0), one = I(op::PushN, 1, {}, 1);
  const AbstractInstr test = I(op::PopTestN, 1), clean = I(op::CleanStack);
  const AbstractInstr label = L(op::PutLabel, "M");
  // In the first row, x = 1 and y = 5 used to jump to M with a 0 and test it there; now y >= 3
  // goes straight to E. In the || row a true operand still jumps to M, and falling through means
  // both were false, so a plain jump to E stands before the label. The byte must stay where it is
  // stored, or where another push comes between it and the first test.
  checkPass(logicalJumpPass, {
    {"if (x && y < 3): the false paths go to the else",
     {zero, I(op::TestN, 1, n.x), L(op::GotoLabelIf, "M"), J(1, n.y, n.three, cond::Uge, "M"), I(op::Inc8TOS), label,
      test, clean, L(op::GotoLabelIf, "E")},
     {I(op::TestN, 1, n.x), L(op::GotoLabelIf, "E"), J(1, n.y, n.three, cond::Uge, "E"), clean}, 1},
    {"if (x || y): the fall-through goes to the else",
     {one, I(op::TestN, 1, n.x), L(op::GotoLabelIf, "M", 1), I(op::TestN, 1, n.y), L(op::GotoLabelIf, "M", 1),
      I(op::Dec8TOS), label, test, clean, L(op::GotoLabelIf, "E")},
     {I(op::TestN, 1, n.x), L(op::GotoLabelIf, "M", 1), I(op::TestN, 1, n.y), L(op::GotoLabelIf, "M", 1),
      L(op::GotoLabel, "E"), label, clean}, 1},
    {"do ... while (x && y): back when both hold",
     {zero, I(op::TestN, 1, n.x), L(op::GotoLabelIf, "M"), I(op::TestN, 1, n.y), L(op::GotoLabelIf, "M"),
      I(op::Inc8TOS), label, test, L(op::GotoLabelIf, "B", 1)},
     {I(op::TestN, 1, n.x), L(op::GotoLabelIf, "M"), I(op::TestN, 1, n.y), L(op::GotoLabelIf, "M"),
      L(op::GotoLabel, "B"), label}, 1},
    {"x = x && y keeps its byte",
     {zero, I(op::TestN, 1, n.x), L(op::GotoLabelIf, "M"), I(op::Inc8TOS), label, I(op::PopNto, 1, n.x)},
     {zero, I(op::TestN, 1, n.x), L(op::GotoLabelIf, "M"), I(op::Inc8TOS), label, I(op::PopNto, 1, n.x)}, 0},
    {"a first operand on the stack leaves the byte's place unknown",
     {zero, I(op::PushN, 1, n.x), test, L(op::GotoLabelIf, "M"), I(op::Inc8TOS), label, test,
      L(op::GotoLabelIf, "E")},
     {zero, I(op::PushN, 1, n.x), test, L(op::GotoLabelIf, "M"), I(op::Inc8TOS), label, test,
      L(op::GotoLabelIf, "E")}, 0},
  });
}

TEST(JumpThreading, JumpsGoStraightWhereTheyEnd) {
  Names n;
  // In the second row, "if x < y go to A, go to B, A:" becomes "if x >= y go to B, A:", which
  // saves a jump. The bit test inverts through its opcode instead, since its value 3 must survive.
  // A comment does not separate a jump from the next label. The compare on volatile vx stays,
  // because dropping it would drop a read. In the last row A leads to B and B back to A, so
  // following the chain has to stop by itself.
  checkPass(jumpThreadingPass, {
    {"a jump to a jump",
     {L(op::GotoLabelIf, "A"), I(op::IncN, 1, n.x), L(op::PutLabel, "A"), L(op::GotoLabel, "B"), L(op::PutLabel, "C"),
      I(op::IncN, 1, n.y), L(op::PutLabel, "B")},
     {L(op::GotoLabelIf, "B"), I(op::IncN, 1, n.x), L(op::PutLabel, "A"), L(op::GotoLabel, "B"), L(op::PutLabel, "C"),
      I(op::IncN, 1, n.y), L(op::PutLabel, "B")}, 1},
    {"a conditional jump over a jump",
     {J(1, n.x, n.y, cond::Ult, "A"), L(op::GotoLabel, "B"), L(op::PutLabel, "A"), I(op::IncN, 1, n.x)},
     {J(1, n.x, n.y, cond::Uge, "B"), L(op::PutLabel, "A"), I(op::IncN, 1, n.x)}, 1},
    {"a bit test over a jump",
     {AbstractInstr::makeFull(op::GotoLabelIfBitSet, n.x, {}, 3, "A"), L(op::GotoLabel, "B"), L(op::PutLabel, "A")},
     {AbstractInstr::makeFull(op::GotoLabelIfBitClear, n.x, {}, 3, "B"), L(op::PutLabel, "A")}, 1},
    {"a jump to the next label",
     {L(op::GotoLabelIf, "A", 1), L(op::PutComment, "c"), L(op::PutLabel, "A")},
     {L(op::PutComment, "c"), L(op::PutLabel, "A")}, 1},
    {"a compare-and-branch to the next label still reads its operands",
     {J(1, n.vx, n.y, cond::Ueq, "A"), L(op::PutLabel, "A")}, {J(1, n.vx, n.y, cond::Ueq, "A"), L(op::PutLabel, "A")}, 0},
    {"a loop of jumps ends; the jump to the next label goes",
     {L(op::PutLabel, "A"), L(op::GotoLabel, "B"), L(op::PutLabel, "B"), L(op::GotoLabel, "A")},
     {L(op::PutLabel, "A"), L(op::PutLabel, "B"), L(op::GotoLabel, "A")}, 1},
  });
}

}  // namespace
}  // namespace vorn::testing

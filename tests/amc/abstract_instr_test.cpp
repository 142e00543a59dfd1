// The operations' printed names, the makers and queries of one instruction, and its dump.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "amc/abstract_instr.h"

namespace vorn {
namespace {

// Fixes the numbering and printed names of the abstract machine's opcodes and conditions, then
// checks how a single instruction is built, queried, copied and printed. Operands come from
// variable, and dumped turns an instruction into a string so that its output can be compared to
// the last space. Where a test runs a table of rows, each row is traced, so a failure tells which
// one broke. The tests share no state and may run in any order.
Centity variable(const std::string& name, int32_t kind, int32_t value, uint32_t typeKind) {
  return Centity::make(name, kind, value, Ctype::make(typeKind));
}

std::string dumped(const AbstractInstr& instr) {
  std::ostringstream out;
  instr.dump(out);
  return out.str();
}

// The rows are a sample with gaps; an opcode inserted in the middle shifts the numbers after it
// and breaks the later rows. The sweep below the table then covers the numbers it leaves out.
TEST(Opcodes, NamesAndNumbersAreTheMachines) {
  struct Row {
    int number;
    const char* name;
  } rows[] = {
      {0, "None"},           {1, "Deleted"},          {2, "PutComment"},
      {8, "TouchStack"},     {25, "GotoCaseLabel"},   {28, "PushN"},
      {31, "PopN to "},      {45, "IndirectN"},       {59, "MovTosToN"},
      {63, "CastN_N"},       {80, "LNot8xxx"},        {95, "IPAddN"},
      {102, "CompareN"},     {103, "LshiftNU"},       {104, "RshiftNU"},
      {105, "RshiftN"},      {106, "LShiftN8U"},      {107, "RShiftN8U"},
      {108, "RShiftN8"},     {120, "AddCst16PtrIndirect"}, {126, "MovCstNTOPtrIndirect"},
      {128, "IBIorTest8"},   {130, "DiscardR"},       {131, "SetBit8"},
      {132, "ClearBit8"},    {133, "GotoLabelIfBitSet"}, {134, "GotoLabelIfBitClear"},
      {135, "DelayCycles"},  {136, "ToggleBit8"},       {137, "GotoLabelIfCompare"},
      {138, "LshiftConstNU"}, {140, "RshiftConstN"}, {143, "IPRshiftConstN"},
      {144, "MovDivResultNto"}, {145, "CountDown8"},
      {146, "PopAddRToP"},   {147, "AddIndexToP"},  {153, "IPBXorDirectN"}, {154, "MovNtoPtrIndirect"},
      {155, "AddByteSumToP"},
      {156, "MulWideN"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.number);
    ASSERT_NE(opcodeName(row.number), nullptr);
    // The match includes trailing spaces: number 31 prints as "PopN to " with a space at its end,
    // which is why Dump expects two spaces before that operand.
    EXPECT_STREQ(opcodeName(row.number), row.name);
  }
  // A set drops duplicates, so its size equals the number of opcodes only if no two share a name.
  std::set<std::string> names;
  for (int n = 0; n < op::OpcodeCount; ++n) {
    // Must stop on a null name: the insert below builds a std::string from it, which is undefined
    // for a null pointer.
    ASSERT_NE(opcodeName(n), nullptr) << n;
    names.insert(opcodeName(n));
  }
  // Opcodes run from 0 to 156, so 157 is both the count and the first number without a name.
  // Adding an opcode means raising it here and in the null check below.
  EXPECT_EQ(names.size(), 157u) << "every printed name is different";
  EXPECT_EQ(opcodeName(157), nullptr);
  EXPECT_EQ(opcodeName(-1), nullptr);
}

// The position in the array is the condition's number: Ueq is 0, Le is 8, RTL is 16. LtZero and
// GeZero come last, at 19 and 20, apart from the other zero tests.
TEST(Opcodes, ConditionNamesInOrder) {
  const char* expected[] = {"Ueq", "Une", "Ule", "Uge", "Ult", "Ugt", "Eq",
                            "Ne",  "Le",  "Ge",  "Lt",  "Gt",  "EqZero", "NeZero",
                            "LeZero", "GtZero", "RTL", "True", "False", "LtZero", "GeZero"};
  for (int n = 0; n < 21; ++n) EXPECT_STREQ(conditionName(n), expected[n]) << n;
  EXPECT_EQ(conditionName(21), nullptr);
  EXPECT_EQ(conditionName(-1), nullptr);
}

TEST(AbstractInstr, MakersSetOnlyTheirFields) {
  Centity x = variable("x", entityGlobal, -1, kindInt);
  AbstractInstr sized = AbstractInstr::makeSized(2, op::PushN, x, 7);
  EXPECT_EQ(sized.opcode, op::PushN);
  EXPECT_EQ(sized.size, 2);
  EXPECT_TRUE(sized.operand1 == x);
  // An operand that was not given compares equal to 0.
  EXPECT_TRUE(sized.operand2 == 0);
  EXPECT_EQ(sized.value, 7);
  EXPECT_EQ(sized.text, "");
  EXPECT_FALSE(sized.immediate);

  AbstractInstr text = AbstractInstr::makeText(op::GotoLabelIf, "L18_f_1", 1);
  EXPECT_EQ(text.opcode, op::GotoLabelIf);
  EXPECT_EQ(text.text, "L18_f_1");
  EXPECT_EQ(text.value, 1);
  EXPECT_TRUE(text.operand1 == 0);
  EXPECT_EQ(text.size, 0);

  Centity y = variable("y", entityGlobal, -1, kindLong);
  // makeFull takes no size and leaves it 0; an instruction that needs one has it assigned
  // afterwards.
  AbstractInstr full = AbstractInstr::makeFull(op::MovGlobAddrToGlob16, x, y, 3, "t");
  EXPECT_TRUE(full.operand1 == x);
  EXPECT_TRUE(full.operand2 == y);
  EXPECT_EQ(full.value, 3);
  EXPECT_EQ(full.text, "t");
  EXPECT_EQ(full.size, 0);
  EXPECT_FALSE(full.immediate);

  // Sets the value and the flag together: the 3 given to makeFull is replaced, not kept beside the
  // new value.
  full.setImmediate(-4);
  EXPECT_EQ(full.value, -4);
  EXPECT_TRUE(full.immediate);

  // Copies share the operands: one more reference each.
  int32_t before = x->refCount;
  {
    AbstractInstr copy = full;
    EXPECT_EQ(x->refCount, before + 1);
  }
  // The copy dies with its block and must give its reference back, so the count returns to where
  // it began.
  EXPECT_EQ(x->refCount, before);
}

TEST(AbstractInstr, Queries) {
  // Runs over the whole opcode range, so a new opcode counts as live and as no jump unless it is
  // added to the lists here.
  for (int n = 0; n < op::OpcodeCount; ++n) {
    SCOPED_TRACE(opcodeName(n));
    AbstractInstr instr = AbstractInstr::makeText(n, "");
    bool dead = n == op::PutComment || n == op::TouchStack || n == op::Deleted;
    EXPECT_EQ(instr.isLive(), !dead);
    // Only unconditional jumps qualify. GotoLabelIf and the compare and bit-test jumps can fall
    // through to the next instruction, so isJump must be false for them.
    bool jump = n == op::GotoLabel || n == op::GotoBreakLabel || n == op::GotoContinueLabel ||
                n == op::GotoCaseLabel;
    EXPECT_EQ(instr.isJump(), jump);
  }
  AbstractInstr push = AbstractInstr::makeSized(2, op::PushN, 0, 9);
  EXPECT_TRUE(push.is(op::PushN));
  EXPECT_TRUE(push.is(op::PushN, 2));
  EXPECT_FALSE(push.is(op::PushN, 1));
  EXPECT_FALSE(push.is(op::PopNto, 2));

  // A constant entity wins over the instruction's own value: 12 with value 0 gives 12. Without an
  // operand the value itself is the constant, here -9. With a variable as operand there is none,
  // even though that row's value is 5.
  struct Row {
    const char* what;
    Centity operand;
    int32_t value;
    bool isConstant;
    int32_t constant;
  } rows[] = {
      {"a constant entity gives its value", variable("12", entityConstant, 12, kindInt), 0, true,
       12},
      {"no operand gives the instruction's value", 0, -9, true, -9},
      {"a variable is no constant", variable("v", entityGlobal, -1, kindInt), 5, false, 0},
      {"nor is a local", variable("l", entityAuto, 2, kindInt), 0, false, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Starts on a number that no row expects, so a call that returns true without writing its
    // result fails.
    int32_t result = 12345;
    EXPECT_EQ(AbstractInstr::makeSized(1, op::PushN, row.operand, row.value).constantValue(result),
              row.isConstant);
    if (row.isConstant) {
      EXPECT_EQ(result, row.constant);
    }
  }
}

TEST(AbstractInstr, Dump) {
  Centity x = variable("x", entityGlobal, -1, kindLong);
  Centity a = variable("a", entityParameter, 3, kindInt);
  // OpcodeCount is the first number past the valid ones, so it has no name and prints as BAD CODE.
  AbstractInstr bad = AbstractInstr::makeText(op::OpcodeCount, "");
  AbstractInstr badWithValue = AbstractInstr::makeSized(1, 200, 0, 3);
  AbstractInstr immediate = AbstractInstr::makeSized(1, op::BAndN, 0);
  immediate.setImmediate(15);
  // 21 is one past the last condition, so the dump must fall back to "K = 21" instead of looking
  // up a name.
  AbstractInstr compare21 = AbstractInstr::makeSized(2, op::CompareN, 0, 21);
  // Zero values and sizes are left out, except that CompareN prints its value as a condition name,
  // so 0 shows as Ueq. A newline inside a text is followed by a semicolon, which keeps the next
  // line an assembly comment.
  struct Row {
    AbstractInstr instr;
    const char* expected;
  } rows[] = {
      {AbstractInstr::makeSized(2, op::MovNtoR, x), "MovNtoR long x SZ = 2 "},
      {bad, "BAD CODE"},
      {badWithValue, "BAD CODEK = 3 SZ = 1 "},
      {AbstractInstr::makeSized(2, op::CompareN, 0, cond::Lt), "CompareN Lt SZ = 2 "},
      {AbstractInstr::makeSized(1, op::CompareN, 0, cond::Ueq), "CompareN Ueq SZ = 1 "},
      {AbstractInstr::makeSized(1, op::CompareN, 0, cond::GeZero), "CompareN GeZero SZ = 1 "},
      {compare21, "CompareN K = 21 SZ = 2 "},
      {AbstractInstr::makeSized(1, op::CompareN, 0, -1), "CompareN K = -1 SZ = 1 "},
      {AbstractInstr::makeSized(1, op::PushN, 0, 0), "PushN SZ = 1 "},
      {AbstractInstr::makeSized(1, op::PushN, 0, -5), "PushN K = -5 SZ = 1 "},
      {AbstractInstr::makeSized(1, op::PopNto, a), "PopN to  int a@3 SZ = 1 "},
      {AbstractInstr::makeFull(op::MovGlobAddrToGlob16, x, x, 4, ""),
       "MovGlobAddrToGlob16 long x long x K = 4 "},
      {AbstractInstr::makeText(op::GotoLabelIf, "L18_f_2", 1),
       "GotoLabelIf K = 1 STR = [L18_f_2] "},
      {AbstractInstr::makeText(op::PutAsm, "\tnop\n\tnop\n"),
       "PutAsm STR = [\tnop\n;\tnop\n;] "},
      {AbstractInstr::makeText(op::CleanStack, ""), "CleanStack "},
      {immediate, "BAndN K = 15 SZ = 1 "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.expected);
    EXPECT_EQ(dumped(row.instr), row.expected);
  }
}

}  // namespace
}  // namespace vorn

/*
 * Turns operation and condition numbers into the text the dumps print. Two name tables are
 * expanded at compile time from the same lists as the enums, static assertions pin the numbering,
 * and two lookups index the tables after a range check.
 */
#include "amc/opcodes.h"

namespace vorn {

namespace {

// Each row keeps only its second argument, in list order, so the enum value is the index: entry 31
// is "PopN to ".
constexpr const char* kOpcodeNames[] = {
#define VORN_OPCODE_NAME(identifier, name) name,
    VORN_OPCODES(VORN_OPCODE_NAME)
#undef VORN_OPCODE_NAME
};

constexpr const char* kConditionNames[] = {
#define VORN_CONDITION_NAME(identifier, name) name,
    VORN_CONDITIONS(VORN_CONDITION_NAME)
#undef VORN_CONDITION_NAME
};

// The numbers are part of the machine's contract (the code generator and the dumps
// depend on them); a row added or lost in the lists above fails here.
static_assert(op::OpcodeCount == 157, "the machine has 157 operations");
// The count alone misses a reordering; a row moved from before TouchStack to after it would make
// TouchStack 7 and stop the build.
static_assert(op::TouchStack == 8 && op::PopNto == 31 && op::MovTosToN == 59 &&
                  op::CompareN == 102 && op::LShiftN8U == 106 && op::PushPtr == 118 &&
                  op::IBAndTest8 == 127 && op::DiscardR == 130 &&
                  op::SetBit8 == 131 && op::GotoLabelIfBitClear == 134 && op::DelayCycles == 135 &&
                  op::ToggleBit8 == 136 && op::GotoLabelIfCompare == 137 && op::LshiftConstNU == 138 &&
                  op::IPRshiftConstN == 143 && op::MovDivResultNto == 144 && op::CountDown8 == 145 &&
                  op::PopAddRToP == 146 && op::IPBXorDirectN == 153 && op::MovNtoPtrIndirect == 154 && op::AddByteSumToP == 155 &&
                  op::MulWideN == 156,
              "operation numbers");
static_assert(cond::ConditionCount == 21 && cond::EqZero == 12 && cond::RTL == 16 &&
                  cond::True == 17 && cond::GeZero == 20,
              "condition numbers");

}  // namespace

const char* opcodeName(int opcode) {
  // The range test must come before the indexing: 156 yields "MulWideN", while -1 and 157 yield
  // nullptr, which callers must handle before printing.
  return opcode >= 0 && opcode < op::OpcodeCount ? kOpcodeNames[opcode] : nullptr;
}

const char* conditionName(int condition) {
  return condition >= 0 && condition < cond::ConditionCount ? kConditionNames[condition]
                                                            : nullptr;
}

}  // namespace vorn

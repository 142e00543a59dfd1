// What an interrupt function saves beyond its fixed context, read from its code.
#include "codegen/interrupt_context.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/helpers.h"

namespace vorn {
namespace {

using Names = std::vector<std::string>;

Names block(const std::string& name, int size) {
  Names list;
  for (int k = 0; k < size; ++k) list.push_back(name + "+" + decimalText(k));
  return list;
}

Names joined(std::initializer_list<Names> parts) {
  Names all;
  for (const Names& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

const Names kSpecials = {"PRODL", "PRODH", "TBLPTRL", "TBLPTRH", "TBLPTRU", "TABLAT", "PCLATH", "PCLATU"};
const Names kEverything = joined({block("R0", 32), block("RTL_TMP", 8), kSpecials});

TEST(InterruptSaves, FromTheHandlersOwnCode) {
  struct Case {
    const char* code;
    Names saves;
  };
  const std::vector<Case> cases = {
      {"\tincf INDF0,F,0\n\tmovlb HIGH ( C18_x )\n\tincf C18_x,F,1", {}},
      {"\tmovwf R0+0,0\n\tmovff R0+1,PREINC0\n\tmovf R0,W,0", {"R0+0", "R0+1"}},
      {"\tmovf R0L,W,0\n\tmovwf R0H,0", {"R0+0", "R0+1"}},
      {"\tmovff INDF0,R0+3", {"R0+3"}},
      {"\tlfsr 1,R0\n\tmovf POSTINC1,W,0", block("R0", 32)},             // a walk over R
      {"\tmovff INTCON,RTL_TMP+7\n\tmovf RTL_TMP+7,W,0", {"RTL_TMP+7"}},
      {"\tmulwf INDF0,0", {"PRODL", "PRODH"}},
      {"\tmovff PRODL,INDF0", {"PRODL"}},
      {"\ttblrd*+\n\tmovf TABLAT,W,0", {"TBLPTRL", "TBLPTRH", "TBLPTRU", "TABLAT"}},
      {"\tmovf PCL,W,0", {"PCLATH", "PCLATU"}},                            // a read loads both
      {"\tICALL C18_g", kEverything},
      {"\tICALL add16", kEverything},                                      // a routine not in the library
      {"\tcall C18_g, 0", kEverything},
      {"\tICALL_NEAR C18_g", kEverything},
      {"\trcall C18_g", kEverything},
      // Comments, labels and quoted text name nothing; inline assembly counts as code.
      {"; R0 = PRODL; call f\nR0_label\n\tERROR \"PRODL\"", {}},
      {"\tmovwf prodh,0", {"PRODH"}},
      {"\tmovwf R0 + 2,0", {"R0+2"}},
      {"\tmovwf R0+k,0", block("R0", 32)},                                 // an offset we cannot read
  };
  for (const Case& c : cases) EXPECT_EQ(interruptSaves(c.code), c.saves) << c.code;
}

// A runtime routine changes what its text names, and what the routines it calls change.
TEST(InterruptSaves, RuntimeRoutinesCountWhatTheyChange) {
  const RoutineLibrary routines = readRoutineLibrary(
      ";<+mul16> R0:R0+1 *= the top\n"
      "mul16\n\tmovf R0,W,0\n\tmulwf INDF0,0\n\tmovff PRODH,R0+1\n\treturn 0\n"
      ";<->\n"
      ";<+square|UDATA> calls mul16, and itself\n"
      "square\n\tmovwf RTL_TMP+2,0\n\tICALL mul16\n\tcall square, 0\n"
      ";<->\n"
      ";<+indirect_call> pops a function address and calls it\n"
      "indirect_call\n\tmovwf TOSL,0\n\treturn 0\n"
      ";<->\n");
  ASSERT_EQ(routines.size(), 3u);
  EXPECT_EQ(interruptSaves("\tICALL mul16", routines), (Names{"R0+0", "R0+1", "PRODL", "PRODH"}));
  EXPECT_EQ(interruptSaves("\tICALL square\n\tmovwf R0+5,0", routines),
            (Names{"R0+0", "R0+1", "R0+5", "RTL_TMP+2", "PRODL", "PRODH"}));
  EXPECT_EQ(interruptSaves("\tICALL indirect_call", routines), kEverything);  // a function pointer
  EXPECT_EQ(interruptSaves("\tICALL C18_g", routines), kEverything);
  EXPECT_EQ(interruptSaves("\tICALL mul32", routines), kEverything);         // not in the library
}

// The installed runtime: a table switch keeps its bytes of R and the table registers,
// a 16-bit multiplication its own; neither needs everything.
TEST(InterruptSaves, InstalledRuntimeRoutines) {
  const RoutineLibrary& routines = installedRoutines();
  ASSERT_GT(routines.size(), 100u) << "lib/rtl.slb of the build tree";
  EXPECT_EQ(interruptSaves("\tICALL tableJump16", routines),
            (Names{"R0+4", "R0+5", "R0+6", "R0+7", "PRODH", "TBLPTRL", "TBLPTRH", "TBLPTRU", "TABLAT"}));
  const Names multiply = interruptSaves("\tICALL mul16", routines);
  EXPECT_FALSE(multiply.empty());
  EXPECT_LT(multiply.size(), kEverything.size());
  EXPECT_EQ(interruptSaves("\tICALL indirect_call", routines), kEverything);
}

}  // namespace
}  // namespace vorn

// The guard that finds the forms gpsim gets wrong: what it flags in small texts, and the
// runtime library, whose every routine must pass it.
#include <gtest/gtest.h>

#include "tests/support/gpsim_forms.h"
#include "tests/support/testing.h"

namespace vorn::testing {
namespace {

// The guard tracks a state per FSR: a POSTDEC or POSTINC read leaves that FSR's step pending,
// while a movff into PREINC0 or an lfsr of the same FSR settles it.
TEST(GpsimGuard, FlagsWrongFormsWhereAStepMayBePending) {
  struct Row {
    const char* what;
    const char* text;
    size_t findings;
  };
  // The label and call rows settle FSR0 first and still expect a finding: a jump may reach the
  // label, or f may return, with a step pending.
  const Row rows[] = {
      {"addwf right after a pop",        "\tmovf POSTDEC0,W,0\n\taddwf INDF0,F,0\n",                      1},
      {"a push settles the step",        "\tmovff POSTDEC0,PRODL\n\tmovff PRODL,PREINC0\n\taddwf INDF0,F,0\n", 0},
      {"unrelated lines keep it pending", "\tmovff POSTDEC0,PRODL\n\tmovlw 3\n\tnop\n\tbsf INDF0,1,0\n",  1},
      {"another FSR's step",             "\tlfsr 1,0x100\n\tmovf POSTINC0,W,0\n\taddwf INDF1,F,0\n",     0},
      {"an lfsr settles",                "\tmovf POSTINC1,W,0\n\tlfsr 1,0x100\n\tbcf INDF1,2,0\n",       0},
      {"a label: any state",             "\tmovff R0,PREINC0\nL18_f_0\n\taddwf INDF0,F,0\n",             1},
      {"after a call: any state",        "\tmovff R0,PREINC0\n\tcall f\n\taddwf INDF0,F,0\n",            1},
      {"wrong in every state",           "\tlfsr 0,0x100\n\tmovff POSTDEC0,POSTINC0\n",                  1},
      {"a form never measured",          "\tlfsr 2,0x100\n\tcpfsgt INDF2,0\n",                           1},
      {"comments are not code",          "; addwf INDF0,F,0\n\tmovlw 1 ; bsf INDF0,0,0\n",                0},
  };
  for (const Row& row : rows) {
    std::vector<std::string> findings = unfaithfulForms(row.text);
    // Only the number of findings is compared, so their texts go into the failure message.
    std::string all;
    for (const std::string& f : findings) all += "\n  " + f;
    EXPECT_EQ(findings.size(), row.findings) << row.what << all;
  }
}

TEST(GpsimGuard, NormalisesTheFormsItLooksUp) {
  std::vector<int> fsrs;
  EXPECT_EQ(normalForm("\tmovff POSTINC1,PREINC0", fsrs), "movff POSTINCn,PREINCm");
  // Numbers come in operand order, so n is FSR1 and m is FSR0; one FSR used twice, as in INDF1
  // with FSR1H below, gives n both times.
  EXPECT_EQ(fsrs, (std::vector<int>{1, 0}));
  EXPECT_EQ(normalForm("\tincf\tPOSTINC1,1,0", fsrs), "incf POSTINCn,F");
  EXPECT_EQ(normalForm("\tmovff INDF1, FSR1H", fsrs), "movff INDFn,FSRnH");
  EXPECT_EQ(normalForm("\tbtg POSTDEC2,7,0", fsrs), "btg POSTDECn,b");
  // ILFSR1 carries the FSR number in its mnemonic and shares the form of a plain lfsr.
  EXPECT_EQ(normalForm("\tILFSR1 C18_x", fsrs), "lfsr n,k");
  // An instruction without an FSR operand has no form to look up.
  EXPECT_EQ(normalForm("\tmovwf R0,0", fsrs), "");
}

TEST(GpsimGuard, RuntimeRoutines) {
  const std::string library = readFile(installPath("lib/rtl.slb"));
  // A text with nothing to flag passes the loop below, so a missing library has to fail here.
  ASSERT_NE(library.find("POSTDEC0"), std::string::npos) << "the runtime library was not read";
  for (const std::string& finding : unfaithfulForms(library)) ADD_FAILURE() << finding;
}

}  // namespace
}  // namespace vorn::testing

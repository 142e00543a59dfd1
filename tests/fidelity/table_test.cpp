// The table of gpsim's fidelity, measured: every form the code generator and the runtime
// emit runs in gpsim and in the chip model, on each FSR, after each kind of FSR side
// effect that precedes it in real sequences — none (the FSR just loaded), a
// post-decrement through movff, a post-increment through movf — and the test asserts
// that gpsim is right exactly where the table says. Where the table says a form settles
// the FSR, a following `addwf INDFn,F` (which gpsim gets wrong after a pending step) must
// come out right too, so the guard's rule for the state a form leaves is proved as well.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "tests/fidelity/sim_case.h"
#include "tests/support/gpsim_forms.h"
#include "tests/support/testing.h"

namespace vorn::testing {
namespace {

// The side effects placed before a form. W goes back to 3 after the movf, so that a form
// adding W to an FSR keeps it in RAM.
struct Maker {
  std::vector<const char*> lines;  // none: the FSRs just loaded
  bool pending;
};
//  lines                                  leaves the FSR
const Maker kMakers[] = {
    {{},                                    false},
    {{"movff POSTDECn,r"},                  true},
    {{"movf POSTINCn,W,0", "movlw 0x03"},   true},
};

// The form on FSRs n and m: "movff POSTINCm,PREINCn" with n = 0, m = 1 -> "movff POSTINC1,PREINC0".
std::string concrete(const std::string& form, int n, int m) {
  static const std::regex lfsr("^lfsr n,k$"), indirect("(INDF|POSTINC|POSTDEC|PREINC|PLUSW|FSR)([nm])");
  if (std::regex_match(form, lfsr)) return "lfsr " + std::to_string(n) + ",0x10A";
  std::string text;
  auto from = std::sregex_iterator(form.begin(), form.end(), indirect);
  size_t last = 0;
  for (auto it = from; it != std::sregex_iterator(); ++it) {
    text += form.substr(last, it->position() - last) + (*it)[1].str() + std::to_string((*it)[2] == "n" ? n : m);
    last = it->position() + it->length();
  }
  return instantiate(text + form.substr(last));
}

struct Case {
  std::string what;
  std::vector<std::string> lines;
  bool right;
};

TEST(GpsimFidelity, EveryFormAfterEveryKindOfStep) {
  if (!onPath("gpasm") || !onPath("gpsim")) GTEST_SKIP() << "needs gpasm and gpsim";
  std::vector<Case> cases;
  for (const GpsimForm& row : gpsimForms()) {
    const std::string form = row.form;
    const bool twoFsrs = std::regex_search(form, std::regex("[A-Z]m\\b"));
    for (int n = 0; n < 3; ++n) {
      const int m = (n + 1) % 3;
      const std::string line = concrete(form, n, m);
      std::vector<int> targets = {n};
      if (twoFsrs) targets.push_back(m);
      for (int k : targets) {
        for (const Maker& maker : kMakers) {
          std::vector<std::string> lines;
          for (const char* effect : maker.lines) lines.push_back(concrete(effect, k, k));
          lines.push_back(line);
          const bool right = maker.pending ? row.rightPending : row.rightSettled;
          const std::string what = form + " on FSR" + std::to_string(n) +
                                   (maker.lines.empty() ? " with its FSRs just loaded" : " after " + lines.front());
          cases.push_back({what, lines, right});
          // A form that loads an FSR from data may leave it outside RAM: nothing to probe there.
          const Pic18Model after = modelAfter(lines);
          if (!right || std::any_of(targets.begin(), targets.end(), [&](int f) { return after.fsr(f) >= 0x600; }))
            continue;
          // Where the rule says the form settles an FSR, gpsim must agree.
          for (int f : targets) {
            FsrState state = fsrStateAfter(line, f);
            bool settled = state == FsrState::settled || (state == FsrState::unchanged && !(f == k && maker.pending));
            if (!settled) continue;
            std::vector<std::string> probed = lines;
            probed.push_back("nop");  // a skip of the form skips this, never the probe
            probed.push_back(concrete("addwf INDFn,F,0", f, f));
            cases.push_back({what + ", then addwf INDF" + std::to_string(f) + ",F (settled)", probed, true});
          }
        }
      }
    }
  }
  std::vector<std::vector<std::string>> programs;
  for (const Case& c : cases) programs.push_back(c.lines);
  const std::vector<CaseOutcome> outcomes = runCases(programs, makeScratchDir("fidelity"));
  for (size_t k = 0; k < cases.size(); ++k) {
    const CaseOutcome& outcome = outcomes[k];
    ASSERT_TRUE(outcome.error.empty()) << cases[k].what << ": " << outcome.error;
    std::string differences;
    for (const std::string& d : outcome.differs) differences += " [" + d + "]";
    EXPECT_EQ(outcome.same(), cases[k].right)
        << cases[k].what << ": gpsim " << (outcome.same() ? "is right" : "differs:" + differences);
  }
}

}  // namespace
}  // namespace vorn::testing

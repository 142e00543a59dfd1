// What gpsim 0.31 simulates right among the instruction forms that reach memory through
// the FSRs, and a guard that finds the forms it gets wrong in assembly text.
//
// gpsim keeps a pending step of an FSR after an instruction that post-increments or
// post-decrements it (through POSTINCn or POSTDECn), and a few instructions (addwf,
// bsf, bcf) then read the byte at the old address and write the result at the new one.
// Other instructions settle the step. So whether a form is simulated right depends on
// the state of its FSRs: settled, or pending after a post-step. The state an instruction
// leaves is a rule (`fsrStateAfter`), proved against gpsim by the fidelity tests.
//
// Forms are written normalised: the mnemonic, then the operands with the FSR of the
// first indirect operand as n and a second FSR as m ("movff POSTINCm,PREINCn"), a
// destination as F or W, a bit number as b, any other register as r; the access-bank
// operand is dropped. Text at labels, after calls and at the start of a routine has
// unknown FSR states: the guard takes them as pending.
#pragma once

#include <string>
#include <vector>

namespace vorn::testing {

struct GpsimForm {
  const char* form;
  bool rightSettled;  // gpsim computes what the chip does when the FSR steps are settled
  bool rightPending;  // ... right after a post-increment or post-decrement of an FSR it uses
};

// Every form the code generator and the runtime emit.
const std::vector<GpsimForm>& gpsimForms();

// One instruction line, normalised. `fsrs` gets the FSRs standing for n and m (in that
// order); the form is "" when the line touches no FSR.
std::string normalForm(const std::string& line, std::vector<int>& fsrs);

enum class FsrState { settled, pending, unchanged };
// The state the instruction leaves FSR k in (k = one of the line's FSRs).
FsrState fsrStateAfter(const std::string& line, int k);

// The lines of an assembly text that gpsim gets wrong (or that the table does not know),
// each with its line number and the reason; empty when all is faithful.
std::vector<std::string> unfaithfulForms(const std::string& text);

}  // namespace vorn::testing

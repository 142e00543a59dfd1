/*
 * Checks PIC18 assembly text against a table of instruction forms that reach data through an FSR,
 * and reports lines that gpsim would get wrong or whose form was not measured. Each line is split
 * up, its FSR numbers become letters to make a table key, and the row found is read in its settled
 * or pending column. The column depends on one pending flag per FSR, carried from line to line in
 * text order: a post-step raises it and a later use of that FSR can lower it. Labels and calls
 * raise all three flags, because the state there is unknown.
 */
#include "tests/support/gpsim_forms.h"

#include <algorithm>
#include <map>
#include <regex>
#include <sstream>

#include "tests/support/text.h"

namespace vorn::testing {

namespace {

// Every form of the code generator and the runtime, measured by the fidelity tests.
//   form                         settled pending
const std::vector<GpsimForm> kForms = {
    {"addwf FSRnH,F",             true,  true},
    {"addwf FSRnL,F",             true,  true},
    {"addwf FSRnL,W",             true,  true},
    {"addwf INDFn,F",             true,  false},
    {"addwf POSTINCn,F",          true,  false},
    {"addwfc FSRnH,F",            true,  true},
    {"addwfc FSRnH,W",            true,  true},
    {"addwfc INDFn,F",            true,  true},
    {"addwfc POSTDECn,F",         true,  true},
    {"addwfc POSTINCn,F",         true,  true},
    {"andwf INDFn,F",             true,  true},
    {"andwf POSTDECn,F",          true,  true},
    {"andwf POSTINCn,F",          true,  true},
    {"bcf INDFn,b",               true,  false},
    {"bcf PLUSWn,b",              true,  true},
    {"bsf INDFn,b",               true,  false},
    {"bsf PLUSWn,b",              true,  true},
    {"btfsc INDFn,b",             true,  true},
    {"btfsc PLUSWn,b",            true,  true},
    {"btfss INDFn,b",             true,  true},
    {"btfss PLUSWn,b",            true,  true},
    {"btg INDFn,b",               true,  true},
    {"btg POSTDECn,b",            true,  true},
    {"btg POSTINCn,b",            true,  true},
    {"btg PLUSWn,b",              true,  true},
    {"clrf INDFn",                true,  true},
    {"clrf PLUSWn",               true,  true},
    {"clrf POSTDECn",             true,  true},
    {"clrf POSTINCn",             true,  true},
    {"clrf PREINCn",              true,  true},
    {"comf INDFn,F",              true,  true},
    {"comf PLUSWn,F",             true,  true},
    {"decf FSRnH,F",              true,  true},
    {"decf INDFn,F",              true,  true},
    {"decf PLUSWn,F",             true,  true},
    {"decfsz INDFn,F",            true,  true},
    {"decfsz PLUSWn,F",           true,  true},
    {"decf POSTINCn,F",           true,  true},
    {"incf FSRnH,F",              true,  true},
    {"incf FSRnL,F",              true,  true},
    {"incf INDFn,F",              true,  true},
    {"incf PLUSWn,F",             true,  true},
    {"incf POSTINCn,F",           true,  true},
    {"infsnz PLUSWn,F",           true,  true},
    {"iorwf INDFn,F",             true,  true},
    {"iorwf INDFn,W",             true,  true},
    {"iorwf POSTDECn,F",          true,  true},
    {"iorwf POSTDECn,W",          true,  true},
    {"iorwf POSTINCn,F",          true,  true},
    {"iorwf POSTINCn,W",          true,  true},
    {"lfsr n,k",                  true,  true},
    {"movf FSRnL,W",              true,  true},
    {"movf INDFn,F",              true,  true},
    {"movf INDFn,W",              true,  true},
    {"movf PLUSWn,F",             true,  true},
    {"movf PLUSWn,W",             true,  true},
    {"movf POSTDECn,F",           true,  true},
    {"movf POSTDECn,W",           true,  true},
    {"movf POSTINCn,F",           true,  true},
    {"movf POSTINCn,W",           true,  true},
    {"movf PREINCn,F",            true,  true},
    {"movff FSRnH,FSRmH",         true,  true},
    {"movff FSRnH,PLUSWm",        true,  true},
    {"movff FSRnH,PREINCm",       true,  true},
    {"movff FSRnH,r",             true,  true},
    {"movff FSRnL,FSRmL",         true,  true},
    {"movff FSRnL,INDFm",         true,  true},
    {"movff FSRnL,PLUSWm",        true,  true},
    {"movff FSRnL,PREINCm",       true,  true},
    {"movff FSRnL,r",             true,  true},
    {"movff INDFn,FSRnH",         true,  true},
    {"movff INDFn,FSRmH",         true,  true},
    {"movff INDFn,FSRmL",         true,  true},
    {"movff INDFn,INDFm",         true,  true},
    {"movff INDFn,PLUSWm",        true,  true},
    {"movff INDFn,PLUSWn",        true,  true},
    {"movff INDFn,POSTDECm",      true,  true},
    {"movff INDFn,POSTINCm",      true,  true},
    {"movff INDFn,PREINCm",       true,  true},
    {"movff INDFn,PREINCn",       true,  true},
    {"movff INDFn,r",             true,  true},
    {"movff PLUSWn,FSRmH",        true,  true},
    {"movff PLUSWn,FSRmL",        true,  true},
    {"movff PLUSWn,INDFm",        true,  true},
    {"movff PLUSWn,INDFn",        true,  true},
    {"movff PLUSWn,PLUSWm",       true,  true},
    {"movff PLUSWn,POSTDECm",     true,  true},
    {"movff PLUSWn,POSTDECn",     true,  true},
    {"movff PLUSWn,POSTINCm",     true,  true},
    {"movff PLUSWn,POSTINCn",     true,  true},
    {"movff PLUSWn,PREINCm",      true,  true},
    {"movff PLUSWn,PREINCn",      true,  true},
    {"movff PLUSWn,r",            true,  true},
    {"movff POSTDECn,FSRmH",      true,  true},
    {"movff POSTDECn,FSRmL",      true,  true},
    {"movff POSTDECn,INDFm",      true,  true},
    {"movff POSTDECn,INDFn",      true,  true},
    {"movff POSTDECn,PLUSWm",     true,  true},
    {"movff POSTDECn,PLUSWn",     true,  true},
    {"movff POSTDECn,POSTDECm",   true,  true},
    {"movff POSTDECn,POSTINCn",   false, false},
    {"movff POSTDECn,PREINCm",    true,  true},
    {"movff POSTDECn,r",          true,  true},
    {"movff POSTINCn,INDFn",      true,  true},
    {"movff POSTINCn,INDFm",      true,  true},
    {"movff POSTINCn,PLUSWm",     true,  true},
    {"movff POSTINCn,POSTINCm",   true,  true},
    {"movff POSTINCn,PREINCm",    true,  true},
    {"movff POSTINCn,r",          true,  true},
    {"movff r,FSRnH",             true,  true},
    {"movff r,FSRnL",             true,  true},
    {"movff r,INDFn",             true,  true},
    {"movff r,PLUSWn",            true,  true},
    {"movff r,POSTDECn",          true,  true},
    {"movff r,POSTINCn",          true,  true},
    {"movff r,PREINCn",           true,  true},
    {"movwf FSRnH",               true,  true},
    {"movwf FSRnL",               true,  true},
    {"movwf INDFn",               true,  true},
    {"movwf POSTDECn",            true,  true},
    {"movwf POSTINCn",            true,  true},
    {"movwf PREINCn",             true,  true},
    {"mulwf INDFn",               true,  true},
    {"mulwf POSTDECn",            true,  true},
    {"negf INDFn",                true,  true},
    {"negf PLUSWn",               true,  true},
    {"negf POSTINCn",             true,  true},
    {"rlcf INDFn,F",              true,  true},
    {"rlcf INDFn,W",              true,  true},
    {"rlcf PLUSWn,F",             true,  true},
    {"rlcf PLUSWn,W",             true,  true},
    {"rlncf INDFn,F",             true,  true},
    {"rrcf INDFn,F",              true,  true},
    {"rrcf PLUSWn,F",             true,  true},
    {"rrncf INDFn,F",             true,  true},
    {"setf INDFn",                true,  true},
    {"setf PLUSWn",               true,  true},
    {"setf POSTDECn",             true,  true},
    {"setf POSTINCn",             true,  true},
    {"setf PREINCn",              true,  true},
    {"subwf FSRnL,F",             true,  true},
    {"subwf FSRnL,W",             true,  true},
    {"subwf INDFn,F",             true,  true},
    {"subwf INDFn,W",             true,  true},
    {"subwf POSTINCn,F",          true,  true},
    {"subwf POSTINCn,W",          true,  true},
    {"subwfb FSRnH,F",            true,  true},
    {"subwfb FSRnH,W",            true,  true},
    {"subwfb INDFn,F",            true,  true},
    {"subwfb INDFn,W",            true,  true},
    {"subwfb POSTDECn,F",         true,  true},
    {"subwfb POSTINCn,F",         true,  true},
    {"subwfb POSTINCn,W",         true,  true},
    {"swapf INDFn,F",             true,  true},
    {"tstfsz INDFn",              true,  true},
    {"xorwf INDFn,F",             true,  true},
    {"xorwf INDFn,W",             true,  true},
    {"xorwf POSTDECn,F",          true,  true},
    {"xorwf POSTINCn,F",          true,  true},
};

// The instruction families by operand layout.
const std::vector<std::string> kByteOps = {"addwf", "addwfc", "andwf", "comf",  "decf",  "decfsz", "dcfsnz",
                                           "incf",  "incfsz", "infsnz", "iorwf", "movf",  "rlcf",   "rlncf",
                                           "rrcf",  "rrncf",  "subfwb", "subwf", "subwfb", "swapf", "xorwf"};
// These have no destination operand, so a second operand is the access bank and normalForm drops
// it: clrf INDF1,A becomes clrf INDFn.
const std::vector<std::string> kFileOps = {"clrf", "setf", "movwf", "negf", "mulwf", "cpfseq", "cpfsgt", "cpfslt",
                                           "tstfsz"};
// The second operand is a bit number, which normalForm writes as b whatever its value. btfsc and
// btfss test the bit without changing it, so kWriters leaves them out.
const std::vector<std::string> kBitOps = {"bcf", "bsf", "btg", "btfsc", "btfss"};
// Instructions that change the register they name (with d = F for the byte family).
const std::vector<std::string> kWriters = {"clrf", "setf", "movwf", "negf", "bcf", "bsf", "btg"};
// gpsim's addwf, bsf and bcf neither see nor settle a pending step.
const std::vector<std::string> kUnsettling = {"addwf", "bsf", "bcf"};

// The match is exact, case included. The lists are in lower case, so a mnemonic must have gone
// through parse first.
bool among(const std::vector<std::string>& list, const std::string& word) {
  return std::find(list.begin(), list.end(), word) != list.end();
}


// One register operand that reaches an FSR: the indirect register or FSR byte and the FSR.
struct FsrOperand {
  std::string kind;  // INDF, POSTINC, POSTDEC, PREINC, PLUSW, FSRL, FSRH
  // Stays -1 for a plain file register, so test it before using it as an index.
  int fsr = -1;
};
// Separates the digit from the name: postinc1 gives POSTINC and 1, FSR2H gives FSRH and 2. The
// patterns accept the digits 0 to 2, so fsr fits the three flags of unfaithfulForms. Other names,
// even INDF3, count as plain registers.
FsrOperand fsrOperand(const std::string& operand) {
  static const std::regex indirect("^(INDF|POSTINC|POSTDEC|PREINC|PLUSW)([0-2])$"), byte("^FSR([0-2])([LH])$");
  // A named variable, because the matches in m point into this string and need it alive.
  std::string o = upperCase(trimmed(operand));
  std::smatch m;
  if (std::regex_match(o, m, indirect)) return {m[1], m[2].str()[0] - '0'};
  if (std::regex_match(o, m, byte)) return {"FSR" + m[2].str(), m[1].str()[0] - '0'};
  return {};
}

// An instruction line taken apart: its mnemonic, its operands and the roles they play.
struct Parsed {
  std::string mnemonic;
  std::vector<std::string> operands;
  std::vector<int> registers;  // indices of the operands naming a file register
  // Stays false for movff, where fsrStateAfter goes by the operand's position instead.
  bool writesRegister = false; // the (first) register operand is changed
  int lfsr = -1;               // the FSR an lfsr (or ILFSRn) loads
};

// Takes the first word as the mnemonic, so the line must not begin with a label. A blank or
// comment-only line gives an empty mnemonic, and an instruction outside the known families gives
// no registers. For example, movff POSTINC0, PLUSW2 gives two operands and the registers 0 and 1.
Parsed parse(const std::string& line) {
  Parsed p;
  // Without a semicolon find returns npos, and substr then keeps the whole line.
  std::string text = trimmed(line.substr(0, line.find(';')));
  if (text.empty()) return p;
  size_t blank = text.find_first_of(" \t");
  p.mnemonic = lowerCase(text.substr(0, blank));
  if (blank != std::string::npos) {
    std::istringstream rest(text.substr(blank));
    std::string op;
    while (std::getline(rest, op, ',')) p.operands.push_back(trimmed(op));
  }
  if (p.mnemonic == "movff" && p.operands.size() == 2) {
    p.registers = {0, 1};
  } else if (p.mnemonic == "lfsr" && !p.operands.empty()) {
    // The operand must begin with the FSR's digit, 0 to 2, because the value later indexes the
    // pending flags.
    p.lfsr = p.operands[0][0] - '0';
  } else if ((p.mnemonic == "ilfsr1" || p.mnemonic == "ilfsr2")) {
    // Character 5 is the digit at the end of the mnemonic, so ilfsr2 gives 2.
    p.lfsr = p.mnemonic[5] - '0';
  } else if (!p.operands.empty() && (among(kByteOps, p.mnemonic) || among(kFileOps, p.mnemonic) ||
                                     among(kBitOps, p.mnemonic))) {
    p.registers = {0};
    // A missing destination counts as F, in step with the F that normalForm appends.
    std::string d = p.operands.size() > 1 ? upperCase(p.operands[1]) : "F";
    p.writesRegister = among(kWriters, p.mnemonic) || (among(kByteOps, p.mnemonic) && (d == "F" || d == "1"));
  }
  return p;
}

// Jumps are not listed: they arrive at a label, which already resets the state in unfaithfulForms.
bool isCall(const std::string& m) { return m == "call" || m == "rcall" || m == "icall"; }

}  // namespace

const std::vector<GpsimForm>& gpsimForms() { return kForms; }

// Builds the table key and fills fsrs with the distinct FSRs in order of first appearance. The
// first becomes n and a different second one m: movff POSTINC0,PLUSW2 gives movff POSTINCn,PLUSWm
// with fsrs 0 and 2, while movff INDF1,FSR1H gives movff INDFn,FSRnH with just 1. An empty result
// comes with an empty fsrs and means that no FSR is involved.
std::string normalForm(const std::string& line, std::vector<int>& fsrs) {
  fsrs.clear();
  Parsed p = parse(line);
  // Must come before the test for registers, which parse leaves empty for these loads. ilfsr1 and
  // ilfsr2 share the row of lfsr.
  if (p.lfsr >= 0) {
    fsrs.push_back(p.lfsr);
    return "lfsr n,k";
  }
  if (p.registers.empty()) return "";
  std::vector<std::string> ops;
  for (size_t k = 0; k < p.operands.size(); ++k) {
    const bool isRegister = std::find(p.registers.begin(), p.registers.end(), static_cast<int>(k)) != p.registers.end();
    if (isRegister) {
      FsrOperand f = fsrOperand(p.operands[k]);
      if (f.fsr < 0) {
        ops.push_back("r");
        continue;
      }
      auto at = std::find(fsrs.begin(), fsrs.end(), f.fsr);
      // insert may move the storage, so the iterator it returns replaces the old one before the
      // comparison with begin.
      if (at == fsrs.end()) at = fsrs.insert(fsrs.end(), f.fsr);
      const char letter = at == fsrs.begin() ? 'n' : 'm';
      // The letter goes where the digit stood, inside the name for FSR0L, giving FSRnL, and at the
      // end for INDF0, giving INDFn.
      ops.push_back(f.kind.compare(0, 3, "FSR") == 0 ? std::string("FSR") + letter + f.kind.substr(3)
                                                      : f.kind + letter);
    } else if (k == 1 && among(kBitOps, p.mnemonic)) {
      ops.push_back("b");
    } else if (k == 1 && among(kByteOps, p.mnemonic)) {
      std::string d = upperCase(p.operands[k]);
      ops.push_back(d == "W" || d == "0" ? "W" : "F");
    }
    // the access-bank operand is dropped
  }
  // Plain registers alone, as in a movff between two variables, need no check.
  if (fsrs.empty()) return "";
  // The rows for byte operations spell out the destination, so addwf INDF0 must become addwf
  // INDFn,F to be found.
  if (among(kByteOps, p.mnemonic) && p.operands.size() == 1) ops.push_back("F");
  std::string form = p.mnemonic;
  for (size_t k = 0; k < ops.size(); ++k) form += (k == 0 ? " " : ",") + ops[k];
  return form;
}

// Tells how a line leaves FSR k, which must be 0 to 2, since -1 would match plain registers. The
// last operand naming k decides: movff FSR0L,POSTINC0 leaves FSR 0 pending, and movff
// POSTINC0,FSR0L leaves it settled.
FsrState fsrStateAfter(const std::string& line, int k) {
  Parsed p = parse(line);
  if (p.lfsr == k) return FsrState::settled;
  // movff reaches its destination last.
  for (auto index = p.registers.rbegin(); index != p.registers.rend(); ++index) {
    FsrOperand f = fsrOperand(p.operands[*index]);
    if (f.fsr != k) continue;
    if (f.kind == "POSTINC" || f.kind == "POSTDEC") return FsrState::pending;
    if (f.kind == "FSRL" || f.kind == "FSRH") {
      // In a movff operand 1 is the destination; reading an FSR byte as the source leaves the
      // state as it was.
      const bool written = p.mnemonic == "movff" ? *index == 1 : p.writesRegister;
      return written ? FsrState::settled : FsrState::unchanged;
    }
    // INDF, PREINC and PLUSW remain here; using one settles the FSR unless the instruction is in
    // kUnsettling.
    return among(kUnsettling, p.mnemonic) ? FsrState::unchanged : FsrState::settled;
  }
  return FsrState::unchanged;
}

// Returns one message per doubtful line, in text order; an empty list means no finding. For
// example, after movwf POSTINC0 flag 0 is up, so addwf INDF0,F is read in the pending column and
// reported. With movf INDF0,W between them the flag is down and the addwf passes.
std::vector<std::string> unfaithfulForms(const std::string& text) {
  std::map<std::string, const GpsimForm*> table;
  // The pointers stay good because kForms is constant and outlives the map.
  for (const GpsimForm& row : kForms) table[row.form] = &row;

  std::vector<std::string> findings;
  bool pending[3] = {true, true, true};  // unknown at the start: taken as pending
  std::istringstream lines(text);
  std::string line;
  // Blank lines and labels count too, so the number matches the line in the text.
  for (int number = 1; std::getline(lines, line); ++number) {
    std::string code = line.substr(0, line.find(';'));
    if (trimmed(code).empty()) continue;
    // Code must be indented: a line starting in the first column is taken as a label and the rest
    // of it is not examined. The blank test above guarantees that code[0] exists.
    if (code[0] != ' ' && code[0] != '\t') {  // a label: reached from elsewhere too
      std::fill(pending, pending + 3, true);
      continue;
    }
    Parsed p = parse(code);
    std::vector<int> fsrs;
    const std::string form = normalForm(code, fsrs);
    if (!form.empty()) {
      auto row = table.find(form);
      // One pending FSR is enough to choose the pending column, even if the other is settled.
      const bool anyPending = std::any_of(fsrs.begin(), fsrs.end(), [&](int f) { return pending[f]; });
      std::string where = "line " + std::to_string(number) + " \"" + trimmed(code) + "\" (" + form + ")";
      if (row == table.end()) {
        findings.push_back(where + ": a form gpsim's fidelity was not measured for");
      } else if (!(anyPending ? row->second->rightPending : row->second->rightSettled)) {
        findings.push_back(where + (anyPending ? ": gpsim gets it wrong after a post-step of its FSR"
                                               : ": gpsim gets it wrong"));
      }
      // Comes after the check, which needs the state before this line, and runs for reported lines
      // too so that later ones are judged correctly.
      for (int f : fsrs) {
        FsrState after = fsrStateAfter(code, f);
        if (after != FsrState::unchanged) pending[f] = after == FsrState::pending;
      }
    }
    // The called routine may leave any FSR pending, so nothing known before the call holds after
    // it.
    if (isCall(p.mnemonic)) std::fill(pending, pending + 3, true);
  }
  return findings;
}

}  // namespace vorn::testing

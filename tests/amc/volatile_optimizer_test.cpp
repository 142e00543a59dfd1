// The optimiser keeps every access to a volatile object: each rule that would drop,
// narrow or merge one leaves the code as it is for a volatile operand and still fires
// for a plain one, and the rules that only move an access to another instruction go on
// firing for volatile objects.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "amc/code_list.h"
#include "amc/optimizer.h"
#include "semantic/symbol_table.h"

namespace vorn {
namespace {

using Code = std::vector<AbstractInstr>;

Centity global(const char* name, int32_t typeKind, bool isVolatile) {
  Ctype t = Ctype::make(typeKind);
  t->isVolatile = isVolatile;
  return Centity::make(name, entityGlobal, -1, t);
}

AbstractInstr I(int32_t opcode, int32_t n, const Centity& e1 = Centity(), int32_t k = 0) {
  return AbstractInstr::makeSized(n, opcode, e1, k);
}
AbstractInstr Move(const Centity& from, const Centity& to, int32_t n) {
  AbstractInstr in = AbstractInstr::makeFull(op::MovN, from, to, 0, "");
  in.size = n;
  return in;
}

std::string dumped(const CodeList& list) {
  std::ostringstream out;
  for (const AbstractInstr& in : list) {
    in.dump(out);
    out << "\n";
  }
  return out.str();
}
std::string dumped(SymbolTable& table, const Code& code) {
  CodeList list(table);
  for (const AbstractInstr& in : code) list.append(in);
  return dumped(list);
}

// The list after one pass and the purge, and the pass's count.
std::pair<std::string, int> afterPass(int (*pass)(CodeList&), SymbolTable& table, const Code& code) {
  CodeList list(table);
  for (const AbstractInstr& in : code) list.append(in);
  const int count = pass(list);
  purgeDeleted(list);
  return {dumped(list), count};
}

struct Row {
  const char* rule;
  int (*pass)(CodeList&);
  // The same code over a volatile operand and over a plain one.
  Code (*code)(const Centity& byte, const Centity& word);
  int plainCount;  // the rewrites of the pass over plain operands
};

AbstractInstr onWord(int32_t opcode, const Centity& w, int32_t k) {
  AbstractInstr in = I(opcode, 2, w);
  in.setImmediate(k);
  return in;
}
// if (w & 1) y = 1; with the label and the exit after it.
Code bitTest(const Centity& w) {
  return Code{I(op::PushN, 2, w), onWord(op::BAndN, {}, 1), I(op::PopTestN, 2), I(op::CleanStack, 0),
              AbstractInstr::makeText(op::GotoLabelIf, "L_1"), Move(w, w, 0), AbstractInstr::makeText(op::PutLabel, "L_1"),
              I(op::ExitFunction, 0)};
}

const Row kKeptAccesses[] = {
    {"48 an in-place shift reads and writes each byte once", pairPass,
     [](const Centity&, const Centity& w) { return Code{onWord(op::IPRshiftNU, w, 1), I(op::ExitFunction, 0)}; }, 1},
    {"49 w |= bit of a word: one byte's write instead of two", pairPass,
     [](const Centity&, const Centity& w) { return Code{onWord(op::IPBOrN, w, 0x100), I(op::ExitFunction, 0)}; }, 1},
    {"50 w &= ~bit of a word", pairPass,
     [](const Centity&, const Centity& w) { return Code{onWord(op::IPBAndN, w, ~0x100), I(op::ExitFunction, 0)}; }, 1},
    {"29 a bit test of a word would read one of its bytes", tripletPass,
     [](const Centity&, const Centity& w) { return bitTest(w); }, 1},
    {"30 w = w >> 1 in place would read and write it bit by bit", tripletPass,
     [](const Centity&, const Centity& w) {
       return Code{I(op::PushN, 2, w), I(op::RshiftConstNU, 2, {}, 1), I(op::PopNto, 2, w)};
     }, 1},
    {"10 w = (w >> 1) ^ k the same", quadrupletPass,
     [](const Centity&, const Centity& w) {
       return Code{I(op::PushN, 2, w), I(op::RshiftConstNU, 2, {}, 1), onWord(op::BXorN, {}, 0xA001), I(op::PopNto, 2, w)};
     }, 1},
    {"18 the second load overwrites R", pairPass,
     [](const Centity&, const Centity& w) { return Code{I(op::MovNtoR, 2, w), I(op::MovNtoR, 2, w)}; }, 1},
    {"19 the second load overwrites RL", pairPass,
     [](const Centity& b, const Centity&) { return Code{I(op::Mov8toRL, 0, b), I(op::Mov8toRL, 0, b)}; }, 1},
    {"22 a narrowing cast reads the low byte only", pairPass,
     [](const Centity&, const Centity& w) { return Code{I(op::PushN, 2, w), I(op::CastN_N, 1, {}, 2)}; }, 1},
    {"23 the same, unsigned", pairPass,
     [](const Centity&, const Centity& w) { return Code{I(op::PushN, 2, w), I(op::CastN_NU, 1, {}, 2)}; }, 1},
    {"24 x = x", pairPass,
     [](const Centity& b, const Centity&) { return Code{AbstractInstr::makeText(op::PutComment, "x = x;"), Move(b, b, 1)}; },
     1},
};

TEST(VolatileOptimizer, RulesThatWouldDropAnAccessDoNotFire) {
  SymbolTable table;
  const Centity vb = global("vb", kindUnsignedChar, true), vw = global("vw", kindUnsignedLong, true);
  const Centity pb = global("pb", kindUnsignedChar, false), pw = global("pw", kindUnsignedLong, false);
  for (const Row& row : kKeptAccesses) {
    const Code kept = row.code(vb, vw);
    const auto [text, count] = afterPass(row.pass, table, kept);
    EXPECT_EQ(text, dumped(table, kept)) << row.rule;
    EXPECT_EQ(count, 0) << row.rule;
    EXPECT_EQ(afterPass(row.pass, table, row.code(pb, pw)).second, row.plainCount) << row.rule << ", plain";
  }
}

// Rules that carry an access into another instruction keep it, once and in place.
TEST(VolatileOptimizer, RulesThatKeepEachAccessStillFire) {
  SymbolTable table;
  const Centity vb = global("vb", kindUnsignedChar, true), r = global("r", kindUnsignedChar, false);
  struct Case {
    const char* rule;
    int (*pass)(CodeList&);
    Code before, after;
  };
  AbstractInstr mask = I(op::BAndN, 1);
  mask.setImmediate(4);
  const Case cases[] = {
      {"2 r = vb", pairPass, {I(op::PushN, 1, vb), I(op::PopNto, 1, r)}, {Move(vb, r, 1)}},
      {"21 tested where it is", pairPass, {I(op::PushN, 1, vb), I(op::PopTestN, 1)}, {I(op::TestN, 1, vb)}},
      {"30 into RL", pairPass, {I(op::PushN, 1, vb), I(op::Pop8RL, 0)}, {I(op::Mov8toRL, 1, vb)}},
      {"14 bits tested in W", tripletPass, {I(op::PushN, 1, vb), mask, I(op::PopTestN, 1)},
       {I(op::IBAndTest8, 1, vb, 4)}},
  };
  for (const Case& c : cases) {
    const auto [text, count] = afterPass(c.pass, table, c.before);
    EXPECT_EQ(text, dumped(table, c.after)) << c.rule;
    EXPECT_EQ(count, 1) << c.rule;
  }
}

}  // namespace
}  // namespace vorn

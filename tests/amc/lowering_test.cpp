// Expression lowering: checked trees and the abstract code they become, instruction by
// instruction (TouchStack included, which the list dump leaves out), with the warnings
// of constant comparisons and the assertion on a missing member.
#include <gtest/gtest.h>

#include <sstream>

#include "amc/code_list.h"
#include "amc/lowering.h"
#include "driver/compiler_driver.h"
#include "semantic/expression_check.h"
#include "tests/support/declaring.h"

namespace vorn {
namespace {

// The variables the rows use, declared from C text.
constexpr char kDeclarations[] =
    "char c, d; unsigned char uc; long x, y; unsigned long ux; long32 l; char a[4], *cp;\n"
    "long *lp; long32 *pl;\n"
    "struct S { char k; char pad[2]; long m; long32 *p; } *p, *q;\n"
    "struct T3 { char b[3]; } *t, *t2;\n"
    "struct B6 { long a, b, c; } *pb;\n"
    "long f(char, long); long (*fp)(char); char h(char, long *);\n"
    "struct F { unsigned char a:1, b:3; char s:4; } bf, *pf;\n";

// The declarations above in a table of their own, and expressions parsed over them and
// checked as a statement checks them.
struct Trees {
  Trees() { text.declareMore(kDeclarations); }

  // The checked tree of the text under `wrap` ("Keep" as a returned value has it, or
  // "Test" as a condition has it).
  ExprPtr checked(const std::string& source, int32_t wrap) {
    ExprPtr tree = text.expression(source);
    if (!tree) {
      ADD_FAILURE() << "not parsed";
      return nullptr;
    }
    tree = Expr::makeUnary(wrap, std::move(tree));
    const Message message = checkExpression(*tree);
    EXPECT_FALSE(message) << message.value_or("");
    return tree;
  }

  testing::Declaring text;
  SymbolTable& table = text.table;
};

// Each instruction's dump, one per line; labels are counted from 0 in function f.
struct Lowered {
  std::string code;
  LowerResult result;
};
Lowered lowered(Expr& tree, int mode) {
  driver().setCurrentFunctionName("f");
  driver().labelCounter = 0;
  SymbolTable symbols;
  CodeList list(symbols);
  const LowerResult result = lower(list, tree, mode);
  std::ostringstream out;
  for (const AbstractInstr& instr : list) {
    instr.dump(out);
    out << "\n";
  }
  return {out.str(), result};
}

// The expected lines, each "{name}" standing for the declaration text of the variable
// name, as the dumps write operands.
std::string lines(Trees& trees, const std::vector<std::string>& texts) {
  std::string text;
  for (std::string t : texts) {
    for (std::size_t open; (open = t.find('{')) != std::string::npos;) {
      const std::size_t close = t.find('}', open);
      t.replace(open, close + 1 - open, trees.table.lookup(t.substr(open + 1, close - open - 1))->declarationText());
    }
    text += t + " \n";
  }
  return text;
}

struct Row {
  const char* expression;
  int mode;
  std::vector<std::string> code;
  LowerResult result;
  // 0: the expression, checked as a returned value, is lowered with `mode`. opTest or
  // opKeep: the whole statement's tree, as a condition or a returned value, is lowered
  // discarding.
  int32_t statement = 0;
};

void checkRows(const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    SCOPED_TRACE(row.expression);
    Trees trees;
    ExprPtr tree = trees.checked(row.expression, row.statement != 0 ? row.statement : opKeep);
    if (!tree) continue;
    Expr& part = row.statement != 0 ? *tree : *tree->operands[0];
    ::testing::internal::CaptureStderr();
    const Lowered got = lowered(part, row.statement != 0 ? Discard : row.mode);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(got.code, lines(trees, row.code));
    EXPECT_EQ(got.result, row.result);
  }
}

TEST(Lowering, AssignmentsIncrementsAndCompoundAssignments) {
  checkRows({
      {"c = x", Discard, {"PushN {x} SZ = 2", "CastN_N K = 2 SZ = 1", "PopN to  {c} SZ = 1", "CleanStack"}, OnStack},
      {"uc = ux", Discard,
       {"PushN {ux} SZ = 2", "CastN_NU K = 2 SZ = 1", "PopN to  {uc} SZ = 1", "CleanStack"}, OnStack},
      {"l = x", ToR, {"PushN {x} SZ = 2", "CastN_N K = 2 SZ = 4", "MovTosToN {l} SZ = 4", "PopNR SZ = 4"}, InR},
      {"p->m = 0", Discard,
       {"PushN long @0 SZ = 2", "PushN {p} SZ = 2", "AddCst8TOS16 K = 3", "PopP", "PopPtrIndirectN SZ = 2",
        "CleanStack"},
       OnStack},
      {"*lp = x", ToStack,
       {"PushN {x} SZ = 2", "PushN {lp} SZ = 2", "PopP", "MovTosToPtrIndirectN SZ = 2"}, OnStack},
      {"pl++", Discard, {"IPAddN {pl} K = 4 SZ = 2", "CleanStack"}, Done},  // a step of 4
      {"++x", ToStack, {"IncN {x} SZ = 2", "PushN {x} SZ = 2"}, OnStack},
      {"--pl", ToR, {"IPSubN {pl} K = 4 SZ = 2", "PtrIndirectNtoR SZ = 2"}, InR},  // read again through P
      {"x--", ToR, {"PushN {x} SZ = 2", "DecN {x} SZ = 2", "PopNR SZ = 2"}, InR},
      {"q->p++", Discard,
       {"PushN {q} SZ = 2", "AddCst8TOS16 K = 5", "PopP", "AddCst16PtrIndirect K = 1 SZ = 4", "CleanStack"}, Done},
      {"q->p--", ToStack,
       {"PushN {q} SZ = 2", "AddCst8TOS16 K = 5", "PopP", "PushPtrIndirectN SZ = 2",
        "AddCst16PtrIndirect K = 1 SZ = -4"},
       Done},
      {"++*lp", ToR, {"PushN {lp} SZ = 2", "PopP", "IncN K = 1 SZ = 2", "PtrIndirectNtoR SZ = 2"}, Done},
      {"c <<= d", Discard, {"MovNtoR {d} SZ = 1", "IPLshiftNU {c} SZ = 1", "CleanStack"}, Done},
      {"c <<= 3", Discard, {"IPLshiftNU {c} K = 3 SZ = 1", "CleanStack"}, Done},
      {"lp += x", ToStack, {"MovNtoR {x} SZ = 2", "Double16R", "IPAddN {lp} SZ = 2", "PushPtrIndirectN SZ = 2"},
       OnStack},
      {"t += x", Discard,  // a step of 3
       {"MovNtoR {x} SZ = 2", "PushN K = 3 SZ = 2", "MulN SZ = 2", "PopNR SZ = 2", "IPAddN {t} SZ = 2",
        "CleanStack"},
       Done},
      {"uc /= uc", ToR, {"MovNtoR {uc} SZ = 1", "IPDivNU {uc} SZ = 1", "MovNtoR {uc} SZ = 1"}, InR},
      {"p->m -= x", ToR,  // R waits on the stack while P is loaded
       {"MovNtoR {x} SZ = 2", "PushNR SZ = 2", "PushN {p} SZ = 2", "AddCst8TOS16 K = 3", "PopP", "PopNR SZ = 2",
        "IPSubN SZ = 2", "PtrIndirectNtoR SZ = 2"},
       InR},
  });
}

// A field is read from its unit and shifted and masked, or sign-extended; a store reads
// the unit once, merges the placed bits and writes it once; a compound assignment or a
// step flips the bits that change in a copy of the unit; a constant into one bit is one
// bit operation; a condition tests the bits in place.
TEST(Lowering, BitFields) {
  checkRows({
      {"c = bf.b", Discard,
       {"PushN unsigned char bf+0 SZ = 1", "RshiftNU K = 1 SZ = 1", "BAndN K = 7 SZ = 1", "PopN to  {c} SZ = 1",
        "CleanStack"},
       OnStack},
      {"c = bf.s", Discard,  // four signed bits at the top: one arithmetic shift
       {"PushN char bf+0 SZ = 1", "RshiftN K = 4 SZ = 1", "PopN to  {c} SZ = 1", "CleanStack"}, OnStack},
      {"bf.a = 1", Discard, {"SetBit8 unsigned char bf+0", "CleanStack"}, Done},
      {"pf->a = 0", Discard, {"PushN {pf} SZ = 2", "PopP", "ClearBit8", "CleanStack"}, Done},
      {"bf.b = c", ToR,  // the value is the field's, read back from the unit written
       {"PushN {c} SZ = 1", "BAndN K = 7 SZ = 1", "LshiftNU K = 1 SZ = 1", "PushN unsigned char bf+0 SZ = 1",
        "BAndN K = -15 SZ = 1", "PopNR SZ = 1", "BOrN SZ = 1", "MovTosToN unsigned char bf+0 SZ = 1",
        "RshiftNU K = 1 SZ = 1", "BAndN K = 7 SZ = 1", "PopNR SZ = 1"},
       InR},
      {"bf.b += c", Discard,
       {"MovNtoR unsigned char bf+0 SZ = 1", "PushNR SZ = 1", "PushNR SZ = 1", "PushNR SZ = 1",
        "RshiftNU K = 1 SZ = 1", "BAndN K = 7 SZ = 1", "MovNtoR {c} SZ = 1", "AddN SZ = 1", "BAndN K = 7 SZ = 1",
        "LshiftNU K = 1 SZ = 1", "PopNR SZ = 1", "BXorN SZ = 1", "BAndN K = 14 SZ = 1", "PopNR SZ = 1",
        "BXorN SZ = 1", "PopN to  unsigned char bf+0 SZ = 1", "CleanStack"},
       Done},
      {"pf->b++", ToStack,  // P kept on the stack; the old value is the new one stepped back
       {"PushN {pf} SZ = 2", "PopP", "PushP", "PtrIndirectNtoR SZ = 1", "PushNR SZ = 1", "PushNR SZ = 1",
        "PushNR SZ = 1", "RshiftNU K = 1 SZ = 1", "BAndN K = 7 SZ = 1", "MovNtoR unsigned char @1 SZ = 1",
        "AddN SZ = 1", "BAndN K = 7 SZ = 1", "LshiftNU K = 1 SZ = 1", "PopNR SZ = 1", "BXorN SZ = 1",
        "BAndN K = 14 SZ = 1", "PopNR SZ = 1", "BXorN SZ = 1", "PopNR SZ = 1", "PopP", "PushNR SZ = 1",
        "MovTosToPtrIndirectN SZ = 1", "RshiftNU K = 1 SZ = 1", "BAndN K = 7 SZ = 1",
        "MovNtoR unsigned char @1 SZ = 1", "SubN SZ = 1", "BAndN K = 7 SZ = 1"},
       OnStack},
      {"bf.b", Discard, {"PushN unsigned char bf+0 SZ = 1", "BAndN K = 14 SZ = 1", "PopTestN SZ = 1", "CleanStack"},
       InZ, opTest},
      {"!bf.a", Discard,
       {"PushN unsigned char bf+0 SZ = 1", "BAndN K = 1 SZ = 1", "LNotN SZ = 1", "PopTestN SZ = 1", "CleanStack"},
       InZ, opTest},
  });
}

TEST(Lowering, OperatorsAndTheirSpecialForms) {
  checkRows({
      {"c && d", ToStack,
       {"PushN SZ = 1", "PushN {c} SZ = 1", "PopTestN SZ = 1", "GotoLabelIf STR = [L18_f_0]", "PushN {d} SZ = 1",
        "PopTestN SZ = 1", "GotoLabelIf STR = [L18_f_0]", "Inc8TOS", "PutLabel STR = [L18_f_0]"},
       OnStack},
      {"c || x", ToR,
       {"PushN K = 1 SZ = 1", "PushN {c} SZ = 1", "PopTestN SZ = 1", "GotoLabelIf K = 1 STR = [L18_f_0]",
        "PushN {x} SZ = 2", "PopTestN SZ = 2", "GotoLabelIf K = 1 STR = [L18_f_0]", "Dec8TOS",
        "PutLabel STR = [L18_f_0]", "PopNR SZ = 1"},
       InR},
      {"f(c, x)", Discard, {"PushN {x} SZ = 2", "PushN {c} SZ = 1", "CallFunction {f} K = 3", "CleanStack"}, InR},
      {"fp(c)", ToStack, {"PushN {c} SZ = 1", "PushN {fp} SZ = 2", "CallTos K = 1", "PushNR SZ = 2"}, OnStack},
      {"t - t2", ToStack,  // 3-byte elements
       {"PushN {t} SZ = 2", "MovNtoR {t2} SZ = 2", "SubN SZ = 2", "MovConst16toR K = 3", "DivN SZ = 2"}, OnStack},
      {"lp - lp", ToR, {"PushN {lp} SZ = 2", "MovNtoR {lp} SZ = 2", "SubPtrScale2", "PopNR SZ = 2"}, InR},
      {"a + 3", ToStack, {"PushAddr {a} K = 3"}, OnStack},
      {"pl - 2", ToStack, {"PushN {pl} SZ = 2", "MovConst16toR K = 8", "SubN SZ = 2"}, OnStack},
      {"t + x", ToStack,
       {"PushN {t} SZ = 2", "PushN {x} SZ = 2", "MovConst16toR K = 3", "MulN SZ = 2", "PopNR SZ = 2", "AddN SZ = 2"},
       OnStack},
      {"lp + x", ToStack, {"PushN {lp} SZ = 2", "MovNtoR {x} SZ = 2", "Add16scale2"}, OnStack},
      {"x % y", ToStack, {"PushN {x} SZ = 2", "MovNtoR {y} SZ = 2", "ModN SZ = 2"}, OnStack},
      {"ux / ux", ToStack, {"PushN {ux} SZ = 2", "MovNtoR {ux} SZ = 2", "DivNU SZ = 2"}, OnStack},
      {"x & 0x0ff0", ToR, {"PushN {x} SZ = 2", "BAndN K = 4080 SZ = 2", "PopNR SZ = 2"}, InR},
      {"x >> 8", ToStack, {"PushN {x} SZ = 2", "RShiftN8 K = 8 SZ = 2"}, OnStack},
      {"l >> 8", ToStack, {"PushN {l} SZ = 4", "MovNtoR int 8@8 SZ = 1", "RshiftN SZ = 4"}, OnStack},  // signed
      {"l << 16", ToStack, {"PushN {l} SZ = 4", "LShiftN8U K = 16 SZ = 4"}, OnStack},
      {"x << 0", ToStack, {"PushN {x} SZ = 2"}, OnStack},
      {"uc >> 3", ToStack, {"PushN {uc} SZ = 1", "RshiftNU K = 3 SZ = 1"}, OnStack},
      {"-(long32)c", ToStack, {"PushN {c} SZ = 1", "CastN_N K = 1 SZ = 4", "NegN SZ = 4"}, OnStack},
      {"*lp", ToR, {"PushN {lp} SZ = 2", "IndirectN SZ = 2", "PopNR SZ = 2"}, InR},
      {"p->pad", ToR, {"PushN {p} SZ = 2", "AddCst8TOS16 K = 1", "PopNR SZ = 2"}, InR},  // an array: its address
      {"x++, c", Discard, {"IncN {x} SZ = 2", "CleanStack", "MovNtoR {c} SZ = 1", "CleanStack", "CleanStack"}, InR},
      {"x + (y++, y)", ToStack,  // x stays on the stack
       {"PushN {x} SZ = 2", "IncN {y} SZ = 2", "MovNtoR {y} SZ = 2", "AddN SZ = 2"}, OnStack},
      {"x - (x * y, *pb, y)", ToStack,  // the discarded values are dropped, no more
       {"PushN {x} SZ = 2", "PushN {x} SZ = 2", "MovNtoR {y} SZ = 2", "MulN SZ = 2", "PopNR SZ = 2",
        "PushN {pb} SZ = 2", "IndirectN SZ = 6", "PopNR SZ = 4", "PopNR SZ = 2", "MovNtoR {y} SZ = 2", "SubN SZ = 2"},
       OnStack},
      {"c ? x : y", ToStack,
       {"PushN {c} SZ = 1", "PopTestN SZ = 1", "GotoLabelIf STR = [L18_f_1]", "PushN {x} SZ = 2",
        "GotoLabel STR = [L18_f_0]", "TouchStack K = -2", "PutLabel STR = [L18_f_1]", "PushN {y} SZ = 2",
        "PutLabel STR = [L18_f_0]"},
       OnStack},
      {"c ? a : cp", ToStack,  // the array counts as its address
       {"PushN {c} SZ = 1", "PopTestN SZ = 1", "GotoLabelIf STR = [L18_f_1]", "PushAddr {a}",
        "GotoLabel STR = [L18_f_0]", "TouchStack K = -2", "PutLabel STR = [L18_f_1]", "PushN {cp} SZ = 2",
        "PutLabel STR = [L18_f_0]"},
       OnStack},
      {"a && c", ToStack,
       {"PushN SZ = 1", "PushAddr {a}", "PopTestN SZ = 2", "GotoLabelIf STR = [L18_f_0]", "PushN {c} SZ = 1",
        "PopTestN SZ = 1", "GotoLabelIf STR = [L18_f_0]", "Inc8TOS", "PutLabel STR = [L18_f_0]"},
       OnStack},
      {"c", Discard, {"TestN {c} SZ = 1", "CleanStack"}, InZ, opTest},
      {"a", Discard, {"PushAddr {a}", "PopTestN SZ = 2", "CleanStack"}, InZ, opTest},  // an array: its address
      {"c + d", Discard, {"PushN {c} SZ = 1", "MovNtoR {d} SZ = 1", "AddN SZ = 1", "Pop8RL", "CleanStack"}, InR,
       opKeep},
  });
}

// A signed left operand against 0 tests R alone; an unsigned one below 0 is a constant
// condition, with its warning.
TEST(Lowering, ComparisonsWithZeroAndTheirWarnings) {
  struct Case {
    const char* expression;
    const char* operand;
    const char* condition;
    const char* warning;
  };
  const Case cases[] = {
      {"uc < 0U",  "uc", "False",  "The condition is always false"},
      {"uc >= 0U", "uc", "True",   "The condition is always true"},
      {"0U > uc",  "uc", "False",  "The condition is always false"},
      {"0U <= uc", "uc", "True",   "The condition is always true"},
      {"uc > 0U",  "uc", "NeZero", nullptr},
      {"0U >= uc", "uc", "EqZero", nullptr},
      {"c < 0",    "c",  "LtZero", nullptr},
      {"0 < c",    "c",  "GtZero", nullptr},
      {"c <= 0",   "c",  "LeZero", nullptr},
      {"0 == c",   "c",  "EqZero", nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.expression);
    Trees t;
    ExprPtr tree = t.checked(k.expression, opKeep);
    if (!tree) continue;
    ::testing::internal::CaptureStderr();
    const Lowered got = lowered(*tree->operands[0], ToStack);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(got.code, lines(t, {std::string("MovNtoR {") + k.operand + "} SZ = 1",
                                  std::string("CompareN ") + k.condition + " SZ = 1"}));
    if (k.warning != nullptr) {
      EXPECT_NE(err.find(std::string(": warning: ") + k.warning + "\n"), std::string::npos) << err;
    } else {
      EXPECT_EQ(err, "");
    }
  }
}

TEST(Lowering, ComparisonsOfTwoValuesBySignedness) {
  checkRows({
      {"x <= y", ToStack, {"PushN {x} SZ = 2", "MovNtoR {y} SZ = 2", "CompareN Le SZ = 2"}, OnStack},
      {"ux > ux", ToStack, {"PushN {ux} SZ = 2", "MovNtoR {ux} SZ = 2", "CompareN Ugt SZ = 2"}, OnStack},
      {"lp != lp", ToR, {"PushN {lp} SZ = 2", "MovNtoR {lp} SZ = 2", "CompareN Une SZ = 2", "PopNR SZ = 1"}, InR},
  });
}

// A member address computed into P ("Z->", as &p->m becomes) is an operand like any
// other: pushed where the operator wants the stack, popped on into R where it wants R.
TEST(Lowering, AnAddressInPIsDeliveredWhereTheOperatorWantsIt) {
  const std::vector<std::string> pm = {"PushN {p} SZ = 2", "AddCst8TOS16 K = 3", "PopP"};
  const std::vector<std::string> qm = {"PushN {q} SZ = 2", "AddCst8TOS16 K = 3", "PopP"};
  const auto join = [](std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  };
  checkRows({
      {"lp == &p->m", ToStack,
       join({{"PushN {lp} SZ = 2"}, pm, {"PushP", "PopNR SZ = 2", "CompareN Ueq SZ = 2"}}), OnStack},
      {"&p->m == lp", ToStack, join({pm, {"PushP", "MovNtoR {lp} SZ = 2", "CompareN Ueq SZ = 2"}}), OnStack},
      {"&p->m + 1", ToR, join({pm, {"PushP", "MovConst16toR K = 2", "AddN SZ = 2", "PopNR SZ = 2"}}), InR},
      {"&p->m - &q->m", ToStack, join({pm, {"PushP"}, qm, {"PushP", "PopNR SZ = 2", "SubPtrScale2"}}), OnStack},
      {"c ? &p->m : &q->m", ToStack,
       join({{"PushN {c} SZ = 1", "PopTestN SZ = 1", "GotoLabelIf STR = [L18_f_1]"}, pm,
             {"PushP", "GotoLabel STR = [L18_f_0]", "TouchStack K = -2", "PutLabel STR = [L18_f_1]"}, qm,
             {"PushP", "PutLabel STR = [L18_f_0]"}}),
       OnStack},
      {"c ? &p->m : &q->m", ToR,
       join({{"PushN {c} SZ = 1", "PopTestN SZ = 1", "GotoLabelIf STR = [L18_f_1]"}, pm,
             {"PushP", "PopNR SZ = 2", "GotoLabel STR = [L18_f_0]", "PutLabel STR = [L18_f_1]"}, qm,
             {"PushP", "PopNR SZ = 2", "PutLabel STR = [L18_f_0]"}}),
       InR},
      {"lp = &p->m", Discard, join({pm, {"PushP", "PopN to  {lp} SZ = 2", "CleanStack"}}), OnStack},
      {"&p->m && c", ToStack,
       join({{"PushN SZ = 1"}, pm,
             {"PushP", "PopTestN SZ = 2", "GotoLabelIf STR = [L18_f_0]", "PushN {c} SZ = 1", "PopTestN SZ = 1",
              "GotoLabelIf STR = [L18_f_0]", "Inc8TOS", "PutLabel STR = [L18_f_0]"}}),
       OnStack},
      {"(unsigned long)&p->m", ToR, join({pm, {"PushP", "PopNR SZ = 2"}}), InR},
      {"h(c, &p->m)", ToR,
       join({pm, {"PushPtr K = 1", "PushN {c} SZ = 1", "CallFunction {h} K = 3", "Mov8RLtoR"}}), InR},
      {"&p->m", Discard, join({pm, {"CleanStack"}}), InP},  // nothing left to pop
      {"&p->m", Discard, join({pm, {"PushP", "PopTestN SZ = 2", "CleanStack"}}), InZ, opTest},
      {"&p->m", Discard, join({pm, {"PushP", "PopNR SZ = 2", "CleanStack"}}), InR, opKeep},
  });
}

TEST(LoweringDeathTest, AMissingMemberStopsTheCompiler) {
  Trees t;
  ExprPtr tree = t.checked("p->k", opKeep);
  ASSERT_TRUE(tree);
  tree->operands[0]->member = "nosuch";
  EXPECT_DEATH(lowered(*tree, Discard), "flatten: Assertion `sm != 0' failed.");
}

}  // namespace
}  // namespace vorn

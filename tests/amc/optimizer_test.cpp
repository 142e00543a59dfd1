// The abstract-code optimiser: each rule on a small hand-built list (before, after and
// the count of its pass), the narrowed rules where the plain rewrite would compute
// something else, the constant conditions of if, while and do, whole optimisations, and
// the passes that divide once for a quotient and a remainder and that count loops down.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "amc/byte_sum_index.h"
#include "amc/code_list.h"
#include "amc/count_down.h"
#include "amc/divmod.h"
#include "amc/optimizer.h"
#include "tests/amc/code_rows.h"
#include "amc/wide_multiply.h"
#include "semantic/symbol_table.h"

namespace vorn {
namespace {

using testing::Code;
using testing::I;
using testing::L;
using testing::text;

// Makes k the instruction's own second operand. The rows depend on the difference: Imm(op::BAndN,
// 1, 4) combines the top of the stack with 4, while I(op::BAndN, 1) combines it with R. A rule
// that carries the constant into its result must leave the second form alone, as the row "14 AND
// with R" checks.
AbstractInstr Imm(int32_t opcode, int32_t n, int32_t k) {
  AbstractInstr in = I(opcode, n);
  in.setImmediate(k);
  return in;
}
// makeFull takes no size, so the size is set afterwards. For a MovN, e1 is the source and e2 the
// destination: x = y is Two(op::MovN, 1, n.y, n.x). For a MulWideN, k holds the signedness of the
// operands instead, 3 when both are signed.
AbstractInstr Two(int32_t opcode, int32_t n, const Centity& e1, const Centity& e2, int32_t k = 0) {
  AbstractInstr in = AbstractInstr::makeFull(opcode, e1, e2, k, "");
  in.size = n;
  return in;
}

// The -1 stands where a constant entity carries its number, so these entities have no value a rule
// could fold. The kind says where the variable lives and typeKind what it holds.
Centity variable(const char* name, int32_t kind, int32_t typeKind) {
  return Centity::make(name, kind, -1, Ctype::make(typeKind));
}

// The operands of the rows.
struct Names {
  // x and y serve as byte operands, w and v as words. The size a rule compares is the one written
  // in the instruction, so a row must pass a size that fits the entity it names.
  Centity x = variable("x", entityGlobal, kindChar);
  Centity y = variable("y", entityGlobal, kindChar);
  Centity w = variable("w", entityGlobal, kindLong);
  Centity v = variable("v", entityGlobal, kindLong);
  Centity p = variable("p", entityGlobal, kindLong);  // a 2-byte pointer value
  // Pushing a function gives its address, not the contents of a variable. Rules that replace a
  // push by a load of P from the variable must therefore refuse it, and the rows that use f as a
  // pushed operand expect an unchanged list and a count of 0.
  Centity f = Centity::make("f", entityGlobal, -1, Ctype::make(kindFunction));
  // Constants carry both a spelling and a number. Rules 28 and 29 recognise this one and turn
  // adding or subtracting it into Inc16TOS or Dec16TOS.
  Centity one = Centity::make("1", entityConstant, 1, Ctype::make(kindLong));
  Centity zero = Centity::make("0", entityConstant, 0, Ctype::make(kindLong));
  Centity ten = Centity::make("10", entityConstant, 10, Ctype::make(kindLong));
  // The flag has to be on the type before the entity is made from it. The entity is used where a
  // rule would otherwise fold two reads into one instruction; row "35 volatile stays" expects such
  // a read to be left as it was written.
  Centity port = [] {  // a volatile word
    Ctype t = Ctype::make(kindLong);
    t->isVolatile = 1;
    return Centity::make("port", entityGlobal, -1, t);
  }();
  // One of two values that rule 58 must refuse, because the immediate of a multiplication has to
  // fit in an unsigned byte: 255 is accepted, 300 is not.
  Centity big = Centity::make("300", entityConstant, 300, Ctype::make(kindLong));
  // The other refused value. As a 16-bit word -1 is 0xFFFF, or 65535, far beyond a byte, so a
  // check that looked only at "less than 256" would wrongly accept it.
  Centity minus = Centity::make("-1", entityConstant, -1, Ctype::make(kindLong));
};

// Builds the expected side of a comparison through the same CodeList and the same dump as the
// actual side, so both are formatted alike. What is compared is text: a difference between two
// instructions that the dump does not show cannot make a row fail.
std::string text(SymbolTable& table, const Code& code) {
  CodeList list(table);
  for (const AbstractInstr& in : code) list.append(in);
  return text(list);
}

using Pass = int (*)(CodeList&);

// A rule's input, its expected output and its expected count. A row that must not change repeats
// the same list in before and after with a count of 0, so that a pass which rewrites something and
// reports nothing, or reports something and rewrites nothing, fails either way.
struct Row {
  const char* name;
  Code before;
  // The list as it stands once the marked instructions are purged, not as the pass itself leaves
  // it.
  Code after;
  // The number of rewrites the pass returns, which may exceed 1 when a rule fires again on its own
  // result. It is not looked at when a row goes through the whole optimisation.
  int count;
};

// One pass over each row's list, then the purge of what it marked.
void checkPass(Pass pass, const std::vector<Row>& rows) {
  // The table is shared by the rows, but every row gets a list of its own, so label names such as
  // L_1_endif can recur from row to row without one row's jump finding another row's label.
  SymbolTable table;
  for (const Row& row : rows) {
    CodeList list(table);
    for (const AbstractInstr& in : row.before) list.append(in);
    // The count is taken before the purge because the passes only mark what they drop. Purging
    // first would have nothing to remove, and comparing without the purge would compare a list
    // that still holds marked instructions.
    const int count = pass(list);
    purgeDeleted(list);
    EXPECT_EQ(text(list), text(table, row.after)) << row.name;
    EXPECT_EQ(count, row.count) << row.name;
  }
}

// The number that opens a row's name is the number of the rule it exercises; words after it
// describe the case. Rows are not in strict numeric order. When adding a rule, add beside its
// rewriting row the nearest list it must refuse, as rules 1, 2, 10, 13, 22 and 58 have here.
TEST(Optimizer, PairRules) {
  Names n;
  // Stands before the two self-moves of row 24, so that the row also shows a source comment
  // surviving while the code after it is removed down to nothing.
  const AbstractInstr comment = L(op::PutComment, "x = x;");
  // The value of a call is the number of argument bytes to be dropped after it. Rules 12 and 13
  // keep part of that space for the result instead of dropping it and pushing again: a byte result
  // lowers 3 to 2, a word result lowers 4 to 2.
  AbstractInstr call3 = AbstractInstr::makeFull(op::CallFunction, n.f, Centity(), 3, "");
  AbstractInstr call2 = call3, call4 = call3, call1 = call3;
  call2.value = 2;
  call4.value = 4;
  // One argument byte cannot hold a two-byte result, so rule 13 has to leave this call alone.
  // Subtracting without the check would give a count of -1.
  call1.value = 1;
  // Sums that outgrow a byte change the opcode as well as the value: 255 + 1 becomes AddCst16TOS16
  // with 256, and 200 + 100 becomes AddCst16TOS16 with 300, while 3 + 4 stays an AddCst8TOS16 with
  // 7. In row 16 three jumps in a row leave the first alone: once B is gone, A meets C and the
  // rule fires again, hence the count of 2. Rules 22 and 23 may read fewer bytes of a variable
  // that is narrowed, but a widening cast must stay because the extra bytes are not in the
  // variable.
  checkPass(pairPass, {
    {"1 pointer to P",          {I(op::PushN, 2, n.p), I(op::PopP)},                   {I(op::MovToP, 2, n.p)}, 1},
    {"1 not a function",        {I(op::PushN, 2, n.f), I(op::PopP)},                   {I(op::PushN, 2, n.f), I(op::PopP)}, 0},
    {"2 x = y",                 {I(op::PushN, 1, n.y), I(op::PopNto, 1, n.x)},         {Two(op::MovN, 1, n.y, n.x)}, 1},
    {"2 sizes differ",          {I(op::PushN, 2, n.w), I(op::PopNto, 1, n.x)},         {I(op::PushN, 2, n.w), I(op::PopNto, 1, n.x)}, 0},
    {"3 *p",                    {I(op::PushN, 2, n.p), I(op::IndirectN, 1)},           {I(op::MovToP, 2, n.p), I(op::PushPtrIndirectN, 1)}, 1},
    {"4",                       {I(op::PushPtrIndirectN, 2), I(op::PopNR, 2)},         {I(op::PtrIndirectNtoR, 2)}, 1},
    {"5",                       {I(op::PopNR, 2), I(op::PushNR, 2)},                   {}, 1},
    {"6",                       {I(op::PushAddr, 0, n.x, 1), I(op::PopP)},             {I(op::MovAddrToP, 0, n.x, 1)}, 1},
    {"7",                       {I(op::IndirectN, 2), I(op::PopNR, 2)},                {I(op::IndirectPopNR, 2)}, 1},
    {"8",                       {I(op::IndirectN, 1), I(op::Pop8RL)},                  {I(op::IndirectPop8RL, 1)}, 1},
    {"9",                       {I(op::PushN, 2, n.w), I(op::PopNR, 2)},               {I(op::MovNtoR, 2, n.w)}, 1},
    {"10 label",                {L(op::GotoLabel, "L1"), L(op::PutLabel, "L1")},       {L(op::PutLabel, "L1")}, 1},
    {"10 exit",                 {L(op::GotoLabel, "X"), L(op::ExitFunction, "X")},     {L(op::ExitFunction, "X")}, 1},
    {"10 other label",          {L(op::GotoLabel, "L1"), L(op::PutLabel, "L2")},       {L(op::GotoLabel, "L1"), L(op::PutLabel, "L2")}, 0},
    {"11",                      {L(op::Return0, "X"), L(op::ExitFunction, "X")},       {L(op::ExitFunction, "X")}, 1},
    {"12 byte result",          {call3, I(op::Push8RL)},                               {call2, I(op::Mov8RLtoTos)}, 1},
    {"13 word result",          {call4, I(op::PushNR, 2)},                             {call2, I(op::MovNRtoTos, 2)}, 1},
    {"13 too few arguments",    {call1, I(op::PushNR, 2)},                             {call1, I(op::PushNR, 2)}, 0},
    {"14",                      {I(op::PushNR, 2), I(op::PopNR, 2)},                   {}, 1},
    {"15",                      {I(op::PushNR, 1), I(op::PopNto, 1, n.x)},             {I(op::MovRtoN, 1, n.x)}, 1},
    {"16 stays for the third",  {L(op::GotoLabel, "A"), L(op::GotoLabel, "B"), L(op::GotoLabel, "C")}, {L(op::GotoLabel, "A")}, 2},
    {"17",                      {I(op::Push8RL), I(op::PopNto, 1, n.x)},               {I(op::MovRLto8, 0, n.x)}, 1},
    {"18",                      {I(op::MovNtoR, 2, n.w), I(op::MovNtoR, 2, n.v)},      {I(op::MovNtoR, 2, n.v)}, 1},
    {"19",                      {I(op::Mov8toRL, 0, n.x), I(op::Mov8toRL, 0, n.y)},    {I(op::Mov8toRL, 0, n.y)}, 1},
    {"20",                      {I(op::PushAddr, 0, n.x, 1), I(op::PopNto, 2, n.p)},   {Two(op::MovGlobAddrToGlob16, 0, n.x, n.p, 1)}, 1},
    {"21",                      {I(op::PushN, 1, n.x), I(op::PopTestN, 1)},            {I(op::TestN, 1, n.x)}, 1},
    {"22",                      {I(op::PushN, 2, n.w), I(op::CastN_N, 1, {}, 2)},      {I(op::PushN, 1, n.w)}, 1},
    {"23",                      {I(op::PushN, 2, n.w), I(op::CastN_NU, 1, {}, 2)},     {I(op::PushN, 1, n.w)}, 1},
    {"22 widening stays",       {I(op::PushN, 1, n.x), I(op::CastN_N, 2, {}, 1)},      {I(op::PushN, 1, n.x), I(op::CastN_N, 2, {}, 1)}, 0},
    {"58 word by a byte",      {I(op::MovNtoR, 2, n.ten), I(op::MulN, 2)},             {Imm(op::MulN, 2, 10)}, 1},
    {"58 long by a byte",      {I(op::MovNtoR, 4, n.ten), I(op::MulN, 4)},             {Imm(op::MulN, 4, 10)}, 1},
    {"58 word by 300 stays",   {I(op::MovNtoR, 2, n.big), I(op::MulN, 2)},             {I(op::MovNtoR, 2, n.big), I(op::MulN, 2)}, 0},
    {"58 word by -1 stays",    {I(op::MovNtoR, 2, n.minus), I(op::MulN, 2)},           {I(op::MovNtoR, 2, n.minus), I(op::MulN, 2)}, 0},
    {"58 by a variable stays", {I(op::MovNtoR, 2, n.w), I(op::MulN, 2)},               {I(op::MovNtoR, 2, n.w), I(op::MulN, 2)}, 0},
    {"58 byte product stays",  {I(op::Mov8toR, 1, n.ten), I(op::MulN, 1)},             {I(op::Mov8toR, 1, n.ten), I(op::MulN, 1)}, 0},
    {"58 MovConst16toR",       {I(op::MovConst16toR, 0, {}, 255), I(op::MulN, 2)},     {Imm(op::MulN, 2, 255)}, 1},
    {"24 x = x, twice",         {comment, Two(op::MovN, 1, n.x, n.x), Two(op::MovN, 2, n.w, n.w)}, {comment}, 2},
    {"25",                      {I(op::PushPtrIndirectN, 1), I(op::PopNto, 1, n.x)},   {I(op::MovPtrIndirectNto, 1, n.x)}, 1},
    {"26",                      {I(op::MovConst16toR, 0, {}, 1), I(op::AddN, 2)},      {I(op::Inc16TOS, 2)}, 1},
    {"27",                      {I(op::MovConst16toR, 0, {}, 1), I(op::SubN, 2)},      {I(op::Dec16TOS, 2)}, 1},
    {"28",                      {I(op::MovNtoR, 2, n.one), I(op::AddN, 2)},            {I(op::Inc16TOS, 2)}, 1},
    {"29",                      {I(op::MovNtoR, 2, n.one), I(op::SubN, 2)},            {I(op::Dec16TOS, 2)}, 1},
    {"30",                      {I(op::PushN, 1, n.x), I(op::Pop8RL)},                 {I(op::Mov8toRL, 1, n.x)}, 1},
    {"31",                      {I(op::MovToP, 0, n.p, 1), I(op::AddCst16Ptr, 0, {}, 3)}, {I(op::MovToP, 0, n.p, 4)}, 1},
    {"32",                      {I(op::PushP), I(op::PopNto, 2, n.p)},                 {I(op::MovPTo2, 0, n.p)}, 1},
    {"33",                      {I(op::AddCst8TOS16, 0, {}, 4), I(op::Inc16TOS)},      {I(op::AddCst8TOS16, 0, {}, 5)}, 1},
    {"33 past a byte",          {I(op::AddCst8TOS16, 0, {}, 255), I(op::Inc16TOS)},    {I(op::AddCst16TOS16, 0, {}, 256)}, 1},
    {"34",                      {I(op::AddCst8TOS16, 0, {}, 3), I(op::AddCst8TOS16, 0, {}, 4)},     {I(op::AddCst8TOS16, 0, {}, 7)}, 1},
    {"34 past a byte",          {I(op::AddCst8TOS16, 0, {}, 200), I(op::AddCst8TOS16, 0, {}, 100)}, {I(op::AddCst16TOS16, 0, {}, 300)}, 1},
    {"35",                      {I(op::MovConst16toR, 0, {}, 300), I(op::AddN, 2)},    {I(op::AddCst16TOS16, 0, {}, 300)}, 1},
    {"36",                      {I(op::AddCst8TOS16, 0, {}, 3), I(op::AddCst16TOS16, 0, {}, 300)},  {I(op::AddCst16TOS16, 0, {}, 303)}, 1},
    {"37",                      {I(op::AddCst16TOS16, 0, {}, 300), I(op::AddCst16TOS16, 0, {}, 1)}, {I(op::AddCst16TOS16, 0, {}, 301)}, 1},
    {"37 byte",                 {I(op::AddCst16TOS16, 0, {}, 300), I(op::AddCst8TOS16, 0, {}, 2)},  {I(op::AddCst16TOS16, 0, {}, 302)}, 1},
    {"38",                      {I(op::MovAddrToP, 0, n.x, 1), I(op::AddCst16Ptr, 0, {}, 2)},      {I(op::MovAddrToP, 0, n.x, 3)}, 1},
    {"39",                      {I(op::IndirectN, 1), I(op::PopNto, 1, n.x)},          {I(op::PopP, 1), I(op::MovPtrIndirectNto, 1, n.x)}, 1},
    {"39 sizes differ",         {I(op::IndirectN, 2), I(op::PopNto, 1, n.x)},          {I(op::IndirectN, 2), I(op::PopNto, 1, n.x)}, 0},
    {"40",                      {I(op::PushAddr, 0, n.x, 1), I(op::Inc16TOS)},         {I(op::PushAddr, 0, n.x, 2)}, 1},
    {"41",                      {I(op::PushAddr, 0, n.x, 1), I(op::AddCst16TOS16, 0, {}, 300)}, {I(op::PushAddr, 0, n.x, 301)}, 1},
    {"42",                      {I(op::PushAddr, 0, n.x), I(op::PopNR, 2)},            {I(op::MovAddrToR, 0, n.x)}, 1},
    {"43",                      {I(op::IndirectPopNR, 2), I(op::PushNR, 2)},           {I(op::IndirectN, 2)}, 1},
    {"44",                      {I(op::PushPtrIndirectN, 1), I(op::Pop8R)},            {I(op::PtrIndirectNtoR, 1)}, 1},
  });
}

// Rows of three adjacent instructions, in which the middle one is often what makes a rewrite
// legal. Rule 3, for instance, may drop the saving of P around a load of R only because that load
// leaves P as it was.
TEST(Optimizer, TripletRules) {
  Names n;
  const AbstractInstr comment = L(op::PutComment, "p");
  // Rule 34 loads P before the step, so *p++ still reads through the old pointer; if the variable
  // stepped is not the one pushed, the list stays. Rules 20 and 21 differ only in the value of
  // ExtendRL, 0 for a zero extension and 1 for a sign extension. Rule 35 takes two plain variables
  // into the multiplication and refuses a constant or a volatile one. The row "5 constant address"
  // has no entity, just the address 768, so there is no variable to load P from.
  checkPass(tripletPass, {
    {"1",                 {I(op::PushNR, 2), I(op::MovToP, 0, n.p), I(op::PopNR, 2)},                       {I(op::MovToP, 0, n.p)}, 1},
    {"2",                 {comment, I(op::PushP), I(op::PopP)},                                               {comment}, 1},
    {"3 byte",            {I(op::PushP), I(op::MovNtoR, 1, n.x), I(op::PopP)},                                {I(op::MovNtoR, 1, n.x)}, 1},
    {"3 constant",        {I(op::PushP), I(op::MovConst16toR, 0, {}, 9), I(op::PopP)},                        {I(op::MovConst16toR, 0, {}, 9)}, 1},
    {"4",                 {I(op::PushAddr, 0, n.x, 1), I(op::MovConst16toR, 0, {}, 5), I(op::AddN, 2)},       {I(op::PushAddr, 0, n.x, 6)}, 1},
    {"5",                 {I(op::PushN, 2, n.p), I(op::AddCst8TOS16, 0, {}, 3), I(op::IndirectN, 1)},         {I(op::MovToP, 0, n.p, 3), I(op::PushPtrIndirectN, 1)}, 1},
    {"5 constant address",{I(op::PushN, 2, {}, 768), I(op::AddCst8TOS16, 0, {}, 3), I(op::IndirectN, 1)},     {I(op::PushN, 2, {}, 768), I(op::AddCst8TOS16, 0, {}, 3), I(op::IndirectN, 1)}, 0},
    {"6",                 {I(op::PushPtrIndirectN, 2), I(op::AddCst8TOS16, 0, {}, 3), I(op::PopP)},           {I(op::MovPtrIndirectToPtr), I(op::AddCst16Ptr, 0, {}, 3)}, 1},
    {"7",                 {I(op::PushN, 2, n.p), I(op::AddCst8TOS16, 0, {}, 3), I(op::PopP)},                 {I(op::MovToP, 0, n.p, 3)}, 1},
    {"8",                 {I(op::PushP), I(op::AddCst8TOS16, 0, {}, 3), I(op::PopP)},                         {I(op::AddCst16Ptr, 0, {}, 3)}, 1},
    {"9",                 {I(op::PushN, 1, {}, 7), I(op::MovToP, 0, n.p), I(op::PopPtrIndirectN, 1)},         {I(op::MovToP, 0, n.p), I(op::MovCstNTOPtrIndirect, 1, {}, 7)}, 1},
    {"10",                {I(op::PushN, 2, n.p), I(op::AddCst16TOS16, 0, {}, 300), I(op::IndirectN, 1)},      {I(op::MovToP, 0, n.p, 300), I(op::PushPtrIndirectN, 1, {}, 300)}, 1},
    {"11",                {I(op::PushAddr, 0, n.x), I(op::IndirectN, 1), I(op::PopNto, 1, n.y)},              {I(op::MovAddrToP, 0, n.x), I(op::MovPtrIndirectNto, 1, n.y)}, 1},
    {"12",                {I(op::PushAddr, 0, n.x, 1), I(op::AddCst8TOS16, 0, {}, 2), I(op::PopP)},           {I(op::MovAddrToP, 0, n.x, 3)}, 1},
    {"13",                {I(op::PushN, 1, {}, 7), I(op::MovAddrToP, 0, n.x), I(op::PopPtrIndirectN, 1)},     {I(op::MovAddrToP, 0, n.x), I(op::MovCstNTOPtrIndirect, 1, {}, 7)}, 1},
    {"14",                {I(op::PushN, 1, n.x), Imm(op::BAndN, 1, 4), I(op::PopTestN, 1)},                   {I(op::IBAndTest8, 1, n.x, 4)}, 1},
    {"14 AND with R",     {I(op::PushN, 1, n.x), I(op::BAndN, 1), I(op::PopTestN, 1)},                        {I(op::PushN, 1, n.x), I(op::BAndN, 1), I(op::PopTestN, 1)}, 0},
    {"15",                {I(op::PushN, 1, n.x), Imm(op::BOrN, 1, 4), I(op::PopTestN, 1)},                    {I(op::IBIorTest8, 1, n.x, 4)}, 1},
    {"16",                {I(op::PushN, 1, n.x), Imm(op::BXorN, 1, 4), I(op::PopTestN, 1)},                   {I(op::IBXorTest8, 1, n.x, 4)}, 1},
    {"17",                {I(op::PushPtrIndirectN, 1), Imm(op::BAndN, 1, 4), I(op::PopTestN, 1)},             {I(op::IBAndTest8, 1, {}, 4)}, 1},
    {"18",                {I(op::PushPtrIndirectN, 1), Imm(op::BOrN, 1, 4), I(op::PopTestN, 1)},              {I(op::IBIorTest8, 1, {}, 4)}, 1},
    {"19",                {I(op::PushPtrIndirectN, 1), Imm(op::BXorN, 1, 4), I(op::PopTestN, 1)},             {I(op::IBXorTest8, 1, {}, 4)}, 1},
    {"20",                {I(op::PushN, 1, n.x), I(op::CastN_NU, 2, {}, 1), I(op::PopNR, 2)},                 {I(op::Mov8toRL, 1, n.x), I(op::ExtendRL, 2, {}, 0)}, 1},
    {"21",                {I(op::PushN, 1, n.x), I(op::CastN_N, 2, {}, 1), I(op::PopNR, 2)},                  {I(op::Mov8toRL, 1, n.x), I(op::ExtendRL, 2, {}, 1)}, 1},
    {"26",                {I(op::Mov8toRL, 0, n.x), I(op::CleanStack), I(op::Mov8RLtoR)},                     {I(op::Mov8toR, 0, n.x), I(op::CleanStack)}, 1},
    {"27",                {I(op::Pop8RL), I(op::CleanStack), I(op::Mov8RLtoR)},                               {I(op::Pop8R), I(op::CleanStack)}, 1},
    {"35",                {I(op::PushN, 2, n.w), I(op::MovNtoR, 2, n.v), I(op::MulWideN, 4, {}, 3)},         {Two(op::MulWideN, 4, n.w, n.v, 3)}, 1},
    {"35 constant stays", {I(op::PushN, 2, n.w), I(op::MovNtoR, 2, n.ten), I(op::MulWideN, 4, {}, 1)},       {I(op::PushN, 2, n.w), I(op::MovNtoR, 2, n.ten), I(op::MulWideN, 4, {}, 1)}, 0},
    {"35 volatile stays", {I(op::PushN, 2, n.w), I(op::MovNtoR, 2, n.port), I(op::MulWideN, 4, {}, 0)},      {I(op::PushN, 2, n.w), I(op::MovNtoR, 2, n.port), I(op::MulWideN, 4, {}, 0)}, 0},
    {"34 *p++",           {I(op::PushN, 2, n.p), I(op::IncN, 2, n.p), I(op::IndirectN, 1)},                 {I(op::MovToP, 0, n.p), I(op::IncN, 2, n.p), I(op::PushPtrIndirectN, 1)}, 1},
    {"34 *p-- of words",  {I(op::PushN, 2, n.p), I(op::DecN, 2, n.p), I(op::IndirectN, 2)},                 {I(op::MovToP, 0, n.p), I(op::DecN, 2, n.p), I(op::PushPtrIndirectN, 2)}, 1},
    {"34 another stepped",{I(op::PushN, 2, n.p), I(op::IncN, 2, n.w), I(op::IndirectN, 1)},                 {I(op::PushN, 2, n.p), I(op::IncN, 2, n.w), I(op::IndirectN, 1)}, 0},
  });
}

// Lists shaped as the statements lower them: test, CleanStack, jump, bodies, labels.
TEST(Optimizer, ConstantConditions) {
  // The bodies are inline assembler lines, which the rules for loads and stores have no reason to
  // touch, so what changes in a row comes from the condition alone.
  const AbstractInstr clean = I(op::CleanStack), a = L(op::PutAsm, "a"), b = L(op::PutAsm, "b");
  // A TestN without an operand tests its own value, which is how a condition known at compile time
  // appears in the list: 0 is false and 1 is true.
  const AbstractInstr no = I(op::TestN, 1, {}, 0), yes = I(op::TestN, 1, {}, 1);
  // Without a third argument the value of GotoLabelIf is 0, and the jump is taken when the
  // condition is false. That is how an if skips its body.
  const AbstractInstr toElse = L(op::GotoLabelIf, "L_1_else"), toEndif = L(op::GotoLabelIf, "L_1_endif");
  const AbstractInstr overElse = L(op::GotoLabel, "L_1_endif"), elseLabel = L(op::PutLabel, "L_1_else");
  const AbstractInstr endif = L(op::PutLabel, "L_1_endif");
  // A TouchStack adjusts the bookkeeping of the stack depth for a ?: whose two paths each push a
  // result. If the path it belongs to is removed, it has to go too, or the depth would be
  // corrected for a push that no longer exists.
  const AbstractInstr touch = I(op::TouchStack, 0, {}, -1);
  const AbstractInstr loop = L(op::PutLabel, "L_2_loop"), next = L(op::PutLabel, "L_2_continue");
  // The value 1 takes the jump when the condition is true, as the end of a do loop needs.
  const AbstractInstr back = L(op::GotoLabelIf, "L_2_loop", 1), broken = L(op::PutLabel, "L_2_break");
  const AbstractInstr top = L(op::PutLabel, "L_3_while"), exit = L(op::PutLabel, "L_3_exit");
  const AbstractInstr leave = L(op::GotoLabelIf, "L_3_exit"), again = L(op::GotoLabel, "L_3_while");
  // A label and a goto written in the source. The goto sits after the if, so the body can be
  // entered even though its condition is never true.
  const AbstractInstr userLabel = L(op::PutLabel, "C18_f_in"), userGoto = L(op::GotoLabel, "C18_f_in");
  // The CleanStack stays in each rewritten row, since only the test and its jump are decided. For
  // if (1) with an else, the jump over the else goes together with the else and both labels. A
  // while (0) loses everything from its jump through the exit label, but keeps its top label; a
  // while (1) loses only its test and exit jump. A do loop on 1 is left as it is, with a count of
  // 0. The body entered by goto stays whole, because removing it would leave the goto without its
  // label.
  checkPass(tripletPass, {
    {"if (0) a",                 {no, clean, toEndif, a, endif},                                        {clean}, 1},
    {"if (1) a",                 {yes, clean, toEndif, a, endif},                                       {clean, a}, 1},
    {"if (0) a else b",          {no, clean, toElse, a, overElse, elseLabel, b, endif},                 {clean, b}, 1},
    {"if (1) a else b",          {yes, clean, toElse, a, overElse, elseLabel, b, endif},                {clean, a}, 1},
    {"if (0) with ?: on stack",  {no, clean, toEndif, a, touch, b, endif},                              {clean}, 1},
    {"if (1) else with ?:",      {yes, clean, toElse, a, overElse, elseLabel, touch, b, endif},         {clean, a}, 1},
    {"if (0) entered by goto",   {no, clean, toEndif, userLabel, a, endif, userGoto},                   {no, clean, toEndif, userLabel, a, endif, userGoto}, 0},
    {"do b while (0)",           {loop, b, next, no, clean, back, broken},                              {loop, b, next, clean, broken}, 1},
    {"do b while (1) stays",     {loop, b, next, yes, clean, back, broken},                             {loop, b, next, yes, clean, back, broken}, 0},
    {"while (0) b",              {top, no, clean, leave, b, touch, again, exit},                        {top, clean}, 1},
    {"while (1) b",              {top, yes, clean, leave, b, again, exit},                              {top, clean, b, again, exit}, 1},
  });
}

// Triplet 28 and pair 45: a test of one bit and its jump become the bit's own jump, on a
// global, a frame byte and *P, when what follows the jump and its target ignore W and Z.
TEST(Optimizer, SingleBitTests) {
  // The rewritten jump looks at the bit where it lies, so it no longer leaves the masked byte in W
  // or the outcome in Z. The lists differ mainly in what is executed after the jump, on the path
  // that falls through and on the path that is taken, since either one could still read them.
  Names n;
  const Centity local = Centity::make("l", entityAuto, 3, Ctype::make(kindChar));
  // A literal is not a variable in memory that a bit jump could address, so a test on it must keep
  // the ordinary form; one row below checks this.
  const Centity literal = Centity::make("#m_0", entityLiteral, -1, Ctype::make(kindChar));
  const AbstractInstr clean = I(op::CleanStack), endif = L(op::PutLabel, "L_1_endif");
  // The two probes for what follows a jump: a moves a constant into y and needs nothing from the
  // test, while stored pushes the one-byte R and so reads the W that the test left.
  const AbstractInstr a = Two(op::MovN, 1, n.one, n.y), stored = I(op::PushNR, 1);
  const AbstractInstr ret = I(op::ExitFunction, 0, {}, 0), over = L(op::GotoLabel, "L_3");
  // An empty entity means the byte that P points to, so the same helper builds the tests of x, of
  // the frame byte and of *P.
  auto test = [](const Centity& e, int32_t mask) { return I(op::IBAndTest8, 1, e, mask); };
  auto ifZ = L(op::GotoLabelIf, "L_1_endif", 0), ifNZ = L(op::GotoLabelIf, "L_1_endif", 1);
  // Here k is the number of the bit, not the mask: a mask of 4 gives 2, and 0x80 gives 7. The
  // label moves from the jump into the new instruction, because test and jump are now one.
  auto bit = [](int32_t opcode, const Centity& e, int32_t k) {
    return AbstractInstr::makeFull(opcode, e, {}, k, "L_1_endif");
  };
  // The loop jumps to a label of its own, so its expected instruction is written out with
  // makeFull; the helper above is tied to L_1_endif.
  const AbstractInstr loop = L(op::PutLabel, "L_2_loop"), back = L(op::GotoLabelIf, "L_2_loop", 1);
  // A jump taken on zero becomes a jump on a clear bit, one taken on nonzero a jump on a set bit.
  // The mask -128 is 0x80 when seen as a byte, so it counts as the single bit 7, whereas 6 has two
  // bits set and stays. Where the jump's label is not in the list, the code at the target cannot
  // be examined and nothing is changed. The last two rows send the fall-through path on to L_3:
  // the outcome depends on whether the code there ends or pushes W.
  checkPass(tripletPass, {
    {"if (x & 4): over the body when clear", {test(n.x, 4), clean, ifZ, a, endif, ret},
     {clean, bit(op::GotoLabelIfBitClear, n.x, 2), a, endif, ret}, 1},
    {"if (!(l & 0x80)): when set",           {test(local, 0x80), clean, ifNZ, a, endif, ret},
     {clean, bit(op::GotoLabelIfBitSet, local, 7), a, endif, ret}, 1},
    {"a mask of -128 is bit 7",              {test(n.x, -128), clean, ifZ, a, endif, ret},
     {clean, bit(op::GotoLabelIfBitClear, n.x, 7), a, endif, ret}, 1},
    {"*p & 1",                               {test({}, 1), clean, ifZ, a, endif, ret},
     {clean, bit(op::GotoLabelIfBitClear, {}, 0), a, endif, ret}, 1},
    {"do a while (x & 2): a jump back",      {loop, a, test(n.x, 2), clean, back, ret},
     {loop, a, clean, AbstractInstr::makeFull(op::GotoLabelIfBitSet, n.x, {}, 1, "L_2_loop"), ret}, 1},
    {"two bits stay",                        {test(n.x, 6), clean, ifZ, a, endif, ret},
     {test(n.x, 6), clean, ifZ, a, endif, ret}, 0},
    {"W read after the jump",                {test(n.x, 4), clean, ifZ, stored, endif, ret},
     {test(n.x, 4), clean, ifZ, stored, endif, ret}, 0},
    {"W read at the target",                 {test(n.x, 4), clean, ifZ, a, endif, stored},
     {test(n.x, 4), clean, ifZ, a, endif, stored}, 0},
    {"a jump to no label in the list",       {test(n.x, 4), clean, ifZ, a},
     {test(n.x, 4), clean, ifZ, a}, 0},
    {"a literal's byte stays",               {test(literal, 4), clean, ifZ, a, endif, ret},
     {test(literal, 4), clean, ifZ, a, endif, ret}, 0},
    {"a jump after it followed: to a store", {test(n.x, 4), clean, ifZ, over, endif, a, L(op::PutLabel, "L_3"), ret},
     {clean, bit(op::GotoLabelIfBitClear, n.x, 2), over, endif, a, L(op::PutLabel, "L_3"), ret}, 1},
    {"a jump after it followed: W read",     {test(n.x, 4), clean, ifZ, over, endif, a, L(op::PutLabel, "L_3"), stored},
     {test(n.x, 4), clean, ifZ, over, endif, a, L(op::PutLabel, "L_3"), stored}, 0},
  });
}

// Pairs 46 to 50, triplets 29 and 30, quadruplet 10: shifts by a constant become the
// inline forms (a count of 8N or more keeps the routine), x = x shifted (and then a
// bitwise constant) is done in place, and one bit of a 2- or 4-byte value is tested,
// set or cleared by its own bit operation.
TEST(Optimizer, ShiftsAndBitsOfWiderValues) {
  // Covers the pair, triplet and quadruplet passes in turn. Most rows end in ret so that the code
  // after the rewritten part is known, which matters to the rules that must be sure nobody reads
  // P, W or Z afterwards.
  Names n;
  const Centity l4 = variable("l4", entityGlobal, kindLong32);
  const Centity s2 = Centity::make("s2", entityAuto, 3, Ctype::make(kindLong));
  // Shift counts are one byte wide whatever the size of the value shifted, which is why they are
  // loaded with a size of 1 even in front of a 4-byte shift.
  const Centity count3 = Centity::make("3", entityConstant, 3, Ctype::make(kindChar));
  // 16 is exactly the width of a two-byte value, the first count that the inline form must not
  // take for a word; 15 would be the last one allowed.
  const Centity count16 = Centity::make("16", entityConstant, 16, Ctype::make(kindChar));
  const AbstractInstr ret = I(op::ExitFunction), clean = I(op::CleanStack);
  // The second row holds two shifts one after the other and counts 2. The rows for rules 48 and 49
  // at the end have no operand, so they work on the value at P; the in-place forms need a variable
  // they can address by itself, and both lists stay as they are.
  checkPass(pairPass, {
    {"46 >> 3 of a word",           {I(op::PushN, 2, n.w), I(op::MovNtoR, 1, count3), I(op::RshiftNU, 2)},
     {I(op::PushN, 2, n.w), I(op::RshiftConstNU, 2, {}, 3)}, 1},
    {"46 << 3, signed >> 3 of 4 bytes", {I(op::MovNtoR, 1, count3), I(op::LshiftNU, 4), I(op::MovNtoR, 1, count3), I(op::RshiftN, 4)},
     {I(op::LshiftConstNU, 4, {}, 3), I(op::RshiftConstN, 4, {}, 3)}, 2},
    {"46 a count of the width stays", {I(op::MovNtoR, 1, count16), I(op::RshiftNU, 2), ret},
     {I(op::MovNtoR, 1, count16), I(op::RshiftNU, 2), ret}, 0},
    {"46 a variable count stays",   {I(op::MovNtoR, 1, n.x), I(op::RshiftNU, 2), ret},
     {I(op::MovNtoR, 1, n.x), I(op::RshiftNU, 2), ret}, 0},
    {"47 a signed byte",            {I(op::RshiftN, 1, {}, 3), ret}, {I(op::RshiftConstN, 1, {}, 3), ret}, 1},
    {"48 *P >>= 1 stays",           {Imm(op::IPRshiftNU, 2, 1), ret}, {Imm(op::IPRshiftNU, 2, 1), ret}, 0},
    {"49 *P |= 0x4000 stays",       {Imm(op::IPBOrN, 2, 0x4000), ret}, {Imm(op::IPBOrN, 2, 0x4000), ret}, 0},
  });
  // Imm leaves the operand empty, which would mean the value at P, so the variable is filled in by
  // hand before the instruction is used.
  AbstractInstr shiftW = Imm(op::IPRshiftNU, 2, 1);
  shiftW.operand1 = n.w;
  // A count of 9 on a two-byte value moves more than a whole byte yet is still below 16, so the
  // inline form must accept it.
  AbstractInstr shiftS2 = Imm(op::IPRshiftN, 2, 9);
  shiftS2.operand1 = s2;
  // An OR sets a single bit when its mask has one bit set, and an AND clears a single bit when the
  // complement of its mask has one: 0x4000 is bit 14, and ~0x10000 clears bit 16 alone. 0x4001 has
  // bits 0 and 14 and qualifies for neither.
  AbstractInstr setW = Imm(op::IPBOrN, 2, 0x4000), clearL4 = Imm(op::IPBAndN, 4, ~0x10000), twoBits = Imm(op::IPBOrN, 2, 0x4001);
  setW.operand1 = n.w;
  clearL4.operand1 = l4;
  twoBits.operand1 = n.w;
  AbstractInstr twoBitsInPlace = twoBits;  // not one bit: the or of the variable where it is
  twoBitsInPlace.opcode = op::IPBOrDirectN;
  AbstractInstr bigCount = Imm(op::IPLshiftNU, 2, 16);
  bigCount.operand1 = n.w;
  // The general in-place operation also leaves P at the variable, and code after it may read the
  // new value back through P. The shorter forms do not do that, so the row followed by
  // PushPtrIndirectN has to stay although the shift itself would qualify. Bit numbers count
  // through the whole value, not within one byte, which is why l4 gets 16.
  checkPass(pairPass, {
    {"48 w >>= 1",                  {shiftW, ret}, {I(op::IPRshiftConstNU, 2, n.w, 1), ret}, 1},
    {"48 a frame word >>= 9",       {shiftS2, ret}, {I(op::IPRshiftConstN, 2, s2, 9), ret}, 1},
    {"48 w <<= 16 stays",           {bigCount, ret}, {bigCount, ret}, 0},
    {"48 w >>= 1 read through P stays", {shiftW, I(op::PushPtrIndirectN, 2)}, {shiftW, I(op::PushPtrIndirectN, 2)}, 0},
    {"49 w |= 0x4000: bit 14",      {setW, ret}, {I(op::SetBit8, 0, n.w, 14), ret}, 1},
    {"50 l4 &= ~0x10000: bit 16",   {clearL4, ret}, {I(op::ClearBit8, 0, l4, 16), ret}, 1},
    {"49 two bits: or in place",    {twoBits, ret}, {twoBitsInPlace, ret}, 1},
  });
  // The shift is already in the inline form that rule 46 produces, so these rows start from what
  // an earlier pass over the list would have left.
  const AbstractInstr shifted = I(op::RshiftConstNU, 2, {}, 1);
  // The shift can move into the variable only because it is loaded from and stored to the same
  // one. With v as the target, w would be changed by a statement that only reads it.
  checkPass(tripletPass, {
    {"30 w = w >> 1",               {I(op::PushN, 2, n.w), shifted, I(op::PopNto, 2, n.w)},
     {I(op::IPRshiftConstNU, 2, n.w, 1)}, 1},
    {"30 v = w >> 1 stays",         {I(op::PushN, 2, n.w), shifted, I(op::PopNto, 2, n.v)},
     {I(op::PushN, 2, n.w), shifted, I(op::PopNto, 2, n.v)}, 0},
  });
  // The same operation in its two forms: on the top of the stack, and directly on w. The value of
  // the mask plays no part in the rule, which needs only that it be a constant.
  AbstractInstr xorK = Imm(op::BXorN, 2, 0xA001), inPlaceXor = Imm(op::IPBXorN, 2, 0xA001);
  inPlaceXor.operand1 = n.w;
  // The value would otherwise pass through the stack for both operations; in place, the shift must
  // still come before the xor. When the xor takes its operand from R, there is no constant to
  // carry into the second instruction, and the rule refuses.
  checkPass(quadrupletPass, {
    {"10 w = (w >> 1) ^ 0xA001",    {I(op::PushN, 2, n.w), shifted, xorK, I(op::PopNto, 2, n.w)},
     {I(op::IPRshiftConstNU, 2, n.w, 1), inPlaceXor}, 1},
    {"10 the xor of R stays",       {I(op::PushN, 2, n.w), shifted, I(op::BXorN, 2), I(op::PopNto, 2, n.w)},
     {I(op::PushN, 2, n.w), shifted, I(op::BXorN, 2), I(op::PopNto, 2, n.w)}, 0},
  });
  const AbstractInstr a = Two(op::MovN, 1, n.one, n.y), endif = L(op::PutLabel, "L_1_endif");
  auto ifZ = L(op::GotoLabelIf, "L_1_endif", 0), ifNZ = L(op::GotoLabelIf, "L_1_endif", 1);
  auto bit = [](int32_t opcode, const Centity& e, int32_t k) {
    return AbstractInstr::makeFull(opcode, e, {}, k, "L_1_endif");
  };
  // The test of a value wider than a byte: push it, mask it, pop and test it, all at the same
  // size. The parameter n is that size and hides the Names object of the same name, so the
  // variable has to be handed in as e.
  auto masked = [](const Centity& e, int32_t n, int32_t mask) {
    return Code{I(op::PushN, n, e), Imm(op::BAndN, n, mask), I(op::PopTestN, n)};
  };
  // Takes the first list by value and extends that copy, so the caller's list is unchanged and the
  // result can be used inside a row.
  auto join = [](Code first, const Code& rest) {
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
  };
  // 0x8000 is bit 15 of the word and 0x10000 bit 16 of the four-byte value, while 0x8001 has two
  // bits and keeps the masked test. The sense of the jump carries over as for a byte: a jump on
  // zero tests for a clear bit, a jump on nonzero for a set one. The last row still needs W after
  // the jump, so the value must go on being loaded.
  checkPass(tripletPass, {
    {"29 if (w & 0x8000)",          join(masked(n.w, 2, 0x8000), {clean, ifZ, a, endif, ret}),
     {clean, bit(op::GotoLabelIfBitClear, n.w, 15), a, endif, ret}, 1},
    {"29 if (!(l4 & 0x10000))",     join(masked(l4, 4, 0x10000), {clean, ifNZ, a, endif, ret}),
     {clean, bit(op::GotoLabelIfBitSet, l4, 16), a, endif, ret}, 1},
    {"29 a frame word",             join(masked(s2, 2, 1), {clean, ifZ, a, endif, ret}),
     {clean, bit(op::GotoLabelIfBitClear, s2, 0), a, endif, ret}, 1},
    {"29 two bits stay",            join(masked(n.w, 2, 0x8001), {clean, ifZ, a, endif, ret}),
     join(masked(n.w, 2, 0x8001), {clean, ifZ, a, endif, ret}), 0},
    {"29 W read after the jump",    join(masked(n.w, 2, 1), {clean, ifZ, I(op::PushNR, 1), endif, ret}),
     join(masked(n.w, 2, 1), {clean, ifZ, I(op::PushNR, 1), endif, ret}), 0},
  });
}

// The tests inside && and || have no CleanStack between the test and its jump, so they are a
// matter for the pair pass, where the same tests in an if statement belong to the triplet pass.
TEST(Optimizer, SingleBitTestsOfAndOr) {
  Names n;
  // (x & 1) && (x & 4) as a value: a 0 pushed, incremented when both bits are set.
  const AbstractInstr push0 = I(op::PushN, 1), inc = I(op::Inc8TOS), label = L(op::PutLabel, "L_2");
  // At the label the result is popped from the stack and tested afresh. This sets W and Z anew, so
  // nothing the earlier bit tests might have left there is needed.
  const AbstractInstr popTest = I(op::PopTestN, 1);
  auto test = [&](int32_t mask) { return I(op::IBAndTest8, 1, n.x, mask); };
  auto jump = L(op::GotoLabelIf, "L_2", 0);
  auto bit = [&](int32_t k) { return AbstractInstr::makeFull(op::GotoLabelIfBitClear, n.x, {}, k, "L_2"); };
  // The masks 1 and 4 become the bits 0 and 2, and both jumps go to the same label, giving the
  // count of 2. In the second row the label is followed by a push of R, which is where the test
  // left its masked byte, so that list has to keep it.
  checkPass(pairPass, {
    {"both tests",         {push0, test(1), jump, test(4), jump, inc, label, popTest},
     {push0, bit(0), bit(2), inc, label, popTest}, 2},
    {"R pushed at the target", {test(1), jump, inc, label, I(op::PushNR, 1)},
     {test(1), jump, inc, label, I(op::PushNR, 1)}, 0},
  });
}

// Besides address arithmetic, this covers negations and comparisons with zero, where the four
// instructions looked at include the jump whose sense may have to be turned round.
TEST(Optimizer, QuadrupletRules) {
  Names n;
  // Dropping a negation in front of a test is right only if the jump that uses it is reversed, so
  // the value of the jump goes from 0 to 1.
  const AbstractInstr clean = I(op::CleanStack), jump = L(op::GotoLabelIf, "L_1_endif"), inverted = L(op::GotoLabelIf, "L_1_endif", 1);
  // Both the signed and the unsigned codes appear because equality does not depend on the sign,
  // and the rules have to recognise either.
  const AbstractInstr eq = I(op::CompareN, 2, {}, cond::Eq), ueq = I(op::CompareN, 2, {}, cond::Ueq);
  const AbstractInstr ne = I(op::CompareN, 2, {}, cond::Ne), une = I(op::CompareN, 2, {}, cond::Une);
  // Comparing with != 0 asks the same as testing the value, so rules 8 and 9 need no jump after
  // them. With == 0 the answer is the opposite, so rules 5 and 6 fire only when a CleanStack and a
  // jump follow that can be reversed; rule 7 then does the reversing, which makes the count 2.
  // Without the CleanStack, as before the jumps of && and ?:, both lists stay. A function pushed
  // in row 1 is refused, since its address is not a variable to load P from.
  checkPass(quadrupletPass, {
    {"1",                  {I(op::PushN, 2, n.p), I(op::MovConst16toR, 0, {}, 300), I(op::AddN, 2), I(op::PopP)},            {I(op::MovToP, 2, n.p, 300)}, 1},
    {"1 function",         {I(op::PushN, 2, n.f), I(op::MovConst16toR, 0, {}, 300), I(op::AddN, 2), I(op::PopP)},            {I(op::PushN, 2, n.f), I(op::MovConst16toR, 0, {}, 300), I(op::AddN, 2), I(op::PopP)}, 0},
    {"2",                  {I(op::PushPtrIndirectN, 2), I(op::AddCst8TOS16, 0, {}, 3), I(op::IndirectN, 2), I(op::PopNto, 2, n.w)}, {I(op::MovPtrIndirectToPtr), I(op::AddCst16Ptr, 0, {}, 3), I(op::MovPtrIndirectNto, 2, n.w)}, 1},
    {"3",                  {I(op::PushAddr, 0, n.w), I(op::AddCst8TOS16, 0, {}, 1), I(op::IndirectN, 1), I(op::PopNto, 1, n.x)},  {I(op::MovAddrToP, 0, n.w), I(op::AddCst16Ptr, 0, {}, 1), I(op::MovPtrIndirectNto, 1, n.x)}, 1},
    {"4 if (!x)",          {I(op::LNotN, 1), I(op::PopTestN, 1), clean, jump},                                                {I(op::PopTestN, 1), clean, inverted}, 1},
    {"5 then 7",           {I(op::PushN, 2, n.w), I(op::MovNtoR, 2, n.zero), eq, I(op::PopTestN, 1), clean, jump},           {I(op::TestN, 2, n.w), clean, inverted}, 2},
    {"5 before && jump",   {I(op::PushN, 2, n.w), I(op::MovNtoR, 2, n.zero), eq, I(op::PopTestN, 1), jump},                  {I(op::PushN, 2, n.w), I(op::MovNtoR, 2, n.zero), eq, I(op::PopTestN, 1), jump}, 0},
    {"6 then 7",           {I(op::PushN, 2, n.zero), I(op::MovNtoR, 2, n.w), ueq, I(op::PopTestN, 1), clean, jump},          {I(op::TestN, 2, n.w), clean, inverted}, 2},
    {"6 before ?: jump",   {I(op::PushN, 2, n.zero), I(op::MovNtoR, 2, n.w), ueq, I(op::PopTestN, 1), jump},                 {I(op::PushN, 2, n.zero), I(op::MovNtoR, 2, n.w), ueq, I(op::PopTestN, 1), jump}, 0},
    {"7",                  {I(op::LNotN, 1), I(op::TestN, 1, n.x), clean, jump},                                              {I(op::TestN, 1, n.x), clean, inverted}, 1},
    {"8",                  {I(op::PushN, 2, n.w), I(op::MovNtoR, 2, n.zero), ne, I(op::PopTestN, 1)},                         {I(op::TestN, 2, n.w)}, 1},
    {"9",                  {I(op::PushN, 2, n.zero), I(op::MovNtoR, 2, n.w), une, I(op::PopTestN, 1)},                        {I(op::TestN, 2, n.w)}, 1},
  });
}

// The widening multiplications: both casts go and the MulN takes the narrow operands;
// an operand that is not widened from half the size, a cast that narrows, and right
// operands whose code the pass cannot follow leave the list as it was.
TEST(Optimizer, WideningMultiplications) {
  // A full multiplication of two widened operands computes bytes that are already known to be
  // extensions. The pass replaces it where both operands come from exactly half the result's size,
  // and each refusal below breaks one part of that condition.
  Names n;
  const Centity l = variable("l", entityGlobal, kindLong32);
  const auto number = [](int32_t v) { return Centity::make(std::to_string(v), entityConstant, v, Ctype::make(kindLong32)); };
  // In a cast the size is that of the result and the value that of the source: the first pair goes
  // from 2 bytes to 4, the second from 1 to 2. CastN_N extends the sign, CastN_NU fills with
  // zeros.
  const AbstractInstr s16 = I(op::CastN_N, 4, {}, 2), u16 = I(op::CastN_NU, 4, {}, 2);
  const AbstractInstr s8 = I(op::CastN_N, 2, {}, 1), u8 = I(op::CastN_NU, 2, {}, 1);
  const AbstractInstr mul4 = I(op::MulN, 4), mul2 = I(op::MulN, 2), pop4 = I(op::PopNR, 4);
  // In signs, bit 0 says that the operand on the stack is signed and bit 1 that the one in R is: 0
  // for neither, 1 and 2 for one of them, 3 for both.
  const auto wide = [](int32_t n, int32_t signs) { return I(op::MulWideN, n, {}, signs); };
  const Code call = {AbstractInstr::makeFull(op::CallFunction, n.f, Centity(), 0, ""), I(op::PushNR, 2)};
  // The call's result is widened and popped like any other right operand, but what the call does
  // with the stack is outside what the pass can follow. The same list serves as before and after.
  Code withCall = {I(op::PushN, 2, n.w), s16};
  withCall.insert(withCall.end(), call.begin(), call.end());
  for (const AbstractInstr& in : {s16, pop4, mul4}) withCall.push_back(in);
  // Once the casts are gone, the pop into R must shrink with them: PopNR of 4 becomes PopNR of 2,
  // and a byte uses Pop8R. A constant on the right has no cast, so its range decides: 10 fits
  // without a sign and leaves bit 1 clear, -3 sets it and gives 2, 200 fits an unsigned byte, and
  // 70000 exceeds 65535 and stops the rewrite. The right operand's code may itself use the stack,
  // as the pointee row does, but must not pop the left value from under it.
  checkPass(widenMultiplies, {
    {"words, signed",          {I(op::PushN, 2, n.w), s16, I(op::PushN, 2, n.v), s16, pop4, mul4},
                               {I(op::PushN, 2, n.w), I(op::PushN, 2, n.v), I(op::PopNR, 2), wide(4, 3)}, 1},
    {"words, unsigned",        {I(op::PushN, 2, n.w), u16, I(op::PushN, 2, n.v), u16, pop4, mul4},
                               {I(op::PushN, 2, n.w), I(op::PushN, 2, n.v), I(op::PopNR, 2), wide(4, 0)}, 1},
    {"words, top signed",      {I(op::PushN, 2, n.w), s16, I(op::PushN, 2, n.v), u16, pop4, mul4},
                               {I(op::PushN, 2, n.w), I(op::PushN, 2, n.v), I(op::PopNR, 2), wide(4, 1)}, 1},
    {"words, R signed",        {I(op::PushN, 2, n.w), u16, I(op::PushN, 2, n.v), s16, pop4, mul4},
                               {I(op::PushN, 2, n.w), I(op::PushN, 2, n.v), I(op::PopNR, 2), wide(4, 2)}, 1},
    {"right operand a pointee", {I(op::PushN, 2, n.w), s16, I(op::PushN, 2, n.p), I(op::IPAddN, 2, n.p, 2), I(op::IndirectN, 2), s16, pop4, mul4},
                               {I(op::PushN, 2, n.w), I(op::PushN, 2, n.p), I(op::IPAddN, 2, n.p, 2), I(op::IndirectN, 2), I(op::PopNR, 2), wide(4, 3)}, 1},
    {"bytes popped into W",    {I(op::PushN, 1, n.x), s8, I(op::PushN, 1, n.y), s8, I(op::PopNR, 2), mul2},
                               {I(op::PushN, 1, n.x), I(op::PushN, 1, n.y), I(op::Pop8R), wide(2, 3)}, 1},
    {"byte widened in RL",     {I(op::PushN, 1, n.x), u8, I(op::Mov8toRL, 1, n.y), I(op::ExtendRL, 2, {}, 0), mul2},
                               {I(op::PushN, 1, n.x), I(op::Mov8toR, 1, n.y), wide(2, 0)}, 1},
    {"constant word",          {I(op::PushN, 2, n.w), s16, I(op::MovNtoR, 4, number(10)), mul4},
                               {I(op::PushN, 2, n.w), I(op::MovNtoR, 2, number(10)), wide(4, 1)}, 1},
    {"negative constant",      {I(op::PushN, 2, n.w), u16, I(op::MovNtoR, 4, number(-3)), mul4},
                               {I(op::PushN, 2, n.w), I(op::MovNtoR, 2, number(-3)), wide(4, 2)}, 1},
    {"constant byte",          {I(op::PushN, 1, n.x), u8, I(op::MovConst16toR, 0, {}, 200), mul2},
                               {I(op::PushN, 1, n.x), I(op::Mov8toR, 0, {}, 200), wide(2, 0)}, 1},
    {"constant too wide",      {I(op::PushN, 2, n.w), s16, I(op::MovNtoR, 4, number(70000)), mul4},
                               {I(op::PushN, 2, n.w), s16, I(op::MovNtoR, 4, number(70000)), mul4}, 0},
    {"left 32 bits wide",      {I(op::PushN, 4, l), I(op::PushN, 2, n.v), s16, pop4, mul4},
                               {I(op::PushN, 4, l), I(op::PushN, 2, n.v), s16, pop4, mul4}, 0},
    {"right 32 bits wide",     {I(op::PushN, 2, n.w), s16, I(op::MovNtoR, 4, l), mul4},
                               {I(op::PushN, 2, n.w), s16, I(op::MovNtoR, 4, l), mul4}, 0},
    {"left widened from a byte", {I(op::PushN, 1, n.x), I(op::CastN_N, 4, {}, 1), I(op::PushN, 2, n.v), s16, pop4, mul4},
                               {I(op::PushN, 1, n.x), I(op::CastN_N, 4, {}, 1), I(op::PushN, 2, n.v), s16, pop4, mul4}, 0},
    {"narrowing casts",        {I(op::PushN, 4, l), I(op::CastN_N, 2, {}, 4), I(op::PushN, 4, l), I(op::CastN_N, 2, {}, 4), I(op::PopNR, 2), mul2},
                               {I(op::PushN, 4, l), I(op::CastN_N, 2, {}, 4), I(op::PushN, 4, l), I(op::CastN_N, 2, {}, 4), I(op::PopNR, 2), mul2}, 0},
    {"right code takes from the left", {I(op::PushN, 2, n.w), s16, I(op::PopNto, 2, n.v), I(op::PushN, 2, n.v), s16, pop4, mul4},
                               {I(op::PushN, 2, n.w), s16, I(op::PopNto, 2, n.v), I(op::PushN, 2, n.v), s16, pop4, mul4}, 0},
    {"a call in the right operand", withCall, withCall, 0},
    {"TouchStack in between",  {I(op::PushN, 2, n.w), s16, I(op::TouchStack, 0, {}, 2), I(op::PushN, 2, n.v), s16, pop4, mul4},
                               {I(op::PushN, 2, n.w), s16, I(op::TouchStack, 0, {}, 2), I(op::PushN, 2, n.v), s16, pop4, mul4}, 0},
  });
}

// The whole optimisation, iterated until nothing changes.
TEST(Optimizer, Optimize) {
  Names n;
  SymbolTable table;
  // A multiplication of two variables between an assembler line and a label, with no pattern in it
  // that a rule takes. It is used twice: as a row, and for the check on the pass counts at the
  // end.
  const Code unchanged = {L(op::PutAsm, "nop"), I(op::PushN, 2, n.w), I(op::MovNtoR, 2, n.v), I(op::MulN, 2), L(op::PutLabel, "L1")};
  // There is no count here, because the number of rewrites over several iterations says little
  // about the result; only the final text is compared.
  struct Case {
    const char* name;
    Code before;
    Code after;
  };
  // Some of these need several rules in a row. For (s32)w * v the casts have to go first, which
  // gives a MulWideN of 2-byte operands, and only then can both variables move into the
  // instruction. The member offsets 200 and 100 first add up to 300, and the sum is then folded
  // into the load of P.
  const std::vector<Case> cases = {
    {"no rule applies",  unchanged, unchanged},
    {"x = y",            {I(op::PushN, 1, n.y), I(op::PopNto, 1, n.x)},                              {Two(op::MovN, 1, n.y, n.x)}},
    {"w + 1",            {I(op::PushN, 2, n.w), I(op::MovConst16toR, 0, {}, 1), I(op::AddN, 2)},     {I(op::PushN, 2, n.w), I(op::Inc16TOS, 2)}},
    {"w + 300",          {I(op::PushN, 2, n.w), I(op::MovConst16toR, 0, {}, 300), I(op::AddN, 2)},   {I(op::PushN, 2, n.w), I(op::AddCst16TOS16, 0, {}, 300)}},
    {"(s32)w * v",       {I(op::PushN, 2, n.w), I(op::CastN_N, 4, {}, 2), I(op::PushN, 2, n.v), I(op::CastN_N, 4, {}, 2), I(op::PopNR, 4), I(op::MulN, 4)},
                         {Two(op::MulWideN, 4, n.w, n.v, 3)}},
    {"member offsets add up past a byte",
                         {I(op::PushN, 2, n.p), I(op::AddCst8TOS16, 0, {}, 200), I(op::AddCst8TOS16, 0, {}, 100), I(op::IndirectN, 1)},
                         {I(op::MovToP, 0, n.p, 300), I(op::PushPtrIndirectN, 1, {}, 300)}},
  };
  for (const Case& c : cases) {
    CodeList list(table);
    for (const AbstractInstr& in : c.before) list.append(in);
    optimize(list);
    EXPECT_EQ(text(list), text(table, c.after)) << c.name;
  }
  CodeList list(table);
  for (const AbstractInstr& in : unchanged) list.append(in);
  // If any pass reported a rewrite on a list that cannot change, the iteration would have no
  // reason to stop. C++ does not fix the order in which the three calls of the sum run, which does
  // not matter here as none of them should alter the list.
  EXPECT_EQ(pairPass(list) + tripletPass(list) + quadrupletPass(list), 0) << "one iteration ends it";
}

// Checks the helpers that the removal of dead branches relies on: finding a label ahead of a
// position, marking everything up to it, and purging what was marked.
TEST(Optimizer, SearchAndMarking) {
  SymbolTable table;
  CodeList list(table);
  for (const AbstractInstr& in : {L(op::GotoLabelIf, "L"), L(op::PutComment, "c"), I(op::TouchStack, 0, {}, 2),
                                  L(op::PutAsm, "a"), L(op::PutLabel, "L"), L(op::PutAsm, "after")})
    list.append(in);
  // The search moves the position it is given to the instruction it finds, so it starts from a
  // copy of the list's beginning. The result must be asserted rather than expected, because the
  // marking below uses it as the end of its range.
  CodeList::Position found = list.begin();
  ASSERT_TRUE(findForward(list, found, op::PutLabel, "L"));
  // A second position is used for the failing search, so whatever happens to it cannot disturb the
  // one needed for the marking.
  CodeList::Position missing = list.begin();
  EXPECT_FALSE(findForward(list, missing, op::PutLabel, "M"));
  // The end of the range is included: the label itself is missing from the expected text, and the
  // line after it is the first to survive.
  markRange(list, list.begin(), found);
  purgeDeleted(list);
  // The comment stays; the TouchStack of the removed path goes with it.
  EXPECT_EQ(text(list), text(table, {L(op::PutComment, "c"), L(op::PutAsm, "after")}));
}

// The pass that divides once for q = v / d and r = v % d: the pairs it rewrites (in
// either order, with the second in place, through a narrowing cast) and the ones it
// leaves dividing twice.
Centity volatileVariable(const char* name, int32_t typeKind) {
  // The type is marked before the entity is made. Both the division tests and the loop tests use
  // this to check that accesses to a volatile object are neither merged nor dropped.
  Ctype t = Ctype::make(typeKind);
  t->isVolatile = true;
  return Centity::make(name, entityGlobal, -1, t);
}
// t = v / d (or %), as the lowering writes it, and its CleanStack.
Code statement(int32_t opcode, int32_t n, const Centity& v, const Centity& d, const Centity& t) {
  // Every step uses the size n, whatever the type of the entities. The rows make use of this by
  // passing the same q and d at several sizes, so the size in the instruction, not the type, is
  // what a row is about.
  return {I(op::PushN, n, v), I(op::MovNtoR, n, d), I(opcode, n), I(op::PopNto, n, t), I(op::CleanStack, 0)};
}
// The first list is taken by value, so a sequence such as narrowMod can be joined into several
// rows without being changed by any of them.
Code join(Code a, const Code& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// One unsigned division yields both the quotient and the remainder. When a second statement
// divides the same values, the pass fetches the other result from where the first division left
// it, provided nothing in between could have changed an operand or that result.
TEST(DivMod, OneDivisionForQuotientAndRemainder) {
  SymbolTable table;
  auto global = [](const char* name, int32_t typeKind) { return variable(name, entityGlobal, typeKind); };
  auto constant = [](int32_t k) {
    return Centity::make(std::to_string(k), entityConstant, k, Ctype::make(kindUnsignedLong32));
  };
  const Centity v = global("v", kindUnsignedLong32), q = global("q", kindUnsignedLong32);
  const Centity r = global("r", kindUnsignedLong32), w = global("w", kindUnsignedLong);
  const Centity b = global("b", kindUnsignedChar), rb = global("rb", kindUnsignedChar);
  const Centity s = global("s", kindLong), vv = volatileVariable("vv", kindUnsignedLong);
  const Centity d = global("d", kindUnsignedLong), ten = constant(10);
  // The form v /= 10 takes when lowered: one instruction that reads and writes v, with no push or
  // pop and no CleanStack of its own in these rows.
  AbstractInstr inPlace = Imm(op::IPDivNU, 4, 10);
  inPlace.operand1 = v;
  // The remainder of a 4-byte division stored into a byte, so a cast stands between the operation
  // and the pop. The pass has to see through it, both when this is the first statement and when it
  // is the second.
  const Code narrowMod = {I(op::PushN, 4, v), I(op::MovNtoR, 4, ten), I(op::ModNU, 4), I(op::CastN_NU, 1, {}, 4),
                          I(op::PopNto, 1, rb), I(op::CleanStack, 0)};
  struct Row {
    const char* name;
    Code before, after;
    int count;
  };
  // The value of MovDivResultNto is the distance from R0 at which the wanted result lies, and it
  // depends on the size and on which operation came first: 4 for a 4-byte remainder after a
  // quotient, 8 for a 4-byte quotient after a remainder, 1 for a byte's remainder. A narrowed
  // remainder is read from the same place as the full one, one byte only. If the first statement
  // stores into w or d, the second divides different values: with w = 17 and d = 5, w = w / d
  // leaves 3, and 3 % 5 is not 17 % 5.
  const Row rows[] = {
      {"q = v / 10; r = v % 10: the remainder from R0+4",
       join(statement(op::DivNU, 4, v, ten, q), statement(op::ModNU, 4, v, ten, r)),
       join(statement(op::DivNU, 4, v, ten, q), {I(op::MovDivResultNto, 4, r, 4), I(op::CleanStack, 0)}), 1},
      {"% first, of words: the quotient from R0+4",
       join(statement(op::ModNU, 2, w, d, q), statement(op::DivNU, 2, w, d, r)),
       join(statement(op::ModNU, 2, w, d, q), {I(op::MovDivResultNto, 2, r, 4), I(op::CleanStack, 0)}), 1},
      {"bytes: the remainder from R0+1",
       join(statement(op::DivNU, 1, b, d, q), statement(op::ModNU, 1, b, d, rb)),
       join(statement(op::DivNU, 1, b, d, q), {I(op::MovDivResultNto, 1, rb, 1), I(op::CleanStack, 0)}), 1},
      {"a byte's quotient after its remainder is lost",
       join(statement(op::ModNU, 1, b, d, q), statement(op::DivNU, 1, b, d, rb)),
       join(statement(op::ModNU, 1, b, d, q), statement(op::DivNU, 1, b, d, rb)), 0},
      {"digit = v % 10; v /= 10: the quotient into v",
       join(narrowMod, {inPlace}), join(narrowMod, {I(op::MovDivResultNto, 4, v, 8)}), 1},
      {"narrowed second: the low byte of the remainder",
       join(statement(op::DivNU, 4, v, ten, q), narrowMod),
       join(statement(op::DivNU, 4, v, ten, q), {I(op::MovDivResultNto, 1, rb, 4), I(op::CleanStack, 0)}), 1},
      {"signed divisions divide twice",
       join(statement(op::DivN, 2, s, d, q), statement(op::ModN, 2, s, d, r)),
       join(statement(op::DivN, 2, s, d, q), statement(op::ModN, 2, s, d, r)), 0},
      {"a volatile dividend is read twice",
       join(statement(op::DivNU, 2, vv, d, q), statement(op::ModNU, 2, vv, d, r)),
       join(statement(op::DivNU, 2, vv, d, q), statement(op::ModNU, 2, vv, d, r)), 0},
      {"the first stores into the divisor",
       join(statement(op::DivNU, 2, w, d, d), statement(op::ModNU, 2, w, d, r)),
       join(statement(op::DivNU, 2, w, d, d), statement(op::ModNU, 2, w, d, r)), 0},
      {"the first stores into the dividend",
       join(statement(op::DivNU, 2, w, d, w), statement(op::ModNU, 2, w, d, r)),
       join(statement(op::DivNU, 2, w, d, w), statement(op::ModNU, 2, w, d, r)), 0},
      {"other divisors",
       join(statement(op::DivNU, 4, v, ten, q), statement(op::ModNU, 4, v, constant(100), r)),
       join(statement(op::DivNU, 4, v, ten, q), statement(op::ModNU, 4, v, constant(100), r)), 0},
      {"a statement between",
       join(join(statement(op::DivNU, 4, v, ten, q), {I(op::IncN, 1, b), I(op::CleanStack, 0)}),
            statement(op::ModNU, 4, v, ten, r)),
       join(join(statement(op::DivNU, 4, v, ten, q), {I(op::IncN, 1, b), I(op::CleanStack, 0)}),
            statement(op::ModNU, 4, v, ten, r)), 0},
  };
  for (const Row& row : rows) {
    CodeList list(table);
    for (const AbstractInstr& in : row.before) list.append(in);
    const int count = divModPass(list);
    // The text is compared directly after the pass, without the purge that checkPass makes for the
    // rule passes.
    EXPECT_EQ(text(list), text(table, row.after)) << row.name;
    EXPECT_EQ(count, row.count) << row.name;
  }
}

// for (i = c0; i < K; i++), for (i = T; i > 0; i--) and while (i--) of a byte the body
// does not name count down with CountDown8; the value the source leaves (K, 255) is
// given to i after the loop when it is named there.
TEST(CountDown, LoopsOverAByteCounter) {
  // The rewrite replaces a comparison on every pass by one instruction that decrements the counter
  // and jumps while it is not zero. The values the counter takes inside the loop are then
  // different, so the rows are about who could notice: the body, a call, a pointer, or the code
  // after the loop.
  SymbolTable table;
  Names n;
  // A frame variable cannot be seen from outside the function unless its address is taken, which
  // is why most rows use it; gi below is the contrasting case.
  const Centity i = Centity::make("i", entityAuto, 0, Ctype::make(kindUnsignedChar));
  const Centity gi = variable("gi", entityGlobal, kindUnsignedChar);
  const Centity vi = volatileVariable("vi", kindUnsignedChar);
  auto c = [](int32_t k) { return Centity::make(std::to_string(k), entityConstant, k, Ctype::make(kindUnsignedChar)); };
  const AbstractInstr clean = I(op::CleanStack), body = I(op::IncN, 1, n.x);
  // for (e = c0; e < k; e++) or, down, for (e = c0; e > 0; e--), with the body's code.
  auto loop = [&](const Centity& e, int32_t c0, int32_t k, bool up, const Code& inner) {
    Code code = {L(op::PushBreakLabel, "B"), L(op::PushContinueLabel, "C"), I(op::PushN, 1, c(c0)),
                 I(op::PopNto, 1, e), clean, L(op::PutLabel, "T")};
    const Code test = up ? Code{I(op::PushN, 1, e), I(op::MovNtoR, 1, c(k)), I(op::CompareN, 1, {}, cond::Ult)}
                         : Code{I(op::MovNtoR, 1, e), I(op::CompareN, 1, {}, cond::NeZero)};
    code = join(code, test);
    code = join(code, {I(op::PopTestN, 1), clean, L(op::GotoLabelIf, "B")});
    code = join(code, inner);
    return join(code, {L(op::PutLabel, "C"), I(up ? op::IncN : op::DecN, 1, e), clean, L(op::GotoLabel, "T"),
                       L(op::PutLabel, "B"), L(op::PopContinueLabel, ""), L(op::PopBreakLabel, "")});
  };
  // The same loop counted down: T passes.
  auto counted = [&](const Centity& e, int32_t passes, const Code& inner, const Code& after) {
    Code code = {L(op::PushBreakLabel, "B"), L(op::PushContinueLabel, "C"), I(op::PushN, 1, c(passes)),
                 I(op::PopNto, 1, e), clean, L(op::PutLabel, "T"), clean};
    code = join(code, inner);
    AbstractInstr step = I(op::CountDown8, 1, e);
    step.text = "T";
    code = join(code, {L(op::PutLabel, "C"), step, clean, L(op::PutLabel, "B")});
    code = join(code, after);
    return join(code, {L(op::PopContinueLabel, ""), L(op::PopBreakLabel, "")});
  };
  // while (i--) with the body's code, and the same counted down, the code after it.
  auto whileLoop = [&](const Code& inner) {
    Code code = {L(op::PushBreakLabel, "B"), L(op::PushContinueLabel, "W"), L(op::PutLabel, "W"), I(op::PushN, 1, i),
                 I(op::DecN, 1, i), I(op::PopTestN, 1), clean, L(op::GotoLabelIf, "B")};
    code = join(code, inner);
    return join(code, {L(op::GotoLabel, "W"), L(op::PutLabel, "B"), L(op::PopContinueLabel, ""), L(op::PopBreakLabel, "")});
  };
  // CountDown8 tests after decrementing, so i has to be tested once before the loop. Without that,
  // i = 0 would wrap to 255 and the body would run 256 times instead of not at all. The label W
  // moves behind this test and now heads the body.
  auto countedWhile = [&](const Code& after) {
    AbstractInstr step = I(op::CountDown8, 0, i);
    step.text = "W";
    Code code = {L(op::PushBreakLabel, "B"), L(op::PushContinueLabel, "W"), I(op::TestN, 1, i), clean,
                 L(op::GotoLabelIf, "B"), L(op::PutLabel, "W"), body, step, L(op::PutLabel, "B")};
    code = join(code, after);
    return join(code, {L(op::PopContinueLabel, ""), L(op::PopBreakLabel, "")});
  };
  // The value the source loop leaves in i. Counting down leaves 0 there, so this store is added
  // when i is read later.
  AbstractInstr final = Two(op::MovN, 1, c(10), i);
  const Code readAfter = {Two(op::MovN, 1, i, n.y)};
  // A break out of the body. It leaves the loop while the counter still holds the passes that
  // remain, not the value the source would have had at that point.
  const Code breaks = {L(op::GotoBreakLabel, "")};
  struct Row {
    const char* name;
    Code before, after;
    int count;
  };
  // From 3 to 10 there are 10 - 3 = 7 passes. From 10 to 10 there are none, and a start value of 0
  // would run 256 times, so that loop stays. A global is visible to other functions, so it gets
  // its final value even when nothing here reads it, and a call in the body rules the rewrite out.
  // After while (i--) one DecN takes i from 0 to 255, as in the source. A continue there would
  // jump to W, now past the test and in front of the body, and so skip the decrement.
  const Row rows[] = {
      {"i from 0 to 10", loop(i, 0, 10, true, {body}), counted(i, 10, {body}, {}), 1},
      {"i from 3 to 10: 7 passes", loop(i, 3, 10, true, {body}), counted(i, 7, {body}, {}), 1},
      {"down from 5", loop(i, 5, 0, false, {body}), counted(i, 5, {body}, {}), 1},
      {"i read after: it ends at 10", join(loop(i, 0, 10, true, {body}), readAfter),
       join(counted(i, 10, {body}, {final}), readAfter), 1},
      {"down, read after: it ends at 0 anyway", join(loop(i, 5, 0, false, {body}), readAfter),
       join(counted(i, 5, {body}, {}), readAfter), 1},
      {"the body reads i", loop(i, 0, 10, true, {Two(op::MovN, 1, i, n.y)}),
       loop(i, 0, 10, true, {Two(op::MovN, 1, i, n.y)}), 0},
      {"a break, i read after", join(loop(i, 0, 10, true, {body, breaks[0]}), readAfter),
       join(loop(i, 0, 10, true, {body, breaks[0]}), readAfter), 0},
      {"a break, i not read after", loop(i, 0, 10, true, {body, breaks[0]}),
       counted(i, 10, {body, breaks[0]}, {}), 1},
      {"no passes", loop(i, 10, 10, true, {body}), loop(i, 10, 10, true, {body}), 0},
      {"a volatile counter", loop(vi, 0, 10, true, {body}), loop(vi, 0, 10, true, {body}), 0},
      {"a global counter: it ends at 10", loop(gi, 0, 10, true, {body}),
       counted(gi, 10, {body}, {Two(op::MovN, 1, c(10), gi)}), 1},
      {"a global counter and a call", loop(gi, 0, 10, true, {I(op::CallFunction, 0, n.f)}),
       loop(gi, 0, 10, true, {I(op::CallFunction, 0, n.f)}), 0},
      {"its address taken", join(loop(i, 0, 10, true, {body}), {I(op::PushAddr, 0, i)}),
       join(loop(i, 0, 10, true, {body}), {I(op::PushAddr, 0, i)}), 0},
      {"while (i--)", whileLoop({body}), countedWhile({}), 1},
      {"while (i--), i read after: it ends at 255", join(whileLoop({body}), readAfter),
       join(countedWhile({I(op::DecN, 1, i), clean}), readAfter), 1},
      {"while (i--) with a continue", whileLoop({body, L(op::GotoContinueLabel, "")}),
       whileLoop({body, L(op::GotoContinueLabel, "")}), 0},
  };
  for (const Row& row : rows) {
    CodeList list(table);
    for (const AbstractInstr& in : row.before) list.append(in);
    const int rewrites = countDownPass(list);
    EXPECT_EQ(text(list), text(table, row.after)) << row.name;
    EXPECT_EQ(rewrites, row.count) << row.name;
  }
}

// ---------------------------------------------------------------------------------------
// Element addresses in P and in-place updates of variables: each rule on a small list,
// the cases each must leave alone, and whole optimisations of the sequences the lowering
// produces for a[i], p[i], t[i].b, a[i] = k and x = x op y, with volatile objects and an
// index with a side effect accessed exactly as written (count -1: the whole optimisation).

AbstractInstr ImmOn(int32_t opcode, int32_t n, const Centity& e1, int32_t k) {
  // Imm with a variable as its first operand, for operations that work directly on it. With an
  // empty entity it is the same operation on the value at P.
  AbstractInstr in = I(opcode, n, e1);
  in.setImmediate(k);
  return in;
}
// P += scale * e, e of n bytes.
AbstractInstr Index(int32_t n, const Centity& e, int32_t scale, bool isSigned = false) {
  // The value holds the scale, and the immediate field is used as a flag for a signed index
  // instead of announcing a constant operand. It is therefore assigned directly and not through
  // setImmediate.
  AbstractInstr in = I(op::AddIndexToP, n, e, scale);
  in.immediate = isSigned;
  return in;
}

Centity declared(const char* name, int32_t kind, int32_t typeKind, bool isVolatile = false, int32_t value = -1) {
  Ctype t = Ctype::make(typeKind);
  t->isVolatile = isVolatile;
  return Centity::make(name, kind, value, t);
}

// Each name differs from the others in something a rule has to look at: global or frame, one, two
// or four bytes, signed or unsigned, volatile or not, variable, function or constant.
struct IndexNames {
  Centity a = declared("a", entityGlobal, kindUnsignedChar);  // an array's entity: its address is pushed
  Centity i = declared("i", entityGlobal, kindUnsignedChar);
  Centity s = declared("s", entityAuto, kindChar, false, 3);
  Centity w = declared("w", entityGlobal, kindUnsignedLong);
  Centity q = declared("q", entityAuto, kindLong32, false, 4);
  Centity p = declared("p", entityGlobal, kindUnsignedLong);  // a 2-byte pointer value
  Centity vx = declared("vx", entityGlobal, kindUnsignedChar, true);
  Centity f = Centity::make("f", entityGlobal, -1, Ctype::make(kindFunction));
  Centity five = Centity::make("5", entityConstant, 5, Ctype::make(kindChar));
};

// One pass over each row's list, or the whole optimisation when the pass is null.
void checkRows(Pass pass, const std::vector<Row>& rows) {
  if (pass != nullptr) {
    // With a pass given, the count is checked too. The path below compares only the final text, so
    // the -1 in its rows is never looked at.
    checkPass(pass, rows);
    return;
  }
  SymbolTable table;
  for (const Row& row : rows) {
    CodeList list(table);
    for (const AbstractInstr& in : row.before) list.append(in);
    optimize(list);
    EXPECT_EQ(text(list), text(table, row.after)) << row.name;
  }
}

TEST(IndexingOptimizer, SumsPoppedIntoP) {
  IndexNames n;
  // PopAddRToP pops the base and sets P to the base plus R times its value, so the value is the
  // element size: 1 for bytes, 2 for words.
  const AbstractInstr sum1 = I(op::PopAddRToP, 0, {}, 1), sum2 = I(op::PopAddRToP, 0, {}, 2);
  // Rule 51 has to combine with whatever consumed the address: a pop into P, or an indirect read
  // that now goes through P. The second row numbered 52 moves a constant offset in front of the
  // index. The address is the same, but the offset now stands next to the load of the base, where
  // it can be added to it. Rule 56 takes only casts from one byte; a source size of 4 means the
  // cast narrows.
  checkRows(pairPass, {
    {"51 P := TOS + R",          {I(op::AddN, 2), I(op::PopP)},                     {sum1}, 1},
    {"51 element byte into RL",  {I(op::Add16scale2), I(op::IndirectPop8RL, 1)},    {sum2, I(op::PtrIndirect8toRL)}, 1},
    {"51 element into R",        {I(op::AddN, 2), I(op::IndirectPopNR, 2)},         {sum1, I(op::PtrIndirectNtoR, 2)}, 1},
    {"51 element pushed",        {I(op::Add16scale2), I(op::IndirectN, 4)},         {sum2, I(op::PushPtrIndirectN, 4)}, 1},
    {"51 a byte sum stays",      {I(op::AddN, 1), I(op::PopP)},                     {I(op::AddN, 1), I(op::PopP)}, 0},
    {"55 pointee byte into RL",  {I(op::PushPtrIndirectN, 1), I(op::Pop8RL)},       {I(op::PtrIndirect8toRL)}, 1},
    {"56 a byte widened into R",  {I(op::CastN_NU, 2, {}, 1), I(op::PopNR, 2)},       {I(op::Pop8RL), I(op::ExtendRL, 2)}, 1},
    {"56 signed",                {I(op::CastN_N, 2, {}, 1), I(op::PopNR, 2)},        {I(op::Pop8RL), I(op::ExtendRL, 2, {}, 1)}, 1},
    {"56 a word narrowed stays", {I(op::CastN_NU, 2, {}, 4), I(op::PopNR, 2)},       {I(op::CastN_NU, 2, {}, 4), I(op::PopNR, 2)}, 0},
    {"52",                       {I(op::Push8RL), I(op::Pop8RL)},                   {}, 1},
    {"52 the offset before the index", {Index(1, n.i, 1), I(op::AddCst16Ptr, 0, {}, 3)},
                                 {I(op::AddCst16Ptr, 0, {}, 3), Index(1, n.i, 1)}, 1},
  });
  // In rule 31 the offset of the member is added to P after the sum, and the read goes through P
  // as well. In rule 32 the base moves from the stack straight into P, which requires a variable
  // or an array's address; for a function the list is left as it is.
  checkRows(tripletPass, {
    {"31 member of an element",  {I(op::AddN, 2), I(op::AddCst8TOS16, 0, {}, 1), I(op::IndirectPop8RL, 1)},
                                 {sum1, I(op::AddCst16Ptr, 0, {}, 1), I(op::PtrIndirect8toRL)}, 1},
    {"32 word index of an array", {I(op::PushAddr, 0, n.a, 2), I(op::MovNtoR, 2, n.w), sum2},
                                 {I(op::MovAddrToP, 0, n.a, 2), Index(2, n.w, 2)}, 1},
    {"32 word index of a pointer", {I(op::PushN, 2, n.p), I(op::MovNtoR, 2, n.w), sum1},
                                 {I(op::MovToP, 0, n.p), Index(2, n.w, 1)}, 1},
    {"32 not a function's address", {I(op::PushN, 2, n.f), I(op::MovNtoR, 2, n.w), sum1},
                                 {I(op::PushN, 2, n.f), I(op::MovNtoR, 2, n.w), sum1}, 0},
  });
  // Rule 15 takes a constant out of the index, and it must then be scaled like the index: (i + 5)
  // * 4 is i * 4 + 20. Rule 11 accepts a scale of 3 but not 300, which does not fit a byte. Rule
  // 13 drops the push of the stored value and reads it after P has been computed; for a volatile
  // variable that would move its read behind the read of the index, so it stays pushed.
  checkRows(quadrupletPass, {
    {"11 the scale joins the sum", {I(op::MovConst16toR, 0, {}, 3), I(op::MulN, 2), I(op::PopNR, 2), sum1},
                                 {I(op::PopNR, 2), I(op::PopAddRToP, 0, {}, 3)}, 1},
    {"11 a scale past a byte stays", {I(op::MovConst16toR, 0, {}, 300), I(op::MulN, 2), I(op::PopNR, 2), sum1},
                                 {I(op::MovConst16toR, 0, {}, 300), I(op::MulN, 2), I(op::PopNR, 2), sum1}, 0},
    {"15 the offset after the index", {I(op::CastN_NU, 2, {}, 1), I(op::AddCst8TOS16, 0, {}, 5), I(op::PopNR, 2), I(op::PopAddRToP, 0, {}, 4)},
                                 {I(op::Pop8RL), I(op::ExtendRL, 2), I(op::PopAddRToP, 0, {}, 4), I(op::AddCst16Ptr, 0, {}, 20)}, 1},
    {"15 a word index stays",    {I(op::CastN_NU, 2, {}, 2), I(op::Dec16TOS), I(op::PopNR, 2), I(op::PopAddRToP, 0, {}, 1)},
                                 {I(op::CastN_NU, 2, {}, 2), I(op::Dec16TOS), I(op::PopNR, 2), I(op::PopAddRToP, 0, {}, 1)}, 0},
    {"12 byte index of an array", {I(op::PushAddr, 0, n.a), I(op::Mov8toRL, 1, n.i), I(op::ExtendRL, 2), sum2},
                                 {I(op::MovAddrToP, 0, n.a), Index(1, n.i, 2)}, 1},
    {"12 signed byte index of a pointer", {I(op::PushN, 2, n.p), I(op::Mov8toRL, 1, n.s), I(op::ExtendRL, 2, {}, 1), sum1},
                                 {I(op::MovToP, 0, n.p), Index(1, n.s, 1, true)}, 1},
    {"12 an index in RL already stays", {I(op::PushAddr, 0, n.a), I(op::Mov8toRL, 1), I(op::ExtendRL, 2), sum1},
                                 {I(op::PushAddr, 0, n.a), I(op::Mov8toRL, 1), I(op::ExtendRL, 2), sum1}, 0},
    {"13 a constant stored at the element",
                                 {I(op::PushN, 1, n.five), I(op::MovAddrToP, 0, n.a), Index(1, n.i, 1), I(op::PopPtrIndirectN, 1)},
                                 {I(op::MovAddrToP, 0, n.a), Index(1, n.i, 1), I(op::MovCstNTOPtrIndirect, 1, {}, 5)}, 1},
    {"13 a variable stored at the element",
                                 {I(op::PushN, 2, n.w), I(op::MovToP, 0, n.p), Index(1, n.i, 2), I(op::PopPtrIndirectN, 2)},
                                 {I(op::MovToP, 0, n.p), Index(1, n.i, 2), I(op::MovNtoPtrIndirect, 2, n.w)}, 1},
    {"13 a volatile variable stays pushed: its read comes first",
                                 {I(op::PushN, 1, n.vx), I(op::MovToP, 0, n.p), Index(1, n.i, 1), I(op::PopPtrIndirectN, 1)},
                                 {I(op::PushN, 1, n.vx), I(op::MovToP, 0, n.p), Index(1, n.i, 1), I(op::PopPtrIndirectN, 1)}, 0},
    {"13 three bytes stay pushed",
                                 {I(op::PushN, 3, n.w), I(op::MovAddrToP, 0, n.a), Index(1, n.i, 3), I(op::PopPtrIndirectN, 3)},
                                 {I(op::PushN, 3, n.w), I(op::MovAddrToP, 0, n.a), Index(1, n.i, 3), I(op::PopPtrIndirectN, 3)}, 0},
  });
}

TEST(IndexingOptimizer, ByteSumIndexes) {
  IndexNames n;
  // base[j + k]: the base, the byte sum through R, its widening, the sum popped into P.
  auto sum = [](const AbstractInstr& base, const Centity& j, int32_t k, int32_t extend, int32_t scale) {
    return Code{base, I(op::PushN, 1, j), I(op::MovNtoR, 1, {}, k), I(op::AddN, 1), I(op::Pop8RL),
                I(op::ExtendRL, 2, {}, extend), I(op::PopAddRToP, 0, {}, scale)};
  };
  // The value here is the constant k of the sum, not a scale as in the index instructions above.
  AbstractInstr sumIntoP = I(op::AddByteSumToP, 0, n.i, 1), frameSum = I(op::AddByteSumToP, 0, n.s, 3);
  Code twoVariables = sum(I(op::PushAddr, 0, n.a), n.i, 0, 0, 1);
  // Element 2 is the load of R with the constant. Giving it an entity turns the sum into i + s,
  // for which the replacing instruction has no room.
  twoVariables[2].operand1 = n.s;
  // The base may be an array's address or a pointer variable, and either is loaded into P first.
  // Sign extension and elements of two bytes are refused, since the new instruction has neither a
  // sign flag nor a scale.
  checkRows(byteSumIndexPass, {
    {"a[i + 1]", sum(I(op::PushAddr, 0, n.a), n.i, 1, 0, 1), {I(op::MovAddrToP, 0, n.a), sumIntoP}, 1},
    {"p[s + 3]", sum(I(op::PushN, 2, n.p), n.s, 3, 0, 1), {I(op::MovToP, 0, n.p), frameSum}, 1},
    {"a signed sum stays", sum(I(op::PushAddr, 0, n.a), n.i, 1, 1, 1), sum(I(op::PushAddr, 0, n.a), n.i, 1, 1, 1), 0},
    {"elements of 2 bytes stay", sum(I(op::PushAddr, 0, n.a), n.i, 1, 0, 2),
     sum(I(op::PushAddr, 0, n.a), n.i, 1, 0, 2), 0},
    {"a sum of two variables stays", twoVariables, twoVariables, 0},
  });
}

TEST(IndexingOptimizer, InPlaceUpdates) {
  IndexNames n;
  const AbstractInstr clean = I(op::CleanStack);
  // The direct forms change the variable without setting P to it, so the rewrite depends on
  // nothing reading through P afterwards; the row followed by PushPtrIndirectN shows the refusal.
  // At P there is no variable to address, and three bytes is not a size these forms take. A 4-byte
  // step becomes an addition or subtraction of 1, while a one-byte step is left alone.
  checkRows(pairPass, {
    {"53 global += R",           {I(op::IPAddN, 1, n.i), clean},                    {I(op::IPAddDirectN, 1, n.i), clean}, 1},
    {"53 frame ^= k",            {ImmOn(op::IPBXorN, 4, n.q, 9), clean},              {ImmOn(op::IPBXorDirectN, 4, n.q, 9), clean}, 1},
    {"53 at P stays",            {ImmOn(op::IPSubN, 2, {}, 9), clean},                {ImmOn(op::IPSubN, 2, {}, 9), clean}, 0},
    {"53 three bytes stay",      {ImmOn(op::IPBOrN, 3, n.w, 9), clean},               {ImmOn(op::IPBOrN, 3, n.w, 9), clean}, 0},
    {"53 the new value read through P: stays", {I(op::IPAddN, 1, n.i), I(op::PushPtrIndirectN, 1)},
     {I(op::IPAddN, 1, n.i), I(op::PushPtrIndirectN, 1)}, 0},
    {"53 a volatile stays",      {ImmOn(op::IPBOrN, 1, n.vx, 4), clean},              {ImmOn(op::IPBOrN, 1, n.vx, 4), clean}, 0},
    {"54 ++ of 4 bytes",         {I(op::IncN, 4, n.q), clean},                      {ImmOn(op::IPAddDirectN, 4, n.q, 1), clean}, 1},
    {"54 -- of 4 bytes",         {I(op::DecN, 4, n.q), clean},                      {ImmOn(op::IPSubDirectN, 4, n.q, 1), clean}, 1},
    {"54 ++ of a byte stays",    {I(op::IncN, 1, n.i), clean},                      {I(op::IncN, 1, n.i), clean}, 0},
  });
  // The constant is already an immediate here, so three instructions become one. The variable read
  // and the one written must be the same, and a volatile one keeps its separate read and write.
  checkRows(tripletPass, {
    {"33 x = x ^ k",             {I(op::PushN, 1, n.i), ImmOn(op::BXorN, 1, {}, 6), I(op::PopNto, 1, n.i)},
                                 {ImmOn(op::IPBXorDirectN, 1, n.i, 6)}, 1},
    {"33 another target stays",  {I(op::PushN, 1, n.i), ImmOn(op::BXorN, 1, {}, 6), I(op::PopNto, 1, n.s)},
                                 {I(op::PushN, 1, n.i), ImmOn(op::BXorN, 1, {}, 6), I(op::PopNto, 1, n.s)}, 0},
    {"33 a volatile stays",      {I(op::PushN, 1, n.vx), ImmOn(op::BOrN, 1, {}, 6), I(op::PopNto, 1, n.vx)},
                                 {I(op::PushN, 1, n.vx), ImmOn(op::BOrN, 1, {}, 6), I(op::PopNto, 1, n.vx)}, 0},
  });
  // The left operand has to be the target: x = x - y loads y into R and subtracts it in place. A
  // constant right operand goes into the instruction itself, so its load disappears as well. With
  // a volatile x the source reads x first and y second; the in-place form would read y first, so
  // that list stays.
  checkRows(quadrupletPass, {
    {"14 x = x - y",             {I(op::PushN, 2, n.w), I(op::MovNtoR, 2, n.p), I(op::SubN, 2), I(op::PopNto, 2, n.w)},
                                 {I(op::MovNtoR, 2, n.p), I(op::IPSubDirectN, 2, n.w)}, 1},
    {"14 x = x + 5",             {I(op::PushN, 1, n.s), I(op::MovNtoR, 1, n.five), I(op::AddN, 1), I(op::PopNto, 1, n.s)},
                                 {ImmOn(op::IPAddDirectN, 1, n.s, 5)}, 1},
    {"14 x = y & x stays",       {I(op::PushN, 1, n.i), I(op::MovNtoR, 1, n.s), I(op::BAndN, 1), I(op::PopNto, 1, n.s)},
                                 {I(op::PushN, 1, n.i), I(op::MovNtoR, 1, n.s), I(op::BAndN, 1), I(op::PopNto, 1, n.s)}, 0},
    {"14 a volatile x stays: its read comes before y's",
                                 {I(op::PushN, 1, n.vx), I(op::MovNtoR, 1, n.i), I(op::BOrN, 1), I(op::PopNto, 1, n.vx)},
                                 {I(op::PushN, 1, n.vx), I(op::MovNtoR, 1, n.i), I(op::BOrN, 1), I(op::PopNto, 1, n.vx)}, 0},
  });
}

// The sequences of the lowering, optimised to the end.
TEST(IndexingOptimizer, WholeSequences) {
  IndexNames n;
  const AbstractInstr clean = I(op::CleanStack);
  // A call without arguments, so its value is 0 and no bytes are dropped after it.
  AbstractInstr call = AbstractInstr::makeFull(op::CallFunction, n.f, Centity(), 0, "");
  // A constant in the index ends up in the base, multiplied by the element size: a[j + 1] with
  // words gives an offset of 2, and p[s - 3] with bytes gives -3. The member offset of t[i].b
  // joins the base in the same way, while the scale of 3 stays with the index. The volatile index
  // appears once in the result, as it did in the source. For a[f()] the base has to wait on the
  // stack until the call returns, so it cannot be loaded into P beforehand.
  checkRows(nullptr, {
    {"x = a[i]",     {I(op::PushAddr, 0, n.a), I(op::Mov8toRL, 1, n.i), I(op::ExtendRL, 2), I(op::AddN, 2), I(op::IndirectN, 1), I(op::PopNto, 1, n.s), clean},
                     {I(op::MovAddrToP, 0, n.a), Index(1, n.i, 1), I(op::MovPtrIndirectNto, 1, n.s), clean}, -1},
    {"a[i] = 0",     {I(op::PushN, 1, n.five), I(op::PushAddr, 0, n.a), I(op::Mov8toRL, 1, n.i), I(op::ExtendRL, 2), I(op::AddN, 2), I(op::PopP), I(op::PopPtrIndirectN, 1), clean},
                     {I(op::MovAddrToP, 0, n.a), Index(1, n.i, 1), I(op::MovCstNTOPtrIndirect, 1, {}, 5), clean}, -1},
    {"t[i].b, 3-byte elements",
                     {I(op::PushAddr, 0, n.a), I(op::PushN, 1, n.i), I(op::CastN_NU, 2, {}, 1), I(op::MovConst16toR, 0, {}, 3), I(op::MulN, 2),
                      I(op::PopNR, 2), I(op::AddN, 2), I(op::AddCst8TOS16, 0, {}, 1), I(op::IndirectPop8RL, 1), clean},
                     {I(op::MovAddrToP, 0, n.a, 1), Index(1, n.i, 3), I(op::PtrIndirect8toRL), clean}, -1},
    {"a[j + 1] of C's model: the constant joins the base",
                     {I(op::PushAddr, 0, n.a), I(op::PushN, 1, n.i), I(op::CastN_NU, 2, {}, 1), I(op::Inc16TOS, 2), I(op::PopNR, 2), I(op::Add16scale2), I(op::IndirectN, 2)},
                     {I(op::MovAddrToP, 0, n.a, 2), Index(1, n.i, 2), I(op::PushPtrIndirectN, 2)}, -1},
    {"p[s - 3] of C's model, a signed index",
                     {I(op::PushN, 2, n.p), I(op::PushN, 1, n.s), I(op::CastN_N, 2, {}, 1), I(op::AddCst16TOS16, 0, {}, -3), I(op::PopNR, 2), I(op::AddN, 2), I(op::PopP)},
                     {I(op::MovToP, 0, n.p, -3), Index(1, n.s, 1, true)}, -1},
    {"a[vx] += 2: the volatile index read once",
                     {I(op::PushAddr, 0, n.a), I(op::Mov8toRL, 1, n.vx), I(op::ExtendRL, 2), I(op::AddN, 2), I(op::PopP), ImmOn(op::IPAddN, 1, {}, 2), clean},
                     {I(op::MovAddrToP, 0, n.a), Index(1, n.vx, 1), ImmOn(op::IPAddN, 1, {}, 2), clean}, -1},
    {"a[f()] += 2: the call made once, its result added from R",
                     {I(op::PushAddr, 0, n.a), call, I(op::Push8RL), I(op::CastN_NU, 2, {}, 1), I(op::PopNR, 2), I(op::AddN, 2), I(op::PopP), ImmOn(op::IPAddN, 1, {}, 2), clean},
                     {I(op::PushAddr, 0, n.a), call, I(op::ExtendRL, 2), I(op::PopAddRToP, 0, {}, 1), ImmOn(op::IPAddN, 1, {}, 2), clean}, -1},
  });
}

}  // namespace
}  // namespace vorn

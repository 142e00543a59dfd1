// The abstract-code optimiser: each rule on a small hand-built list (before, after and
// the count of its pass), the narrowed rules where the plain rewrite would compute
// something else, the constant conditions of if, while and do, and whole optimisations.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "amc/code_list.h"
#include "amc/optimizer.h"
#include "amc/wide_multiply.h"
#include "semantic/symbol_table.h"

namespace vorn {
namespace {

using Code = std::vector<AbstractInstr>;

AbstractInstr I(int32_t opcode, int32_t n = 0, const Centity& e1 = Centity(), int32_t k = 0) {
  return AbstractInstr::makeSized(n, opcode, e1, k);
}
AbstractInstr L(int32_t opcode, const std::string& text, int32_t k = 0) {
  return AbstractInstr::makeText(opcode, text, k);
}
AbstractInstr Imm(int32_t opcode, int32_t n, int32_t k) {
  AbstractInstr in = I(opcode, n);
  in.setImmediate(k);
  return in;
}
AbstractInstr Two(int32_t opcode, int32_t n, const Centity& e1, const Centity& e2, int32_t k = 0) {
  AbstractInstr in = AbstractInstr::makeFull(opcode, e1, e2, k, "");
  in.size = n;
  return in;
}

Centity variable(const char* name, int32_t kind, int32_t typeKind) {
  return Centity::make(name, kind, -1, Ctype::make(typeKind));
}

// The operands of the rows.
struct Names {
  Centity x = variable("x", entityGlobal, kindChar);
  Centity y = variable("y", entityGlobal, kindChar);
  Centity w = variable("w", entityGlobal, kindLong);
  Centity v = variable("v", entityGlobal, kindLong);
  Centity p = variable("p", entityGlobal, kindLong);  // a 2-byte pointer value
  Centity f = Centity::make("f", entityGlobal, -1, Ctype::make(kindFunction));
  Centity one = Centity::make("1", entityConstant, 1, Ctype::make(kindLong));
  Centity zero = Centity::make("0", entityConstant, 0, Ctype::make(kindLong));
  Centity ten = Centity::make("10", entityConstant, 10, Ctype::make(kindLong));
  Centity port = [] {  // a volatile word
    Ctype t = Ctype::make(kindLong);
    t->isVolatile = 1;
    return Centity::make("port", entityGlobal, -1, t);
  }();
  Centity big = Centity::make("300", entityConstant, 300, Ctype::make(kindLong));
  Centity minus = Centity::make("-1", entityConstant, -1, Ctype::make(kindLong));
};

// Every instruction, TouchStack included, one dump a line.
std::string text(const CodeList& list) {
  std::ostringstream out;
  for (const AbstractInstr& in : list) {
    in.dump(out);
    out << '\n';
  }
  return out.str();
}

std::string text(SymbolTable& table, const Code& code) {
  CodeList list(table);
  for (const AbstractInstr& in : code) list.append(in);
  return text(list);
}

using Pass = int (*)(CodeList&);

struct Row {
  const char* name;
  Code before;
  Code after;
  int count;
};

// One pass over each row's list, then the purge of what it marked.
void checkPass(Pass pass, const std::vector<Row>& rows) {
  SymbolTable table;
  for (const Row& row : rows) {
    CodeList list(table);
    for (const AbstractInstr& in : row.before) list.append(in);
    const int count = pass(list);
    purgeDeleted(list);
    EXPECT_EQ(text(list), text(table, row.after)) << row.name;
    EXPECT_EQ(count, row.count) << row.name;
  }
}

TEST(Optimizer, PairRules) {
  Names n;
  const AbstractInstr comment = L(op::PutComment, "x = x;");
  AbstractInstr call3 = AbstractInstr::makeFull(op::CallFunction, n.f, Centity(), 3, "");
  AbstractInstr call2 = call3, call4 = call3, call1 = call3;
  call2.value = 2;
  call4.value = 4;
  call1.value = 1;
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
    {"46 word by a byte",      {I(op::MovNtoR, 2, n.ten), I(op::MulN, 2)},             {Imm(op::MulN, 2, 10)}, 1},
    {"46 long by a byte",      {I(op::MovNtoR, 4, n.ten), I(op::MulN, 4)},             {Imm(op::MulN, 4, 10)}, 1},
    {"46 word by 300 stays",   {I(op::MovNtoR, 2, n.big), I(op::MulN, 2)},             {I(op::MovNtoR, 2, n.big), I(op::MulN, 2)}, 0},
    {"46 word by -1 stays",    {I(op::MovNtoR, 2, n.minus), I(op::MulN, 2)},           {I(op::MovNtoR, 2, n.minus), I(op::MulN, 2)}, 0},
    {"46 by a variable stays", {I(op::MovNtoR, 2, n.w), I(op::MulN, 2)},               {I(op::MovNtoR, 2, n.w), I(op::MulN, 2)}, 0},
    {"46 byte product stays",  {I(op::Mov8toR, 1, n.ten), I(op::MulN, 1)},             {I(op::Mov8toR, 1, n.ten), I(op::MulN, 1)}, 0},
    {"46 MovConst16toR",       {I(op::MovConst16toR, 0, {}, 255), I(op::MulN, 2)},     {Imm(op::MulN, 2, 255)}, 1},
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

TEST(Optimizer, TripletRules) {
  Names n;
  const AbstractInstr comment = L(op::PutComment, "p");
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
    {"29",                {I(op::PushN, 2, n.w), I(op::MovNtoR, 2, n.v), I(op::MulWideN, 4, {}, 3)},         {Two(op::MulWideN, 4, n.w, n.v, 3)}, 1},
    {"29 constant stays", {I(op::PushN, 2, n.w), I(op::MovNtoR, 2, n.ten), I(op::MulWideN, 4, {}, 1)},       {I(op::PushN, 2, n.w), I(op::MovNtoR, 2, n.ten), I(op::MulWideN, 4, {}, 1)}, 0},
    {"29 volatile stays", {I(op::PushN, 2, n.w), I(op::MovNtoR, 2, n.port), I(op::MulWideN, 4, {}, 0)},      {I(op::PushN, 2, n.w), I(op::MovNtoR, 2, n.port), I(op::MulWideN, 4, {}, 0)}, 0},
  });
}

// Lists shaped as the statements lower them: test, CleanStack, jump, bodies, labels.
TEST(Optimizer, ConstantConditions) {
  const AbstractInstr clean = I(op::CleanStack), a = L(op::PutAsm, "a"), b = L(op::PutAsm, "b");
  const AbstractInstr no = I(op::TestN, 1, {}, 0), yes = I(op::TestN, 1, {}, 1);
  const AbstractInstr toElse = L(op::GotoLabelIf, "L_1_else"), toEndif = L(op::GotoLabelIf, "L_1_endif");
  const AbstractInstr overElse = L(op::GotoLabel, "L_1_endif"), elseLabel = L(op::PutLabel, "L_1_else");
  const AbstractInstr endif = L(op::PutLabel, "L_1_endif");
  const AbstractInstr touch = I(op::TouchStack, 0, {}, -1);
  const AbstractInstr loop = L(op::PutLabel, "L_2_loop"), next = L(op::PutLabel, "L_2_continue");
  const AbstractInstr back = L(op::GotoLabelIf, "L_2_loop", 1), broken = L(op::PutLabel, "L_2_break");
  const AbstractInstr top = L(op::PutLabel, "L_3_while"), exit = L(op::PutLabel, "L_3_exit");
  const AbstractInstr leave = L(op::GotoLabelIf, "L_3_exit"), again = L(op::GotoLabel, "L_3_while");
  const AbstractInstr userLabel = L(op::PutLabel, "C18_f_in"), userGoto = L(op::GotoLabel, "C18_f_in");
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
  Names n;
  const Centity local = Centity::make("l", entityAuto, 3, Ctype::make(kindChar));
  const Centity literal = Centity::make("#m_0", entityLiteral, -1, Ctype::make(kindChar));
  const AbstractInstr clean = I(op::CleanStack), endif = L(op::PutLabel, "L_1_endif");
  const AbstractInstr a = Two(op::MovN, 1, n.one, n.y), stored = I(op::PushNR, 1);
  const AbstractInstr ret = I(op::ExitFunction, 0, {}, 0), over = L(op::GotoLabel, "L_3");
  auto test = [](const Centity& e, int32_t mask) { return I(op::IBAndTest8, 1, e, mask); };
  auto ifZ = L(op::GotoLabelIf, "L_1_endif", 0), ifNZ = L(op::GotoLabelIf, "L_1_endif", 1);
  auto bit = [](int32_t opcode, const Centity& e, int32_t k) {
    return AbstractInstr::makeFull(opcode, e, {}, k, "L_1_endif");
  };
  const AbstractInstr loop = L(op::PutLabel, "L_2_loop"), back = L(op::GotoLabelIf, "L_2_loop", 1);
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

TEST(Optimizer, SingleBitTestsOfAndOr) {
  Names n;
  // (x & 1) && (x & 4) as a value: a 0 pushed, incremented when both bits are set.
  const AbstractInstr push0 = I(op::PushN, 1), inc = I(op::Inc8TOS), label = L(op::PutLabel, "L_2");
  const AbstractInstr popTest = I(op::PopTestN, 1);
  auto test = [&](int32_t mask) { return I(op::IBAndTest8, 1, n.x, mask); };
  auto jump = L(op::GotoLabelIf, "L_2", 0);
  auto bit = [&](int32_t k) { return AbstractInstr::makeFull(op::GotoLabelIfBitClear, n.x, {}, k, "L_2"); };
  checkPass(pairPass, {
    {"both tests",         {push0, test(1), jump, test(4), jump, inc, label, popTest},
     {push0, bit(0), bit(2), inc, label, popTest}, 2},
    {"R pushed at the target", {test(1), jump, inc, label, I(op::PushNR, 1)},
     {test(1), jump, inc, label, I(op::PushNR, 1)}, 0},
  });
}

TEST(Optimizer, QuadrupletRules) {
  Names n;
  const AbstractInstr clean = I(op::CleanStack), jump = L(op::GotoLabelIf, "L_1_endif"), inverted = L(op::GotoLabelIf, "L_1_endif", 1);
  const AbstractInstr eq = I(op::CompareN, 2, {}, cond::Eq), ueq = I(op::CompareN, 2, {}, cond::Ueq);
  const AbstractInstr ne = I(op::CompareN, 2, {}, cond::Ne), une = I(op::CompareN, 2, {}, cond::Une);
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
  Names n;
  const Centity l = variable("l", entityGlobal, kindLong32);
  const auto number = [](int32_t v) { return Centity::make(std::to_string(v), entityConstant, v, Ctype::make(kindLong32)); };
  const AbstractInstr s16 = I(op::CastN_N, 4, {}, 2), u16 = I(op::CastN_NU, 4, {}, 2);
  const AbstractInstr s8 = I(op::CastN_N, 2, {}, 1), u8 = I(op::CastN_NU, 2, {}, 1);
  const AbstractInstr mul4 = I(op::MulN, 4), mul2 = I(op::MulN, 2), pop4 = I(op::PopNR, 4);
  const auto wide = [](int32_t n, int32_t signs) { return I(op::MulWideN, n, {}, signs); };
  const Code call = {AbstractInstr::makeFull(op::CallFunction, n.f, Centity(), 0, ""), I(op::PushNR, 2)};
  Code withCall = {I(op::PushN, 2, n.w), s16};
  withCall.insert(withCall.end(), call.begin(), call.end());
  for (const AbstractInstr& in : {s16, pop4, mul4}) withCall.push_back(in);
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
  const Code unchanged = {L(op::PutAsm, "nop"), I(op::PushN, 2, n.w), I(op::MovNtoR, 2, n.v), I(op::MulN, 2), L(op::PutLabel, "L1")};
  struct Case {
    const char* name;
    Code before;
    Code after;
  };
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
  EXPECT_EQ(pairPass(list) + tripletPass(list) + quadrupletPass(list), 0) << "one iteration ends it";
}

TEST(Optimizer, SearchAndMarking) {
  SymbolTable table;
  CodeList list(table);
  for (const AbstractInstr& in : {L(op::GotoLabelIf, "L"), L(op::PutComment, "c"), I(op::TouchStack, 0, {}, 2),
                                  L(op::PutAsm, "a"), L(op::PutLabel, "L"), L(op::PutAsm, "after")})
    list.append(in);
  CodeList::Position found = list.begin();
  ASSERT_TRUE(findForward(list, found, op::PutLabel, "L"));
  CodeList::Position missing = list.begin();
  EXPECT_FALSE(findForward(list, missing, op::PutLabel, "M"));
  markRange(list, list.begin(), found);
  purgeDeleted(list);
  // The comment stays; the TouchStack of the removed path goes with it.
  EXPECT_EQ(text(list), text(table, {L(op::PutComment, "c"), L(op::PutAsm, "after")}));
}

}  // namespace
}  // namespace vorn

// The code list: copies, stable positions, the walk over live instructions and the dump.
#include <gtest/gtest.h>

#include <sstream>

#include "amc/code_list.h"
#include "semantic/symbol_table.h"

namespace vorn {
namespace {

// Exercises the instruction list as a container: appending, copying, inserting, erasing, walking
// and printing. Contents are compared through texts, which reduces a list to its instructions'
// text fields in order, so an instruction without text, such as a sized PushN, shows up as an
// empty string. Each test declares its symbol table before the lists built on it, so the table
// outlives them.
std::vector<std::string> texts(const CodeList& list) {
  std::vector<std::string> result;
  for (const AbstractInstr& instr : list) result.push_back(instr.text);
  return result;
}

AbstractInstr label(const std::string& name) { return AbstractInstr::makeText(op::PutLabel, name); }

TEST(CodeList, AppendAllCopiesAndLeavesTheSourceAlone) {
  SymbolTable symbols;
  CodeList target(symbols), source(symbols), empty(symbols);
  target.append(label("a"));
  target.appendAll(empty);
  EXPECT_EQ(texts(target), std::vector<std::string>{"a"}) << "an empty list adds nothing";

  Centity x = Centity::make("x", entityGlobal, -1, Ctype::make(kindInt));
  source.append(AbstractInstr::makeSized(1, op::PushN, x));
  source.appendComment("int x;");
  target.appendAll(source);
  EXPECT_EQ(source.size(), 2u);
  ASSERT_EQ(target.size(), 3u);
  // Emptying the source after the append shows that the target holds instructions of its own.
  source.clear();
  EXPECT_TRUE(source.empty());
  EXPECT_EQ(texts(target), (std::vector<std::string>{"a", "", "int x;"}));
  auto copy = std::next(target.begin());
  EXPECT_TRUE(copy->is(op::PushN, 1));
  EXPECT_TRUE(copy->operand1 == x) << "the copy shares the entity";
  EXPECT_TRUE(target.back().is(op::PutComment));

  // The copying must stop at the old end: 3 instructions become 6, while a walk that followed the
  // growing end would never finish.
  target.appendAll(target);
  EXPECT_EQ(target.size(), 6u) << "a list appended to itself doubles once";
  EXPECT_EQ(&target.symbols(), &symbols);
}

// The list goes from a b c d to a c d, then a c c2 d, then first a c c2 d. The positions taken at
// the start stay usable throughout, except b, which is gone once erased.
TEST(CodeList, PositionsSurviveInsertionsAndErasuresElsewhere) {
  SymbolTable symbols;
  CodeList list(symbols);
  for (const char* name : {"a", "b", "c", "d"}) list.append(label(name));
  CodeList::Position a = list.begin();
  CodeList::Position b = std::next(a);
  CodeList::Position c = std::next(b);
  CodeList::Position d = std::next(c);
  list.erase(b);
  // insert places the instruction before the given position and returns the position of the new
  // one.
  CodeList::Position inserted = list.insert(d, label("c2"));
  list.insert(a, label("first"));
  EXPECT_EQ(a->text, "a");
  EXPECT_EQ(c->text, "c");
  EXPECT_EQ(d->text, "d");
  EXPECT_EQ(inserted->text, "c2");
  EXPECT_EQ(std::next(c), inserted);
  EXPECT_EQ(texts(list), (std::vector<std::string>{"first", "a", "c", "c2", "d"}));
}

TEST(CodeList, NextLiveSkipsCommentsTouchesAndDeleted) {
  SymbolTable symbols;
  CodeList list(symbols);
  list.appendComment("head");
  list.append(label("one"));
  list.appendComment("between");
  list.append(AbstractInstr::makeText(op::TouchStack, "", 2));
  list.append(AbstractInstr::makeText(op::Deleted, "gone"));
  list.append(label("two"));
  list.appendComment("tail");

  CodeList::Position p = list.begin();  // the walk starts on whatever is first
  // nextLive steps off the current position before it looks, so a live first instruction would be
  // passed over. Here a comment stands first and nothing is lost.
  ASSERT_TRUE(list.nextLive(p));
  EXPECT_EQ(p->text, "one");
  // One call passes the comment, the TouchStack and the Deleted instruction between the two
  // labels.
  ASSERT_TRUE(list.nextLive(p));
  EXPECT_EQ(p->text, "two");
  // Only the tail comment is left, so the walk runs to the end and reports false.
  EXPECT_FALSE(list.nextLive(p));
  EXPECT_EQ(p, list.end());
  EXPECT_FALSE(list.nextLive(p)) << "at the end it stays there";

  const CodeList& constant = list;
  CodeList::ConstPosition q = constant.begin();
  ASSERT_TRUE(constant.nextLive(q));
  EXPECT_EQ(q->text, "one");
}

TEST(CodeList, DumpShowsCommentsButNotTouchesOrDeleted) {
  SymbolTable symbols;
  CodeList list(symbols);
  Centity x = Centity::make("x", entityGlobal, -1, Ctype::make(kindLong));
  list.appendComment("int f() {");
  list.append(AbstractInstr::makeSized(2, op::MovNtoR, x));
  // Neither this nor the Deleted one after it may leave a trace in the output, not even an empty
  // line.
  list.append(AbstractInstr::makeText(op::TouchStack, "", -1));
  list.append(AbstractInstr::makeText(op::Deleted, ""));
  list.append(AbstractInstr::makeSized(1, op::CompareN, 0, cond::NeZero));
  list.append(AbstractInstr::makeText(op::PutComment, "two\nlines"));
  std::ostringstream out;
  list.dump("optimized", out);
  EXPECT_EQ(out.str(),
            "; -- abstract machine code (optimized) -- \n"
            "; PutComment STR = [int f() {] \n"
            "; MovNtoR long x SZ = 2 \n"
            "; CompareN NeZero SZ = 1 \n"
            "; PutComment STR = [two\n;lines] \n"
            "\n");

  std::ostringstream none;
  // An empty list still prints its heading and the closing blank line.
  CodeList(symbols).dump("non optimized", none);
  EXPECT_EQ(none.str(), "; -- abstract machine code (non optimized) -- \n\n");
}

}  // namespace
}  // namespace vorn

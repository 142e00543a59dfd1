// Expressions parsed from text over a fixed set of declarations: the trees each
// precedence level builds, the leaves made for names and literals, the messages, and
// the limits that keep hostile input from exhausting the compiler's stack.
#include <gtest/gtest.h>

#include <sstream>

#include "driver/compiler_driver.h"
#include "tests/semantic/type_builders.h"

namespace vorn {
namespace {

using namespace vorn::testing;

// A parser reading one text over the file-scope names
//   int a, b, c, d, e, x, y, n; char *p; int f(int, int);
//   struct S { int m; char k; } s, *q; typedef int T;
// and, inside the function g, the static local "g#n".
struct Parsing {
  // Serves only to attach the scanner; names and parsing use the separate scanner, table and
  // parser below. Each of these stands after the members it is attached to, and so is destroyed
  // before them.
  CompilerDriver owner;
  std::istringstream input;
  Scanner scanner;
  SymbolTable table;
  Parser parser;
  std::string messages;

  // Opens the scope that serves as file scope before any name is declared. With inFunction set, g
  // becomes the current function and a second scope is open, as while reading a body.
  explicit Parsing(const std::string& text, bool inFunction = false) : input(text) {
    scanner.attach(input, owner);
    table.enterScope();
    parser.attach(scanner, table);
    for (const char* name : {"a", "b", "c", "d", "e", "x", "y", "n"}) declare(name, T(kindInt));
    declare("p", ptr(T(kindChar)));
    declare("f", func(T(kindInt), {param("", T(kindInt)), param("", T(kindInt))}));
    Ctype structure = aggregate(kindStruct, "S", {{"m", T(kindInt)}, {"k", T(kindChar)}});
    declare("s", structure);
    declare("q", ptr(structure));
    // The rows tell two uses of T apart: in parentheses before an operand it makes a cast, while
    // `T + 1` gives "Undefined symbol 'T'."
    Centity typedefT = Centity::make("T", entityTypedef, -1, T(kindInt));
    typedefT->storage = storageTypedef;
    insert(typedefT, false);
    if (inFunction) {
      parser.functionContext.function = Centity::make("g", entityGlobal, -1, func(T(kindVoid)));
      table.enterScope();
      Centity staticLocal = Centity::make("g#n", entityGlobal, -1, T(kindInt));
      staticLocal->storage = storageStatic;
      // The entry goes to file scope although the function's scope is open by now. Its name joins
      // the function's name, '#' and its own, so it does not collide with the plain n declared
      // above.
      insert(staticLocal, true);
    }
  }
  void declare(const std::string& name, const Ctype& t) { insert(Centity::make(name, entityGlobal, -1, t), false); }
  void insert(const Centity& e, bool toFileScope) {
    Message m = table.insert(e, toFileScope);
    EXPECT_FALSE(m) << e->name << ": " << m.value_or("");
  }

  // One expression; the messages written meanwhile go to `messages`.
  ExprPtr parse() {
    ::testing::internal::CaptureStderr();
    // gtest allows one stderr capture at a time, so the one opened above must be closed right
    // after the parse. Each call replaces messages, which therefore belong to the latest parse.
    ExprPtr tree = parser.parseExpression();
    messages = ::testing::internal::GetCapturedStderr();
    return tree;
  }
  std::string tree() {
    ExprPtr e = parse();
    return e ? e->dumpTree(false) : "<none>";
  }
};

// "file:line: error: " before each message; the tests' text has no line marker.
std::string error(const std::string& message, int line = 1) {
  return ":" + std::to_string(line) + ": error: " + message + "\n";
}

// Trees are written operator first, so grouping shows without parentheses: `a - b - c` groups to
// the left as [- [- a b] c], `a = b = c` to the right as [= a [= b c]]. Parentheses in the source
// leave no node of their own.
TEST(ExpressionParser, TreesOfEachLevel) {
  struct Row {
    const char* source;
    const char* tree;
    const char* rest;  // what stands after the expression
  };
  // Some results need working out. 0x1F, 017 and 0b1010_0101 are 31, 15 and 165, the underscore
  // being only a separator. '\377' is octal 255, which as a signed char is -1. `a+++b` reads the
  // longest operator first, ++ and then +. sizeof of a type prints the constant that carries the
  // type, not a size.
  const Row rows[] = {
      {"a = b = c;",             "[= a [= b c]]",                  ";"},
      {"a - b - c;",             "[- [- a b] c]",                  ";"},
      {"a ? b : c ? d : e;",     "[?: a b [?: c d e]]",            ";"},
      {"a ? b : c = d;",         "[= [?: a b c] d]",               ";"},
      // The middle operand is a whole expression: commas and assignments within it, an
      // argument of a call too; the else part stops at a comma.
      {"a ? ++b, ++c : d;",      "[?: a [, [PRE++ b] [PRE++ c]] d]", ";"},
      {"a ? b, c : d, e;",       "[, [?: a [, b c] d] e]",         ";"},
      {"a ? b = c : d;",         "[?: a [= b c] d]",               ";"},
      {"f(a ? b, c : d, e);",    "[FUNC f [?: a [, b c] d] e]",    ";"},
      {"p[a ? b, c : d];",       "[U* [+ p [?: a [, b c] d]]]",    ";"},
      {"a ? b ? c, d : e, x : y;", "[?: a [, [?: b [, c d] e] x] y]", ";"},
      {"x+=1;",                  "[+= x 1]",                       ";"},
      {"x -= y *= 2;",           "[-= x [*= y 2]]",                ";"},
      {"x /= a %= b;",           "[/= x [%= a b]]",                ";"},
      {"x &= a ^= b |= c;",      "[&= x [^= a [|= b c]]]",         ";"},
      {"x <<= a >>= 1;",         "[<<= x [>>= a 1]]",              ";"},
      {"x == y;",                "[== x y]",                       ";"},
      {"a != b == c;",           "[== [!= a b] c]",                ";"},
      {"a < b <= c > d >= e;",   "[>= [> [<= [< a b] c] d] e]",    ";"},
      {"a << 1 >> 2 < b;",       "[< [>> [<< a 1] 2] b]",          ";"},
      {"a + b * c % d / e;",     "[+ a [/ [% [* b c] d] e]]",      ";"},
      {"a | b ^ c & d;",         "[| a [^ b [& c d]]]",            ";"},
      {"a || b && c | d;",       "[|| a [&& b [| c d]]]",          ";"},
      {"a & &b;",                "[& a [U& b]]",                   ";"},
      {"a&&b;",                  "[&& a b]",                       ";"},
      {"a, b;",                  "[, a b]",                        ";"},
      {"a, b = c, d;",           "[, [, a [= b c]] d]",            ";"},
      {"f(a, b);",               "[FUNC f a b]",                   ";"},
      {"f((a, b));",             "[FUNC f [, a b]]",               ";"},
      {"f ( );",                 "[FUNC f]",                       ";"},
      {"f(a)(b);",               "[FUNC [FUNC f a] b]",            ";"},
      {"p[3];",                  "[U* [+ p 3]]",                   ";"},
      {"p[a, 3];",               "[U* [+ p [, a 3]]]",             ";"},
      {"s.m + q -> k;",          "[+ [.m s] [->k q]]",             ";"},
      {"(a + b) * c;",           "[* [+ a b] c]",                  ";"},
      {"!~-+a;",                 "[! [~ [U- [U+ a]]]]",            ";"},
      {"++x + --y;",             "[+ [PRE++ x] [PRE-- y]]",        ";"},
      {"x++ - y--;",             "[- [POST++ x] [POST-- y]]",      ";"},
      {"a+++b;",                 "[+ [POST++ a] b]",               ";"},
      {"*p * &x;",               "[* [U* p] [U& x]]",              ";"},
      {"(char)x;",               "[CAST x]",                       ";"},
      {"(T) (unsigned char *) p;", "[CAST [CAST p]]",              ";"},
      {"sizeof(int);",           "[SIZEOF 0]",                     ";"},
      {"sizeof (char *);",       "[SIZEOF (char *)0x0]",           ";"},
      {"sizeof x;",              "[SIZEOF x]",                     ";"},
      {"sizeof (x);",            "[SIZEOF x]",                     ";"},
      {"sizeof s.m;",            "[SIZEOF [.m s]]",                ";"},
      {"-5;",                    "[U- 5]",                         ";"},
      {"0x1F + 017 + 0b1010_0101;", "[+ [+ 31 15] 165]",           ";"},
      {"10U + 7L + 7lu + 7LL + 7ULL;", "[+ [+ [+ [+ 10U 7L] 7UL] 7LL] 7ULL]", ";"},
      {"'A' + '\\377';",         "[+ 65 -1]",                      ";"},
      {"a ) b",                  "a",                              ") b"},
  };
  for (const Row& row : rows) {
    Parsing p(row.source);
    EXPECT_EQ(p.tree(), row.tree) << row.source;
    EXPECT_EQ(p.messages, "") << row.source;
    // The unread text proves that the parse stopped where the expression ends: for `a ) b` the
    // closing parenthesis must still be there.
    EXPECT_EQ(p.scanner.preview(20), row.rest) << row.source;
  }
}

// Looks past the printed tree at the entities in the leaves. The sums group to the left, so
// operands[0] taken three times from the root reaches the first term, and operands[1] of the root
// is the last.
TEST(ExpressionParser, LeavesOfLiteralsAndCasts) {
  Parsing p("sizeof(long) + -5 + 'A' + (unsigned char)a");
  ExprPtr e = p.parse();
  ASSERT_TRUE(e);
  // [+ [+ [+ [SIZEOF 0] [U- 5]] 65] [CAST a]]
  const Expr& sizeOf = *e->operands[0]->operands[0]->operands[0];
  const Expr& minusFive = *e->operands[0]->operands[0]->operands[1];
  const Expr& character = *e->operands[0]->operands[1];
  const Expr& cast = *e->operands[1];

  // The operand of sizeof on a type is a nameless constant whose own type is the one in
  // parentheses; that is where the tree keeps it.
  const Centity& sizeOperand = sizeOf.operands[0]->terminal;
  EXPECT_TRUE(sizeOperand->isConstant());
  EXPECT_EQ(sizeOperand->name, "");
  EXPECT_EQ(sizeOperand->type->kind, kindLong);

  const Centity& five = minusFive.operands[0]->terminal;
  EXPECT_EQ(five->name, "5");
  EXPECT_EQ(five->value, 5);
  EXPECT_EQ(five->type->kind, kindInt);

  // Unlike the number 5, a character constant has no name, and its type is a const int rather than
  // a char.
  EXPECT_EQ(character.terminal->name, "");
  EXPECT_EQ(character.terminal->value, 65);
  EXPECT_EQ(character.terminal->type->kind, kindInt);
  EXPECT_TRUE(character.terminal->type->isConst);

  EXPECT_EQ(cast.op, opCast);
  ASSERT_TRUE(cast.valueType);
  EXPECT_EQ(cast.valueType->kind, kindUnsignedChar);
  EXPECT_TRUE(cast.operands[0]->valueType.isNull()) << "nothing but casts is typed by the parser";
}

// Both arguments and the joined "h" "i" spell hi and must lead to one entity, while "ho" must get
// another.
TEST(ExpressionParser, EqualStringLiteralsShareOneEntity) {
  Parsing p("f(\"hi\", \"hi\") + *\"h\" \"i\" + *\"ho\"");
  ExprPtr e = p.parse();
  ASSERT_TRUE(e);
  EXPECT_EQ(p.messages, "");
  // [+ [+ [FUNC f "#.." "#.."] [U* "#.."]] [U* "#.."]]
  const Expr& call = *e->operands[0]->operands[0];
  const Centity first = call.operands[1]->terminal;
  ASSERT_TRUE(first && first->isLiteral());
  EXPECT_EQ(first->name[0], '#');
  EXPECT_EQ(first->value, -1);
  // Two letters and the closing zero make three elements.
  EXPECT_EQ(spell(first->type, "", ""), "char [3]");
  EXPECT_EQ(first->initializer.image(), (std::vector<std::string>{"0x68", "0x69", "0x00"}));
  EXPECT_EQ(call.operands[2]->terminal, first);
  EXPECT_EQ(e->operands[0]->operands[1]->operands[0]->terminal, first) << "joined literals are one text";
  const Centity other = e->operands[1]->operands[0]->terminal;
  EXPECT_NE(other, first);
  EXPECT_EQ(p.table.lookupFileScope(first->name), first) << "literals live in the file scope";
  EXPECT_EQ(p.table.lookupFileScope(other->name), other);
}

// A failed part gives up the whole expression, with one exception in the table: when the ':' of a
// conditional or the operand after it is missing, the condition alone is returned beside the
// error. In `f(a ? b, c)` the comma belongs to the middle operand, so b and c go with it and the
// call keeps the argument a.
TEST(ExpressionParser, Messages) {
  struct Row {
    const char* source;
    const char* tree;
    const char* message;  // the one error reported, or ""
  };
  const Row rows[] = {
      {"zz + 1;",        "<none>",      "Undefined symbol 'zz'."},
      {"a + zz * 2;",    "<none>",      "Undefined symbol 'zz'."},
      {"f(zz);",         "<none>",      "Undefined symbol 'zz'."},
      {"-(zz);",         "<none>",      "Undefined symbol 'zz'."},
      {"T + 1;",         "<none>",      "Undefined symbol 'T'."},
      {"a ? b;",         "a",           "Missing ':' in conditionnal operator."},
      {"a ? b : ;",      "a",           "Missing ':' in conditionnal operator."},
      {"a ? : b;",       "<none>",      "Expected an expression after '?'."},
      {"a ? b : zz;",    "<none>",      "Undefined symbol 'zz'."},
      {"a ? b, c;",      "a",           "Missing ':' in conditionnal operator."},
      {"a ? b, : c;",    "<none>",      "Expected an expression after ','."},
      {"f(a ? b, c);",   "[FUNC f a]",  "Missing ':' in conditionnal operator."},
      {"f(a, b;",        "<none>",      "Missing ')'"},
      {"f(a, , b);",     "<none>",      "Missing ')'"},
      {"(a + b;",        "<none>",      "Missing ')'."},
      {"(a + zz);",      "<none>",      "Undefined symbol 'zz'."},
      {"(int x;",        "<none>",      "Missing ')'."},
      {"(int) ;",        "<none>",      "Expected an expression after the cast."},
      {"sizeof ;",       "<none>",      "Expected an expression after 'sizeof'."},
      {"p[3;",           "<none>",      "Missing ']'."},
      {"p[];",           "<none>",      "Expected an expression after '['."},
      {"s. ;",           "<none>",      "Expected a member name after '.'."},
      {"q->1;",          "<none>",      "Expected a member name after '->'."},
      {"a = = b;",       "<none>",      "Expected an expression after '='."},
      {"x = a + ;",      "<none>",      "Expected an expression after '+'."},
      {"x = (a + );",    "<none>",      "Expected an expression after '+'."},
      {"f(a + );",       "<none>",      "Expected an expression after '+'."},
      {"x = ();",        "<none>",      "Expected an expression after '='."},
      {"\"abc\ndef\";",  "<none>",      "Multi-line litteral."},
  };
  for (const Row& row : rows) {
    Parsing p(row.source);
    EXPECT_EQ(p.tree(), row.tree) << row.source;
    EXPECT_EQ(p.messages, *row.message ? error(row.message) : "") << row.source;
  }
}

// Every operator whose right operand is missing fails, naming the operator, instead of
// leaving its left operand as the whole expression.
TEST(ExpressionParser, MissingRightOperandFails) {
  // Each source is the left operand a, the operator and a lone ';', so `a <<= ;` must report
  // '<<='.
  const char* const binary[] = {"*",  "/",  "%",  "+",  "-",  "<<", ">>", "<",  "<=", ">",  ">=",
                                "==", "!=", "&",  "^",  "|",  "&&", "||", "=",  "+=", "-=", "*=",
                                "/=", "%=", "&=", "^=", "|=", "<<=", ">>=", ","};
  for (const char* op : binary) {
    Parsing p(std::string("a ") + op + " ;");
    EXPECT_EQ(p.tree(), "<none>") << op;
    EXPECT_EQ(p.messages, error(std::string("Expected an expression after '") + op + "'.")) << op;
  }
  // With `x =` in front, two operators lack a complete right operand; the message must name the
  // prefix operator, the one next to the gap, and not the '='.
  const char* const prefix[] = {"!", "~", "++", "--", "-", "+", "*", "&"};
  for (const char* op : prefix) {
    Parsing p(std::string("x = ") + op + " ;");
    EXPECT_EQ(p.tree(), "<none>") << op;
    EXPECT_EQ(p.messages, error(std::string("Expected an expression after '") + op + "'.")) << op;
  }
}

// Inside its function a static local is found before the file-scope name it shares;
// a name declared in the innermost block still comes first, and outside the function
// the file-scope name is the one.
TEST(ExpressionParser, StaticLocalBeforeFileScopeName) {
  {
    Parsing p("n++", true);
    EXPECT_EQ(p.tree(), "[POST++ g#n]");
  }
  {
    Parsing p("n++", true);
    // This scope holds an automatic n, nearer than g#n. The check below compares entities, because
    // the automatic n and the file-scope n have the same name and the printed tree would not tell
    // them apart.
    p.table.enterScope();
    p.insert(Centity::make("n", entityAuto, -1, T(kindInt)), false);
    ExprPtr e = p.parse();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->operands[0]->terminal, p.table.lookupInnermost("n"));
  }
  {
    Parsing p("n++");
    ExprPtr e = p.parse();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->operands[0]->terminal, p.table.lookupFileScope("n"));
  }
}

// A "(" is tried as the start of a type name only when a type word follows it on its
// own line: the scanner cannot back up into a line it has left.
TEST(ExpressionParser, ParenthesesAcrossLines) {
  struct Row {
    const char* source;
    const char* tree;
    const char* messages;
  };
  const Row rows[] = {
      {"y = (\n a + b) * c;",       "[= y [* [+ a b] c]]",  ""},
      {"y = (  \n\n a) * c;",       "[= y [* a c]]",        ""},
      {"y = (a\n) * c;",            "[= y [* a c]]",        ""},
      {"y = (unsigned\n char) a;",  "[= y [CAST a]]",       ""},
      {"y = (int\n) a;",            "[= y [CAST a]]",       ""},
      {"y = sizeof\n (int) + 1;",   "[= y [+ [SIZEOF 0] 1]]", ""},
      {"y = (int\n + a);",          "<none>",               ":2: error: Missing ')'.\n"},
      {"y = (const\n x) a;",        "<none>",               ":2: error: Expected a type name after '('.\n"},
  };
  for (const Row& row : rows) {
    Parsing p(row.source);
    EXPECT_EQ(p.tree(), row.tree) << row.source;
    EXPECT_EQ(p.messages, row.messages) << row.source;
  }
}

// However deep the nesting, the parse ends with one message, not with the stack.
TEST(ExpressionParser, DeepNestingIsRefused) {
  // A parser without a limit would recurse this deep, or build a tree that a recursive walk has to
  // descend this deep.
  const int depth = 100000;
  struct Row {
    const char* what;
    std::string source;
  };
  auto repeated = [](const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
  };
  // The rows nest in different places, such as operands, the middle of a conditional, arguments
  // and subscripts, and each must come under a limit. A long `a + a + a` nests to the left: every
  // further term puts the tree so far one level lower.
  const Row rows[] = {
      {"parentheses", repeated("(", depth) + "a" + repeated(")", depth)},
      {"negations",   repeated("-", depth) + "a"},
      {"nots",        repeated("!", depth) + "a"},
      {"casts",       repeated("(int)", depth) + "a"},
      {"sizeof",      repeated("sizeof ", depth) + "a"},
      {"assignments", repeated("a = ", depth) + "a"},
      {"conditionals", repeated("a ? b : ", depth) + "a"},
      {"middles",     repeated("a ? ", depth) + "a" + repeated(" : b", depth)},
      {"calls",       repeated("f(", depth) + "a" + repeated(")", depth)},
      {"subscripts",  repeated("p[", depth) + "a" + repeated("]", depth)},
      // Chains are read in loops, but make trees as deep as they are long.
      {"sums",        "a" + repeated(" + a", depth)},
      {"products",    "a" + repeated("*a", depth)},
      {"commas",      "a" + repeated(", a", depth)},
      {"members",     "q" + repeated("->m", depth)},
      {"indexes",     "p" + repeated("[0]", depth)},
      {"call chains", "f" + repeated("(a)", depth)},
  };
  for (const Row& row : rows) {
    // Apart from their depth the texts are complete, and the whole output is compared, so the
    // check also rules out further messages while the levels unwind.
    Parsing p(row.source + ";");
    EXPECT_EQ(p.tree(), "<none>") << row.what;
    EXPECT_EQ(p.messages, error("Expression nested too deeply.")) << row.what;
  }
  // Well inside the limits, nesting and long chains are no fault.
  Parsing nestedDeep(repeated("(", 150) + "-a" + repeated(")", 150) + ";");
  EXPECT_EQ(nestedDeep.tree(), "[U- a]");
  EXPECT_EQ(nestedDeep.messages, "");
  // 1000 additions make a tree 1000 levels deep, yet must pass, so the limit on chains has to lie
  // between this length and the 100000 refused above.
  Parsing longSum("a" + repeated(" + a", 1000) + ";");
  EXPECT_NE(longSum.tree(), "<none>");
  EXPECT_EQ(longSum.messages, "");
}

}  // namespace
}  // namespace vorn

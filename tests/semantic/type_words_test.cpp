// The type words of a declaration read in any order: the kind and size each
// combination gives, the volatile qualifier wherever const may stand, and the messages
// for words that cannot stand together.
#include <gtest/gtest.h>

#include "driver/compiler_driver.h"
#include "tests/support/declaring.h"

namespace vorn {
namespace {

using testing::Declaring;

// Each row becomes one declaration of v, and the type found for v is compared by kind and by size.
// "long int long" builds "long int long v;", which must declare without a message and give
// kindLong32 with 4 bytes.
TEST(TypeWords, WordsInAnyOrderGiveTheirKind) {
  struct Row {
    const char* words;
    uint32_t kind;
    // In bytes: the char and int rows give 1, short and a single long 2, long long and long32 4.
    int32_t size;
  };
  // Short and a single long share kindLong, and long long shares kindLong32 with long32, so kind
  // and size cannot tell those spellings apart. "signed" adds no kind of its own: "signed char" is
  // kindChar, while "unsigned" selects a separate kind.
  const Row rows[] = {
      {"signed char",              kindChar,           1},
      {"char signed",              kindChar,           1},
      {"unsigned char",            kindUnsignedChar,   1},
      {"signed",                   kindInt,            1},
      {"signed int",               kindInt,            1},
      {"int signed",               kindInt,            1},
      {"unsigned",                 kindUnsignedInt,    1},
      {"int unsigned",             kindUnsignedInt,    1},
      {"short",                    kindLong,           2},
      {"short int",                kindLong,           2},
      {"int short",                kindLong,           2},
      {"signed short",             kindLong,           2},
      {"unsigned short",           kindUnsignedLong,   2},
      {"short unsigned int",       kindUnsignedLong,   2},
      {"signed long",              kindLong,           2},
      {"long unsigned int",        kindUnsignedLong,   2},
      {"int long",                 kindLong,           2},
      {"long long",                kindLong32,         4},
      {"signed long long",         kindLong32,         4},
      {"long int long",            kindLong32,         4},
      {"unsigned long long int",   kindUnsignedLong32, 4},
      {"long long unsigned",       kindUnsignedLong32, 4},
      {"unsigned long32",          kindUnsignedLong32, 4},
      {"long32 signed",            kindLong32,         4},
      {"const volatile unsigned",  kindUnsignedInt,    1},
      {"volatile long const",      kindLong,           2},
  };
  for (const Row& row : rows) {
    const std::string source = std::string(row.words) + " v;";
    // A new Declaring for each row lets every row declare the same name v.
    Declaring d(source);
    EXPECT_EQ(d.declareAll(), "") << source;
    Centity v = d.find("v");
    // ASSERT leaves the test at once, since the next lines read through v; the rows after a
    // failing one are then not run.
    ASSERT_TRUE(v) << source;
    EXPECT_EQ(v->type->kind, row.kind) << source;
    EXPECT_EQ(v->type->sizeInBytes(), row.size) << source;
  }
}

// Where volatile stands decides what it qualifies; const beside it is kept too.
TEST(TypeWords, VolatileStandsWhereConstMay) {
  struct Row {
    const char* source;
    const char* name;
    // The text from spell, which leaves const out: "const volatile int c" comes back as "volatile
    // int c".
    const char* spelled;
    // The text from describe, with its trailing space; an empty string leaves the description
    // unchecked, as for the function f.
    const char* described;
  };
  // Volatile before the star marks what is pointed to, after it the pointer itself. In "int x,
  // volatile y" it stands after the comma and still reaches y, and inside sizeof it leaves s a
  // plain long.
  const Row rows[] = {
      {"volatile unsigned char t;",        "t", "volatile unsigned char t", "volatile unsigned char "},
      {"unsigned char volatile t;",        "t", "volatile unsigned char t", "volatile unsigned char "},
      {"const volatile int c;",            "c", "volatile int c",           "const volatile int "},
      {"char * volatile p;",               "p", "char * volatile p",        "volatile pointer to char "},
      {"volatile char *q;",                "q", "volatile char *q",         "pointer to volatile char "},
      {"char * const volatile r;",         "r", "char * volatile r",        "const volatile pointer to char "},
      {"int x, volatile y;",               "y", "volatile int y",           "volatile int "},
      {"typedef volatile char vc; vc z;",  "z", "volatile char z",          "volatile char "},
      {"typedef char ch; volatile ch w;",  "w", "volatile char w",          "volatile char "},
      {"typedef char ch; ch volatile w;",  "w", "volatile char w",          "volatile char "},
      {"int f(volatile char *a);",         "f", "int f(volatile char *a)",  ""},
      {"long s = sizeof(volatile long);",  "s", "long s",                   "long "},
  };
  for (const Row& row : rows) {
    Declaring d(row.source);
    EXPECT_EQ(d.declareAll(), "") << row.source;
    Centity e = d.find(row.name);
    ASSERT_TRUE(e) << row.source;
    EXPECT_EQ(spell(e->type, "", row.name), row.spelled) << row.source;
    if (*row.described == '\0') continue;
    // Only the description shows that const was kept beside volatile: r is spelled "char *
    // volatile r" but described as a "const volatile pointer to char".
    std::ostringstream described;
    describe(e->type, described);
    EXPECT_EQ(described.str(), row.described) << row.source;
  }
}

TEST(TypeWords, VolatileMembersAndCastsKeepTheFlag) {
  Declaring d("struct s { volatile char flag; char plain; } v;\n"
              "typedef struct s S;\n"
              "volatile S w;\n");
  EXPECT_EQ(d.declareAll(), "");
  const Ctype t = d.find("v")->type;
  // The flag sits on the type of the one member, so its neighbour in the same structure must stay
  // without it.
  EXPECT_TRUE(t->findMember("flag")->memberType->isVolatile);
  EXPECT_FALSE(t->findMember("plain")->memberType->isVolatile);
  EXPECT_TRUE(d.find("w")->type->isVolatile) << "the shared structure takes the flag";
  ExprPtr cast = d.expression("(volatile unsigned char *) 0");
  // The && chain stops at the first null link, and ASSERT ends the test before the lines below
  // follow the same links.
  ASSERT_TRUE(cast && cast->valueType && cast->valueType->subtype);
  // In the cast the word stands before the star, so the char pointed to carries the flag and the
  // pointer does not.
  EXPECT_FALSE(cast->valueType->isVolatile);
  EXPECT_TRUE(cast->valueType->subtype->isVolatile);
}

// Volatile is no part of a type's identity: a declaration may add or leave it out.
TEST(TypeWords, VolatileLeavesTheTypeTheSame) {
  Declaring d("extern volatile char t;\nchar t;\nint f(volatile char *p);\nint f(char *p);\n");
  // An empty result is the proof here: t and f are each declared twice, with and without volatile,
  // and neither pair may be reported as a conflict.
  EXPECT_EQ(d.declareAll(), "");
  EXPECT_TRUE(sameType(Ctype::make(kindLong), madeVolatile(Ctype::make(kindLong))));
  // The flag is read directly because sameType ignores it: comparing the clone with its source
  // would pass even if the flag were lost.
  EXPECT_TRUE(madeVolatile(Ctype::make(kindChar))->clone()->isVolatile) << "clone keeps the flag";
}

TEST(TypeWords, WordsThatCannotStandTogether) {
  struct Row {
    const char* source;
    // The complete text expected from declareAll, with file, line and newline, so an additional
    // message fails the row too; empty when the words are accepted.
    const char* messages;
  };
  // The message need not follow the source order: "void long" is reported as 'long' and 'void'.
  // With void, a size word is an error but a sign word only a warning. A repeated "short" is an
  // error, a repeated "volatile" passes silently, and "long" may stand twice but not three times.
  const Row rows[] = {
      {"signed unsigned x;",     "<input>:1: error: Both 'signed' and 'unsigned' in one type.\n"},
      {"unsigned char signed x;", "<input>:1: error: Both 'unsigned' and 'signed' in one type.\n"},
      {"short char x;",          "<input>:1: error: Both 'short' and 'char' in one type.\n"},
      {"short long x;",          "<input>:1: error: Both 'short' and 'long' in one type.\n"},
      {"long char x;",           "<input>:1: error: Both 'long' and 'char' in one type.\n"},
      {"char int x;",            "<input>:1: error: Both 'char' and 'int' in one type.\n"},
      {"long long32 x;",         "<input>:1: error: Both 'long' and 'long32' in one type.\n"},
      {"long long long x;",      "<input>:1: error: 'long long long' is too long.\n"},
      {"short short x;",         "<input>:1: error: Duplicate 'short'.\n"},
      {"unsigned unsigned x;",   "<input>:1: error: Duplicate 'unsigned'.\n"},
      {"short void x;",          "<input>:1: error: Both 'short' and 'void' in one type.\n"},
      {"void long x;",           "<input>:1: error: Both 'long' and 'void' in one type.\n"},
      {"struct s { int a; } long x;", "<input>:1: error: Both 'long' and 'struct' in one type.\n"},
      {"unsigned void v;",       "<input>:1: warning: Extra 'unsigned' qualifier ignored.\n"},
      {"void unsigned v;",       "<input>:1: warning: Extra 'unsigned' qualifier ignored.\n"},
      {"signed void v;",         "<input>:1: warning: Extra 'signed' qualifier ignored.\n"},
      {"signed enum { A } e;",   "<input>:1: warning: Extra 'signed' qualifier ignored.\n"},
      {"const volatile volatile char x;", ""},
  };
  for (const Row& row : rows) {
    // The line marker names the file and numbers the line after it 1, so the declaration, second
    // in the text, is reported at "<input>:1".
    Declaring d(std::string("# 1 \"<input>\"\n") + row.source + "\n");
    EXPECT_EQ(d.declareAll(), row.messages) << row.source;
    // The rows name their variable x, v or e, and it must be found even after an error.
    EXPECT_TRUE(d.find("x") || d.find("v") || d.find("e")) << "the declaration goes on: " << row.source;
  }
}

// A typedef name after "signed" or "unsigned" alone is the type made of that
// signedness; after any other integer word the name is the declarator's.
TEST(TypeWords, TypedefNamesAfterIntegerWords) {
  // The sign word is applied to the type behind the name: T is char, so "unsigned T" gives
  // kindUnsignedChar and "signed T" stays kindChar.
  Declaring d("typedef char T;\nunsigned T u;\nsigned T s;\n");
  EXPECT_EQ(d.declareAll(), "");
  EXPECT_EQ(d.find("u")->type->kind, kindUnsignedChar);
  EXPECT_EQ(d.find("s")->type->kind, kindChar);
  // Here the sign word overrides the one inside the typedef: U is unsigned char, yet "signed U"
  // gives kindChar.
  Declaring e("typedef unsigned char U;\nsigned U s;\n");
  EXPECT_EQ(e.declareAll(), "");
  EXPECT_EQ(e.find("s")->type->kind, kindChar);
}

}  // namespace
}  // namespace vorn

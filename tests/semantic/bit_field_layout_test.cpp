// Bit-fields laid out from their declarations: each field's byte offset (its unit's),
// lowest bit and width, the sizes of the structures and unions they make, the messages
// of the declarations refused, and initializers packed into the units' bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "semantic/initializer.h"
#include "semantic/type.h"
#include "tests/support/declaring.h"

namespace vorn {
namespace {

using testing::Declaring;

struct Placed {
  const char* member;
  int32_t offset, bit, width;
};

struct LayoutRow {
  const char* declaration;  // of the object "x"
  int32_t size;
  std::vector<Placed> members;
};

TEST(BitFieldLayout, FieldsFillUnitsFromBitZeroUpward) {
  const LayoutRow rows[] = {
      // unsigned char units are one byte each; a field that does not fit starts the next
      {"struct { unsigned char a:1, b:3, c:4; } x;", 1, {{"a", 0, 0, 1}, {"b", 0, 1, 3}, {"c", 0, 4, 4}}},
      {"struct { unsigned char a:3; unsigned char b:6; } x;", 2, {{"a", 0, 0, 3}, {"b", 1, 0, 6}}},
      {"struct { unsigned char a:8, b:8; } x;", 2, {{"a", 0, 0, 8}, {"b", 1, 0, 8}}},
      // int is 8 bits; plain int and char fields are signed
      {"struct { unsigned int a:2; int b:5; char c:1; } x;", 1, {{"a", 0, 0, 2}, {"b", 0, 2, 5}, {"c", 0, 7, 1}}},
      {"struct { unsigned a:5; signed b:3; unsigned c:1; } x;", 2, {{"a", 0, 0, 5}, {"b", 0, 5, 3}, {"c", 1, 0, 1}}},
      // a field of a type of another size starts a unit of that size
      {"struct { unsigned char a:4; unsigned long b:4; } x;", 3, {{"a", 0, 0, 4}, {"b", 1, 0, 4}}},
      {"struct { unsigned long a:10, b:6, c:1; } x;", 4, {{"a", 0, 0, 10}, {"b", 0, 10, 6}, {"c", 2, 0, 1}}},
      {"struct { long32 a:20; unsigned long32 b:12; char c; } x;", 5, {{"a", 0, 0, 20}, {"b", 0, 20, 12}, {"c", 4, 0, 0}}},
      // an ordinary member between fields ends the unit
      {"struct { unsigned char a:1; char m; unsigned char b:1; } x;", 3, {{"a", 0, 0, 1}, {"m", 1, 0, 0}, {"b", 2, 0, 1}}},
      // ":0" closes the unit; unnamed fields are padding
      {"struct { unsigned char a:1; unsigned char :0; unsigned char b:1; } x;", 2, {{"a", 0, 0, 1}, {"b", 1, 0, 1}}},
      {"struct { unsigned char a:1, :3, b:2; } x;", 1, {{"a", 0, 0, 1}, {"b", 0, 4, 2}}},
      {"struct { unsigned char :0; unsigned char a:2; } x;", 1, {{"a", 0, 0, 2}}},
      // a typedef of an integer type, an enumeration
      {"typedef unsigned char u8; enum e { A, B }; struct { u8 a:5; enum e b:2; } x;", 1,
       {{"a", 0, 0, 5}, {"b", 0, 5, 2}}},
      // in a union every field is at bit 0 of byte 0
      {"union { unsigned char a:1; unsigned long b:9; char c; } x;", 2, {{"a", 0, 0, 1}, {"b", 0, 0, 9}, {"c", 0, 0, 0}}},
      // the named bits of a register through anonymous structures
      {"union { unsigned char all; struct { unsigned char b0:1, b1:1, :2, hi:4; };"
       " struct { unsigned char lo:2, mid:3; }; } x;",
       1,
       {{"all", 0, 0, 0}, {"b0", 0, 0, 1}, {"b1", 0, 1, 1}, {"hi", 0, 4, 4}, {"lo", 0, 0, 2}, {"mid", 0, 2, 3}}},
      {"struct { char first; union { unsigned char all; struct { unsigned char lo:4, hi:4; }; }; } x;", 2,
       {{"first", 0, 0, 0}, {"lo", 1, 0, 4}, {"hi", 1, 4, 4}}},
  };
  for (const LayoutRow& row : rows) {
    Declaring d(row.declaration);
    ASSERT_EQ(d.declareAll(), "") << row.declaration;
    EXPECT_EQ(d.find("x")->sizeInBytes(), row.size) << row.declaration;
    for (const Placed& p : row.members) {
      const Member* m = d.find("x")->type->findMember(p.member);
      ASSERT_NE(m, nullptr) << row.declaration << " " << p.member;
      EXPECT_EQ(m->offset, p.offset) << row.declaration << " " << p.member;
      EXPECT_EQ(m->bitOffset, p.bit) << row.declaration << " " << p.member;
      EXPECT_EQ(m->bitWidth, p.width) << row.declaration << " " << p.member;
    }
  }
}

TEST(BitFieldLayout, Messages) {
  struct Row {
    const char* source;
    const char* messages;
  };
  const Row rows[] = {
      {"struct { unsigned char a:9; } x;", "<input>:1: error: Width of bit-field 'a' exceeds its type.\n"},
      {"struct { unsigned long a:17; } x;", "<input>:1: error: Width of bit-field 'a' exceeds its type.\n"},
      {"struct { unsigned char :9; } x;", "<input>:1: error: Width of bit-field '<anonymous>' exceeds its type.\n"},
      {"struct { unsigned char a:-1; } x;", "<input>:1: error: Negative width in bit-field 'a'.\n"},
      {"struct { unsigned char a:0; } x;", "<input>:1: error: Zero width for bit-field 'a'.\n"},
      {"struct { char *p:3; } x;", "<input>:1: error: Bit-field 'p' has invalid type.\n"},
      {"struct { char a[2]:3; } x;", "<input>:1: error: Bit-field 'a' has invalid type.\n"},
      {"struct t { char c; }; struct { struct t s:3; } x;", "<input>:1: error: Bit-field 's' has invalid type.\n"},
      {"int n; struct { unsigned char a:n; } x;", "<input>:1: error: Constant integer expression expected\n"},
  };
  for (const Row& row : rows) {
    Declaring d(std::string("# 1 \"<input>\"\n") + row.source + "\n");
    EXPECT_EQ(d.declareAll(), row.messages) << row.source;
  }
}

std::string imageText(const Initializer& record) {
  std::string text;
  for (const std::string& byte : record.image()) text += (text.empty() ? "" : " ") + byte;
  return text;
}

TEST(BitFieldLayout, InitializersArePackedIntoTheUnits) {
  struct Row {
    const char* source;  // of the object "x"
    const char* image;
    const char* messages;
  };
  const Row rows[] = {
      // the unnamed field takes no element
      {"struct { unsigned char a:3, :2, b:3; unsigned char c; } x = {5, 6, 7};", "0xC5 0x07", ""},
      {"struct { unsigned long w:10, v:6; unsigned char t:1; } x = {1000L, 33, 1};", "0xE8 0x87 0x01", ""},
      {"struct { unsigned char a:3, b:3; unsigned long w:10; } x = {.w = 3L, .b = 2, .a = 1};", "0x11 0x03 0x00", ""},
      {"struct { char a:4; char b:4; } x = {-1, -8};", "0x8F", ""},
      {"union { unsigned char all; struct { unsigned char lo:4, hi:4; }; } x = {.hi = 9};", "0x90", ""},
      {"union { unsigned char lo:4; unsigned long all; } x = {7};", "0x07 0x00", ""},
      {"struct { unsigned char a:2, b:6; } x[2] = {{1, 2}, 3, 4};", "0x09 0x13", ""},
      {"char c; struct { unsigned char a:2; } x = {(unsigned char)&c};", "",
       "<input>:1: error: Initializer of a bit-field must be an integer constant.\n"},
  };
  for (const Row& row : rows) {
    Declaring d(std::string("# 1 \"<input>\"\n") + row.source + "\n");
    EXPECT_EQ(d.declareAll(), row.messages) << row.source;
    if (*row.image == '\0') continue;
    ASSERT_TRUE(d.find("x")) << row.source;
    EXPECT_EQ(imageText(d.find("x")->initializer), row.image) << row.source;
  }
}

}  // namespace
}  // namespace vorn

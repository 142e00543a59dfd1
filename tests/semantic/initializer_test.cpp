// Initializer records: building compounds, default values, data images and dumps.
#include <gtest/gtest.h>

#include <sstream>

#include "semantic/initializer.h"
#include "tests/semantic/type_builders.h"

namespace vorn {
namespace {

using namespace vorn::testing;

using Items = std::vector<std::string>;

// Calls makeCompound before the first append because appending to an empty record makes it the
// appended value itself. With the call, an empty list still gives a compound, and a one-element
// list keeps its braces. An element that is itself a compound stays nested.
Initializer compound(const std::vector<Initializer>& elements) {
  Initializer record;
  record.makeCompound();
  for (const Initializer& e : elements) record.append(e);
  return record;
}

// An image lists one item per byte, low byte first: 0x1234 in two bytes gives "0x34", "0x12". An
// address fills its first two bytes with LOW and HIGH of its text and the others with a plain "0",
// where a number writes "0x00". An address of width 20 still gives 12 items.
TEST(Initializers, Images) {
  Initializer address2 = Initializer::makeAddress("C18_#main_0", {"C18_#main_0"}, 2);
  struct Row {
    const char* what;
    Initializer record;
    Items items;
  } rows[] = {
      {"empty", Initializer(), {}},
      {"long 0x1234", Initializer::makeNumber(0x1234, 2), {"0x34", "0x12"}},
      {"char 200", Initializer::makeNumber(200, 1), {"0xC8"}},
      {"long32 -2", Initializer::makeNumber(-2, 4), {"0xFE", "0xFF", "0xFF", "0xFF"}},
      {"6 bytes of -2: the sign repeats", Initializer::makeNumber(-2, 6),
       {"0xFE", "0xFF", "0xFF", "0xFF", "0xFF", "0xFF"}},
      {"6 bytes of 0x7F000001", Initializer::makeNumber(0x7F000001, 6),
       {"0x01", "0x00", "0x00", "0x7F", "0x00", "0x00"}},
      {"zero width", Initializer::makeNumber(9, 0), {}},
      {"pointer to a literal", address2, {"LOW(C18_#main_0)", "HIGH(C18_#main_0)"}},
      {"address in a char", Initializer::makeAddress("C18_x", {"C18_x"}, 1), {"LOW(C18_x)"}},
      {"address in a long32", Initializer::makeAddress("C18_x+2", {"C18_x"}, 4),
       {"LOW(C18_x+2)", "HIGH(C18_x+2)", "0", "0"}},
      {"address wider than 12", Initializer::makeAddress("C18_y", {"C18_y"}, 20),
       {"LOW(C18_y)", "HIGH(C18_y)", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}},
      {"compound", compound({Initializer::makeNumber(1, 1), address2, Initializer::makeNumber(3, 2)}),
       {"0x01", "LOW(C18_#main_0)", "HIGH(C18_#main_0)", "0x03", "0x00"}},
  };
  // The expectation does not stop the loop, so the trace is what tells which row a failure belongs
  // to.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(row.record.image(), row.items);
  }
}

// The items column counts zero bytes. An array multiplies its element, so 3 longs of 2 bytes give
// 6, and a union takes its widest member, 4 rather than 1 + 4. An array without dimension is a
// compound with no bytes, while a function or a null type falls back to a single one-byte number.
TEST(Initializers, DefaultImages) {
  // Takes 1 + 2 = 3 bytes with no padding between the members, hence 6 for the array of two below.
  Ctype charAndLong = aggregate(kindStruct, "", {{"c", T(kindChar)}, {"l", T(kindLong)}});
  Ctype u = aggregate(kindUnion, "", {{"c", T(kindChar)}, {"l", T(kindLong32)}});
  struct Row {
    const char* what;
    Ctype t;
    size_t items;
    int32_t form;
  } rows[] = {
      {"int", T(kindInt), 1, formNumber},
      {"long32", T(kindLong32), 4, formNumber},
      {"enum", Ctype::make(kindEnum, 1), 1, formNumber},
      {"pointer", ptr(T(kindLong32)), 2, formNumber},
      {"array of 4 int", arr(T(kindInt), 4), 4, formCompound},
      {"array of 3 long", arr(T(kindLong), 3), 6, formCompound},
      {"array without dimension", arr(T(kindLong), 0), 0, formCompound},
      {"struct {char; long}", charAndLong, 3, formCompound},
      {"union {char; long32}", u, 4, formCompound},
      {"array of 2 structs", arr(charAndLong, 2), 6, formCompound},
      {"function", func(T(kindInt)), 1, formNumber},
      {"no type", Ctype(), 1, formNumber},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Initializer record = Initializer::defaultImage(row.t);
    EXPECT_EQ(record.form, row.form);
    EXPECT_EQ(record.type, row.t);
    // The expected list is row.items copies of "0x00", and is empty for the array without
    // dimension.
    EXPECT_EQ(record.image(), Items(row.items, "0x00"));
  }
  // The image is flat, so its 6 bytes would look the same for three elements of two bytes or six
  // of one. Only the elements themselves show the structure.
  Initializer arrayOfLong = Initializer::defaultImage(arr(T(kindLong), 3));
  ASSERT_EQ(arrayOfLong.elements.size(), 3u);  // one element per array element
  EXPECT_EQ(arrayOfLong.elements[0].width, 2);
}

// What append does depends on the form the record has at that moment, so the calls here build on
// each other: empty, then scalar, then compound.
TEST(Initializers, AppendAndMakeCompound) {
  Initializer record;
  record.append(Initializer::makeNumber(7, 1));  // empty: becomes the value itself
  EXPECT_EQ(record.form, formNumber);
  EXPECT_EQ(record.number, 7);
  record.append(Initializer::makeAddress("C18_a", {"C18_a"}, 2));  // scalar: compound first
  // The form and size are asserted, not just expected, because the next lines index the elements.
  ASSERT_EQ(record.form, formCompound);
  ASSERT_EQ(record.elements.size(), 2u);
  EXPECT_EQ(record.elements[0].number, 7);
  EXPECT_EQ(record.elements[1].text, "C18_a");
  // The argument refers into the vector that grows. If the vector reallocated before the value was
  // copied, the reference would dangle, so the new element must still read 7.
  record.append(record.elements[0]);  // an element of its own is copied safely
  EXPECT_EQ(record.elements.size(), 3u);
  EXPECT_EQ(record.elements[2].number, 7);

  Initializer empty;
  empty.makeCompound();
  EXPECT_EQ(empty.form, formCompound);
  EXPECT_TRUE(empty.elements.empty());  // nothing held, nothing moved in

  // A compound appended to a compound is nested, not spliced in. As the appended one holds a
  // single element, the size is 2 either way, and the form of element 1 tells the two cases apart.
  Initializer nested = compound({Initializer::makeNumber(1, 1)});
  nested.append(compound({Initializer::makeNumber(2, 1)}));
  EXPECT_EQ(nested.elements.size(), 2u);
  EXPECT_EQ(nested.elements[1].form, formCompound);

  // Clearing resets the width along with the form and the elements, so the record is as empty as a
  // new one.
  nested.clear();
  EXPECT_TRUE(nested.isEmpty());
  EXPECT_TRUE(nested.elements.empty());
  EXPECT_EQ(nested.width, 0);
}

TEST(Initializers, CharactersAndSymbols) {
  Initializer hi = compound({Initializer::makeNumber('h', 1), Initializer::makeNumber('i', 1),
                             Initializer::makeNumber(0, 1)});
  EXPECT_EQ(hi.characters(), "hi");
  // The zero that ends the inner "hi" adds no character and does not stop the walk, so '!' still
  // follows. The last number, 0x100, has a low byte of 0 and adds nothing either.
  Initializer nested = compound({hi, Initializer::makeNumber('!', 1), Initializer::makeNumber(0x100, 1)});
  EXPECT_EQ(nested.characters(), "hi!");

  // The names come from the list given beside each address, not from its text: "C18_a+1" yields
  // "C18_a". Nested compounds are searched too, and the order is that of the elements.
  Initializer refs = compound({Initializer::makeAddress("C18_a+1", {"C18_a"}, 2),
                               Initializer::makeNumber(1, 1),
                               compound({Initializer::makeAddress("C18_b-C18_c", {"C18_b", "C18_c"}, 2)})});
  EXPECT_EQ(refs.symbolsUsed(), (Items{"C18_a", "C18_b", "C18_c"}));
  EXPECT_EQ(Initializer::makeAddress("C18_a", {"C18_a"}, 2).symbolsUsed(), Items{"C18_a"});
}

// Each value and each brace stands on a line of its own, nested ones without indentation. Numbers
// are written in signed decimal, addresses as their text.
TEST(Initializers, Dump) {
  struct Row {
    const char* what;
    Initializer record;
    const char* text;
  } rows[] = {
      {"empty", Initializer(), "<none>\n"},
      {"number", Initializer::makeNumber(-5, 1), "-5\n"},
      {"address", Initializer::makeAddress("C18_x+1", {"C18_x"}, 2), "C18_x+1\n"},
      {"compound", compound({Initializer::makeNumber(1, 1), compound({Initializer::makeNumber(2, 1)})}),
       "{\n1\n{\n2\n}\n}\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::ostringstream out;
    row.record.dump(out);
    EXPECT_EQ(out.str(), row.text);
  }
}

}  // namespace
}  // namespace vorn

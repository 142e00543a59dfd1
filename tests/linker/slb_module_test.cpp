// The .slb reader: how lines are classified, how marker lines are parsed and how a
// library text falls apart into modules.
#include <gtest/gtest.h>

#include <sstream>

#include "linker/slb_module.h"

namespace vorn {
namespace {

using Lines = std::vector<std::string>;

// The tests compare these names and not the enumerators, so a failed row prints "header" against
// "text" where gtest would show only a bare enum value.
const char* kindName(SlbLine kind) {
  switch (kind) {
    case SlbLine::header: return "header";
    case SlbLine::end: return "end";
    case SlbLine::reference: return "reference";
    case SlbLine::data: return "data";
    case SlbLine::text: return "text";
  }
  // Reached only by a kind without a case above. Two such kinds would both read "?" and compare
  // equal, so a new enumerator needs its own case here.
  return "?";
}

// A mark counts only at column 0 and without gaps. Header and reference need just their three
// characters, an end line needs the full ";<->", and a data line must also yield at least one
// item: ";<= >" and ";<=>" hold only the closing ">" and so are text, while ";<=0x01>" is data
// because its ">" is attached to an item.
TEST(SlbLines, ClassifiedByTheirFirstCharacters) {
  struct Row {
    const char* line;
    SlbLine kind;
  };
  const Row rows[] = {
      {";<+C18_x|IDATA>",          SlbLine::header},
      {";<+C18_main> void main()", SlbLine::header},
      {";<+",                      SlbLine::header},
      {";<->",                     SlbLine::end},
      {";<-> int f(char x)",       SlbLine::end},
      {";<->>",                    SlbLine::end},
      {";<-",                      SlbLine::text},
      {";<-x",                     SlbLine::text},
      {";<- >",                    SlbLine::text},
      {";<?C18_y> other words",    SlbLine::reference},
      {";<?",                      SlbLine::reference},
      {";<= 0x00 0x01 >",          SlbLine::data},
      {";<=0x05",                  SlbLine::data},
      {";<= >",                    SlbLine::text},
      {";<=>",                     SlbLine::text},
      {";<=0x01>",                 SlbLine::data},  // one item, "0x01>"
      {";<=",                      SlbLine::text},
      {";<=  \t ",                 SlbLine::text},
      {";< +x>",                   SlbLine::text},
      {" ;<+x>",                   SlbLine::text},
      {";<+X",                     SlbLine::header},
      {";<!x>",                    SlbLine::text},
      {"\tmovlw 1",                SlbLine::text},
      {"",                         SlbLine::text},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    EXPECT_STREQ(kindName(classifySlbLine(row.line)), kindName(row.kind));
  }
}

// The name part runs from behind ";<+" to the first ">", or to the end of the line if there is
// none, and only then is it split at the first "|". So ";<+a|b|c>" gives "a" and "b|c", while in
// ";<+a>|IDATA>" the ">" cuts the tag off. Blanks are kept in both parts.
TEST(SlbLines, HeaderNameAndTag) {
  struct Row {
    const char* line;
    const char* name;
    const char* tag;
    Section section;
  };
  const Row rows[] = {
      {";<+C18_x|IDATA>",            "C18_x",            "IDATA",  Section::idata},
      {";<+C18_u|UDATA> comment",    "C18_u",            "UDATA",  Section::udata},
      {";<+#prog_0|CDATA>",          "#prog_0",          "CDATA",  Section::cdata},
      {";<+C18_main> void main(void)", "C18_main",       "",       Section::code},
      {";<+w|>",                     "w",                "",       Section::code},
      {";<+w|idata>",                "w",                "idata",  Section::code},
      {";<+w|IDATA >",               "w",                "IDATA ", Section::code},
      {";<+a|b|c>",                  "a",                "b|c",    Section::code},
      {";<+a>|IDATA>",               "a",                "",       Section::code},
      {";<+name without close",      "name without close", "",     Section::code},
      {";<+a|IDATA",                 "a",                "IDATA",  Section::idata},
      {";<+ spaced name >",          " spaced name ",    "",       Section::code},
      {";<+>",                       "",                 "",       Section::code},
      {";<+",                        "",                 "",       Section::code},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    ModuleHeader header = parseModuleHeader(row.line);
    EXPECT_EQ(header.name, row.name);
    EXPECT_EQ(header.tag, row.tag);
    // The section needs an exact tag: "idata" in small letters and "IDATA " with a blank both fall
    // back to code, as does an empty tag.
    EXPECT_EQ(sectionOfTag(header.tag), row.section);
  }
}

// The name ends at the first ">", and what follows is dropped as a comment; without a ">" it takes
// the rest of the line, as a header's name does.
TEST(SlbLines, ReferenceName) {
  struct Row {
    const char* line;
    const char* name;
  };
  const Row rows[] = {
      {";<?C18_y> other words", "C18_y"},
      {";<?__mul8>",            "__mul8"},
      {";<?no close",           "no close"},
      {";<?a>b>",               "a"},
      {";<?>",                  ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    EXPECT_EQ(parseReferenceName(row.line), row.name);
  }
}

// Items are separated by blanks or tabs, and the first ">" standing alone ends the list: ";<= 0x01
// > 0x02 >" gives just "0x01". A ">" attached to an item stays part of it, as in "0x02>". A
// missing ">" is accepted, and a "\r" at the line's end must not become an item or cling to the
// closing ">".
TEST(SlbLines, DataItems) {
  struct Row {
    const char* line;
    Lines items;
  };
  const Row rows[] = {
      {";<= 0x00 0x01 >",                       {"0x00", "0x01"}},
      {";<=0x05",                               {"0x05"}},
      {";<= >",                                 {}},
      {";<= > 0x07",                            {}},
      {";<= 0x01 > 0x02 >",                     {"0x01"}},
      {";<= 0x01 0x02>",                        {"0x01", "0x02>"}},
      {";<=\tLOW(C18_a)\tHIGH(C18_a) >",        {"LOW(C18_a)", "HIGH(C18_a)"}},
      {";<= 1 2 3 4 5 6 7 8 > ",                {"1", "2", "3", "4", "5", "6", "7", "8"}},
      {";<=  0x0a   0x0b  ",                    {"0x0a", "0x0b"}},
      {";<= 0x01 0x02 >\r",                     {"0x01", "0x02"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    EXPECT_EQ(parseDataItems(row.line), row.items);
  }
}

// Reads a whole text the way a linker taking every module would.
std::vector<SlbModule> readAll(const std::string& text) {
  std::istringstream in(text);
  SlbReader reader(in);
  std::vector<SlbModule> modules;
  // The two calls must alternate on the one stream. nextHeader skips to a header line and fills
  // this variable; readModule then consumes the lines up to the end mark, so the next search
  // starts behind the module.
  ModuleHeader header;
  while (reader.nextHeader(header)) modules.push_back(reader.readModule(header));
  return modules;
}

// Inside a module each line goes by its kind: text is kept unchanged in the body, a reference
// leaves only its name, and a data line only its items. The end line closes the module and is not
// stored.
TEST(SlbReader, ModulesOfALibrary) {
  struct Expected {
    const char* name;
    const char* tag;
    Lines body;
    Lines references;
    // The items of all data lines of the module in file order, with no trace of the line breaks:
    // lines of eight and two items make one image of ten.
    Lines image;
  };
  struct Row {
    const char* what;
    const char* text;
    std::vector<Expected> modules;
  };
  // Modules do not nest. In the row with "inner" that header line vanishes, its lines go on into
  // the body of "outer", and the first ";<->" closes "outer"; the search for the next header then
  // finds "next".
  const Row rows[] = {
      {"empty text", "", {}},
      {"text outside modules only", ";\n\tEND\n\n", {}},
      {"a function module as the compiler writes it",
       "\n;<+C18_f> char f(char x)\nC18_f\n\tmovlw 1\n\treturn 0\n;<?C18_g>\n;<?__mul8>\n"
       ";<-> char f(char x)\n\tEND\n",
       {{"C18_f", "", {"C18_f", "\tmovlw 1", "\treturn 0"}, {"C18_g", "__mul8"}, {}}}},
      {"a data module with two data lines forming one image",
       ";\n;<+C18_a|IDATA>\n\tCBLOCK\n\tC18_a:10\n\tENDC\n"
       ";<= 0x01 0x02 0x03 0x04 0x05 0x06 0x07 0x08 >\n;<= 0x09 LOW(C18_b) >\n;<?C18_b>\n;<->\n",
       {{"C18_a", "IDATA", {"\tCBLOCK", "\tC18_a:10", "\tENDC"}, {"C18_b"},
         {"0x01", "0x02", "0x03", "0x04", "0x05", "0x06", "0x07", "0x08", "0x09", "LOW(C18_b)"}}}},
      {"references count wherever they stand",
       ";<+m>\n;<?first>\nbody\n;<?second> trailing words\n;<->\n",
       {{"m", "", {"body"}, {"first", "second"}, {}}}},
      {"empty data lines and ;<- lines are body lines",
       ";<+m>\n;<= >\n;<-not an end\n;<-\n;<=\n;<->\n",
       {{"m", "", {";<= >", ";<-not an end", ";<-", ";<="}, {}, {}}}},
      {"a module without an end line runs to the end of the file",
       ";<+m|UDATA>\n\tCBLOCK\n\tC18_m:2\n\tENDC",
       {{"m", "UDATA", {"\tCBLOCK", "\tC18_m:2", "\tENDC"}, {}, {}}}},
      {"a header inside a module is dropped",
       ";<+outer>\nline 1\n;<+inner>\nline 2\n;<?r>\n;<->\n;<+next>\nline 3\n;<->\n",
       {{"outer", "", {"line 1", "line 2"}, {"r"}, {}}, {"next", "", {"line 3"}, {}, {}}}},
      {"a header with no > takes the rest of the line as its name",
       ";<+broken header\nx\n",
       {{"broken header", "", {"x"}, {}, {}}}},
      {"lines between modules are ignored",
       ";<+a>\nA\n;<->\nstray\n;<?stray_ref>\n;<= 0x01 >\n;<+b>\nB\n;<-> end of b\n",
       {{"a", "", {"A"}, {}, {}}, {"b", "", {"B"}, {}, {}}}},
      {"an empty module",
       ";<+__idlocs>\n;<->\n",
       {{"__idlocs", "", {}, {}, {}}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::vector<SlbModule> modules = readAll(row.text);
    // This has to stop the row's checks on a mismatch, because the loop below uses one index for
    // both vectors.
    ASSERT_EQ(modules.size(), row.modules.size());
    for (size_t k = 0; k < modules.size(); ++k) {
      SCOPED_TRACE(row.modules[k].name);
      EXPECT_EQ(modules[k].header.name, row.modules[k].name);
      EXPECT_EQ(modules[k].header.tag, row.modules[k].tag);
      EXPECT_EQ(modules[k].body, row.modules[k].body);
      EXPECT_EQ(modules[k].references, row.modules[k].references);
      EXPECT_EQ(modules[k].image, row.modules[k].image);
    }
  }
}

// The lengths would show a reader that cuts lines at a fixed buffer size. The text has no ";<->",
// so the module is also closed by the end of the input, after a reference line.
TEST(SlbReader, LongLinesAndNamesAreKeptWhole) {
  std::string name(5000, 'n');
  std::string body(20000, 'b');
  std::vector<SlbModule> modules = readAll(";<+" + name + ">\n" + body + "\n;<?" + name + ">\n");
  ASSERT_EQ(modules.size(), 1u);
  EXPECT_EQ(modules[0].header.name, name);
  EXPECT_EQ(modules[0].body, Lines{body});
  EXPECT_EQ(modules[0].references, Lines{name});
}

// The model is the first line's: the mark, with or without a comment after it; any other
// first line, or the mark further down, is the dialect's. A reader of modules passes the
// mark over as text outside a module.
TEST(SlbModel, NamedByTheFirstLine) {
  struct Row {
    const char* text;
    IntegerModel model;
  };
  // The mark has to match from column 0 to its ">": one blank after the ";" or another model name
  // is enough to fall back to dialect. An empty text has no first line and gives dialect too.
  const Row rows[] = {
      // library text                      model
      {"",                                 IntegerModel::dialect},
      {";<model int16>\n",                 IntegerModel::int16},
      {";<model int16> any comment\n",     IntegerModel::int16},
      {";<model int16>",                   IntegerModel::int16},
      {"; <model int16>\n",                IntegerModel::dialect},
      {";<model int8>\n",                  IntegerModel::dialect},
      {"\n;<model int16>\n",               IntegerModel::dialect},
      {";<+C18_f>\n;<->\n",                IntegerModel::dialect},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    std::istringstream in(row.text);
    EXPECT_EQ(integerModelOf(in), row.model);
  }
  // The rows spell the mark out; here the constant itself is read back, so changing only one of
  // the two makes this test fail.
  std::istringstream marked(kInt16ModelLine);
  EXPECT_EQ(integerModelOf(marked), IntegerModel::int16);
  EXPECT_EQ(classifySlbLine(kInt16ModelLine), SlbLine::text);
}

}  // namespace
}  // namespace vorn

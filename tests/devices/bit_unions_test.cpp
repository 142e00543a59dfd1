// The REGISTERbits unions of a device header: which structures and fields the groups of
// an include file's "X Bits" sections make, and their exact text.
#include "tools/devices/bit_unions.h"

#include <gtest/gtest.h>

#include "tools/devices/device_header.h"

namespace vorn::devices {
namespace {

// A register's groups as "NAME@first:width" per structure, "|" between structures.
std::string layout(const BitUnion& u) {
  std::string text;
  for (const BitStructure& s : u.structures) {
    // Text is still empty only before the first structure, so the bar stands between two
    // structures and not in front of the first one.
    if (!text.empty()) text += " | ";
    // Gaps are not spelled out. A field at bit 3 after one at bit 0 shows only through its first
    // bit, as in "INT0@0:1 CCP2_PORTB@3:1".
    for (std::size_t i = 0; i < s.size(); ++i)
      text += (i ? " " : "") + s[i].name + "@" + std::to_string(s[i].first) + ":" + std::to_string(s[i].width);
  }
  return text;
}

// R is one byte wide because registers of other sizes get no union. The bits of a case must name
// R, or they are dropped.
Device withBits(const std::vector<Bit>& bits) {
  Device d;
  d.name = "p18demo";
  d.registers = {{"R", 0xF80, 1}};
  d.bits = bits;
  return d;
}

// The expected texts also fix the order of the structures: first those of the groups, then those
// of the fields of several bits. In the row with A, B and C, the field A takes bits 0-1 and B bits
// 3-4, so they share a structure, while C at bits 1-2 overlaps A and starts another.
TEST(BitUnions, StructuresOfGroupsAndFieldsOfSeveralBits) {
  struct Case {
    const char* what;
    std::vector<Bit> bits;  // of register R
    const char* layout;
  };
  // A bit is written as register, name, bit number and group. In the row that splits a group, B
  // and C both want bit 1, so C moves to a second structure, yet D at bit 2 still joins the first,
  // where its place is free.
  const Case cases[] = {
      {"a group is a structure, in bit order", {{"R", "Y", 1, 0}, {"R", "X", 0, 0}}, "X@0:1 Y@1:1"},
      {"groups apart", {{"R", "A", 0, 0}, {"R", "B", 3, 1}}, "A@0:1 | B@3:1"},
      {"two names of one bit in a group split it",
       {{"R", "A", 0, 0}, {"R", "B", 1, 0}, {"R", "C", 1, 0}, {"R", "D", 2, 0}},
       "A@0:1 B@1:1 D@2:1 | C@1:1"},
      {"T0PS0..T0PS2 also make T0PS",
       {{"R", "PSA", 3, 0}, {"R", "T0PS0", 0, 1}, {"R", "T0PS1", 1, 1}, {"R", "T0PS2", 2, 1}},
       "PSA@3:1 | T0PS0@0:1 T0PS1@1:1 T0PS2@2:1 | T0PS@0:3"},
      {"fields of several bits that do not overlap share a structure",
       {{"R", "A0", 0, 0}, {"R", "A1", 1, 0}, {"R", "B0", 3, 0}, {"R", "B1", 4, 0}, {"R", "C0", 1, 1}, {"R", "C1", 2, 1}},
       "A0@0:1 A1@1:1 B0@3:1 B1@4:1 | C0@1:1 C1@2:1 | A@0:2 B@3:2 | C@1:2"},
      {"not from a lone NAME0, nor NAME1 without NAME0", {{"R", "X0", 0, 0}, {"R", "Y1", 1, 0}, {"R", "Y2", 2, 0}},
       "X0@0:1 Y1@1:1 Y2@2:1"},
      {"not over a gap (AN4 at bit 5)",
       {{"R", "AN0", 0, 0}, {"R", "AN1", 1, 0}, {"R", "AN2", 2, 0}, {"R", "AN3", 3, 0}, {"R", "AN4", 5, 0}},
       "AN0@0:1 AN1@1:1 AN2@2:1 AN3@3:1 AN4@5:1"},
      {"not out of order", {{"R", "S0", 1, 0}, {"R", "S1", 0, 0}}, "S1@0:1 S0@1:1"},
      {"two-digit indexes count, a needless 0 does not",
       {{"R", "P00", 0, 0}, {"R", "P01", 1, 0}, {"R", "Q0", 2, 0}, {"R", "Q1", 3, 0}},
       "P00@0:1 P01@1:1 Q0@2:1 Q1@3:1 | Q@2:2"},
      {"a name listed again for its bit is one field", {{"R", "A", 0, 0}, {"R", "A", 0, 1}}, "A@0:1"},
  };
  for (const Case& c : cases) {
    // The empty second argument means that no macro names are reserved, so none of these names can
    // be refused for clashing with one.
    const std::vector<BitUnion> unions = bitUnions(withBits(c.bits), {});
    ASSERT_EQ(unions.size(), 1u) << c.what;
    EXPECT_EQ(layout(unions[0]), c.layout) << c.what;
    // A field of several bits that is not formed, such as AN over its gap, is not reported. The
    // list is for names that were wanted as fields and refused.
    EXPECT_TRUE(unions[0].leftOut.empty()) << c.what;
  }
}

// Group 0 claims SCS for bit 0. The name is then refused twice: for bit 3 in group 2, and for the
// two-bit field that SCS0 and SCS1 would make.
TEST(BitUnions, NamesThatCannotBeFieldsAreLeftOut) {
  const Device d = withBits({{"R", "SCS", 0, 0},
                             {"R", "while", 1, 0},
                             {"R", "R0_MASK", 2, 0},
                             {"R", "SCS0", 0, 1},
                             {"R", "SCS1", 1, 1},
                             {"R", "SCS", 3, 2}});
  // The second argument holds macro names of the header. A field of the same name would be
  // replaced by the preprocessor, so R0_MASK must not become one.
  const std::vector<BitUnion> unions = bitUnions(d, {"R0_MASK"});
  ASSERT_EQ(unions.size(), 1u);
  // Group 2 held nothing but the refused SCS, so it leaves no empty structure behind.
  EXPECT_EQ(layout(unions[0]), "SCS@0:1 | SCS0@0:1 SCS1@1:1");
  std::vector<std::string> leftOut;
  for (const LeftOutField& n : unions[0].leftOut)
    leftOut.push_back(n.field.name + "@" + std::to_string(n.field.first) + ":" + std::to_string(n.field.width) +
                      " " + n.reason);
  // Refusals of single bits come first, in the order of the input, and those of joined fields
  // follow. The position tells the two SCS entries apart: 3:1 is the single bit, 0:2 the joined
  // field.
  EXPECT_EQ(leftOut, (std::vector<std::string>{"while@1:1 a C keyword", "R0_MASK@2:1 a macro of this header",
                                               "SCS@3:1 already a field", "SCS@0:2 already a field"}));
}

TEST(BitUnions, OnlyRegistersOfOneByte) {
  Device d;
  d.registers = {{"TMR1", 0xFCE, 2}, {"PORTA", 0xF80, 1}};
  // T belongs to a register of two bytes and N to one that is not in the list, so both are passed
  // over without an error. PORTA comes last, so a union made for either would change the count.
  d.bits = {{"TMR1", "T", 0, 0}, {"NOSUCH", "N", 0, 0}, {"PORTA", "RA0", 0, 0}};
  const std::vector<BitUnion> unions = bitUnions(d, {});
  ASSERT_EQ(unions.size(), 1u);
  EXPECT_EQ(unions[0].registerName, "PORTA");
  EXPECT_EQ(unions[0].address, 0xF80u);
}

// An include file shaped like gputils' and the part of its header the unions are.
constexpr char kInclude[] = R"(
;----- Register Files -----------------------------------------------------
PORTB            EQU  H'0F81'
T0CON            EQU  H'0FD5'
OSCCON           EQU  H'0FD3'

;----- PORTB Bits -----------------------------------------------------
RB0              EQU  H'0000'
RB1              EQU  H'0001'

INT0             EQU  H'0000'
CCP2_PORTB       EQU  H'0003'
CCP2A            EQU  H'0003'


;----- T0CON Bits -----------------------------------------------------
PSA              EQU  H'0003'
TMR0ON           EQU  H'0007'

T0PS0            EQU  H'0000'
T0PS1            EQU  H'0001'
T0PS2            EQU  H'0002'

;----- OSCCON Bits -----------------------------------------------------
SCS              EQU  H'0000'

SCS0             EQU  H'0000'
SCS1             EQU  H'0001'

;==========================================================================
)";

// Unnamed fields fill the gaps, counted from the end of the previous field: CCP2_PORTB at bit 3
// after INT0 at bit 0 needs 3 - 0 - 1 = 2 bits. CCP2A names bit 3 a second time, so it gets its
// own structure and 3 bits of padding. Nothing is padded after the last field.
constexpr char kUnions[] = R"(/* The named bits of the registers: REGISTERbits.NAME is the bit the include file names
   (LATBbits.LATB0 = 1; if (INTCONbits.TMR0IF) ...). The names of one group of the file
   share a structure; NAME0, NAME1, ... at consecutive bits also make the field NAME of
   all of them (T0CONbits.T0PS = 5). */
typedef union {
  struct {
    unsigned char RB0:1;
    unsigned char RB1:1;
  };
  struct {
    unsigned char INT0:1;
    unsigned char :2;
    unsigned char CCP2_PORTB:1;
  };
  struct {
    unsigned char :3;
    unsigned char CCP2A:1;
  };
  struct {
    unsigned char RB:2;
  };
} __PORTBbits_t;
volatile __PORTBbits_t PORTBbits@0xf81;

typedef union {
  struct {
    unsigned char :3;
    unsigned char PSA:1;
    unsigned char :3;
    unsigned char TMR0ON:1;
  };
  struct {
    unsigned char T0PS0:1;
    unsigned char T0PS1:1;
    unsigned char T0PS2:1;
  };
  struct {
    unsigned char T0PS:3;
  };
} __T0CONbits_t;
volatile __T0CONbits_t T0CONbits@0xfd5;

/* OSCCONbits has no field SCS for bits 0-1: the name is already a field */
typedef union {
  struct {
    unsigned char SCS:1;
  };
  struct {
    unsigned char SCS0:1;
    unsigned char SCS1:1;
  };
} __OSCCONbits_t;
volatile __OSCCONbits_t OSCCONbits@0xfd3;

)";

// The comparison is exact, blank lines included, so a change to the layout of the unions must be
// made in kUnions too.
TEST(BitUnions, HeaderText) {
  const std::string text = headerText(readIncludeFile("p18demo", kInclude), Memory());
  const auto begin = text.find("/* The named bits");
  const auto end = text.find("\n#endif");
  // This has to stop the test before substr, which throws when its start is npos.
  ASSERT_NE(begin, std::string::npos) << text;
  EXPECT_EQ(text.substr(begin, end - begin), kUnions);
  // The plain declaration stays beside the union, and both name address 0xf81.
  EXPECT_NE(text.find("\nvolatile unsigned char PORTB@0xf81;\n"), std::string::npos);
  // The mask is 1 << 3 = 0x08, and the alternate name CCP2A gets one as well.
  EXPECT_NE(text.find("\n#define CCP2A_MASK              0x08\n"), std::string::npos) << "the masks stay";
}

TEST(BitUnions, AHeaderWithoutBitsHasNoUnions) {
  Device d;
  d.name = "p18demo";
  d.registers = {{"PORTA", 0xF80, 1}};
  // Each union is written as a typedef, so the absence of that word shows that a register without
  // named bits gets none.
  EXPECT_EQ(headerText(d, Memory()).find("typedef"), std::string::npos);
}

}  // namespace
}  // namespace vorn::devices

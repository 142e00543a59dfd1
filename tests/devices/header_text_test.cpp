// The text of a device header, line for line where it matters to the compiler.
#include "tools/devices/device_header.h"

#include <gtest/gtest.h>

namespace vorn::devices {
namespace {

// Most of the bits name registers that are not declared here. Masks are made from the bits alone,
// so these still get theirs.
Device demo() {
  Device d;
  d.name = "p18demo";
  d.registers = {{"PORTA", 0xF80, 1}, {"TMR1", 0xFCE, 2}};
  d.bits = {{"PORTA", "RA0", 0}, {"INTCON", "TMR0IF", 2}, {"INTCON1", "TMR0IF", 2},  // an alias: one mask
            {"SSPSTAT", "R_NOT_W", 2}, {"SSP2STAT", "R_NOT_W", 3},                  // two bits: qualified
            {"INTCON", "GIEH", 7}};
  // Both options have the value 0xFE and differ by the _2H suffix, which makes the first a
  // duplicate. The second description ends in a comment terminator on purpose.
  d.configWords = {{"_CONFIG2H", {{"_WDT_OFF", 0xFE, "WDT disabled"}, {"_WDT_OFF_2H", 0xFE, "WDT disabled */"}}}};
  return d;
}

// Matches a whole line, so trailing text or different spacing makes it fail. The very first line
// of a text cannot match, as no newline precedes it.
bool has(const std::string& text, const std::string& line) { return text.find("\n" + line + "\n") != std::string::npos; }

TEST(HeaderText, DeclarationsMasksAndGuard) {
  Memory m;
  m.found = true;
  m.programBytes = 32768;
  m.dataBytes = 1536;
  const std::string text = headerText(demo(), m);
  EXPECT_TRUE(has(text, "#ifndef VORN_P18DEMO_H")) << text;
  EXPECT_TRUE(has(text, "volatile unsigned char PORTA@0xf80;"));
  // A register of two bytes is declared unsigned long, with the names of its halves in the
  // comment.
  EXPECT_TRUE(has(text, "volatile unsigned long TMR1@0xfce;  /* TMR1L, TMR1H */"));
  EXPECT_TRUE(has(text, "#define RA0_MASK                0x01"));
  EXPECT_TRUE(has(text, "#define TMR0IF_MASK             0x04"));
  // The first and the last occurrence coincide only if there is exactly one. INTCON and INTCON1
  // agree on bit 2, so one mask of 1 << 2 serves both.
  EXPECT_EQ(text.find("TMR0IF_MASK"), text.rfind("TMR0IF_MASK")) << "one definition";
  EXPECT_TRUE(has(text, "#define SSPSTAT_R_NOT_W_MASK    0x04"));
  EXPECT_TRUE(has(text, "#define SSP2STAT_R_NOT_W_MASK   0x08"));
  // Bits 2 and 3 disagree, so a plain R_NOT_W_MASK would be wrong for one of the two registers.
  EXPECT_EQ(text.find("#define R_NOT_W_MASK"), std::string::npos);
  EXPECT_TRUE(has(text, "#define GIEH_MASK               0x80"));
  EXPECT_NE(text.find("32768 bytes of program memory, 1536 bytes of RAM"), std::string::npos);
  EXPECT_EQ(text.find("firstsfr"), std::string::npos) << "the default access bank needs no pragma";
  EXPECT_EQ(text.substr(text.size() - 8), "\n#endif\n");
}

TEST(HeaderText, ConfigurationNamesInAComment) {
  const std::string text = headerText(demo(), Memory());
  EXPECT_TRUE(has(text, "   _CONFIG2H"));
  EXPECT_TRUE(has(text, "     _WDT_OFF_2H             0xfe  WDT disabled * /")) << text;
  // The space after the name matters, since without it the search would also find _WDT_OFF_2H.
  EXPECT_EQ(text.find("_WDT_OFF "), std::string::npos) << "the unsuffixed duplicate is not listed";
  // The description's "*/" would have closed the comment early.
  EXPECT_EQ(text.find("*/", text.find("_CONFIG2H")), text.rfind("*/"));
}

TEST(HeaderText, AccessBankBelow0xF80GetsItsPragma) {
  Memory m;
  m.found = true;
  m.firstAccessSfr = 0xF60;
  EXPECT_TRUE(has(headerText(demo(), m), "#pragma firstsfr 0xf60"));
}

TEST(HeaderText, DeviceListLine) {
  Memory m;
  m.programBytes = 32768;
  m.dataBytes = 1536;
  // The name must start the line and be followed by a space, because readers of the device list
  // cut it at the first space.
  EXPECT_EQ(deviceListLine("p18f452", m), "p18f452           32768   1536\n");
}

}  // namespace
}  // namespace vorn::devices

// Reading gputils' device files: the sections of a p18*.inc and the regions of a linker
// script, on small texts shaped like theirs.
#include "tools/devices/device_file.h"

#include <gtest/gtest.h>

namespace vorn::devices {
namespace {

// Several lines are there to be skipped or to test a rule: equates ahead of the register section,
// a #define inside it, two names for one address (TRISA and DDRA), a double blank line within the
// PORTA bits, and a T1CON section whose register is not listed.
constexpr char kInclude[] = R"(
;==========================================================================
;       18xxxx Family        EQUates
;==========================================================================
FSR0            EQU 0
W               EQU 0
;----- Register Files -----------------------------------------------------
PORTA            EQU  H'0F80'
TRISA            EQU  H'0F92'
DDRA             EQU  H'0F92'
TMR1             EQU  H'0FCE'
TMR1L            EQU  H'0FCE'
TMR1H            EQU  H'0FCF'
PC               EQU  H'0FF9'
PCL              EQU  H'0FF9'
PCLATH           EQU  H'0FFA'
TBLPTR           EQU  H'0FF6'
TBLPTRL          EQU  H'0FF6'
TBLPTRH          EQU  H'0FF7'
TBLPTRU          EQU  H'0FF8'
  #define DDRB  TRISB      ; an alias, not a register

;----- PORTA Bits -----------------------------------------------------
RA0              EQU  H'0000'
RA6              EQU  H'0006'


CLKO             EQU  H'0006'

;----- T1CON Bits -----------------------------------------------------
TMR1ON           EQU  H'0000'
T1CKPS0          EQU  H'0004'

;==========================================================================
;       RAM Definitions
;==========================================================================
       __MAXRAM  H'0FFF'
_CONFIG1H        EQU  H'300001'
;----- CONFIG1H Options --------------------------------------------------
_XT_OSC          EQU  H'F9'    ; XT oscillator
_XT_OSC_1H       EQU  H'F9'    ; XT oscillator
_HS_OSC_1H       EQU  H'FA'    ; HS oscillator
;----- CONFIG2H Options --------------------------------------------------
_WDT_OFF_2H      EQU  H'FE'    ; WDT disabled
)";

TEST(DeviceFile, RegistersTakeTheSizeOfTheirPair) {
  const Device d = readIncludeFile("p18demo", kInclude);
  std::vector<std::string> names;
  // Addresses are printed in decimal here, so 0xF80 reads 3968 and 0xFCE reads 4046.
  for (const Register& r : d.registers) names.push_back(r.name + "@" + std::to_string(r.address) + ":" +
                                                        std::to_string(r.size));
  // The family equates and the #define are not registers; PC (PCL, PCLATH, PCLATU) and
  // TBLPTR (three bytes) have no C type and are left out; their bytes stay.
  EXPECT_EQ(names, (std::vector<std::string>{"PORTA@3968:1", "TRISA@3986:1", "DDRA@3986:1", "TMR1@4046:2",
                                             "TMR1L@4046:1", "TMR1H@4047:1", "PCL@4089:1", "PCLATH@4090:1",
                                             "TBLPTRL@4086:1", "TBLPTRH@4087:1", "TBLPTRU@4088:1"}));
}

// A bit takes its register's name from the section heading, and that register need not be
// declared: T1CON is not among the registers, yet its two bits are read.
TEST(DeviceFile, BitsBelongToTheirSection) {
  const Device d = readIncludeFile("p18demo", kInclude);
  // The count guards the indexes up to 4 used below.
  ASSERT_EQ(d.bits.size(), 5u);
  EXPECT_EQ(d.bits[2].registerName, "PORTA");
  // CLKO is a second name for bit 6, after RA6. The reader keeps both and leaves clashes to the
  // code that builds the unions.
  EXPECT_EQ(d.bits[2].name, "CLKO");
  EXPECT_EQ(d.bits[2].number, 6u);
  EXPECT_EQ(d.bits[4].registerName, "T1CON");
  EXPECT_EQ(d.bits[4].number, 4u);
  // The groups between blank lines, counted in each section.
  std::vector<unsigned> groups;
  for (const Bit& b : d.bits) groups.push_back(b.group);
  // The two blank lines before CLKO start one new group, not two, and the count begins again at 0
  // for T1CON.
  EXPECT_EQ(groups, (std::vector<unsigned>{0, 0, 1, 0, 0}));
}

// A word comes from its "Options" heading: _CONFIG2H has no equate of its own in the text and is
// still found.
TEST(DeviceFile, ConfigurationOptionsByWord) {
  const Device d = readIncludeFile("p18demo", kInclude);
  ASSERT_EQ(d.configWords.size(), 2u);
  EXPECT_EQ(d.configWords[0].name, "_CONFIG1H");
  // Both spellings of the XT option are kept at this stage, which puts _HS_OSC_1H at index 2. The
  // duplicate is dropped when the header is written.
  ASSERT_EQ(d.configWords[0].options.size(), 3u);
  EXPECT_EQ(d.configWords[0].options[2].name, "_HS_OSC_1H");
  EXPECT_EQ(d.configWords[0].options[2].value, 0xFAu);
  EXPECT_EQ(d.configWords[0].options[2].description, "HS oscillator");
  EXPECT_EQ(d.configWords[1].options[0].name, "_WDT_OFF_2H");
}

// A file that defines no registers raises no error. The empty list is how a caller can tell that
// it describes no device.
TEST(DeviceFile, AFileWithoutRegistersIsNoDevice) {
  EXPECT_TRUE(readIncludeFile("p18macro", "; macros only\nFOO EQU H'01'\n").registers.empty());
}

// Commented lines and the _EXTENDEDMODE branch must not count, and the #ELSE branch must.
TEST(DeviceFile, LinkerScriptMemory) {
  const Memory m = readLinkerScript(R"(
// comment START=0x0 END=0xFFFF
#IFDEF _CRUNTIME
  FILES c018i.o
#FI
CODEPAGE   NAME=page       START=0x0               END=0x7FFF
CODEPAGE   NAME=config     START=0x300000          END=0x30000D       PROTECTED
#IFDEF _EXTENDEDMODE
  DATABANK   NAME=gpre       START=0x0               END=0x5F
#ELSE
  ACCESSBANK NAME=accessram  START=0x0               END=0x5F
#FI
DATABANK   NAME=gpr0       START=0x60              END=0xFF
DATABANK   NAME=sfr15      START=0xF38             END=0xF5F          PROTECTED
ACCESSBANK NAME=accesssfr  START=0xF60             END=0xFFF          PROTECTED
)");
  EXPECT_TRUE(m.found);
  // END is inclusive, so 0x7FFF gives 0x8000 bytes. The protected config page adds nothing.
  EXPECT_EQ(m.programBytes, 0x8000u);
  // accessram gives 0x60 bytes and gpr0 gives 0xFF - 0x60 + 1 = 0xA0, together 0x100. Counting
  // gpre too would give 0x160.
  EXPECT_EQ(m.dataBytes, 0x100u);  // accessram and gpr0; the extended branch is not counted
  // The value comes from the protected ACCESSBANK. sfr15 starts lower, at 0xF38, but it is a
  // DATABANK and is not reached through the access bank.
  EXPECT_EQ(m.firstAccessSfr, 0xF60u);
  // A script without memory lines leaves found false.
  EXPECT_FALSE(readLinkerScript("LIBPATH .\n").found);
}

}  // namespace
}  // namespace vorn::devices

// #pragma config: gpasm's listing read as a table, settings checked against it and
// written as CONFIG lines, and the errors reported at the pragma's C line.
#include <gtest/gtest.h>

#include <sstream>

#include "driver/compiler_driver.h"
#include "driver/config_settings.h"
#include "driver/config_table.h"

namespace vorn {
namespace {

// A piece of gpasm's listing, with its header lines and a second word.
constexpr const char* kListing =
    "Names          : pic18f999\n"
    "Config Range   : 0x300000 - 0x30000D\n"
    "  Config Word  : address = 0x300001, mask = 0x27, default = 0x27\n"
    "      Directive: OSC\n"
    "         Option:   LP    = 0x00\n"
    "         Option:   HS    = 0x02 (default)\n"
    "  Config Word  : address = 0x300003, mask = 0x0F, default = 0x0F\n"
    "      Directive: WDTEN\n"
    "         Option:   OFF   = 0x00\n"
    "         Option:   ON    = 0x01 (default)\n";

// Parses the listing from memory, so the parser's test needs neither gpasm nor an installed table.
ConfigTable listingTable() {
  std::istringstream listing(kListing);
  return readConfigTable(listing);
}

// Ends each line with a newline, the last one too, and gives an empty string for no lines. The
// expected texts of the tables below are written in that form.
std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The header and "Config Word" lines must add no setting, and an option keeps its name without the
// value or the "(default)" mark. Lookups ignore case and return an index, or -1 when nothing
// matches. The whole name must match: "WDT" does not find WDTEN, though watchdog() recognises
// WDTEN as the watchdog, here at index 1.
TEST(ConfigTable, ReadsSettingsAndValuesOfTheListing) {
  ConfigTable table = listingTable();
  ASSERT_EQ(table.settings.size(), 2u);
  EXPECT_EQ(table.settings[0].name, "OSC");
  EXPECT_EQ(table.settings[0].options, (std::vector<std::string>{"LP", "HS"}));
  EXPECT_EQ(table.settings[1].options, (std::vector<std::string>{"OFF", "ON"}));
  EXPECT_EQ(table.findSetting("wdten"), 1);
  EXPECT_EQ(table.findSetting("WDT"), -1);
  EXPECT_EQ(ConfigTable::findOption(table.settings[0], "hs"), 1);
  EXPECT_EQ(ConfigTable::findOption(table.settings[0], "XT"), -1);
  EXPECT_EQ(table.watchdog(), 1);
}

// ConfigSettings writes the watchdog as OFF when a program does not set it, which needs a watchdog
// setting with an OFF option in the table. This checks a sample of five devices.
TEST(ConfigTable, EveryInstalledTableHasAWatchdogThatCanBeOff) {
  for (const char* device : {"p18f452", "p18f4520", "p18f25k22", "p18f97j60", "p18c242"}) {
    std::optional<ConfigTable> table = loadConfigTable(device);
    ASSERT_TRUE(table.has_value()) << device;
    // Must stop the test rather than just record a failure: -1 cast to size_t on the next line
    // would index far outside the settings.
    ASSERT_GE(table->watchdog(), 0) << device;
    EXPECT_GE(ConfigTable::findOption(table->settings[static_cast<size_t>(table->watchdog())], "OFF"), 0);
  }
  EXPECT_FALSE(loadConfigTable("p18f2681").has_value()) << "gpasm has no settings of it";
  EXPECT_FALSE(loadConfigTable("p18f999").has_value());
}

struct SettingsCase {
  std::vector<const char*> pragmas;  // the texts after "#pragma config"
  const char* lines;                 // the CONFIG lines
  const char* errors;                // the messages, one a line
};

const SettingsCase kTableCases[] = {
    {{"OSC = HS, WDT = OFF, LVP = OFF"}, "CONFIG OSC=HS\nCONFIG WDT=OFF\nCONFIG LVP=OFF\n", ""},
    // In the table's order and spelling; the watchdog off when not given.
    {{"lvp=off", " Osc\t=  hs "}, "CONFIG OSC=HS\nCONFIG WDT=OFF\nCONFIG LVP=OFF\n", ""},
    {{"WDT = ON, WDTPS = 32"}, "CONFIG WDT=ON\nCONFIG WDTPS=32\n", ""},
    {{"OSC = HS", "OSC = hs, OSC = HS"}, "CONFIG OSC=HS\nCONFIG WDT=OFF\n", ""},
    {{"OSC = HS", "OSC = XT, WDT = ON"}, "CONFIG OSC=HS\nCONFIG WDT=ON\n",
     "Configuration setting OSC = XT contradicts OSC = HS given before.\n"},
    {{"FOO = 1, BORV = 30"}, "CONFIG WDT=OFF\n",
     "Unknown configuration setting 'FOO' of the p18f452 (gpasm -p18f452 -s lists them).\n"
     "Configuration setting BORV of the p18f452 takes 45, 42, 27 or 20, not '30'.\n"},
    {{"", "OSC HS, , WDT = OFF,", "OSC = HS LP", "= ON", "OSC = H-S"}, "CONFIG WDT=OFF\n",
     "Expected a configuration setting NAME = VALUE, found nothing.\n"
     "Expected a configuration setting NAME = VALUE, found 'OSC HS'.\n"
     "Expected a configuration setting NAME = VALUE, found nothing.\n"
     "Expected a configuration setting NAME = VALUE, found nothing.\n"
     "Expected a configuration setting NAME = VALUE, found 'OSC = HS LP'.\n"
     "Expected a configuration setting NAME = VALUE, found '= ON'.\n"
     "Expected a configuration setting NAME = VALUE, found 'OSC = H-S'.\n"},
};

std::string settle(ConfigSettings& settings, const std::vector<const char*>& pragmas, std::string& errors) {
  for (const char* text : pragmas) errors += joined(settings.add(text));
  return joined(settings.lines());
}

TEST(ConfigSettings, CheckedAgainstTheDeviceTable) {
  for (const SettingsCase& c : kTableCases) {
    SCOPED_TRACE(c.pragmas.empty() ? "" : c.pragmas[0]);
    ConfigSettings settings("p18f452", loadConfigTable("p18f452"));
    // Without a table the checks of names and values would not take place, and the comparisons
    // below would fail for a misleading reason.
    ASSERT_TRUE(settings.hasTable());
    std::string errors;
    EXPECT_EQ(settle(settings, c.pragmas, errors), c.lines);
    EXPECT_EQ(errors, c.errors);
  }
}

// With no table there is no order, spelling or watchdog to supply: lines come out as first given,
// and no WDT=OFF is added. Names and values are still compared without regard to case, so "wdt =
// ON" after "Wdt = on" is a silent repeat, while OSC = XT after HS is a contradiction.
TEST(ConfigSettings, WithoutATableOnlyTheFormIsChecked) {
  ConfigSettings settings("p18f999", std::nullopt);
  EXPECT_FALSE(settings.hasTable());
  std::string errors;
  EXPECT_EQ(settle(settings, {"Wdt = on, OSC = HS", "wdt = ON, FOO = BAR", "OSC = XT, OSC", "osc = hs"}, errors),
            "CONFIG Wdt=on\nCONFIG OSC=HS\nCONFIG FOO=BAR\n");
  EXPECT_EQ(errors,
            "Configuration setting OSC = XT contradicts OSC = HS given before.\n"
            "Expected a configuration setting NAME = VALUE, found 'OSC'.\n");
}

// The compile run after cpp, on the text cpp would have written: what it reports on
// standard error and the library's configuration module.
struct Compiled {
  // The value compilePreprocessed returns; a warning does not add to it, as the case of the
  // p18f2681 shows.
  int errors = 0;
  // The module is cut out of the library with its opening and closing markers, and stays empty
  // when the library has none.
  std::string messages, module;
};

// Runs the compiler inside the test process, on the same driver object each time. The arguments
// must be parsed first, as they choose the device. The state is reset before the run, against what
// earlier tests left, and again after it for those that follow.
Compiled compileText(const char* device, const std::string& text) {
  const char* argv[] = {"vorn", "-p", device, "prog.c"};
  ::testing::internal::CaptureStderr();  // a device without a linker script is warned of
  // An empty result means that the run should go on; a value would be an exit status.
  EXPECT_FALSE(driver().parseArguments(4, argv).has_value());
  ::testing::internal::GetCapturedStderr();
  driver().resetCompileState();
  std::istringstream source(text);
  std::ostringstream library;
  Compiled result;
  ::testing::internal::CaptureStderr();
  result.errors = driver().compilePreprocessed(source, library);
  result.messages = ::testing::internal::GetCapturedStderr();
  driver().resetCompileState();
  std::string written = library.str();
  auto begin = written.find(";<+__config>");
  // The closing marker is searched for from begin, so that of an earlier module is not taken. The
  // 5 covers the four characters of ";<->" and its newline: with begin at 10 and the marker at 50,
  // the piece is 45 characters long.
  if (begin != std::string::npos) result.module = written.substr(begin, written.find(";<->", begin) + 5 - begin);
  return result;
}

// The text starts with cpp's line marker, which gives the messages their file and line. Messages
// holds what the compile run itself prints, not the warnings of parsing the arguments.
struct CompileCase {
  const char* device;
  const char* text;
  int errors;
  const char* messages;
  const char* module;
};

const CompileCase kCompileCases[] = {
    {"p18f452",
     "# 1 \"prog.c\"\n#pragma config OSC = HS\n# 1 \"fuses.h\" 1\n\n#pragma config WDT = ON, LVP = OFF\n"
     "# 3 \"prog.c\" 2\nchar c;\n",
     0, "", ";<+__config>\n\tCONFIG OSC=HS\n\tCONFIG WDT=ON\n\tCONFIG LVP=OFF\n;<->\n"},
    // Errors at the lines of their pragmas, in a header and after C lines.
    {"p18f452",
     "# 1 \"prog.c\"\nchar c;\n# 1 \"fuses.h\" 1\n#pragma config OSC = HS\n\n#pragma config OSC = LP\n"
     "# 3 \"prog.c\" 2\nchar d;\n#pragma config XINST = OFF\n",
     2,
     "fuses.h:3: error: Configuration setting OSC = LP contradicts OSC = HS given before.\n"
     "prog.c:4: error: Unknown configuration setting 'XINST' of the p18f452 (gpasm -p18f452 -s lists them).\n",
     ";<+__config>\n\tCONFIG OSC=HS\n\tCONFIG WDT=OFF\n;<->\n"},
    // The two forms exclude each other, whichever comes first.
    {"p18f452", "# 1 \"prog.c\"\n#pragma _CONFIG2H _WDT_OFF_2H\nchar c;\n#pragma config OSC = HS\n", 1,
     "prog.c:3: error: #pragma config cannot be mixed with #pragma _CONFIG2H in one program (gpasm takes "
     "CONFIG or __CONFIG lines, not both).\n",
     ";<+__config>\n\tCONFIG OSC=HS\n\tCONFIG WDT=OFF\n;<->\n"},
    {"p18f452", "# 1 \"prog.c\"\n#pragma config OSC = HS\n#pragma _CONFIG1H 0x22\n#pragma _CONFIG9H 0x22\n", 1,
     "prog.c:2: error: #pragma _CONFIG1H cannot be mixed with #pragma config in one program (gpasm takes "
     "CONFIG or __CONFIG lines, not both).\n",
     ";<+__config>\n\tCONFIG OSC=HS\n\tCONFIG WDT=OFF\n;<->\n"},
    // A device without a table: warned of once, the settings passed on as given.
    {"p18f2681", "# 1 \"prog.c\"\n#pragma config OSC = HS\n#pragma config wdt = off\n", 0,
     "prog.c:1: warning: No configuration table for device p18f2681 (" VORN_ROOT
     "/lib/config/p18f2681.txt): its #pragma config settings go to gpasm unchecked, and the watchdog is "
     "left as erased unless they set it.\n",
     ";<+__config>\n\tCONFIG OSC=HS\n\tCONFIG wdt=off\n;<->\n"},
};

TEST(ConfigSettings, CompiledFromThePreprocessedText) {
  for (const CompileCase& c : kCompileCases) {
    SCOPED_TRACE(c.text);
    Compiled compiled = compileText(c.device, c.text);
    EXPECT_EQ(compiled.messages, c.messages);
    EXPECT_EQ(compiled.errors, c.errors);
    EXPECT_EQ(compiled.module, c.module);
  }
}

// Settings beyond the length at which other pragma values are cut are still read.
TEST(ConfigSettings, ALongPragmaIsReadWhole) {
  // The padding alone is as long as the limit, so both settings after it lie beyond the cut. WDTPS
  // = 32 must reach the module, and the contradiction of OSC = LP shows that reading went on to
  // the last entry.
  std::string text = "# 1 \"prog.c\"\n#pragma config OSC = HS," + std::string(SourceReader::MaxDirectiveText, ' ') +
                     "WDTPS = 32, OSC = LP\n";
  Compiled compiled = compileText("p18f452", text);
  EXPECT_EQ(compiled.messages, "prog.c:1: error: Configuration setting OSC = LP contradicts OSC = HS given before.\n");
  EXPECT_EQ(compiled.module, ";<+__config>\n\tCONFIG OSC=HS\n\tCONFIG WDT=OFF\n\tCONFIG WDTPS=32\n;<->\n");
}

}  // namespace
}  // namespace vorn

// The installed device headers: every one compiles with vorn, a header costs a program
// nothing it does not use, it tells the compiler where its device's access bank ends,
// and its named bits reach their registers.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/testing.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> installedDevices() {
  std::vector<std::string> devices;
  for (const auto& entry : fs::directory_iterator(testing::installPath("include"))) {
    const std::string file = entry.path().filename().string();
    if (file.rfind("p18", 0) == 0 && entry.path().extension() == ".h") devices.push_back(entry.path().stem().string());
  }
  std::sort(devices.begin(), devices.end());
  return devices;
}

// The devices of lkr/devices.txt (after its heading line).
std::vector<std::string> listedDevices() {
  std::istringstream lines(testing::readFile(testing::installPath("lkr/devices.txt")));
  std::vector<std::string> devices;
  std::string line;
  std::getline(lines, line);
  while (std::getline(lines, line)) devices.push_back(line.substr(0, line.find(' ')));
  return devices;
}

// Every header compiles, its registers and its unions of named bits, in a program that
// uses some of each; one vorn per header, as many at a time as the host has cores.
TEST(DeviceHeaders, EveryHeaderCompiles) {
  if (!testing::onPath("cpp")) GTEST_SKIP() << "needs cpp";
  const std::vector<std::string> devices = installedDevices();
  ASSERT_GE(devices.size(), 150u);
  EXPECT_EQ(devices, listedDevices()) << "a header for every device with a linker script";
  const std::string dir = testing::makeScratchDir("headers");
  std::vector<std::string> failures(devices.size());
  std::atomic<std::size_t> next{0};
  auto compileEach = [&] {
    for (std::size_t k; (k = next++) < devices.size();) {
      const std::string folder = dir + "/" + devices[k];
      fs::create_directory(folder);
      testing::writeFile(folder + "/prog.c", "#include <" + devices[k] +
                                                 ".h>\nunsigned char seen;\n"
                                                 "void main(void) {\n  PORTB = 0;\n  INTCONbits.TMR0IF = 0;\n"
                                                 "  seen = STATUSbits.Z;\n}\n");
      const testing::Run run = testing::runVorn({"-p", devices[k], "prog.c"}, folder);
      if (run.status != 0 || !run.err.empty()) failures[k] = devices[k] + ": " + run.err;
    }
  };
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < std::max(1u, std::thread::hardware_concurrency()); ++t) threads.emplace_back(compileEach);
  for (std::thread& t : threads) t.join();
  failures.erase(std::remove(failures.begin(), failures.end(), ""), failures.end());
  EXPECT_TRUE(failures.empty()) << failures.size() << " headers fail, the first: " << failures.front();
}

// A program that includes a header and uses three of its registers assembles to the same
// image as one that declares the three by hand, from the same modules.
TEST(DeviceHeaders, OnlyWhatTheProgramUsesIsLinked) {
  if (!testing::programToolsPresent()) GTEST_SKIP() << "needs cpp, gpasm and gpsim";
  const std::string body =
      "unsigned char seen;\n"
      "void main(void) {\n  TRISB = 0;\n  LATB = 0x5a;\n  seen = PORTB;\n}\n";
  const std::string declared = "unsigned char TRISB@0xf93;\nunsigned char LATB@0xf8a;\nunsigned char PORTB@0xf81;\n";
  struct Built {
    std::string hex;
    std::multiset<std::string> lines;
  };
  auto build = [&](const std::string& label, const std::string& head) {
    const std::string dir = testing::makeScratchDir(label);
    testing::writeFile(dir + "/prog.c", head + body);
    const testing::ProgramRun program = testing::runProgram(dir);
    EXPECT_TRUE(program.run.ok()) << program.run.error;
    EXPECT_EQ(program.run.value("C18_seen"), 0x5au) << label;
    Built built;
    built.hex = testing::readFile(dir + "/prog.hex");
    std::istringstream lines(testing::readFile(dir + "/prog.asm"));
    for (std::string line; std::getline(lines, line);) built.lines.insert(line);
    return built;
  };
  const Built withHeader = build("with-header", "#include <p18f452.h>\n");
  const Built byHand = build("by-hand", declared);
  EXPECT_FALSE(withHeader.hex.empty());
  EXPECT_EQ(withHeader.hex, byHand.hex);
  EXPECT_EQ(withHeader.lines, byHand.lines) << "the same modules, in another order at most";
}

// On the p18f26k22 the access bank holds RAM up to 0x5f and special registers from 0xf60:
// through its header, RAM at 0x60 is reached with a bank selection (with the access bit
// it would be SLRCON at 0xf60) and WPUB at 0xf61 without one.
TEST(DeviceHeaders, TheAccessBankEndsWhereTheDeviceHasIt) {
  if (!testing::programToolsPresent()) GTEST_SKIP() << "needs cpp, gpasm and gpsim";
  const std::string dir = testing::makeScratchDir("access-bank");
  testing::writeFile(dir + "/prog.c",
                     "#include <p18f26k22.h>\n"
                     "unsigned char above_access@0x60;\n"
                     "unsigned char ram_read, wpub_read, slrcon_before;\n"
                     "void main(void) {\n"
                     "  slrcon_before = SLRCON;\n"
                     "  above_access = 0x5a;\n  above_access++;\n  ram_read = above_access;\n"
                     "  WPUB = 0x3c;\n  WPUB++;\n  wpub_read = WPUB;\n"
                     "}\n");
  testing::ProgramSettings settings;
  settings.device = "p18f26k22";
  const testing::ProgramRun program = testing::runProgram(dir, settings);
  ASSERT_TRUE(program.run.ok()) << program.run.error;
  EXPECT_EQ(program.compileMessages, "");
  EXPECT_EQ(program.run.value("0x60"), 0x5bu);
  EXPECT_EQ(program.run.value("C18_ram_read"), 0x5bu);
  EXPECT_EQ(program.run.value("0xf60"), program.run.value("C18_slrcon_before")) << "SLRCON untouched";
  EXPECT_EQ(program.run.value("C18_wpub_read"), 0x3du);
  const std::string linked = testing::readFile(dir + "/prog.asm");
  EXPECT_NE(linked.find("\tincf C18_WPUB,F,0\n"), std::string::npos);
  EXPECT_NE(linked.find("\tincf C18_above_access,F,1\n"), std::string::npos);
}

}  // namespace
}  // namespace vorn

// vorn's command line through the real executable: texts, messages, exit status.
#include <gtest/gtest.h>

#include "tests/support/testing.h"

namespace vorn {
namespace {

using testing::runVorn;

// Expected in two ways: the version runs must print exactly this text, and the usage run must
// print it followed by the usage. It ends in an empty line, so the usage begins without a
// separator of its own.
const char* const kVersionText =
    "vorn C compiler (v0.5.3) for pic18 devices from Microchip\n"
    "An open C toolchain for PIC18: compiler, linker and gpasm driver.\n"
    "\n";

// A call without arguments counts as a request for help, not as a fault: the text goes to standard
// output and the status is 0, unlike a lone -c, which ends with status 1.
TEST(Cli, UsageWithoutArguments) {
  testing::Run run = runVorn({});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  // The explicit std::string is needed because two character pointers cannot be added. VORN_ROOT
  // is a macro joined to its neighbouring literals, so the expected include path follows the
  // configured root.
  std::string expected = std::string(kVersionText) +
      "Please note that vorn is both a compiler and a linker.\n"
      "In addition, it can invoke gpasm for global optimization of jumps.\n"
      "\n"
      "Compiler usage:\n"
      "vorn [-c] [-v] [-o output_slb_file] [-p device_name] [-I include_path[,include_path]] [-d<value>] "
      "[-std=c99|-std=c89] [-funsigned-char] input_c_file\n"
      "      examples:\n"
      "vorn -v\n"
      "vorn -c -o prog.slb -p p18f2525 prog.c\n"
      "vorn -p p18f2525 prog.c\n"
      "vorn -p p18f2525 -I " VORN_ROOT "/include,mydir prog.c\n"
      "vorn -std=c99 -p p18f2525 prog.c    (C's integer model: int 16 bits, long 32)\n"
      "\n"
      "Linker usage:\n"
      "vorn [-v] [-o output_asm_file] [-p device_name] [-L library_path[,library_path]] input_slb_file [input_slb_files] \n"
      "      examples:\n"
      "vorn -o prog.asm prog.slb\n"
      "\n"
      "Assembler usage:\n"
      "vorn -a [-o output_hex_file] [-p device_name] [-A gpasm_executable_path] input_asm_file\n"
      "      example:\n"
      "vorn -a -o prog.hex -A /usr/local/bin/gpasm prog.asm\n";
  EXPECT_EQ(run.out, expected);
}

// The files named here are never created in the folder, so a mode that went on to read its input
// could not give this result. The option wins before or after the file name.
TEST(Cli, VersionOverridesEveryMode) {
  std::string dir = testing::makeScratchDir("version");
  for (auto args : {std::vector<std::string>{"-v"}, {"-v", "prog.c"}, {"-a", "x.asm", "-v"}, {"x.slb", "-v"}}) {
    testing::Run run = runVorn(args, dir);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, kVersionText);
    EXPECT_EQ(run.err, "");
  }
  // prog.c.c is the preprocessor's output and prog.slb the library; neither may appear, as -v ends
  // the run before compilation.
  EXPECT_FALSE(testing::exists(dir + "/prog.slb"));
  EXPECT_FALSE(testing::exists(dir + "/prog.c.c"));
}

TEST(Cli, CommandLineFaultsEndWithStatusOne) {
  struct Row {
    std::vector<std::string> args;
    const char* message;
  } rows[] = {
      {{"-o"}, "Missing output file name\n"},
      {{"-p", "P18F452", "x.c"}, "Bad device name (this compiler generates code for pic18 devices only)\n"},
      {{"-d"}, "Bad arg for -d option\n"},
      {{"a.c", "b.c"}, "Compiling more than one C file is not allowed\n"},
      {{"-c"}, "No input file specified in command line\n"},
  };
  // One folder serves all the rows, so the single listing after the loop covers each run. The -A
  // makes ls show hidden files too.
  std::string dir = testing::makeScratchDir("faults");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.message);
    testing::Run run = runVorn(row.args, dir);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, row.message);
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(testing::runCommand({"ls", "-A", dir}).out, "");  // nothing was written
}

// A device without a linker script: the run goes on, and says that the device's memory
// is not what is checked.
TEST(Cli, DeviceWithoutLinkerScriptWarns) {
  // The script's name is the device name without its leading p: p18fxyz is looked for as
  // lkr/18fxyz.lkr.
  const std::string dir = testing::makeScratchDir("no-script");
  testing::writeFile(dir + "/x.c", "char c;\n");
  testing::Run run = runVorn({"-p", "p18fxyz", "x.c"}, dir);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "Warning: no linker script for device p18fxyz (" VORN_ROOT "/lkr/18fxyz.lkr): its program "
                     "memory is not checked (only the 65536-byte default is); " VORN_ROOT
                     "/lkr/devices.txt lists the devices with a script\n");
  EXPECT_TRUE(testing::exists(dir + "/x.slb"));
  // The counterpart: the same source for a device that has a script must be silent, which ties the
  // warning to the missing script.
  run = runVorn({"-p", "p18f452", "x.c"}, dir);
  EXPECT_EQ(run.err, "");
}

}  // namespace
}  // namespace vorn

namespace vorn {
namespace {

// Checks presence, not contents: the executable, its run-time library and prolog, linker scripts
// and headers must lie where installPath looks for them.
TEST(Cli, BuildTreeIsAnInstallation) {
  for (const char* path : {"bin/vorn", "lib/rtl.slb", "lib/vorn.prolog", "lkr/18f452.lkr",
                           "lkr/18f1220.lkr", "lkr/devices.txt", "include", "include/p18f452.h"}) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(testing::exists(testing::installPath(path)));
  }
}

}  // namespace
}  // namespace vorn

namespace vorn {
namespace {

// An output naming one of the run's inputs would destroy it before it is read.
TEST(Cli, OutputNamingAnInputIsRefused) {
  // One row for each mode: compile, link and assemble. Output and input are spelled differently,
  // as "./prog.c" and "prog.c", so comparing the two strings would not find the clash. The message
  // repeats the spelling given to -o.
  struct Row {
    const char* file;
    const char* text;
    std::vector<std::string> args;
    const char* err;
  } rows[] = {
      {"prog.c", "int x;\n", {"-o", "./prog.c", "prog.c"}, "Output file is an input file - ./prog.c\n"},
      {"prog.slb", ";<+C18_main>\n;<->\n", {"-o", "prog.slb", "./prog.slb"},
       "Link: output file \"prog.slb\" is also an input.\n"},
      {"prog.asm", "\tnop\n\tend\n", {"-a", "-o", "prog.asm", "./prog.asm"},
       "Output file is an input file - prog.asm\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file);
    std::string dir = testing::makeScratchDir("selfout");
    testing::writeFile(dir + "/" + row.file, row.text);
    testing::Run run = runVorn(row.args, dir);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, row.err);
    // The message alone would not show that the refusal came in time; the input must still hold
    // its text after the run.
    EXPECT_EQ(testing::readFile(dir + "/" + row.file), row.text);
  }
}

}  // namespace
}  // namespace vorn

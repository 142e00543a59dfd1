// The command line: modes, file names, options and their messages.
#include <gtest/gtest.h>

#include <vector>

#include "driver/compiler_driver.h"

namespace vorn {
namespace {

// What one command line left in the driver, copied so that a test can check it in one place. An
// empty message means that the line was accepted.
struct Parsed {
  Message message;
  bool compile, assemble, version;
  std::string input, output, module;
};

// Puts a program name in front, as main would receive it. The pointers in argv refer to the
// strings of args, which is held by value and so outlives the call.
Parsed parse(CompilerDriver& d, std::vector<std::string> args) {
  std::vector<const char*> argv = {"vorn"};
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  // The call has to finish before the driver's fields are read for the result.
  Message message = d.parseArguments(static_cast<int>(argv.size()), argv.data());
  return {message, d.compileMode, d.assembleMode, d.versionOnly, d.inputFile, d.outputFile,
          d.moduleBaseName};
}

// Brackets keep argument borders and empty arguments visible in a trace: "-o" and "x" give
// "[-o][x]".
std::string joined(const std::vector<std::string>& pieces) {
  std::string text;
  for (const std::string& piece : pieces) text += "[" + piece + "]";
  return text;
}

// The last two rows hold two faults each and expect the message of the earlier one. With "-p bad
// -o", the device is refused before the missing output name is noticed. The prefix of a device
// name is case-sensitive, so P18F452 is refused.
TEST(Arguments, MessagesStopAtTheFirstFault) {
  struct Row {
    std::vector<std::string> args;
    const char* message;
  } rows[] = {
      {{"-o"}, "Missing output file name"},
      {{"-p"}, "Missing device name"},
      {{"-p", "P18F452"}, "Bad device name (this compiler generates code for pic18 devices only)"},
      {{"-p", "pic16f84"}, "Bad device name (this compiler generates code for pic18 devices only)"},
      {{"-I"}, "Missing include path"},
      {{"-L"}, "Missing library path"},
      {{"-A"}, "Missing assembler executable name"},
      {{"-d"}, "Bad arg for -d option"},
      {{"-dx"}, "Bad arg for -d option"},
      {{"a.c", "b.c"}, "Compiling more than one C file is not allowed"},
      {{"x.asm", "a.c"}, "Compiling more than one C file is not allowed"},
      {{"-c"}, "No input file specified in command line"},
      {{"-a"}, "No input file specified in command line"},
      {{"-o", "x", "-p", "bad", "-o"}, "Bad device name (this compiler generates code for pic18 devices only)"},
      {{"-dx", "-p"}, "Bad arg for -d option"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(joined(row.args));
    // Each row gets a new driver, so no option carries over from the row before.
    CompilerDriver d;
    Parsed p = parse(d, row.args);
    ASSERT_TRUE(p.message.has_value());
    EXPECT_EQ(*p.message, row.message);
  }
}

// The extension decides the mode when neither -c nor -a does, and it is looked for in the last
// part of the path: the dot in "my.dir/prog" does not count. Of several .asm files the last is
// taken. An unknown option such as -x is no fault, and after -c it even serves as the input name.
TEST(Arguments, ModesAndFileNames) {
  struct Row {
    std::vector<std::string> args;
    // Both are false when the command line is for linking, and the output is then a.asm unless -o
    // names another. Both are true for "-a x.c", where the output name follows the compiler and is
    // x.slb.
    bool compile, assemble;
    const char* input;
    const char* output;
    const char* module;
  } rows[] = {
      {{"prog.c"}, true, false, "prog.c", "prog.slb", "prog"},
      {{"-c", "prog.x"}, true, false, "prog.x", "prog.slb", "prog"},
      {{"-o", "out.slb", "prog.c"}, true, false, "prog.c", "out.slb", "prog"},
      {{"dir/sub/prog.C"}, true, false, "dir/sub/prog.C", "dir/sub/prog.slb", "prog"},
      {{"my.dir/prog"}, false, false, "", "a.asm", ""},
      {{"-c", "noext"}, true, false, "noext", "noext.slb", "noext"},
      {{"prog.asm"}, false, true, "prog.asm", "prog.hex", ""},
      {{"-a", "one.asm", "two.asm"}, false, true, "two.asm", "two.hex", ""},
      {{"-a", "-o", "p.hex", "x.s"}, false, true, "x.s", "p.hex", ""},
      {{"-a", "x.c"}, true, true, "x.c", "x.slb", "x"},
      {{"x.slb", "y.slb"}, false, false, "", "a.asm", ""},
      {{"-x"}, false, false, "", "a.asm", ""},
      {{"-c", "-x"}, true, false, "-x", "-x.slb", "-x"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(joined(row.args));
    CompilerDriver d;
    Parsed p = parse(d, row.args);
    // The message is dereferenced only when the assertion fails, which is just when there is one.
    ASSERT_FALSE(p.message.has_value()) << *p.message;
    EXPECT_EQ(p.compile, row.compile);
    EXPECT_EQ(p.assemble, row.assemble);
    EXPECT_EQ(p.input, row.input);
    EXPECT_EQ(p.output, row.output);
    EXPECT_EQ(p.module, row.module);
  }
}

TEST(Arguments, LinkerReceivesInputsAndDirectories) {
  CompilerDriver d;
  Parsed p = parse(d, {"-L", "lib1,,lib3", "x.slb", "-o", "prog.asm", "y.slb", "-L", "lib4,"});
  ASSERT_FALSE(p.message.has_value());
  // The argument of -o is consumed with its option, so prog.asm does not appear among the inputs
  // although it stands between them.
  EXPECT_EQ(d.linker.inputs, (std::vector<std::string>{"x.slb", "y.slb"}));
  // Lists are split at commas. An empty piece in the middle is kept, one after a final comma is
  // dropped, and the current directory is added after all the -L options.
  EXPECT_EQ(d.linker.libraryDirectories,
            (std::vector<std::string>{"lib1", "", "lib3", "lib4", "."}));
  EXPECT_EQ(d.linker.outputName, "prog.asm");
}

TEST(Arguments, IncludePathsDebugFlagsAndAssembler) {
  CompilerDriver d;
  Parsed p = parse(d, {"-I", "a,,b", "-d3", "-d4", "-I", "c,", "-A", "/opt/gpasm", "prog.c"});
  ASSERT_FALSE(p.message.has_value());
  // Include paths follow the same comma rule, but no current directory is added.
  EXPECT_EQ(d.includePaths, (std::vector<std::string>{"a", "", "b", "c"}));
  // Repeated -d options add to each other instead of replacing the value: 3 and 4 give 7.
  EXPECT_EQ(d.debugFlags, 7);
  EXPECT_EQ(d.jumpOptimizer->assembler, "/opt/gpasm");

  struct Row {
    const char* arg;
    int flags;
  } rows[] = {{"-d0x10", 0}, {"-d 5", 5}, {"-d-1", -1}, {"-d12abc", 12}, {"-d+2", 2}};
  // The number is read as decimal up to the first character that does not fit, so "0x10" gives 0
  // and "12abc" gives 12. A leading space or sign is accepted.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.arg);
    CompilerDriver e;
    ASSERT_FALSE(parse(e, {row.arg}).message.has_value());
    EXPECT_EQ(e.debugFlags, row.flags);
  }
}

TEST(Arguments, DeviceSetsProgramMemorySize) {
  // Test programs live in the installation's bin/, so the installed lkr/ is found.
  struct Row {
    const char* device;
    int size;
  } rows[] = {{"p18f452", 32768}, {"p18f1220", 4096}, {"p18fxyz", 65536}};
  // p18fxyz has a valid prefix but no known memory size. It is accepted and falls back to 65536
  // bytes.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.device);
    CompilerDriver d;
    ASSERT_FALSE(parse(d, {"-p", row.device, "x.slb"}).message.has_value());
    EXPECT_EQ(d.programMemorySize, row.size);
    EXPECT_EQ(d.linker.deviceName, row.device);
  }
  CompilerDriver d;
  ASSERT_FALSE(parse(d, {"x.slb"}).message.has_value());
  // Without -p the linker is given p18f1220, but the size stays at 65536 and does not become that
  // device's 4096.
  EXPECT_EQ(d.programMemorySize, 65536);
  EXPECT_EQ(d.linker.deviceName, "p18f1220");
}

TEST(Arguments, ParsingAgainStartsFromScratch) {
  CompilerDriver d;
  ASSERT_FALSE(parse(d, {"-d1", "-I", "x", "-p", "p18f452", "a.c"}).message.has_value());
  // The second line repeats none of the options of the first, so each value checked below must
  // have returned to its default.
  Parsed p = parse(d, {"b.slb"});
  ASSERT_FALSE(p.message.has_value());
  EXPECT_FALSE(p.compile);
  EXPECT_EQ(d.debugFlags, 0);
  EXPECT_TRUE(d.includePaths.empty());
  EXPECT_EQ(d.programMemorySize, 65536);
  EXPECT_EQ(d.linker.deviceName, "p18f1220");
}

TEST(Arguments, LabelAndLiteralNames) {
  CompilerDriver d;
  ASSERT_FALSE(parse(d, {"my file(2)+x,y-z\t.c"}).message.has_value());
  EXPECT_EQ(d.moduleBaseName, "my file(2)+x,y-z\t");
  // Characters that cannot stand in a label become # and two hexadecimal digits: the space is #20
  // and the tab #09. The base name itself stays unescaped.
  EXPECT_EQ(d.escapedModuleName(), "my#20file#282#29#2bx#2cy#2dz#09");
  EXPECT_EQ(d.newLiteralName(), "#my#20file#282#29#2bx#2cy#2dz#09_0");
  EXPECT_EQ(d.newLiteralName(), "#my#20file#282#29#2bx#2cy#2dz#09_1");

  // Labels have their own counter, which still starts at 0 after two literals. It runs on when the
  // function changes, and before any function is set the name part is empty.
  EXPECT_EQ(d.newLocalLabel(), "L18__0");
  d.setCurrentFunctionName("main");
  EXPECT_EQ(d.newLocalLabel(), "L18_main_1");
  d.setCurrentFunctionName("f");
  EXPECT_EQ(d.newLocalLabel(), "L18_f_2");

  EXPECT_EQ(d.versionText(), "0.5.3");
  // A version passed in is remembered, so the next call without an argument returns it.
  EXPECT_EQ(d.versionText("1.0"), "1.0");
  EXPECT_EQ(d.versionText(), "1.0");
  d.pragmas["firstsfr"] = "0xF60";
  EXPECT_EQ(d.pragmaValue("firstsfr"), "0xF60");
  EXPECT_EQ(d.pragmaValue("other"), "");
}

}  // namespace
}  // namespace vorn

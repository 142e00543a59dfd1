// The compile run: the preprocessor command, its failures and the library written.
#include <gtest/gtest.h>

#include "tests/support/testing.h"

namespace vorn {
namespace {

// A stand-in cpp that records its arguments one per line and copies its input to its
// output (the two arguments after vorn's seven options), then ends with the status in
// its folder's file "status" (0 if none).
std::string standInCpp(const std::string& dir, const std::string& body = "") {
  std::string bin = dir + "/bin";
  testing::runCommand({"mkdir", "-p", bin});
  testing::writeFile(bin + "/cpp",
                     "#!/bin/sh\n"
                     "printf '%s\\n' \"$@\" > \"" + dir + "/cpp-args\"\n" +
                     (body.empty() ? "cp \"$8\" \"$9\"\n" : body));
  testing::runCommand({"chmod", "+x", bin + "/cpp"});
  return bin;
}

// Neither the host's folders nor its macros: only vorn's, the device's and the -I folders.
const char* const kPreprocessorOptions =
    "-nostdinc\n-undef\n-std=gnu99\n-ffreestanding\n-fno-diagnostics-show-caret\n-D__VORN__=053\n";

TEST(Compile, PreprocessorGetsExactlyItsArguments) {
  struct Row {
    std::vector<std::string> arguments;
    std::string device;  // the definition of the device's macro
  };
  const Row rows[] = {
      {{"-I", "a,b", "prog.c"}, "-D__18F1220\n"},  // the default device
      {{"-p", "p18f97j94", "-I", "a,b", "prog.c"}, "-D__18F97J94\n"},
      {{"-p", "p18f-4 2", "-I", "a,b", "prog.c"}, "-D__18F_4_2\n"},  // no such device: still a name
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.device);
    std::string dir = testing::makeScratchDir("cppargs");
    testing::writeFile(dir + "/prog.c", "int x;\n");
    std::string bin = standInCpp(dir);
    testing::Run run = testing::runVorn(row.arguments, dir, bin);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(testing::readFile(dir + "/cpp-args"), kPreprocessorOptions + row.device +
                                                         "prog.c\nprog.c.c\n-I\na\n-I\nb\n-I\n" VORN_ROOT
                                                         "/include\n");
    EXPECT_TRUE(testing::exists(dir + "/prog.c.c"));
    EXPECT_EQ(testing::readFile(dir + "/prog.slb"),
              ";\n;<+C18_x|UDATA>\n\tCBLOCK\n\tC18_x:1\n\tENDC\n;<->\n\tEND\n\n");
  }
}

TEST(Compile, RealPreprocessorReadsNothingOfTheHost) {
  ASSERT_TRUE(testing::onPath("cpp"));
  struct Row {
    const char* what;
    const char* source;
    const char* err;  // what vorn writes on standard error; the run succeeds when empty
  };
  const Row rows[] = {
      {"a header only the host has", "#include <stdio.h>\nint x;\n",
       "prog.c:1:10: fatal error: stdio.h: No such file or directory\ncompilation terminated.\n"
       "Preprocessing error - return code 1\n"},
      {"vorn's own headers", "#include <string.h>\n#include <stdint.h>\nuint16_t n;\n", ""},
      {"no macro of the host",
       "#if defined __GNUC__ || defined __linux__ || defined __x86_64__ || defined __unix__ || "
       "defined __CHAR_BIT__ || defined __SIZEOF_INT__ || defined __OPTIMIZE__ || defined __STDC_IEC_559__\n"
       "#error host\n#endif\nint x;\n",
       ""},
      {"the target's own",
       "#if __STDC__ != 1 || __STDC_HOSTED__ != 0 || __STDC_VERSION__ != 199901L || __VORN__ != 053 || "
       "!defined __18F452 || defined __18F1220\n#error target\n#endif\nint x;\n",
       ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::string dir = testing::makeScratchDir("hostless");
    testing::writeFile(dir + "/prog.c", row.source);
    testing::Run run = testing::runVorn({"-p", "p18f452", "prog.c"}, dir);
    EXPECT_EQ(run.err, row.err);
    EXPECT_EQ(run.status, *row.err ? 1 : 0);
  }
}

TEST(Compile, RealPreprocessorWritesTheIntermediateFile) {
  ASSERT_TRUE(testing::onPath("cpp"));
  std::string dir = testing::makeScratchDir("realcpp");
  testing::writeFile(dir + "/prog.c", "#define N 3\nint x[N];\n#if __VORN__ != 053\n#error bad\n#endif\n");
  testing::Run run = testing::runVorn({"-o", "out.slb", "prog.c"}, dir);
  EXPECT_EQ(run.status, 0) << run.err;
  std::string intermediate = testing::readFile(dir + "/prog.c.c");
  EXPECT_NE(intermediate.find("int x[3];"), std::string::npos) << intermediate;
  EXPECT_NE(intermediate.find("\"prog.c\""), std::string::npos);  // line markers
  std::string library = testing::readFile(dir + "/out.slb");
  ASSERT_GE(library.size(), 6u);
  EXPECT_EQ(library.substr(library.size() - 6), "\tEND\n\n");
}

TEST(Compile, Failures) {
  std::string dir = testing::makeScratchDir("compilefail");
  testing::writeFile(dir + "/prog.c", "int x;\n");

  // No cpp anywhere on PATH.
  testing::Run run = testing::runCommand(
      {"/usr/bin/env", "PATH=" + dir + "/nowhere", testing::vornPath(), "prog.c"}, dir);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "cpp preprocessor not available.\n");
  EXPECT_FALSE(testing::exists(dir + "/prog.slb"));

  // cpp fails: its messages reach standard error, then its status is reported.
  std::string bin = standInCpp(dir, "echo 'prog.c:1: oops'\nexit 3\n");
  run = testing::runVorn({"prog.c"}, dir, bin);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "prog.c:1: oops\nPreprocessing error - return code 3\n");

  // cpp succeeds without writing the intermediate file.
  bin = standInCpp(dir, "exit 0\n");
  run = testing::runVorn({"prog.c"}, dir, bin);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "Can't open intermediate file - prog.c.c\n");

  // The output cannot be opened; the intermediate file stays.
  bin = standInCpp(dir);
  run = testing::runVorn({"-o", "no/such/dir/x.slb", "prog.c"}, dir, bin);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "Can't open output file - no/such/dir/x.slb\n");
  EXPECT_TRUE(testing::exists(dir + "/prog.c.c"));
}

// The block moves count in one byte: a structure of 256 bytes or more copied as a whole
// is refused, naming the function (its code is generated at its end), rather than copied
// wrong. Each operation of the statement that moves the block reports it.
TEST(Compile, StructureCopiesOf256BytesOrMoreAreRefused) {
  struct Row {
    const char* source;
    const char* diagnostics;
  };
  const Row rows[] = {
      {"struct s { char b[255]; } g1, g2, g3;\nvoid f(void) {\n  g1 = g2 = g3;\n  g1 = g2;\n}\n", ""},
      {"struct s { char b[256]; } g1, g2, g3;\nvoid f(void) {\n  g1 = g2 = g3;\n}\n",
       "prog.c:4: error: Function 'f' copies a block of 256 bytes as a whole; such a copy takes at most 255 bytes.\n"
       "prog.c:4: error: Function 'f' copies a block of 256 bytes as a whole; such a copy takes at most 255 bytes.\n"
       "prog.c:4: error: Function 'f' copies a block of 256 bytes as a whole; such a copy takes at most 255 bytes.\n"
       "3 errors.\n"},
      {"struct s { char b[300]; } g1, *p;\nvoid f(void) {\n  g1 = *p;\n}\n",
       "prog.c:4: error: Function 'f' copies a block of 300 bytes as a whole; such a copy takes at most 255 bytes.\n"
       "1 error.\n"},
  };
  for (const Row& row : rows) {
    std::string dir = testing::makeScratchDir("longblock");
    testing::writeFile(dir + "/prog.c", row.source);
    testing::Run run = testing::runVorn({"-p", "p18f452", "prog.c"}, dir);
    EXPECT_EQ(run.err, row.diagnostics) << row.source;
    EXPECT_EQ(run.status, *row.diagnostics == '\0' ? 0 : 1) << row.source;
  }
}

TEST(Compile, FileNamesCannotRunCommands) {
  ASSERT_TRUE(testing::onPath("cpp"));
  std::string dir = testing::makeScratchDir("inject");
  const std::string name = "my \"prog\" $(touch injected) `touch injected2`.c";
  testing::writeFile(dir + "/" + name, "int x;\n");
  testing::Run run = testing::runVorn({name}, dir);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(testing::exists(dir + "/" + name + ".c"));
  EXPECT_TRUE(testing::exists(dir + "/my \"prog\" $(touch injected) `touch injected2`.slb"));
  EXPECT_FALSE(testing::exists(dir + "/injected"));
  EXPECT_FALSE(testing::exists(dir + "/injected2"));
}

}  // namespace
}  // namespace vorn

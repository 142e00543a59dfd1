// The compile run: the preprocessor command, its failures and the library written.
#include <gtest/gtest.h>

#include "tests/support/testing.h"

namespace vorn {
namespace {

// A stand-in cpp that records its arguments one per line and copies its input to its
// output, then ends with the status in its folder's file "status" (0 if none).
std::string standInCpp(const std::string& dir, const std::string& body = "") {
  std::string bin = dir + "/bin";
  testing::runCommand({"mkdir", "-p", bin});
  testing::writeFile(bin + "/cpp",
                     "#!/bin/sh\n"
                     "printf '%s\\n' \"$@\" > \"" + dir + "/cpp-args\"\n" +
                     (body.empty() ? "cp \"$2\" \"$3\"\n" : body));
  testing::runCommand({"chmod", "+x", bin + "/cpp"});
  return bin;
}

TEST(Compile, PreprocessorGetsExactlyItsArguments) {
  std::string dir = testing::makeScratchDir("cppargs");
  testing::writeFile(dir + "/prog.c", "int x;\n");
  std::string bin = standInCpp(dir);
  testing::Run run = testing::runVorn({"-I", "a,b", "prog.c"}, dir, bin);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(testing::readFile(dir + "/cpp-args"),
            "-D__VORN__=053\nprog.c\nprog.c.c\n-I\na\n-I\nb\n-I\n" VORN_ROOT "/include\n");
  EXPECT_TRUE(testing::exists(dir + "/prog.c.c"));
  EXPECT_EQ(testing::readFile(dir + "/prog.slb"),
            ";\n;<+C18_x|UDATA>\n\tCBLOCK\n\tC18_x:1\n\tENDC\n;<->\n\tEND\n\n");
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

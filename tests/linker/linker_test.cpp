// The link run over small scratch libraries: which modules are taken and in how many
// passes, where their bodies go, the init-image records, the stubs, and every failure.
// A scratch lib folder with its own prologue and runtime keeps the linked text
// independent of the installed runtime.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "linker/linker.h"
#include "tests/support/testing.h"

namespace vorn {
namespace {

using Lines = std::vector<std::string>;

// The link copies this text right behind its own header lines and before it looks for any input,
// so a link that fails on a missing library still leaves these two lines in the output. The
// failure table further down compares against that.
const char* const kTestPrologue = "; test prologue\n\tradix dec\n";

// The roots, the loader and the clearing routine, each with a body line that names it.
const char* const kTestRuntime =
    "; test runtime\n"
    ";<+cstart>\ncstart\n\tcall C18_main\n;<?C18_main>\n;<->\n"
    ";<+C18_hi_pri_ISR>\nC18_hi_pri_ISR\n\tretfie 1 ; rtl high\n;<->\n"
    ";<+C18_lo_pri_ISR>\nC18_lo_pri_ISR\n\tretfie 0 ; rtl low\n;<->\n"
    ";<+__config>\n\t; rtl config\n;<->\n"
    ";<+__idlocs>\n\t; rtl idlocs\n;<->\n"
    ";<+C18___static_loader>\nC18___static_loader\n\t; rtl loader\n\treturn 0\n;<->\n"
    ";<+C18___udata_clear>\nC18___udata_clear\n\t; rtl clear\n\treturn 0\n;<->\n"
    "\tEND\n";

// The newlines are dropped and a final one adds no empty line, so back() on a text ending in
// "\tend\n" is "\tend". Blank lines in the middle are kept, and lines can be addressed by index.
Lines splitLines(const std::string& text) {
  Lines lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// The search resumes one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
size_t countOf(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

// The framework builds a new object for each test, so every test starts with an unused linker and
// its own files. Tests that walk a table mostly make a fresh Linker per row, because the inputs,
// definitions and section lines of a link stay in the object afterwards.
class LinkerRun : public ::testing::Test {
 protected:
  // The lib folder lies inside dir but is not put among the library directories: link receives it
  // as its argument and appends it itself. No libc.slb is written here, and a link without one
  // goes on quietly, so only the tests about the C library create it.
  void SetUp() override {
    dir = testing::makeScratchDir("linker");
    lib = dir + "/lib";
    std::filesystem::create_directory(lib);
    testing::writeFile(lib + "/vorn.prolog", kTestPrologue);
    testing::writeFile(lib + "/rtl.slb", kTestRuntime);
    linker.libraryDirectories = {dir};
    linker.outputName = dir + "/out.asm";
  }

  // Returns the bare name, not the path, so that the link has to find the file through
  // libraryDirectories. Code that opens the file directly must put dir in front.
  std::string library(const std::string& name, const std::string& text) {
    testing::writeFile(dir + "/" + name, text);
    return name;
  }
  // The inputs are set anew for each call because link replaces them with the resolved paths and
  // adds the libraries of the lib folder. An empty Message means success.
  Message link(const Lines& inputs) {
    linker.inputs = inputs;
    return linker.link(lib);
  }
  // Reads the fixed path and not linker.outputName, so it also serves the tests that link with a
  // Linker of their own but the same output file.
  std::string output() const { return testing::readFile(dir + "/out.asm"); }

  std::string dir, lib;
  Linker linker;
};

// Asks for no other symbol, so together with the runtime it makes the smallest program that links.
// The words after the closing > of the header and end lines are not part of the name.
const char* const kMainOnly = ";<+C18_main> void main(void)\nC18_main\n\treturn 0\n;<-> void main(void)\n";

TEST_F(LinkerRun, NoInputsLinksTheRuntimeAlone) {
  // The runtime's cstart asks for C18_main and nothing supplies it. The link still writes the
  // whole text before it reports, which the last check of this test relies on.
  EXPECT_EQ(link({}), "Link: Undefined symbol(s):\nC18_main\n");
  EXPECT_EQ(linker.inputs, Lines{lib + "/rtl.slb"});
  EXPECT_EQ(linker.libraryDirectories, (Lines{dir, lib}));
  // No library text asks for these five names; the link itself requests them before the first
  // pass, otherwise nothing would be wanted and no module would ever be taken.
  for (const char* root : {"__config", "__idlocs", "cstart", "C18_lo_pri_ISR", "C18_hi_pri_ISR"}) {
    SCOPED_TRACE(root);
    EXPECT_TRUE(linker.isDefined(root));
  }
  EXPECT_NE(output().find("cstart\n\tcall C18_main\n"), std::string::npos);
}

TEST_F(LinkerRun, RuntimeLibraryIsAddedOnceUnlessNamedWithADirectory) {
  library("main.slb", kMainOnly);
  struct Row {
    const char* what;
    Lines inputs;
    Lines resolved;
  };
  // Whether the runtime is already present is decided by the name as the user wrote it, not by the
  // resolved path. The bare "rtl.slb" matches; the same file with its folder does not and is
  // appended a second time.
  const Row rows[] = {
      {"added after the user's libraries", {"main.slb"}, {dir + "/main.slb", lib + "/rtl.slb"}},
      {"named exactly: not added again", {"rtl.slb", "main.slb"}, {lib + "/rtl.slb", dir + "/main.slb"}},
      {"with a directory: scanned twice",
       {lib + "/rtl.slb", "main.slb"},
       {lib + "/rtl.slb", dir + "/main.slb", lib + "/rtl.slb"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Linker fresh;
    fresh.libraryDirectories = {dir};
    fresh.outputName = dir + "/out.asm";
    fresh.inputs = row.inputs;
    EXPECT_EQ(fresh.link(lib), std::nullopt);
    EXPECT_EQ(fresh.inputs, row.resolved);
    // Scanning the runtime twice still takes each of its modules once.
    std::string text = output();
    // The newline on both sides restricts the count to the label line, so a mention of the name in
    // a comment or a call would not be counted.
    EXPECT_EQ(countOf(text, "\nC18_hi_pri_ISR\n"), 1u);
    EXPECT_EQ(countOf(text, "; rtl config"), 1u);
  }
}

TEST_F(LinkerRun, PassesRepeatUntilNothingIsTaken) {
  // Each row: libraries (in order) and the count of modules taken by each pass, from
  // the root A; a module standing before the one that needs it waits for the next pass.
  struct Row {
    const char* what;
    Lines libraries;
    std::vector<int> passes;
  };
  // In the backward chain, pass 1 skips C and B, which nobody has asked for yet, and takes A,
  // which asks for B. Pass 2 takes B, pass 3 takes C and pass 4 finds nothing, giving 1, 1, 1, 0.
  // The final 0 is part of each expected list, since it is what ends a link.
  const Row rows[] = {
      {"a chain forwards through one file",
       {";<+A>\n;<?B>\n;<->\n;<+B>\n;<?C>\n;<->\n;<+C>\n;<->\n"}, {3, 0}},
      {"a chain backwards through one file",
       {";<+C>\n;<->\n;<+B>\n;<?C>\n;<->\n;<+A>\n;<?B>\n;<->\n"}, {1, 1, 1, 0}},
      {"a later file needs an earlier one",
       {";<+B>\n;<->\n", ";<+A>\n;<?B>\n;<->\n"}, {1, 1, 0}},
      {"an earlier file needs a later one",
       {";<+A>\n;<?B>\n;<->\n", ";<+B>\n;<->\n"}, {2, 0}},
      {"a cycle is taken once",
       {";<+B>\n;<?A>\n;<->\n;<+A>\n;<?B>\n;<->\n"}, {1, 1, 0}},
      {"modules nobody needs stay out",
       {";<+X>\n;<?A>\n;<->\n;<+A>\n;<->\n"}, {1, 0}},
      // A taken module's body runs to its end line, headers in it included; a pass that
      // does not take the module reads its inner headers as headers.
      {"a header inside a taken module waits for the next pass",
       {";<+A>\n;<?B>\n;<+B>\n;<->\n"}, {1, 1, 0}},
      {"a header inside a skipped module is a header",
       {";<+X>\n;<+B>\n;<->\n;<+A>\n;<?B>\n;<->\n"}, {1, 1, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Linker fresh;
    for (size_t k = 0; k < row.libraries.size(); ++k) {
      std::string path = dir + "/pass" + std::to_string(k) + ".slb";
      testing::writeFile(path, row.libraries[k]);
      fresh.inputs.push_back(path);
    }
    // Stands in for the roots of a full link: without one wanted name the first pass would take
    // nothing and the loop would end at once.
    fresh.reference("A");
    std::vector<int> passes;
    // Starting at -1 lets the loop run its first pass, and each result is stored before it is
    // tested, so the closing 0 is recorded. The limit of 10 turns a link that never settles into a
    // failed comparison instead of a hang.
    for (int taken = -1; taken != 0 && passes.size() < 10;) passes.push_back(taken = fresh.passOverAll());
    EXPECT_EQ(passes, row.passes);
    // Taking a module moves its name from wanted to defined. If it stayed wanted, a cycle would
    // take the same module again in every pass.
    EXPECT_FALSE(fresh.isWanted("A"));
    EXPECT_FALSE(fresh.isDefined("X"));
  }
}

// A chain of calls as deep as the program, each function calling the one defined before
// it: one pass of the libraries per function, yet each header of the libraries is looked
// at once at most in the whole link, so the link's work grows with the program's length
// and not with its square. The modules come out in the order they are taken.
TEST_F(LinkerRun, ChainOfCallsLooksAtEachHeaderOnce) {
  const int kFunctions = 1000;
  std::string text;
  std::string taken;
  // Each function stands after the one it calls, the worst order for a forward scan: main asks for
  // f999, which asks for f998 further up, so every pass can take only one of them.
  for (int k = 0; k < kFunctions; ++k) {
    const std::string name = "C18_f" + std::to_string(k);
    text += ";<+" + name + ">\n" + name + "\n" + (k > 0 ? ";<?C18_f" + std::to_string(k - 1) + ">\n" : "") + ";<->\n";
    // The new name goes in front, because the calls run from the last function to the first. After
    // k = 2 the text reads C18_f2, C18_f1, C18_f0, one to a line.
    taken = name + "\n" + taken;
  }
  text += ";<+C18_main>\nC18_main\n;<?C18_f" + std::to_string(kFunctions - 1) + ">\n;<->\n";
  library("chain.slb", text);
  EXPECT_EQ(link({"chain.slb"}), std::nullopt);
  // The functions, main and the seven runtime modules: 1000 + 1 + 7 = 1008 headers. Rescanning the
  // files in each of the thousand passes would look at several hundred thousand.
  const size_t headers = static_cast<size_t>(kFunctions) + 1 + countOf(kTestRuntime, ";<+");
  EXPECT_LE(linker.headersExamined, headers);
  // The lower bound keeps the upper one honest: a counter that was never incremented would satisfy
  // the first check alone.
  EXPECT_GE(linker.headersExamined, static_cast<size_t>(kFunctions) + 1);
  // The first pass finds nothing wanted in chain.slb and takes the roots from the runtime, so
  // their bodies come first. Then follow main and the functions in the order of their calls, and
  // last the loader's stub, as the program has no data.
  EXPECT_NE(output().find("\t; rtl idlocs\nC18_main\n" + taken + "C18___static_loader\n"), std::string::npos);
}

TEST_F(LinkerRun, FirstModuleOfANameWins) {
  library("user.slb",
          ";<+C18_hi_pri_ISR>\nC18_hi_pri_ISR\n\tretfie 1 ; user high\n;<->\n"
          ";<+C18_hi_pri_ISR>\n\t; user second\n;<->\n" +
              std::string(kMainOnly));
  library("other.slb", ";<+C18_main>\n\t; other main\n;<->\n");
  // The order of the inputs decides, and within one file the order of the modules. Once a name is
  // defined, later modules of that name are skipped, which is how a user's interrupt routine takes
  // the place of the runtime's.
  EXPECT_EQ(link({"user.slb", "other.slb"}), std::nullopt);
  std::string text = output();
  EXPECT_NE(text.find("; user high"), std::string::npos);
  for (const char* lost : {"; rtl high", "; user second", "; other main"}) {
    SCOPED_TRACE(lost);
    EXPECT_EQ(text.find(lost), std::string::npos);
  }
  EXPECT_NE(text.find("; rtl low"), std::string::npos);
}

TEST_F(LinkerRun, CLibraryComesAfterTheUsersLibrariesAndBeforeTheRuntime) {
  testing::writeFile(lib + "/libc.slb",
                     ";<+C18_f>\n\t; libc f\n;<->\n;<+C18_g>\n\t; libc g\n;<->\n"
                     ";<+C18_hi_pri_ISR>\nC18_hi_pri_ISR\n\t; libc high\n;<->\n");
  // g stands before the main that calls it: a later library must not supply it first.
  library("main.slb", ";<+C18_g>\n\t; user g\n;<->\n"
                      ";<+C18_main>\nC18_main\n\treturn 0\n;<?C18_f>\n;<?C18_g>\n;<->\n");
  // When main is taken, g's header in main.slb has already gone by, and the next file in the same
  // pass is the C library with a g of its own. That one must be left alone although g is wanted,
  // so that the following pass can take the user's g. f has no earlier supplier and comes from the
  // C library.
  EXPECT_EQ(link({"main.slb"}), std::nullopt);
  EXPECT_EQ(linker.inputs, (Lines{dir + "/main.slb", lib + "/libc.slb", lib + "/rtl.slb"}));
  std::string text = output();
  for (const char* kept : {"; libc f", "; user g", "; libc high"}) EXPECT_NE(text.find(kept), std::string::npos) << kept;
  for (const char* lost : {"; libc g", "; rtl high"}) EXPECT_EQ(text.find(lost), std::string::npos) << lost;
}

// The zeros at the two ends of the image decide. With seven or more of them, or nothing but zeros,
// the variable goes to the cleared area and only the middle part is recorded, under the name plus
// its offset. With fewer, an IDATA image is copied whole. Variables at a fixed address are exempt
// and keep every byte.
TEST_F(LinkerRun, InitialValueRule) {
  // One data module C18_v, taken alone; where its body goes and what is recorded.
  using Images = std::map<std::string, Lines>;
  struct Row {
    const char* what;
    const char* tag;  // "" for a variable at a fixed address
    Lines image;
    Section section;
    Images records;
  };
  // 4 leading and 3 trailing zeros make 7, so the three bytes between them are recorded at
  // C18_v+4.
  const Lines ten = {"0x00", "0x00", "0x00", "0x00", "0x01", "0x02", "0x03", "0x00", "0x00", "0x00"};
  // The zero between 0x01 and 0x02 belongs to neither end and does not count: 3 leading and 3
  // trailing make 6, one short of the cleared area.
  const Lines sixZero = {"0x00", "0x00", "0x00", "0x01", "0x00", "0x02", "0x03", "0x00", "0x00", "0x00"};
  const Row rows[] = {
      {"an initialised char", "|IDATA", {"0x05"}, Section::idata, {{"_IDATA_BEGIN", {"0x05"}}}},
      {"all zero, in every spelling", "|IDATA", {"0x00", "0x0", "0"}, Section::udata, {}},
      {"4 leading and 3 trailing zeros", "|IDATA", ten, Section::udata,
       {{"C18_v+4", {"0x01", "0x02", "0x03"}}}},
      {"6 zeros in all: copied whole", "|IDATA", sixZero, Section::idata, {{"_IDATA_BEGIN", sixZero}}},
      {"7 zeros, all leading but one", "|IDATA",
       {"0", "0", "0", "0", "0", "0", "LOW(C18_w)", "0x0"}, Section::udata,
       {{"C18_v+6", {"LOW(C18_w)"}}}},
      {"00 and 0x000 are not zero items", "|IDATA",
       {"00", "0x000", "00", "00", "00", "00", "00", "0x01"}, Section::idata,
       {{"_IDATA_BEGIN", {"00", "0x000", "00", "00", "00", "00", "00", "0x01"}}}},
      {"IDATA without data stays put", "|IDATA", {}, Section::idata, {}},
      {"fixed address", "", {"0x34", "0x12"}, Section::code, {{"C18_v", {"0x34", "0x12"}}}},
      {"fixed address, other tag", "|EEDATA", {"0x01"}, Section::code, {{"C18_v", {"0x01"}}}},
      // A fixed-address variable is outside the cleared area: its zeros must be copied.
      {"fixed address, all zero", "", {"0x00", "0x00"}, Section::code,
       {{"C18_v", {"0x00", "0x00"}}}},
      {"fixed address, mostly zero", "", ten, Section::code, {{"C18_v", ten}}},
      {"UDATA with data: nothing recorded", "|UDATA", {"0x01", "0x02"}, Section::udata, {}},
      {"UDATA, mostly zero", "|UDATA", ten, Section::udata, {{"C18_v+4", {"0x01", "0x02", "0x03"}}}},
      {"CDATA with data: nothing recorded", "|CDATA", {"0x01"}, Section::cdata, {}},
      {"CDATA, all zero", "|CDATA", {"0x00"}, Section::udata, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::string text = ";\n;<+C18_v" + std::string(row.tag) + ">\n\tCBLOCK\n\tC18_v:" +
                       std::to_string(row.image.size()) + "\n\tENDC\n";
    // Eight items a line, so the images of ten spread over two data lines. The zeros at the ends
    // must be counted over the joined image and not line by line.
    for (size_t k = 0; k < row.image.size(); k += 8) {
      text += ";<= ";
      for (size_t i = k; i < row.image.size() && i < k + 8; ++i) text += row.image[i] + " ";
      text += ">\n";
    }
    text += ";<->\n";
    Linker fresh;
    // The module is requested and its file passed over directly, without link, so no runtime
    // module adds lines to the four sections compared below.
    fresh.reference("C18_v");
    EXPECT_EQ(fresh.passOverFile(dir + "/" + library("v.slb", text)), 1);
    // Only the lines between header and end line that are neither data nor requests reach a
    // section. The lone semicolon in front of the header belongs to no module and is dropped.
    const Lines body = {"\tCBLOCK", "\tC18_v:" + std::to_string(row.image.size()), "\tENDC"};
    // All four sections are compared in every row, so a body that landed in two places, or in the
    // wrong one, fails as surely as a missing one.
    EXPECT_EQ(fresh.idataLines, row.section == Section::idata ? body : Lines{});
    EXPECT_EQ(fresh.udataLines, row.section == Section::udata ? body : Lines{});
    EXPECT_EQ(fresh.cdataLines, row.section == Section::cdata ? body : Lines{});
    EXPECT_EQ(fresh.codeLines, row.section == Section::code ? body : Lines{});
    EXPECT_EQ(fresh.initImages, row.records);
  }
}

TEST_F(LinkerRun, IdataImagesConcatenateInTakingOrder) {
  library("data.slb",
          ";<+C18_main>\nC18_main\n;<?C18_b>\n;<?C18_a>\n;<->\n"
          ";<+C18_b|IDATA>\n\tCBLOCK\n\tC18_b:2\n\tENDC\n;<= 0x0b 0x0c >\n;<->\n"
          ";<+C18_a|IDATA>\n\tCBLOCK\n\tC18_a:1\n\tENDC\n;<= 0x0a >\n;<->\n");
  EXPECT_EQ(link({"data.slb"}), std::nullopt);
  // All IDATA images share one key because the whole area is filled by a single copy. The bytes
  // must therefore follow the order of the bodies in idataLines: C18_b has offsets 0 and 1, C18_a
  // has offset 2. Changing one order without the other would give the variables each other's
  // values.
  EXPECT_EQ(linker.initImages, (std::map<std::string, Lines>{{"_IDATA_BEGIN", {"0x0b", "0x0c", "0x0a"}}}));
  EXPECT_EQ(linker.idataLines, (Lines{"\tCBLOCK", "\tC18_b:2", "\tENDC", "\tCBLOCK", "\tC18_a:1", "\tENDC"}));
  // The record: the count, the destination, the bytes padded to an even number.
  EXPECT_NE(output().find("__static_init_table\n;\n\tdb LOW(3), HIGH(3-1)+1\n\tdw _IDATA_BEGIN\n"
                          "\tdb 0x0b,0x0c,0x0a,0x0\n"),
            std::string::npos)
      << output();
}

TEST_F(LinkerRun, InitTableRecordsInKeyOrderEightBytesALine) {
  library("data.slb",
          ";<+C18_main>\nC18_main\n;<?C18_p>\n;<?C18_f>\n;<->\n"
          ";<+C18_p|IDATA>\n\tCBLOCK\n\tC18_p:12\n\tENDC\n"
          ";<= 0x00 0x00 0x00 0x00 1 2 3 4 >\n;<= 5 0x00 0x00 0x00 >\n;<->\n"
          ";<+C18_f>\nC18_f equ 0x100\n;<= 9 8 7 6 5 4 3 2 >\n;<= 1 0 >\n;<->\n");
  EXPECT_EQ(link({"data.slb"}), std::nullopt);
  std::string text = output();
  // The second count byte is HIGH(n-1)+1, not the plain high byte: 10 gives 10 and 1, 256 gives 0
  // and 1, 257 gives 1 and 2. C18_f stands before C18_p+4 because the records are sorted by key,
  // although C18_p is asked for and taken first. Only the odd count of 5 gets a padding byte,
  // which the count leaves out, and a zero word ends the table.
  const std::string table =
      ";\n__static_init_table\n"
      ";\n\tdb LOW(10), HIGH(10-1)+1\n\tdw C18_f\n\tdb 9,8,7,6,5,4,3,2\n\tdb 1,0\n"
      ";\n\tdb LOW(5), HIGH(5-1)+1\n\tdw C18_p+4\n\tdb 1,2,3,4,5,0x0\n"
      ";\n\tdw 0x0\n";
  EXPECT_NE(text.find(table), std::string::npos) << text;
  // The variable keeps its full 12 bytes in the cleared area; only the record is cut down to the
  // five bytes that are not cleared.
  EXPECT_EQ(linker.udataLines, (Lines{"\tCBLOCK", "\tC18_p:12", "\tENDC"}));
}

TEST_F(LinkerRun, StubsWhenNothingIsInitialisedOrCleared) {
  struct Row {
    const char* what;
    const char* data;        // the data module main needs, if any
    bool loader, clearing;   // the runtime's routine is taken (else the stub is written)
  };
  // The test runtime's cstart asks for neither routine, so it is the data met during the passes
  // that makes the link request them: a record for the loader, a cleared variable for the clearing
  // routine. The last row has 4 + 3 zeros around its 7 and so causes both.
  const Row rows[] = {
      {"no data at all", "", false, false},
      {"only a cleared variable", ";<+C18_d|UDATA>\n\tCBLOCK\n\tC18_d:1\n\tENDC\n;<->\n", false, true},
      {"only an initialised variable", ";<+C18_d|IDATA>\n\tCBLOCK\n\tC18_d:1\n\tENDC\n;<= 0x05 >\n;<->\n",
       true, false},
      {"a mostly zero variable needs both",
       ";<+C18_d|IDATA>\n\tCBLOCK\n\tC18_d:8\n\tENDC\n;<= 0 0 0 0 7 0 0 0 >\n;<->\n", true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Linker fresh;
    fresh.libraryDirectories = {dir};
    fresh.outputName = dir + "/out.asm";
    // The pointer is tested through its first character, so the row with an empty text leaves out
    // the request too. Otherwise main would ask for a symbol that no module defines.
    std::string main = std::string(";<+C18_main>\nC18_main\n") + (*row.data ? ";<?C18_d>\n" : "") + ";<->\n";
    fresh.inputs = {library("main.slb", main + row.data)};
    EXPECT_EQ(fresh.link(lib), std::nullopt);
    std::string text = output();
    // A stub is only text written to the output; its name does not become defined.
    EXPECT_EQ(fresh.isDefined("C18___static_loader"), row.loader);
    EXPECT_EQ(fresh.isDefined("C18___udata_clear"), row.clearing);
    // The runtime's version has a comment line between label and return, so label followed
    // directly by return can only be the stub.
    EXPECT_EQ(text.find("C18___static_loader\n\treturn 0\n") != std::string::npos, !row.loader);
    EXPECT_EQ(text.find("C18___udata_clear\n\treturn 0\n") != std::string::npos, !row.clearing);
    EXPECT_EQ(text.find("; rtl loader") != std::string::npos, row.loader);
    EXPECT_EQ(text.find("; rtl clear") != std::string::npos, row.clearing);
    EXPECT_EQ(text.find("__static_init_table") != std::string::npos, row.loader);
  }
}

TEST_F(LinkerRun, UndefinedSymbolsAreListedSortedAfterACompleteOutput) {
  library("main.slb",
          ";<+C18_main>\nC18_main\n;<?zeta>\n;<?C18_b>\n;<?alpha>\n;<?Zed>\n;<?C18_b>\n;<->\n");
  // The names are sorted by character code, capitals before small letters, and C18_b is listed
  // once although it is asked for twice.
  EXPECT_EQ(link({"main.slb"}), "Link: Undefined symbol(s):\nC18_b\nZed\nalpha\nzeta\n");
  Lines lines = splitLines(output());
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "\tend");
}

TEST_F(LinkerRun, BadInputGivesItsMessageAndKeepsWhatWasWritten) {
  // No row sets a device, so these lines also pin down the default one.
  const std::string prologue =
      ";\n; vorn C compiler V0.5.3 - an open C toolchain for PIC18\n"
      "; Linked program: prologue, code, data areas and start-up table\n;\n"
      "\tPROCESSOR  p18f1220\n\tinclude \"p18f1220.inc\"\n";
  library("empty.slb", "");
  library("open.slb", ";<+C18_main> no end line\nC18_main\n\tgoto C18_main");
  library("noclose.slb", ";<+C18_main\nC18_main\n\tnop\n;<->\n");
  // A folder can be named like a library: it passes the check for existence, yields no modules and
  // so ends in the same message as an empty file.
  std::filesystem::create_directory(dir + "/folder.slb");
  std::filesystem::create_directory(dir + "/noprolog");
  // Holds the prologue but no runtime, so the link gets past the first file of the lib folder and
  // fails at the second.
  std::filesystem::create_directory(dir + "/nortl");
  testing::writeFile(dir + "/nortl/vorn.prolog", kTestPrologue);
  struct Row {
    const char* what;
    Lines inputs;
    std::string runtime;  // the lib folder
    std::string output;
    Message message;
    const char* written;  // the output file's text, or its start when complete is false
    bool complete;
  };
  // The rows follow the stages of a link: opening the output, copying the prologue, finding the
  // inputs, then the passes. An earlier failure leaves less text behind. /dev/full is the Linux
  // device that can be opened but refuses every write. Of several missing inputs only the first is
  // named. The last two rows are malformed libraries that still link.
  const Row rows[] = {
      {"output in a missing folder", {}, lib, dir + "/none/out.asm", "Link: Can't open output file.",
       nullptr, false},
      {"output is a folder", {}, lib, dir + "/folder.slb", "Link: Can't open output file.", nullptr,
       false},
      {"output cannot be written", {}, lib, "/dev/full", "Link: Can't write output file.", nullptr,
       false},
      {"no prologue", {"empty.slb"}, dir + "/noprolog", dir + "/out.asm",
       "Can't open \"vorn.prolog\"", "", true},
      {"a missing input", {"empty.slb", "missing.slb", "gone.slb"}, lib, dir + "/out.asm",
       "Link: file \"missing.slb\" does not exist.", kTestPrologue, true},
      {"no runtime library", {"empty.slb"}, dir + "/nortl", dir + "/out.asm",
       "Link: file \"rtl.slb\" does not exist.", kTestPrologue, true},
      {"an empty library", {"empty.slb"}, lib, dir + "/out.asm",
       "Link: Undefined symbol(s):\nC18_main\n", kTestPrologue, false},
      {"a folder as a library", {"folder.slb"}, lib, dir + "/out.asm",
       "Link: Undefined symbol(s):\nC18_main\n", kTestPrologue, false},
      {"a module without an end line", {"open.slb"}, lib, dir + "/out.asm", std::nullopt,
       kTestPrologue, false},
      {"a header without >", {"noclose.slb"}, lib, dir + "/out.asm", std::nullopt, kTestPrologue,
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Without this, the file left by the row before would pass for the output of a row that should
    // write none.
    std::filesystem::remove(dir + "/out.asm");
    Linker fresh;
    fresh.libraryDirectories = {dir};
    fresh.inputs = row.inputs;
    fresh.outputName = row.output;
    EXPECT_EQ(fresh.link(row.runtime), row.message);
    if (!row.written) {
      EXPECT_FALSE(testing::exists(dir + "/out.asm"));
      continue;
    }
    std::string text = testing::readFile(row.output);
    std::string expected = prologue + row.written;
    // Where the link stops early the text must match to the last character; where it went on to
    // the passes only the start is fixed, as the modules follow.
    if (row.complete) {
      EXPECT_EQ(text, expected);
    } else {
      EXPECT_EQ(text.substr(0, expected.size()), expected);
    }
  }
  // Reads what the last row left behind, so the row with the unclosed header must stay last. Its
  // name ran to the end of the line, and the body was taken as usual.
  EXPECT_NE(output().find("C18_main\n\tnop\n"), std::string::npos);
}

TEST_F(LinkerRun, ModuleWithoutEndLineRunsToTheEndOfItsFile) {
  library("open.slb", ";<+C18_main> no end line\nC18_main\n\tgoto C18_main\n;<?C18_x>");
  library("x.slb", ";<+C18_x|UDATA>\n\tCBLOCK\n\tC18_x:1\n\tENDC\n");
  // Both modules end with their files. The request for C18_x is the last line of open.slb and has
  // no newline, yet it is honoured, or C18_x would not be taken from x.slb.
  EXPECT_EQ(link({"open.slb", "x.slb"}), std::nullopt);
  // Request lines are read and not copied: the cstart module has one after its call, and here the
  // next body follows the call directly.
  EXPECT_NE(output().find("cstart\n\tcall C18_main\nC18_hi_pri_ISR\n\tretfie 1 ; rtl high\n"),
            std::string::npos);
  EXPECT_NE(output().find("C18_main\n\tgoto C18_main\n"), std::string::npos);
  EXPECT_EQ(linker.udataLines, (Lines{"\tCBLOCK", "\tC18_x:1", "\tENDC"}));
}

// Through the real executable: the messages reach standard error and the status is 1.
// A library of C's integer model starts with its mark: the link then takes the C library
// of that model, and one without the mark the dialect's.
TEST_F(LinkerRun, TakesTheCLibraryOfTheModelTheProgramsMarkNames) {
  testing::writeFile(lib + "/libc.slb", ";<+C18_strlen>\nC18_strlen\n\treturn 0 ; dialect's strlen\n;<->\n");
  // The mark has to stand on the first line, ahead of all modules.
  testing::writeFile(lib + "/libc-int16.slb",
                     std::string(kInt16ModelLine) + "\n;<+C18_strlen>\nC18_strlen\n\treturn 0 ; int16 strlen\n;<->\n");
  const std::string program = ";<+C18_main> void main(void)\nC18_main\n\tcall C18_strlen\n;<?C18_strlen>\n;<->\n";
  struct Row {
    const char* mark;
    const char* library;
    const char* taken;
    const char* left;
  };
  const Row rows[] = {
      // mark of the program's library    C library          taken           left out
      {"",                                "/libc.slb",       "dialect's",    "int16"},
      {";<model int16> C's model\n",      "/libc-int16.slb", "int16",        "dialect's"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.library);
    // Both rows use the fixture's one linker, so link must also start over each time: strlen or
    // the model left from the first row would spoil the second.
    EXPECT_EQ(link({library("prog.slb", row.mark + program)}), std::nullopt);
    EXPECT_EQ(linker.inputs, (Lines{dir + "/prog.slb", lib + row.library, lib + "/rtl.slb"}));
    EXPECT_EQ(countOf(output(), std::string("; ") + row.taken + " strlen"), 1u);
    EXPECT_EQ(countOf(output(), std::string("; ") + row.left + " strlen"), 0u);
  }
}

TEST_F(LinkerRun, RefusesLibrariesOfBothModelsNamingTwoOfThem) {
  const std::string c = std::string(kInt16ModelLine) + "\n" + kMainOnly;
  const std::string f = ";<+C18_f> void f(void)\nC18_f\n\treturn 0\n;<->\n";
  // The message names the first input and the first one after it that is of the other model, by
  // the names the user gave. In the second call the order is reversed, and f2.slb, which agrees
  // with the first, is not mentioned.
  EXPECT_EQ(link({library("main.slb", c), library("f.slb", f)}),
            "Link: \"main.slb\" is of C's integer model (-std=c99), \"f.slb\" of the dialect's integer model: "
            "the libraries of one program are of one model.");
  EXPECT_EQ(link({library("f.slb", f), library("c.slb", c), library("f2.slb", f)}),
            "Link: \"f.slb\" is of the dialect's integer model, \"c.slb\" of C's integer model (-std=c99): "
            "the libraries of one program are of one model.");
  // The runtime carries no mark and yet joins a program of C's model, so it is outside the
  // comparison. Both libraries define C18_main, and the first one wins as usual.
  EXPECT_EQ(link({library("main.slb", c), library("c2.slb", c)}), std::nullopt);
}

TEST(LinkCommand, FailuresEndWithStatusOne) {
  std::string dir = testing::makeScratchDir("link-cli");
  struct Row {
    std::vector<std::string> args;
    const char* err;
  };
  const Row rows[] = {
      {{"-o", dir + "/none/out.asm", "x.slb"}, "Link: Can't open output file.\n"},
      {{"-p", "p18f452", "-o", "out.asm", "nothere.slb"}, "Link: file \"nothere.slb\" does not exist.\n"},
  };
  // The command runs with dir as its working folder, so the relative out.asm of the second row
  // lands there. Its link fails only after the header lines were written, and the checks below
  // read them.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.err);
    testing::Run run = testing::runVorn(row.args, dir);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, row.err);
  }
  Lines lines = splitLines(testing::readFile(dir + "/out.asm"));
  ASSERT_GE(lines.size(), 6u);
  // Four comment lines come first, which puts the processor line at index 4. The name given with
  // -p must reach both this line and the include.
  EXPECT_EQ(lines[4], "\tPROCESSOR  p18f452");
  EXPECT_EQ(lines[5], "\tinclude \"p18f452.inc\"");
}

}  // namespace
}  // namespace vorn

// Charging a trace of small.lst: the start-up, main's two lines, and the runtime routine
// main calls charged to the line of the call; traces that leave the listing or end
// early are errors. A trace of handler.lst: an interrupt entering the program's own
// handler and returning to the line it interrupted.
#include <gtest/gtest.h>

#include "tests/support/testing.h"
#include "tools/prof/profile.h"

namespace vorn::prof {
namespace {

Listing smallListing() {
  return readListing(testing::readFile(VORN_SOURCE_DIR "/tests/prof/small.lst"), {"cstart", "add16"});
}

// goto, lfsr, rcall main; movlw, rcall add16; addwf, bnz taken, bnz not, return;
// movff; btfsc skipping the goto; return; __halt.
const std::vector<unsigned> kRun = {0x00, 0x04, 0x08, 0x0C, 0x0E, 0x1C, 0x1E, 0x1E,
                                    0x20, 0x10, 0x14, 0x1A, 0x0A};

uint64_t lineCycles(const Listing& listing, const Profile& profile, const std::string& text) {
  for (size_t k = 0; k < listing.lines.size(); ++k) {
    if (listing.lines[k].text == text) return profile.lineCycles[k];
  }
  ADD_FAILURE() << "no line " << text;
  return 0;
}

TEST(ProfProfile, RuntimeRoutinesGoToTheLineThatCalledThem) {
  Listing listing = smallListing();
  Profile profile = profileTrace(listing, kRun, 0x00, 0x0A);
  ASSERT_EQ(profile.error, "");
  // start-up: goto 2, then cstart: lfsr 2, rcall 2; add16: addwf 1, bnz 2 then 1, return 2
  EXPECT_EQ(profile.functions.at(kStartup).cycles, 6u);
  EXPECT_EQ(profile.routines.at("add16"), 6u);
  EXPECT_EQ(profile.routines.at("cstart"), 4u);  // the goto of the reset vector is no module
  // movlw 1, rcall 2, add16 6, movff 2 | btfsc over a 2-word goto 3 | return 2
  EXPECT_EQ(lineCycles(listing, profile, "total = add(3);"), 11u);
  EXPECT_EQ(lineCycles(listing, profile, "if (total)"), 3u);
  EXPECT_EQ(lineCycles(listing, profile, "}"), 2u);
  EXPECT_EQ(lineCycles(listing, profile, kEntry), 0u);
  EXPECT_EQ(profile.functions.at("main").cycles, 16u);
  EXPECT_EQ(profile.functions.at("main").calls, 1u);
  EXPECT_EQ(profile.cycles, 22u);
  EXPECT_EQ(profile.gpsimCycles, 22u);
  EXPECT_EQ(profile.instructions, 12u);
}

TEST(ProfProfile, FromAFunctionItCountsAsOneCall) {
  Listing listing = smallListing();
  Profile profile = profileTrace(listing, kRun, 0x0C, 0x0A);
  ASSERT_EQ(profile.error, "");
  EXPECT_EQ(profile.functions.size(), 1u);
  EXPECT_EQ(profile.functions.at("main").cycles, 16u);
  EXPECT_EQ(profile.functions.at("main").calls, 1u);
  EXPECT_EQ(profile.cycles, 16u);
}

TEST(ProfProfile, TracesTheListingCannotExplainAreErrors) {
  Listing listing = smallListing();
  const struct {
    std::vector<unsigned> steps;
    unsigned from, to;
    const char* error;
  } cases[] = {
      {{0x00, 0x04, 0x30, 0x32}, 0x00, 0x0A, "which the listing has no instruction at"},
      {{0x00, 0x04, 0x08, 0x0C}, 0x00, 0x0A, "did not reach 0xa"},
      {{0x00, 0x04, 0x08, 0x0C}, 0x1C, 0x0A, "never reached 0x1c"},
  };
  for (const auto& c : cases) {
    Profile profile = profileTrace(listing, c.steps, c.from, c.to);
    EXPECT_NE(profile.error.find(c.error), std::string::npos) << profile.error;
  }
}

// handler.lst: main's endless loop and a compiled hi_pri_ISR, a name the runtime library
// has too (its default handler, like C18_lo_pri_ISR here, which stays a routine).
Listing handlerListing() {
  return readListing(testing::readFile(VORN_SOURCE_DIR "/tests/prof/handler.lst"),
                     {"C18_hi_pri_ISR", "C18_lo_pri_ISR"});
}

TEST(ProfProfile, ARuntimeNameFollowedByCommentsIsTheProgramsFunction) {
  Listing listing = handlerListing();
  ASSERT_NE(listing.at(0x10), nullptr);
  EXPECT_EQ(listing.at(0x10)->owner, "hi_pri_ISR");
  EXPECT_FALSE(listing.at(0x10)->runtime);
  EXPECT_EQ(listing.lines[static_cast<size_t>(listing.at(0x10)->line)].text, "n = 0;");
  EXPECT_EQ(listing.entries.at(0x10), "hi_pri_ISR");
  ASSERT_NE(listing.at(0x14), nullptr);
  EXPECT_EQ(listing.at(0x14)->owner, "C18_lo_pri_ISR");
  EXPECT_TRUE(listing.at(0x14)->runtime);
}

TEST(ProfProfile, AnInterruptCostsItsEntryAndGivesTheInterruptedLineBack) {
  Listing listing = handlerListing();
  // incf; bra fetched, then the vector; goto, clrf, retfie back to the bra; bra, incf.
  const std::vector<unsigned> steps = {0x0C, 0x0E, 0x08, 0x10, 0x12, 0x0E, 0x0C, 0x0E};
  Profile profile = profileTrace(listing, steps, 0x0C, kNoEnd);
  ASSERT_EQ(profile.error, "");
  EXPECT_EQ(profile.functions.at(kInterrupts).cycles, 3u);  // entry 1, goto 2
  EXPECT_EQ(profile.functions.at("hi_pri_ISR").cycles, 3u);  // clrf 1, retfie 2
  EXPECT_EQ(profile.functions.at("hi_pri_ISR").calls, 1u);
  EXPECT_EQ(profile.functions.at("main").cycles, 4u);        // incf 1, bra 2 (once), incf 1
  EXPECT_EQ(profile.cycles, 10u);
  EXPECT_EQ(profile.gpsimCycles, 10u);
  EXPECT_EQ(profile.instructions, 6u);                       // the fetched bra runs once
}

}  // namespace
}  // namespace vorn::prof

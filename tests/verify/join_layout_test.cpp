/*
 * Tests the helpers that place and measure joins in an output. TJoinLocator predicts each join
 * from the clip lengths and where the previous join was found. CheckClipLengths reports clips
 * whose measured length is off by more than the allowance, with -1 for the whole output.
 * InWholeFrames rounds lengths to pictures, and ClipAt maps a time to a clip.
 */
#include "verify/join_layout.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

// One picture of 40 ms, as at 25 frames a second.
constexpr int64_t kFrame = 40000;

TEST(JoinLocatorTest, EachJoinIsExpectedOneClipAfterWhereTheLastWasFound) {
  TJoinLocator locator({1000000, 500000, 700000}, kFrame, 0);
  locator.Start(0);
  ASSERT_TRUE(locator.Pending());
  EXPECT_EQ(locator.Join(), 0);
  EXPECT_EQ(locator.ExpectedUs(), 1000000);
  // The reach is 60000 µs here and 140000 with two reordered pictures, so each picture shown out
  // of order adds 40000.
  EXPECT_EQ(locator.ToleranceUs(), 60000);
  // The first clip came out a picture longer: the second join moves with it.
  locator.Found(1040000);
  EXPECT_EQ(locator.Join(), 1);
  // 1040000 found plus the second clip's 500000 gives 1540000.
  EXPECT_EQ(locator.ExpectedUs(), 1540000);
  // 1520000 lies 20000 from the expected 1540000, within the 60000 reach.
  locator.Found(1520000);
  EXPECT_FALSE(locator.Pending());
  // The joins are kept where they were found, not where they were expected.
  EXPECT_EQ(locator.FoundUs(), (std::vector<int64_t>{1040000, 1520000}));
}

TEST(JoinLocatorTest, PicturesShownOutOfOrderWidenTheReach) {
  EXPECT_EQ(TJoinLocator({1000000, 1000000}, kFrame, 2).ToleranceUs(), 140000);
}

TEST(JoinLocatorTest, OneClipHasNoJoin) {
  TJoinLocator locator({2000000}, kFrame, 0);
  locator.Start(0);
  // A single clip has no join, so nothing is pending right after Start.
  EXPECT_FALSE(locator.Pending());
}

struct LengthCase {
  const char* name;
  std::vector<int64_t> joins;
  int64_t end;
  int64_t reorderFrames;
  std::vector<int32_t> clipsReported;  // -1: the whole output
};

void PrintTo(const LengthCase& c, std::ostream* os) { *os << c.name; }

class ClipLengths : public testing::TestWithParam<LengthCase> {};

TEST_P(ClipLengths, AClipOffByMoreThanAPictureIsReported) {
  const LengthCase& c = GetParam();
  // Three clips of 1 s each, starting at 0.
  const std::vector<TVerifyFinding> findings = CheckClipLengths({1000000, 1000000, 1000000}, 0, c.joins, c.end, kFrame, c.reorderFrames);
  std::vector<int32_t> reported;
  for (const TVerifyFinding& finding : findings) reported.push_back(finding.Clip);
  EXPECT_EQ(reported, c.clipsReported);
}

// Worked cases: one picture over per clip (1.04 s) is allowed, two (1.08 s) are reported. With one
// reordered picture the same 1.08 s passes, but 0.88 s still fails. With the end at 2.0 s the last
// clip is 0 long.
INSTANTIATE_TEST_SUITE_P(Cases, ClipLengths,
                         testing::Values(LengthCase{"exact", {1000000, 2000000}, 3000000, 0, {}},
                                         LengthCase{"a picture more each", {1040000, 2080000}, 3120000, 0, {}},
                                         LengthCase{"second clip short", {1000000, 1800000}, 2800000, 0, {1, -1}},
                                         LengthCase{"last clip missing", {1000000, 2000000}, 2000000, 0, {2, -1}},
                                         LengthCase{"two pictures more each", {1080000, 2160000}, 3240000, 0,
                                                    {0, 1, 2, -1}},
                                         LengthCase{"two pictures more each, shown out of order", {1080000, 2160000},
                                                    3240000, 1, {}},
                                         LengthCase{"three pictures short, shown out of order", {880000, 1760000},
                                                    2640000, 1, {0, 1, 2, -1}}));

TEST(WholeFramesTest, ALengthIsRoundedUpToTheNextPictureWithAMillisecondsGrace) {
  // 1490000 is 37.25 pictures, rounded up to 38 (1520000); 2000900 stays 2000000 within the 1 ms
  // grace; 2001001 becomes 2040000.
  EXPECT_EQ(InWholeFrames({1490000, 2000000, 2000900, 2001001, 0}, kFrame),
            (std::vector<int64_t>{1520000, 2000000, 2000000, 2040000, 0}));
}

TEST(ClipAtTest, ATimeOnAJoinBelongsToTheClipAfterIt) {
  const std::vector<int64_t> joins{1000, 2000};
  // Joins at 1000 and 2000 split three clips; a time exactly on a join belongs to the later clip.
  EXPECT_EQ(ClipAt(joins, 999, true), 0);
  EXPECT_EQ(ClipAt(joins, 1000, true), 1);
  EXPECT_EQ(ClipAt(joins, 5000, true), 2);
  // Past the last join the flag decides: true gives the last clip, false gives -1.
  EXPECT_EQ(ClipAt(joins, 5000, false), -1);
}

}  // namespace
}  // namespace korvel

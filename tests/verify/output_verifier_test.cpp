// The verifier on outputs made outside the engines: a clean join, and that join spoiled as a
// careless cutter or a damaged disk spoils one (scripts/fixtures/verify.sh).
#include "verify/output_verifier.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "verify/verify_text.h"

namespace korvel {
namespace {

using test::Fixture;

// Clip bounds and finding times are in microseconds, so each millisecond figure is scaled by 1000.
// For example, 960 ms becomes 960000.
constexpr int64_t kMs = 1000;

// The two clips of the fixtures' source that each joined fixture holds.
std::vector<TVerifyClip> ClipsJoinedAt(int64_t firstEndMs, int64_t secondStartMs) {
  const auto source = Fixture("mp4_h264_aac.mp4");
  // Both clips cut the same source. The first runs from 0 to firstEndMs and the second from
  // secondStartMs to 2000 ms. With (960, 960) the source plays through once with a single join at
  // 0.96 s. With (800, 600) the second clip starts 200 ms back inside the first.
  return {{source, 0, firstEndMs * kMs}, {source, secondStartMs * kMs, 2000 * kMs}};
}

// This joins every report line, so a failed expectation prints the whole report rather than one
// finding.
std::string Lines(const TVerifyReport& report) {
  std::string text;
  for (const std::string& line : ReportLines(report)) text += line + "\n";
  return text;
}

struct DamageCase {
  const char* name;
  const char* fixture;
  int64_t firstEndMs;
  int64_t secondStartMs;
  // Copied into TVerifyOptions::Full. The zeroed case sets it because its damage lies away from
  // the join and only the full check reaches it.
  bool full;
  // The first finding: its time, clip and join (from 0, -1 for none) and part of its message.
  int64_t timeMs;
  int32_t clip;
  int32_t join;
  const char* message;
};

// gtest prints the case by its name alone instead of dumping the struct.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class DamagedOutput : public testing::TestWithParam<DamageCase> {};

// Only the first finding is compared, so later findings caused by the same damage do not matter.
TEST_P(DamagedOutput, IsReportedAtItsJoinAndTime) {
  const DamageCase& c = GetParam();
  TVerifyOptions options;
  options.Full = c.full;
  const TVerifyReport report = VerifyOutput(Fixture(c.fixture), ClipsJoinedAt(c.firstEndMs, c.secondStartMs), options);
  ASSERT_FALSE(report.Verified()) << Lines(report);
  const TVerifyFinding& first = report.Findings.front();
  // The time may miss by up to 500 microseconds.
  EXPECT_NEAR(first.TimeUs, c.timeMs * kMs, 500) << Lines(report);
  EXPECT_EQ(first.Clip, c.clip) << Lines(report);
  EXPECT_EQ(first.Join, c.join) << Lines(report);
  EXPECT_NE(first.Message.find(c.message), std::string::npos) << Lines(report);
}

// The silent track case expects clip 0 and join -1 at time 0, because a stream with no packet is
// not tied to any join.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedOutput,
    testing::Values(
        DamageCase{"naive_cut", "verify_join_naive.mp4", 800, 600, false, 800, 1, 0, "does not begin on a key picture"},
        DamageCase{"zeroed_bytes", "verify_join_zeroed.mp4", 960, 960, true, 1280, 1, 0, "does not decode"},
        DamageCase{"repeated_decode_time", "verify_join_repeated_time.mkv", 960, 960, false, 1000, 1, 0,
                   "does not rise"},
        DamageCase{"silent_sound_track", "verify_join_silent_track.mkv", 960, 960, false, 0, 0, -1,
                   "stream 1 (audio) holds no packet"}),
    [](const auto& info) { return std::string(info.param.name); });

// Both the quick and the full check must pass the same output and report its single join at 960
// ms.
TEST(OutputVerifierTest, ACleanJoinIsVerifiedQuickAndFull) {
  for (const bool full : {false, true}) {
    TVerifyOptions options;
    options.Full = full;
    const TVerifyReport report = VerifyOutput(Fixture("verify_join_clean.mp4"), ClipsJoinedAt(960, 960), options);
    EXPECT_TRUE(report.Verified()) << Lines(report);
    ASSERT_EQ(report.Joins.size(), 1u);
    EXPECT_EQ(report.Joins[0].TimeUs, 960 * kMs);
    EXPECT_TRUE(report.Joins[0].DecodedCleanly);
    // AvOffsetUs tests false because there is no audio to measure against the video.
    EXPECT_FALSE(report.Joins[0].AvOffsetUs) << "the fixture has no sound";
  }
}

TEST(OutputVerifierTest, DamageAwayFromTheJoinsIsLeftToTheFullCheck) {
  // Default options run the quick check. The zeroed fixture's damage shows at 1.28 s, away from
  // the 0.96 s join, so it goes unreported here.
  const TVerifyReport report = VerifyOutput(Fixture("verify_join_zeroed.mp4"), ClipsJoinedAt(960, 960));
  EXPECT_TRUE(report.Verified()) << Lines(report);
}

TEST(OutputVerifierTest, AClipLongerThanItsStretchOfTheOutputIsReported) {
  // The clip list says the second clip starts at 0.48 s; the output holds it from 0.96 s.
  const auto source = Fixture("mp4_h264_aac.mp4");
  // The source stretch from 0.48 s to 2.0 s is 1.52 s long. The output holds the second clip only
  // from 0.96 s to 2.0 s, which is 1.04 s, and the expected message states exactly these two
  // figures.
  const TVerifyReport report = VerifyOutput(Fixture("verify_join_clean.mp4"),
                                            {{source, 0, 960 * kMs}, {source, 480 * kMs, 2000 * kMs}});
  ASSERT_FALSE(report.Verified());
  EXPECT_NE(Lines(report).find("clip 2, join 1: the clip lasts 0:00:01.040 in the output instead of 0:00:01.520"),
            std::string::npos)
      << Lines(report);
}

TEST(OutputVerifierTest, AnOutputThatIsNoMediaIsUnreadable) {
  test::TempDir dir;
  const auto file = dir / "text.mp4";
  // A text file under a media extension.
  std::ofstream(file) << "not a movie";
  // With an empty clip list, the verdict rests on the file alone.
  const TVerifyReport report = VerifyOutput(file, {});
  EXPECT_FALSE(report.Readable);
  EXPECT_FALSE(report.Verified());
  EXPECT_EQ(VerdictLine(report), "Not verified: the output cannot be read");
}

TEST(OutputVerifierTest, AStopEndsTheCheckWithoutAVerdict) {
  // The stop flag is already set before the call, so the check halts without reaching a verdict.
  const std::atomic<bool> stop{true};
  TVerifyOptions options;
  options.Stop = &stop;
  const TVerifyReport report = VerifyOutput(Fixture("verify_join_clean.mp4"), ClipsJoinedAt(960, 960), options);
  EXPECT_TRUE(report.Stopped);
  EXPECT_FALSE(report.Verified());
}

}  // namespace
}  // namespace korvel

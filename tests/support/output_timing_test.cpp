/*
 * Runs ExpectSoundTiming on fixtures. A good MP4 and AVI pass with their 2 s length. A wrong
 * expected length and a file with a repeated frame time must raise failures, which gtest's spi
 * tools catch and inspect.
 */
#include "support/output_timing.h"

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace korvel::test {
namespace {

TEST(OutputTimingTest, AnFfmpegFileHasSoundTimingAndItsLength) { ExpectSoundTiming(Fixture("mp4_h264_aac.mp4"), 2.0); }

TEST(OutputTimingTest, AviVideoWithoutPresentationTimesIsMeasuredByDecodeTimes) {
  ExpectSoundTiming(Fixture("avi_h264.avi"), 2.0);
}

// Both lengths appear in the message; the expected one is written as 0:00:02.120 rather than
// 2.100.
TEST(OutputTimingTest, AWrongLengthFails) {
  EXPECT_NONFATAL_FAILURE(ExpectSoundTiming(Fixture("mp4_h264_aac.mp4"), 2.1),
                          "the clip lasts 0:00:02.000 in the output instead of 0:00:02.120");
}

TEST(OutputTimingTest, ARepeatedFrameTimeFailsOncePerRule) {
  // The picture after the join's first two takes the times of the one before.
  testing::TestPartResultArray failures;
  {
    // Failures are collected into the array instead of failing this test, so they can be counted
    // and read.
    testing::ScopedFakeTestPartResultReporter reporter(
        testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    ExpectSoundTiming(Fixture("verify_join_repeated_time.mkv"));
  }
  // One failure per broken rule, even though the repeated time breaks both.
  ASSERT_EQ(failures.size(), 2);
  EXPECT_THAT(failures.GetTestPartResult(0).message(), testing::HasSubstr("does not rise"));
  EXPECT_THAT(failures.GetTestPartResult(1).message(), testing::HasSubstr("repeats presentation time 0:00:01.000"));
}

}  // namespace
}  // namespace korvel::test

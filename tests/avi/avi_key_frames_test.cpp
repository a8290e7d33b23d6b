// The seek bar's key frames of AVI files whose stream headers give frames absurd lengths, as
// damaged or hostile files do: the listing ends, with each key frame's first mark where the
// engine's own time rule puts it.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "avi/avi_key_frames.h"
#include "avi/avi_stream_header.h"
#include "avi/avi_test_files.h"
#include "support/temp_dir.h"

namespace korvel::test {
namespace {

struct LengthCase {
  const char* name;
  uint32_t scale;
  uint32_t rate;
  int64_t secondKeyUs;  // where a clip cut at the key frame at frame 2 starts
};

void PrintTo(const LengthCase& c, std::ostream* os) { *os << c.name; }

class AviKeyFramesOfOddLengths : public testing::TestWithParam<LengthCase> {};

TEST_P(AviKeyFramesOfOddLengths, ListingEndsWithTheEnginesFirstMarks) {
  const LengthCase& c = GetParam();
  TestAvi avi;
  TestStream video;
  video.handler = "XVID";
  video.scale = c.scale;
  video.rate = c.rate;
  video.format = BitmapInfo("XVID", 32, 24);
  avi.streams = {video};
  avi.segments = {{{"00dc", Payload(16, 0), true}, {"00dc", Payload(16, 1), false}, {"00dc", Payload(16, 2), true}}};
  TempDir dir;
  const auto file = dir / "odd.avi";
  WriteFileBytes(file, BuildAvi(avi));

  const auto list = ListAviKeyFrames(file);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->KeyFrames.size(), 2u);
  EXPECT_EQ(list->KeyFrames[0].TimeUs, 0);
  EXPECT_EQ(list->KeyFrames[0].FirstMarkMs, 0);
  EXPECT_EQ(list->KeyFrames[1].TimeUs, c.secondKeyUs);
  // The first mark of frame 2 is the earliest millisecond the engine's own rounding takes to it.
  std::shared_ptr<IAVIReadHandler> handler;
  ASSERT_EQ(CreateAviReadHandler(handler, file, nullptr, nullptr, false, false), S_OK);
  const std::unique_ptr<IAVIReadStream> stream = handler->GetStream(kStreamTypeVideo, 0);
  ASSERT_TRUE(stream);
  const int64_t mark = list->KeyFrames[1].FirstMarkMs;
  EXPECT_EQ(stream->TimeToSample(mark), 2);
  EXPECT_EQ(stream->TimeToSample(mark - 1), 1);
}

// Frame 2 of 12 frames per 217,000,000 s lies at 36,166,666.667 s, and frame 1 takes the
// 18 million seconds before it: a walk of single milliseconds would not end.
INSTANTIATE_TEST_SUITE_P(Headers, AviKeyFramesOfOddLengths,
                         testing::Values(LengthCase{"FramesMonthsLong", 217000000, 12, 36166666667000},
                                         LengthCase{"TwentyFiveASecond", 1, 25, 80000}),
                         [](const testing::TestParamInfo<LengthCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvel::test

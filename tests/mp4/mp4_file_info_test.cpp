// Track records: what their type and codec make of them, and the AC-3 layout tables.
#include "mp4/mp4_file_info.h"

#include <gtest/gtest.h>

namespace korvel {
namespace {

// The type and codec given to a track record, and the flags Classify is expected to set from them.
struct ClassifyCase {
  const char* type;
  const char* codec;
  bool video, audio, supported, skipped;
  bool carried;  // written to the output: what is supported, and timed text
};

class Mp4FileInfoClassifyTest : public testing::TestWithParam<ClassifyCase> {};

// Classify sets the flags from the two names alone, and Carried is then read from those flags.
TEST_P(Mp4FileInfoClassifyTest, TypeAndCodecDecideWhatTheProducerDoesWithATrack) {
  const ClassifyCase& c = GetParam();
  SMP4TrackInfo track;
  track.TrackType = c.type;
  track.MediaDataName = c.codec;
  track.Classify();
  EXPECT_EQ(track.IsVideo, c.video);
  EXPECT_EQ(track.IsAudio, c.audio);
  EXPECT_EQ(track.Supported, c.supported);
  EXPECT_EQ(track.Skipped, c.skipped);
  EXPECT_EQ(track.Carried(), c.carried);
}

// Type and codec names must match exactly: upper-case VIDE is neither video nor audio and is
// skipped. A codec is supported only under a track type it belongs to, so avc1 in a sound track is
// not. Timed text in tx3g, text and wvtt is supported and carried yet skipped. stpp and hint
// tracks are neither supported nor carried.
INSTANTIATE_TEST_SUITE_P(
    Mp4Tracks, Mp4FileInfoClassifyTest,
    testing::Values(ClassifyCase{"vide", "avc1", true, false, true, false, true},
                    ClassifyCase{"vide", "mp4v", true, false, true, false, true},
                    ClassifyCase{"vide", "SVQ3", true, false, false, false, true},
                    ClassifyCase{"vide", "AVC1", true, false, false, false, true},  // names compare exactly
                    ClassifyCase{"VIDE", "avc1", false, false, false, true, false},
                    ClassifyCase{"soun", "mp4a", false, true, true, false, true},
                    ClassifyCase{"soun", "ac-3", false, true, true, false, true},
                    ClassifyCase{"soun", "samr", false, true, false, false, true},
                    ClassifyCase{"soun", "avc1", false, true, false, false, true},  // a video codec in an audio track
                    ClassifyCase{"sbtl", "tx3g", false, false, true, true, true},
                    ClassifyCase{"text", "text", false, false, true, true, true},  // a chapter list
                    ClassifyCase{"subt", "wvtt", false, false, true, true, true},
                    ClassifyCase{"sbtl", "stpp", false, false, false, true, false},  // XML timed text is not cut
                    ClassifyCase{"hint", "rtp ", false, false, false, true, false}));

TEST(Mp4FileInfoTest, Ac3ChannelsFollowTheCodingModeAndTheLowFrequencyBit) {
  // Full-bandwidth channels for acmod 0 to 7. The low-frequency bit adds one, so acmod 7 with it
  // gives 6.
  const int32_t fullBandwidth[8] = {2, 1, 2, 3, 3, 4, 4, 5};
  for (uint8_t acmod = 0; acmod < 8; ++acmod) {
    EXPECT_EQ(Ac3ChannelCount(acmod, 0), fullBandwidth[acmod]) << int{acmod};
    EXPECT_EQ(Ac3ChannelCount(acmod, 1), fullBandwidth[acmod] + 1) << int{acmod};
  }
  EXPECT_EQ(Ac3ChannelCount(7, 3), 6);  // only the lowest bit of lfeon counts
}

// fscod 3 has no rate and gives 0.
TEST(Mp4FileInfoTest, Ac3SampleRatesWithTheReservedCodeAsZero) {
  EXPECT_EQ(Ac3SampleRate(0), 48000u);
  EXPECT_EQ(Ac3SampleRate(1), 44100u);
  EXPECT_EQ(Ac3SampleRate(2), 32000u);
  EXPECT_EQ(Ac3SampleRate(3), 0u);
}

TEST(Mp4FileInfoTest, SettingTheTrackCountDropsTheOldRecords) {
  SMP4FileInfo info;
  info.SetTrackCount(2);
  info.Tracks[0] = std::make_unique<SMP4TrackInfo>();
  // Resizing clears every slot, including the one filled at the old size.
  info.SetTrackCount(3);
  ASSERT_EQ(info.TrackCount(), 3u);
  for (const auto& track : info.Tracks) EXPECT_EQ(track, nullptr);
}

}  // namespace
}  // namespace korvel

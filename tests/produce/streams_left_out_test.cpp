// Streams a join's output cannot hold are named before anything is written: by the description
// the check and the wizard read, and at the head of the run's lines.
#include "mediainfo/streams_left_out.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ffmpeg/ffm_output_checks.h"
#include "mediainfo/analyze_media_file.h"
#include "support/cli_run.h"
#include "support/temp_dir.h"

namespace korvel {
namespace {

using test::Fixture;
using test::Quoted;

TEST(StreamsLeftOut, NameWhatEachEngineCannotCopy) {
  struct Case {
    const char* fixture;
    std::vector<std::string> expected;
  } cases[] = {
      // The MP4 engine copies pictures, sound, subtitles and chapters, not a timecode track.
      {"mp4_h264_timecode.mp4", {"mp4_h264_timecode.mp4: stream 1 (other, tmcd)"}},
      {"mp4_two_audio_text_chapters.mp4", {}},
      // A DVD's navigation packets have no place in the remuxed program stream.
      {"dvd_mpeg2_ac3.vob", {"dvd_mpeg2_ac3.vob: stream 0 (data)"}},
      {"ts_h264_bf2_ac3.ts", {}},
      {"hevc_open_gop.mov", {}},
      {"avi_xvid_mp3.avi", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    QdMediaInfo info;
    ASSERT_TRUE(AnalyzeMediaFile(Fixture(c.fixture), info));
    EXPECT_EQ(StreamsLeftOut(info), c.expected);
  }
}

TEST(StreamsLeftOut, TheCheckAndTheRunNameThemBeforeWriting) {
  const auto source = Fixture("mp4_h264_timecode.mp4");
  const test::CliRun check = test::RunCli("check " + Quoted(source) + " " + Quoted(source));
  EXPECT_EQ(check.exitCode, 0) << check.out;
  EXPECT_NE(check.out.find("left out, the output cannot carry it: mp4_h264_timecode.mp4: stream 1 (other, tmcd)"),
            std::string::npos)
      << check.out;

  test::TempDir dir;
  const auto out = dir / "out.mp4";
  const test::CliRun join =
      test::RunCli("join -o " + Quoted(out) + " " + Quoted(source) + "@0-1000 " + Quoted(source) + "@500-1500");
  ASSERT_EQ(join.exitCode, 0) << join.out;
  const size_t named = join.out.find("Left out, the output cannot carry it:");
  ASSERT_NE(named, std::string::npos) << join.out;
  EXPECT_NE(join.out.find("mp4_h264_timecode.mp4: stream 1 (other, tmcd)", named), std::string::npos) << join.out;
  EXPECT_LT(named, join.out.find("Clip 1")) << join.out;
  EXPECT_EQ(test::DecodeErrors(out), "");
}

}  // namespace
}  // namespace korvel

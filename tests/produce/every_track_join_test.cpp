// An MP4 joined with everything it holds beside its video: both sound tracks, the subtitles
// (shown where they were, with the gaps between them kept empty) and the chapters, written
// anew from the stretches each clip covers.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "ffmpeg/ffm_output_checks.h"
#include "support/cli_run.h"
#include "support/independent_readers.h"
#include "support/temp_dir.h"

namespace korvel {
namespace {

using test::Fixture;
using test::Quoted;

struct TimedText {
  double start = 0;  // seconds
  std::string text;
};

std::vector<TimedText> Chapters(const std::filesystem::path& file) {
  const std::string out =
      test::RunCommand("ffprobe -v error -show_entries chapter=start_time:chapter_tags=title -of csv=p=0 " + Quoted(file))
          .out;
  std::vector<TimedText> items;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    const size_t comma = line.find(',');
    if (comma != std::string::npos) items.push_back({std::stod(line.substr(0, comma)), line.substr(comma + 1)});
  }
  return items;
}

// The subtitles as the output's SubRip conversion shows them; the empty samples between them
// show nothing and are not listed.
std::vector<TimedText> Subtitles(const std::filesystem::path& file) {
  const std::string srt = test::RunCommand("ffmpeg -v error -i " + Quoted(file) + " -map 0:s:0 -f srt -").out;
  std::vector<TimedText> items;
  std::istringstream lines(srt);
  for (std::string line; std::getline(lines, line);) {
    int h = 0, m = 0, s = 0, ms = 0;
    if (std::sscanf(line.c_str(), "%d:%d:%d,%d -->", &h, &m, &s, &ms) != 4) continue;
    std::string text;
    std::getline(lines, text);
    items.push_back({h * 3600 + m * 60 + s + ms / 1000.0, text});
  }
  return items;
}

// Clips after the first may begin some milliseconds late, where the sound of the clip before
// runs on past its last picture.
void ExpectTimedText(const std::vector<TimedText>& got, const std::vector<TimedText>& expected) {
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].text, expected[i].text);
    EXPECT_NEAR(got[i].start, expected[i].start, 0.05);
  }
}

std::vector<std::string> StreamKinds(const std::filesystem::path& file) {
  return test::FfprobeView(file).streams;
}

// Key frames every 0.48 s: both marks are key frames, so the clips start where they were marked.
// Clip 1 shows 0.96 - 3.00 of the source at 0, clip 2 shows 2.40 - 5.00 at 2.04.
TEST(EveryTrackJoin, KeepsBothSoundTracksTheSubtitlesAndTheChapters) {
  const auto source = Fixture("mp4_two_audio_text_chapters.mp4");
  test::TempDir dir;
  const auto out = dir / "out.mp4";
  const test::CliRun run =
      test::RunCli("join -q -o " + Quoted(out) + " " + Quoted(source) + "@960-3000 " + Quoted(source) + "@2400-5000");
  ASSERT_EQ(run.exitCode, 0) << run.out;
  EXPECT_EQ(test::DecodeErrors(out), "");
  EXPECT_EQ(StreamKinds(out), StreamKinds(source));
  ExpectTimedText(Subtitles(out), {{0.0, "first"}, {1.04, "second"}, {2.04, "second"}, {3.84, "third"}});
  ExpectTimedText(Chapters(out), {{0.0, "Opening"}, {1.04, "Middle"}, {2.04, "Middle"}, {3.64, "Ending"}});
  for (const test::ReaderView& view : test::IndependentViews(out)) {
    SCOPED_TRACE(view.reader);
    EXPECT_TRUE(view.recognised) << view.detail;
    EXPECT_GE(view.streams.size(), 4u);
  }
}

// A file without subtitles or chapters between two with them: its stretch shows no text, and
// the text after it comes at its own place.
TEST(EveryTrackJoin, AClipWithoutSubtitlesLeavesItsStretchEmpty) {
  const auto full = Fixture("mp4_two_audio_text_chapters.mp4");
  const auto bare = Fixture("mp4_two_audio.mp4");
  test::TempDir dir;
  const auto out = dir / "out.mp4";
  const test::CliRun run = test::RunCli("join -q -o " + Quoted(out) + " " + Quoted(full) + "@960-3000 " +
                                        Quoted(bare) + "@2400-5000 " + Quoted(full) + "@0-2000");
  ASSERT_EQ(run.exitCode, 0) << run.out;
  EXPECT_EQ(test::DecodeErrors(out), "");
  EXPECT_EQ(StreamKinds(out), StreamKinds(full));
  ExpectTimedText(Subtitles(out), {{0.0, "first"}, {1.04, "second"}, {5.14, "first"}});
  // The last chapter of the first clip runs on over the clip without chapters.
  ExpectTimedText(Chapters(out), {{0.0, "Opening"}, {1.04, "Middle"}, {4.64, "Opening"}});
  for (const test::ReaderView& view : test::IndependentViews(out)) EXPECT_TRUE(view.recognised) << view.detail;
}

}  // namespace
}  // namespace korvel

// HEVC as x265 and phones write it, joined by the MP4 engine (MP4) and the FFmpeg engine
// (QuickTime, transport stream): open GOPs whose CRA pictures are followed by RASL pictures
// that lean on the GOP before. The second clip starts on such a CRA picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "base/file_read.h"
#include "ffmpeg/ffm_output_checks.h"
#include "support/cli_run.h"
#include "support/independent_readers.h"
#include "support/output_timing.h"
#include "support/temp_dir.h"

namespace korvel {
namespace {

using test::Fixture;
using test::Quoted;

constexpr int kBrokenLinkWithRadl = 17;

bool IsIrap(int type) { return type >= 16 && type <= 23; }
bool IsRasl(int type) { return type == 8 || type == 9; }

// The NAL unit type of each picture's first slice in decode order, from the video copied out of
// the file as a raw HEVC stream.
std::vector<int> PictureTypes(const std::filesystem::path& file, const std::filesystem::path& scratch) {
  const test::CliRun extract = test::RunCommand("ffmpeg -nostdin -v error -y -i " + Quoted(file) +
                                                " -map 0:v:0 -c copy -bsf:v hevc_mp4toannexb -f hevc " + Quoted(scratch) +
                                                " 2>&1");
  EXPECT_EQ(extract.exitCode, 0) << extract.out;
  const std::vector<uint8_t> data = ReadWholeFile(scratch, size_t{64} << 20).value_or(std::vector<uint8_t>{});
  std::vector<int> types;
  for (size_t i = 0; i + 5 < data.size(); ++i) {
    if (data[i] != 0 || data[i + 1] != 0 || data[i + 2] != 1) continue;
    const int type = (data[i + 3] >> 1) & 0x3F;
    // A slice whose first_slice_segment_in_pic_flag is set begins a picture.
    if (type < 32 && (data[i + 5] & 0x80)) types.push_back(type);
  }
  return types;
}

// The longest stretch between two pictures shown one after the other, in pictures of the
// stream's usual spacing.
double LongestPictureGap(const std::filesystem::path& file) {
  std::vector<double> shown;
  std::istringstream lines(
      test::RunCommand("ffprobe -v error -select_streams v:0 -show_entries packet=pts_time -of csv=p=0 " + Quoted(file))
          .out);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) shown.push_back(std::stod(line));
  std::ranges::sort(shown);
  std::vector<double> gaps;
  for (size_t i = 1; i < shown.size(); ++i) gaps.push_back(shown[i] - shown[i - 1]);
  if (gaps.empty()) return 0;
  std::vector<double> sorted = gaps;
  std::ranges::nth_element(sorted, sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2));
  return *std::ranges::max_element(gaps) / sorted[sorted.size() / 2];
}

struct HevcJoinCase {
  const char* name;
  const char* fixture;
  const char* output;
  const char* profile;  // as ffprobe names it
};

void PrintTo(const HevcJoinCase& c, std::ostream* os) { *os << c.name; }

class HevcJoin : public testing::TestWithParam<HevcJoinCase> {};

TEST_P(HevcJoin, ASecondClipOnACraPictureStartsANewSequenceAndDecodesCleanly) {
  const HevcJoinCase& c = GetParam();
  const auto source = Fixture(c.fixture);
  test::TempDir dir;
  const std::vector<int> before = PictureTypes(source, dir / "source.hevc");
  ASSERT_TRUE(std::ranges::any_of(before, IsRasl)) << "the fixture has no open GOP";

  const auto out = dir / c.output;
  // Under B-pyramids the second clip ends with pictures past its end that the pictures before
  // the end lean on: they are decoded but not shown, so the output check finds the clip as long
  // as marked.
  const test::CliRun run = test::RunCli("join -q -o " + Quoted(out) + " " + Quoted(source) +
                                        "@1000-4000 " + Quoted(source) + "@2100-6500");
  ASSERT_EQ(run.exitCode, 0) << run.out;
  EXPECT_EQ(test::DecodeErrors(out), "");
  // The CRA picture is shown where the first clip's pictures end: its left-out RASL pictures
  // leave no stretch without a picture (the sound of the clip before may run on for part of one).
  EXPECT_LT(LongestPictureGap(out), 2.0);
  test::ExpectSoundTiming(out);

  // The first clip starts on the file's IDR picture, the second on its CRA picture at 2 s (the
  // video starts a little after the sound in some containers, hence the mark after it), which
  // becomes a broken link with none of its RASL pictures after it.
  const std::vector<int> after = PictureTypes(out, dir / "out.hevc");
  const auto link = std::ranges::find(after, kBrokenLinkWithRadl);
  ASSERT_NE(link, after.end());
  const auto nextIrap = std::find_if(link + 1, after.end(), IsIrap);
  EXPECT_TRUE(std::none_of(link + 1, nextIrap, IsRasl));

  const std::string profile =
      test::RunCommand("ffprobe -v error -select_streams v:0 -show_entries stream=profile -of csv=p=0 " + Quoted(out)).out;
  EXPECT_EQ(profile.substr(0, profile.find('\n')), c.profile);
  for (const test::ReaderView& view : test::IndependentViews(out)) {
    SCOPED_TRACE(view.reader);
    ASSERT_TRUE(view.recognised) << view.detail;
    EXPECT_NE(std::ranges::find(view.streams, "video:hevc"), view.streams.end());
    EXPECT_NE(std::ranges::find(view.streams, "audio:aac"), view.streams.end());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Containers, HevcJoin,
    testing::Values(HevcJoinCase{"Mp4", "hevc_open_gop.mp4", "out.mp4", "Main"},
                    HevcJoinCase{"Mp4WithParameterSetsInBand", "hevc_open_gop_hev1.mp4", "out.mp4", "Main"},
                    HevcJoinCase{"Mp4TenBit", "hevc10_open_gop.mp4", "out.mp4", "Main 10"},
                    HevcJoinCase{"QuickTime", "hevc_open_gop.mov", "out.mov", "Main"},
                    HevcJoinCase{"TransportStream", "hevc_open_gop.ts", "out.ts", "Main"}),
    [](const testing::TestParamInfo<HevcJoinCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvel

// x264's open GOPs joined by the MP4 engine: the clips start on recovery-point I pictures, not
// IDR pictures, whose pictures carry numbers and memory operations that name pictures before the
// clip; left so, decoders drop the first pictures of a later clip as lost and report the
// operations they cannot carry out.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/cli_run.h"
#include "support/temp_dir.h"

namespace korvel {
namespace {

using test::Fixture;
using test::Quoted;

// The MD5 of each decoded picture, in showing order.
std::vector<std::string> PictureChecksums(const std::filesystem::path& file) {
  std::istringstream lines(
      test::RunCommand("ffmpeg -nostdin -v quiet -i " + Quoted(file) + " -map 0:v:0 -f framemd5 -").out);
  std::vector<std::string> sums;
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && line[0] != '#') sums.push_back(line.substr(line.rfind(',') + 1));
  return sums;
}

// Key frames every 26 pictures at 25 fps: the clips start on pictures 26 and 52, the second a
// recovery-point I picture, and end with the last pictures shown before their end marks, 99 and
// 137: those copied past the end for the pictures that lean on them are not shown.
TEST(H264OpenGopJoin, EveryPictureOfBothClipsIsShownInOrderAndDecodesSilently) {
  const auto source = Fixture("h264_open_gop.mp4");
  test::TempDir dir;
  const auto out = dir / "out.mp4";
  const test::CliRun run = test::RunCli("join -q -o " + Quoted(out) + " " + Quoted(source) +
                                        "@1100-4000 " + Quoted(source) + "@2200-5500");
  ASSERT_EQ(run.exitCode, 0) << run.out;
  const std::vector<std::string> sourcePictures = PictureChecksums(source);
  ASSERT_GE(sourcePictures.size(), 138u);
  std::vector<std::string> expected(sourcePictures.begin() + 26, sourcePictures.begin() + 100);
  expected.insert(expected.end(), sourcePictures.begin() + 52, sourcePictures.begin() + 138);
  EXPECT_EQ(PictureChecksums(out), expected);
  EXPECT_EQ(test::RunCommand("ffmpeg -nostdin -v error -i " + Quoted(out) + " -f null - 2>&1").out, "");
}

}  // namespace
}  // namespace korvel

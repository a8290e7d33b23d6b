// Phone video joined as it was recorded: the display matrix that turns a portrait picture
// upright, and the first clip's metadata (when and where, the make and model) people sort their
// videos by. MP4 goes through the MP4 engine, QuickTime through the FFmpeg engine.
#include <gtest/gtest.h>

#include <string>

#include "ffmpeg/ffm_output_checks.h"
#include "support/cli_run.h"
#include "support/temp_dir.h"

namespace korvel {
namespace {

using test::Fixture;
using test::Quoted;

// ffprobe's rotation of the first video stream ("90", "-90", "-180" ...); empty without one.
std::string Rotation(const std::filesystem::path& file) {
  std::string text = test::RunCommand("ffprobe -v error -select_streams v:0 -show_entries stream_side_data=rotation "
                                      "-of csv=p=0 " + Quoted(file))
                         .out;
  text.erase(text.find_last_not_of("\n ,") + 1);
  return text;
}

std::string FormatTag(const std::filesystem::path& file, const std::string& key) {
  std::string text =
      test::RunCommand("ffprobe -v error -show_entries format_tags=" + key + " -of csv=p=0 " + Quoted(file)).out;
  text.erase(text.find_last_not_of('\n') + 1);
  return text;
}

class PhoneVideoJoin : public testing::TestWithParam<const char*> {};

TEST_P(PhoneVideoJoin, KeepsTheTurnAndTheRecordingsMetadata) {
  const auto source = Fixture(GetParam());
  test::TempDir dir;
  const auto out = dir / ("out" + source.extension().string());
  const test::CliRun run =
      test::RunCli("join -q -o " + Quoted(out) + " " + Quoted(source) + "@0-1000 " + Quoted(source) + "@0-1500");
  ASSERT_EQ(run.exitCode, 0) << run.out;
  EXPECT_EQ(test::DecodeErrors(out), "");
  ASSERT_NE(Rotation(source), "");
  EXPECT_EQ(Rotation(out), Rotation(source));
  for (const char* key : {"creation_time", "location", "com.apple.quicktime.make", "com.apple.quicktime.model"}) {
    SCOPED_TRACE(key);
    ASSERT_NE(FormatTag(source, key), "");
    // A time may come back with its fraction of a second written out.
    EXPECT_TRUE(FormatTag(out, key).starts_with(FormatTag(source, key).substr(0, 19)));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Turns, PhoneVideoJoin,
    testing::Values("phone_hevc_rotate90.mov", "phone_hevc_rotate180.mov", "phone_hevc_rotate270.mov",
                    "phone_hevc_rotate90.mp4", "phone_hevc_rotate180.mp4", "phone_hevc_rotate270.mp4"),
    [](const testing::TestParamInfo<const char*>& info) {
      std::string name = info.param;
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

// The same camera held upright and on its side gives pictures that cannot follow one another:
// the check refuses them and names the turns; two recordings held alike join.
TEST(PhoneVideoCheck, APortraitAndALandscapeRecordingDoNotJoin) {
  for (const char* extension : {".mp4", ".mov"}) {
    SCOPED_TRACE(extension);
    const auto portrait = Fixture(std::string("phone_hevc_rotate90") + extension);
    const auto landscape = Fixture(std::string("phone_hevc_rotate0") + extension);
    const auto upsideDown = Fixture(std::string("phone_hevc_rotate180") + extension);
    const test::CliRun mixed = test::RunCli("check " + Quoted(portrait) + " " + Quoted(landscape));
    EXPECT_EQ(mixed.exitCode, 1) << mixed.out;
    EXPECT_NE(mixed.out.find("Rotation"), std::string::npos) << mixed.out;
    EXPECT_NE(mixed.out.find("270\u00B0"), std::string::npos) << mixed.out;
    EXPECT_EQ(test::RunCli("check " + Quoted(upsideDown) + " " + Quoted(landscape)).exitCode, 1);
    const test::CliRun alike = test::RunCli("check " + Quoted(portrait) + " " + Quoted(portrait));
    EXPECT_EQ(alike.exitCode, 0) << alike.out;
  }
}

}  // namespace
}  // namespace korvel

// Telling a recording that stopped before its movie box from whole and fragmented files.
#include "mp4/mp4_missing_movie.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace korvel {
namespace {

using test::Fixture;

// Writes the 32-bit size big-endian ahead of the type and payload. The size is a parameter so
// tests can give 0, or a size that runs past the end of the file.
std::string Box(const std::string& type, const std::string& payload, uint32_t size) {
  const std::string header{static_cast<char>(size >> 24), static_cast<char>(size >> 16), static_cast<char>(size >> 8),
                           static_cast<char>(size)};
  return header + type + payload;
}

std::string Box(const std::string& type, const std::string& payload) {
  return Box(type, payload, static_cast<uint32_t>(8 + payload.size()));
}

// The length 12 is needed because the brand bytes hold NULs, and the plain literal would end at
// the first one.
const std::string kFileType = Box("ftyp", std::string("isom\0\0\0\0isom", 12));

TEST(Mp4MissingMovieTest, MediaDataWithoutAMovieBoxIsAnInterruptedRecording) {
  struct Case {
    const char* name;
    std::string bytes;
    bool missing;
  };
  // Media data counts as an interrupted recording whether its size is 0, overruns the file or is
  // exact, as long as no movie box follows. A movie box anywhere, no media data at all, or bytes
  // that form no box each give false.
  for (const Case& c : {
           Case{"media data running to the end", kFileType + Box("mdat", "samples", 0), true},
           Case{"media data reaching past the end", kFileType + Box("mdat", "samp", 4000), true},
           Case{"whole media data, nothing after it", kFileType + Box("mdat", "samples"), true},
           Case{"movie box after the media data", kFileType + Box("mdat", "samples") + Box("moov", ""), false},
           Case{"movie box before media data cut off", kFileType + Box("moov", "") + Box("mdat", "samp", 4000), false},
           Case{"only a file type box", kFileType, false},
           Case{"no boxes at all", std::string(64, '\xFF'), false},
       }) {
    // Each case gets its own directory and file.
    test::TempDir dir;
    const auto file = dir / "recording.mp4";
    test::WriteFileBytes(file, std::vector<uint8_t>(c.bytes.begin(), c.bytes.end()));
    EXPECT_EQ(HasMediaWithoutMovie(file), c.missing) << c.name;
  }
}

TEST(Mp4MissingMovieTest, FixturesAsTheirRecipesMakeThem) {
  EXPECT_TRUE(HasMediaWithoutMovie(Fixture("mp4_h264_aac_no_moov.mp4")));
  EXPECT_FALSE(HasMediaWithoutMovie(Fixture("mp4_h264_aac.mp4")));
  // A fragmented recording cut off mid-write keeps the movie box it began with.
  EXPECT_FALSE(HasMediaWithoutMovie(Fixture("fmp4_cut_short.mp4")));
  EXPECT_FALSE(HasMediaWithoutMovie(Fixture("missing.mp4")));
}

}  // namespace
}  // namespace korvel

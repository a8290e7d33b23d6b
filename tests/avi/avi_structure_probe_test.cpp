// The two-flag RIFF probe on hand-made layouts and on an AVI file as ffmpeg writes it (with
// OpenDML indexes beside idx1).
#include "avi/avi_structure_probe.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace korvel {
namespace {

using test::Fixture;

// Writes the value as four little-endian bytes, the byte order RIFF uses for sizes.
std::string Le32(uint32_t value) {
  return {static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
          static_cast<char>(value >> 24)};
}

// A chunk as stored: no pad byte is added, so a case can leave it out. size defaults to the data's.
std::string Chunk(const std::string& id, const std::string& data, std::optional<uint32_t> size = {}) {
  // Passing size lets a case declare a length that differs from the bytes actually written.
  return id + Le32(size.value_or(static_cast<uint32_t>(data.size()))) + data;
}

// The form type counts as part of the RIFF chunk's data, so the default size is 4 plus the length
// of the contents.
std::string Form(const std::string& type, const std::string& contents, std::optional<uint32_t> size = {}) {
  return Chunk("RIFF", type + contents, size);
}

// A minimal header list with a zeroed 56-byte avih, a movie list holding one even-sized frame, and
// a 16-byte idx1.
const std::string kHeaders = Chunk("LIST", "hdrl" + Chunk("avih", std::string(56, '\0')));
const std::string kMovie = Chunk("LIST", "movi" + Chunk("00dc", "frame!"));
const std::string kIndex = Chunk("idx1", std::string(16, '\1'));

// cutOff defaults to false, and only the cases where the file ends inside a chunk set it.
struct ProbeCase {
  const char* name;
  std::string bytes;
  bool isRiffAvi;
  bool hasIdx1;
  bool cutOff = false;
};

// Names the case in test output instead of printing its raw bytes.
void PrintTo(const ProbeCase& c, std::ostream* os) { *os << c.name; }

class ProbeLayoutTest : public testing::TestWithParam<ProbeCase> {};

// The probe reads from a path, so each layout is first written to a temporary file.
TEST_P(ProbeLayoutTest, FindsTheFormAndItsIndex) {
  const ProbeCase& c = GetParam();
  test::TempDir dir;
  const auto file = dir / "probe.avi";
  test::WriteFileBytes(file, std::vector<uint8_t>(c.bytes.begin(), c.bytes.end()));
  const AviStructure found = ProbeAviStructure(file);
  EXPECT_EQ(found.isRiffAvi, c.isRiffAvi);
  EXPECT_EQ(found.hasIdx1, c.hasIdx1);
  EXPECT_EQ(found.cutOff, c.cutOff);
}

// Taken together, these cases show the following. idx1 is looked for only in the first AVI form,
// so a later AVIX form is not searched. A missing pad byte is tolerated, and a declared RIFF size
// that is too small does not hide the index. An empty chunk, or a file ending inside the movie
// list, sets cutOff. The cut-off length is the 12 bytes of RIFF header and form type, plus the
// headers and movie, minus 3. A chunk size that points past the end of the file clears hasIdx1
// without setting cutOff.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ProbeLayoutTest,
    testing::Values(
        ProbeCase{"plain AVI", Form("AVI ", kHeaders + kMovie + kIndex), true, true},
        ProbeCase{"no index", Form("AVI ", kHeaders + kMovie), true, false},
        ProbeCase{"OpenDML with idx1 in the first segment",
                  Form("AVI ", kHeaders + kMovie + kIndex) + Form("AVIX", kMovie), true, true},
        ProbeCase{"OpenDML index only: idx1 inside a later segment is not looked for",
                  Form("AVI ", kHeaders + kMovie) + Form("AVIX", kMovie + kIndex), true, false},
        ProbeCase{"other top-level chunk first", Chunk("JUNK", "pad!") + Form("AVI ", kHeaders + kIndex), true, true},
        ProbeCase{"odd chunk with its pad byte", Form("AVI ", Chunk("JUNK", "abc") + "\0" + kIndex), true, true},
        ProbeCase{"odd chunk without its pad byte", Form("AVI ", Chunk("JUNK", "abc") + kIndex), true, true},
        ProbeCase{"RIFF size too small to hold the index", Form("AVI ", kHeaders + kMovie + kIndex, 4), true, true},
        ProbeCase{"empty chunk ends the lenient walk, a RIFF size never written", Form("AVI ", Chunk("JUNK", "") + kIndex, 0),
                  true, false, true},
        ProbeCase{"cut off inside the movie list",
                  Form("AVI ", kHeaders + kMovie + kIndex).substr(0, 12 + kHeaders.size() + kMovie.size() - 3), true,
                  false, true},
        ProbeCase{"chunk size past the end of the file",
                  Form("AVI ", kHeaders + Chunk("LIST", "movi", 0xFFFFFFF0u) + kIndex, 8), true, false},
        ProbeCase{"RIFF of another form", Form("WAVE", Chunk("fmt ", std::string(16, '\0')) + kIndex), false, false},
        ProbeCase{"too short for a chunk header", "RIFF", false, false}));

// A missing file and a directory both give false flags instead of an error.
TEST(ProbeAviStructureTest, UnopenableFilesHaveNeitherFlag) {
  test::TempDir dir;
  for (const auto& file : {dir / "missing.avi", dir.path()}) {
    const AviStructure found = ProbeAviStructure(file);
    EXPECT_FALSE(found.isRiffAvi) << file;
    EXPECT_FALSE(found.hasIdx1) << file;
  }
}

// A real file checks that the OpenDML index chunks beside idx1 do not hide it.
TEST(ProbeAviStructureTest, FfmpegOpenDmlAviHasItsIdx1) {
  const AviStructure found = ProbeAviStructure(Fixture("avi_xvid_mp3.avi"));
  EXPECT_TRUE(found.isRiffAvi);
  EXPECT_TRUE(found.hasIdx1);
}

}  // namespace
}  // namespace korvel

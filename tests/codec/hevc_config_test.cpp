// The stream properties an HEVC configuration record states, as the join check names them.
#include "codec/hevc_config.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/cli_run.h"
#include "support/temp_dir.h"

namespace korvel {
namespace {

// A record up to the bit depths: profile byte, level, chroma format and the two depths minus 8,
// with the reserved bits set as writers set them.
std::vector<uint8_t> Record(uint8_t profileByte, uint8_t level, uint8_t chroma, uint8_t lumaMinus8,
                            uint8_t chromaMinus8) {
  std::vector<uint8_t> record(23, 0);
  record[0] = 1;
  record[1] = profileByte;
  record[12] = level;
  record[13] = 0xF0;
  record[15] = 0xFC;
  record[16] = static_cast<uint8_t>(0xFC | chroma);
  record[17] = static_cast<uint8_t>(0xF8 | lumaMinus8);
  record[18] = static_cast<uint8_t>(0xF8 | chromaMinus8);
  return record;
}

TEST(HevcConfig, FieldsAreReadAndNamed) {
  struct Case {
    std::vector<uint8_t> record;
    const char *profile, *level, *chroma, *depth;
  } cases[] = {
      {Record(0x01, 93, 1, 0, 0), "Main", "3.1", "4:2:0", "8 bit"},
      {Record(0x02, 120, 1, 2, 2), "Main 10", "4", "4:2:0", "10 bit"},
      {Record(0x24, 153, 2, 2, 0), "Range extensions", "5.1 High", "4:2:2", "10/8 bit"},
      {Record(0x09, 60, 0, 0, 0), "profile 9", "2", "4:0:0", "8 bit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.profile);
    const auto fields = ReadHevcConfigFields(c.record);
    ASSERT_TRUE(fields);
    EXPECT_EQ(HevcProfileText(*fields), c.profile);
    EXPECT_EQ(HevcLevelText(*fields), c.level);
    EXPECT_EQ(HevcChromaText(*fields), c.chroma);
    EXPECT_EQ(HevcBitDepthText(*fields), c.depth);
  }
}

TEST(HevcConfig, ARecordTooShortOrOfAnotherVersionStatesNothing) {
  std::vector<uint8_t> record = Record(0x01, 93, 1, 0, 0);
  record[0] = 0;
  EXPECT_FALSE(ReadHevcConfigFields(record));
  const std::vector<uint8_t> whole = Record(0x01, 93, 1, 0, 0);
  EXPECT_FALSE(ReadHevcConfigFields(std::span(whole).first(18)));
}

// An 8-bit and a 10-bit recording of the same size: the check names the fields that differ
// instead of two blocks of bytes.
TEST(HevcConfig, TheJoinCheckNamesTheFieldsThatDiffer) {
  const test::CliRun run = test::RunCli("check " + test::Quoted(test::Fixture("hevc_open_gop.mp4")) + " " +
                                        test::Quoted(test::Fixture("hevc10_open_gop.mp4")));
  EXPECT_EQ(run.exitCode, 1) << run.out;
  EXPECT_NE(run.out.find("HEVC Profile"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Main 10"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("HEVC Bit depth"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("10 bit"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("ES Configuration"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace korvel

// The picture types of HEVC access units and the CRA to broken-link rewrite, in both framings.
#include "codec/hevc_nal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace korvel {
namespace {

// A NAL unit of the given type with a layer id of 0 and temporal id 1, and a few payload bytes.
std::vector<uint8_t> Nal(uint8_t type) { return {static_cast<uint8_t>(type << 1), 0x01, 0xAF, 0x12, 0x34}; }

// The units framed with 4-byte start codes (lengthSize 0) or with length fields.
std::vector<uint8_t> Unit(const std::vector<std::vector<uint8_t>>& nals, HevcLengthSize lengthSize) {
  std::vector<uint8_t> unit;
  for (const auto& nal : nals) {
    if (lengthSize == 0) {
      unit.insert(unit.end(), {0, 0, 0, 1});
    } else {
      for (int i = lengthSize - 1; i >= 0; --i) unit.push_back(static_cast<uint8_t>(nal.size() >> (8 * i)));
    }
    unit.insert(unit.end(), nal.begin(), nal.end());
  }
  return unit;
}

constexpr uint8_t kTrail = 1, kRaslN = 8, kRaslR = 9, kBlaWithRadl = 17, kIdr = 19, kCra = 21, kVps = 32, kSps = 33,
                  kPps = 34, kAccessUnitDelimiter = 35, kSei = 39;

class HevcFraming : public testing::TestWithParam<HevcLengthSize> {};

TEST_P(HevcFraming, TheFirstSliceDecidesAfterParameterSetsAndSei) {
  const HevcLengthSize framing = GetParam();
  EXPECT_EQ(HevcFirstSliceType(Unit({Nal(kAccessUnitDelimiter), Nal(kVps), Nal(kSps), Nal(kPps), Nal(kSei), Nal(kCra)}, framing), framing), kCra);
  EXPECT_EQ(HevcFirstSliceType(Unit({Nal(kRaslR), Nal(kTrail)}, framing), framing), kRaslR);
  EXPECT_EQ(HevcFirstSliceType(Unit({Nal(kVps), Nal(kSps)}, framing), framing), std::nullopt);
  EXPECT_EQ(HevcFirstSliceType({}, framing), std::nullopt);
}

TEST_P(HevcFraming, EveryCraSliceBecomesABrokenLinkAndNothingElseChanges) {
  const HevcLengthSize framing = GetParam();
  std::vector<uint8_t> unit = Unit({Nal(kSps), Nal(kCra), Nal(kCra)}, framing);
  // The layer id's top bit shares the header byte with the type: it stays.
  const size_t firstCra = unit.size() - 2 * (5 + (framing == 0 ? 4 : framing));
  const size_t headerAt = firstCra + (framing == 0 ? 4 : framing);
  unit[headerAt] |= 0x01;
  std::vector<uint8_t> expected = unit;
  expected[headerAt] = static_cast<uint8_t>(kBlaWithRadl << 1 | 0x01);
  expected[unit.size() - 5] = kBlaWithRadl << 1;
  ASSERT_TRUE(RewriteHevcCraAsBrokenLink(unit, framing));
  EXPECT_EQ(unit, expected);
  EXPECT_EQ(HevcFirstSliceType(unit, framing), kBlaWithRadl);

  std::vector<uint8_t> idr = Unit({Nal(kIdr)}, framing);
  const std::vector<uint8_t> before = idr;
  EXPECT_FALSE(RewriteHevcCraAsBrokenLink(idr, framing));
  EXPECT_EQ(idr, before);
}

INSTANTIATE_TEST_SUITE_P(StartCodesAndLengths, HevcFraming, testing::Values(0, 1, 2, 4));

TEST(HevcNal, ALengthPastTheUnitEndsTheWalk) {
  std::vector<uint8_t> unit = Unit({Nal(kSps), Nal(kCra)}, 4);
  unit[3 + 4 + 5] = 0x40;  // the CRA's length claims more than the unit holds
  EXPECT_EQ(HevcFirstSliceType(unit, 4), std::nullopt);
  EXPECT_FALSE(RewriteHevcCraAsBrokenLink(unit, 4));
}

TEST(HevcNal, OnlyACraPictureIsACra) {
  EXPECT_TRUE(IsHevcCra(kCra));
  for (const uint8_t other : {kTrail, kRaslN, kRaslR, kBlaWithRadl, kIdr}) EXPECT_FALSE(IsHevcCra(other)) << int(other);
}

TEST(HevcNal, LengthSizeFromTheConfigurationRecord) {
  std::vector<uint8_t> hvcC(23, 0);
  hvcC[0] = 1;
  for (const auto& [bits, size] : {std::pair{0, 1}, {1, 2}, {3, 4}}) {
    hvcC[21] = static_cast<uint8_t>(0xFC | bits);
    EXPECT_EQ(HevcLengthSizeOfConfig(hvcC), size);
  }
  hvcC[21] = 0xFE;  // the reserved size 3
  EXPECT_EQ(HevcLengthSizeOfConfig(hvcC), std::nullopt);
  hvcC[0] = 0;  // start codes in extradata, not a record
  EXPECT_EQ(HevcLengthSizeOfConfig(hvcC), std::nullopt);
  EXPECT_EQ(HevcLengthSizeOfConfig(std::vector<uint8_t>(10, 1)), std::nullopt);
}

}  // namespace
}  // namespace korvel

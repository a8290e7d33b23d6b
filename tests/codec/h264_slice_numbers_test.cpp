// The frame and picture order numbers of H.264 slices, read and rewritten in place, on the
// parameter set and slice headers of an x264 open-GOP stream.
#include "codec/h264_slice_numbers.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvel {
namespace {

// High profile, 16 frame numbers, POC type 0 with 64 values; it holds an emulation byte.
const std::vector<uint8_t> kSps{0x67, 0x64, 0x00, 0x0B, 0xAC, 0xD9, 0x42, 0x84, 0x7E, 0x5C, 0x04, 0x40, 0x00,
                                0x00, 0x03, 0x00, 0x40, 0x00, 0x00, 0x0C, 0x83, 0xC5, 0x0A, 0x65};
// The first bytes of a recovery-point I slice (frame 2, POC 40) and of the P slice after it
// (frame 3, POC 46).
const std::vector<uint8_t> kISlice{0x41, 0x88, 0x95, 0x05, 0xFF, 0xD4, 0x57, 0x6D,
                                   0x62, 0x78, 0xAD, 0x3E, 0x89, 0xB4, 0xB5, 0x2A};
const std::vector<uint8_t> kPSlice{0x41, 0x9A, 0x77, 0x39, 0x32, 0x8A, 0x9A, 0x58,
                                   0x8F, 0x27, 0xFB, 0x59, 0x4B, 0xC8, 0x22, 0xA3};

TEST(H264SliceNumbers, TheSequenceSaysHowWideTheNumbersAre) {
  const auto numbering = ReadH264SequenceNumbering(kSps);
  ASSERT_TRUE(numbering);
  EXPECT_EQ(numbering->frameNumBits, 4u);
  EXPECT_EQ(numbering->pocType, 0u);
  EXPECT_EQ(numbering->pocLsbBits, 6u);
  EXPECT_TRUE(numbering->frameMbsOnly);
  EXPECT_FALSE(numbering->separateColourPlanes);
  EXPECT_FALSE(ReadH264SequenceNumbering(std::span(kSps).first(8)));
  EXPECT_FALSE(ReadH264SequenceNumbering(kISlice));
}

TEST(H264SliceNumbers, SlicesAreReadAndRenumberedInPlace) {
  const H264SequenceNumbering numbering = *ReadH264SequenceNumbering(kSps);
  const auto first = ReadH264SliceNumbers(kISlice, numbering);
  ASSERT_TRUE(first);
  EXPECT_FALSE(first->idr);
  EXPECT_TRUE(first->reference);
  EXPECT_EQ(first->frameNum, 2u);
  EXPECT_EQ(first->pocLsb, 40u);
  EXPECT_EQ(ReadH264SliceNumbers(kPSlice, numbering)->frameNum, 3u);
  EXPECT_EQ(ReadH264SliceNumbers(kPSlice, numbering)->pocLsb, 46u);

  // Values wrap at their field's range.
  const auto renumbered = RenumberH264Slice(kISlice, numbering, 16 + 9, 64 + 17);
  ASSERT_TRUE(renumbered);
  EXPECT_EQ(renumbered->size(), kISlice.size());
  EXPECT_EQ(ReadH264SliceNumbers(*renumbered, numbering)->frameNum, 9u);
  EXPECT_EQ(ReadH264SliceNumbers(*renumbered, numbering)->pocLsb, 17u);
  EXPECT_EQ(RenumberH264Slice(*renumbered, numbering, 2, 40), kISlice);
  EXPECT_FALSE(RenumberH264Slice(kSps, numbering, 0, 0));
}

// Zeros written into the header may form a start code with the bytes after them: the unit gets
// an emulation byte there, and reads back the same.
TEST(H264SliceNumbers, ARenumberedHeaderKeepsItsEmulationPrevention) {
  const H264SequenceNumbering numbering{.frameNumBits = 16, .pocType = 0, .pocLsbBits = 16};
  // Slice header: first_mb 0, slice_type 7, pps 0 (bits 1 0001000 1), then frame_num 0xFFFF and
  // POC 0xFFFF, then two zero bytes of slice data.
  const std::vector<uint8_t> slice{0x41, 0x88, 0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0x00, 0x00, 0x01};
  const auto renumbered = RenumberH264Slice(slice, numbering, 0, 0);
  ASSERT_TRUE(renumbered);
  for (size_t i = 2; i < renumbered->size(); ++i)
    EXPECT_FALSE((*renumbered)[i - 2] == 0 && (*renumbered)[i - 1] == 0 && (*renumbered)[i] <= 2) << i;
  EXPECT_EQ(ReadH264SliceNumbers(*renumbered, numbering)->frameNum, 0u);
  EXPECT_EQ(ReadH264SliceNumbers(*renumbered, numbering)->pocLsb, 0u);
}

}  // namespace
}  // namespace korvel

// H.264 slice headers read whole and written anew, on the parameter sets and slices of an x264
// open-GOP stream (CABAC, weighted prediction) and on CAVLC slices built here.
#include "codec/h264_slice_header.h"

#include <gtest/gtest.h>

#include <vector>

#include "codec/nal_rbsp.h"

namespace korvel {
namespace {

// High profile, 16 frame numbers, POC type 0 with 64 values; it holds an emulation byte.
const std::vector<uint8_t> kSps{0x67, 0x64, 0x00, 0x0B, 0xAC, 0xD9, 0x42, 0x84, 0x7E, 0x5C, 0x04, 0x40, 0x00,
                                0x00, 0x03, 0x00, 0x40, 0x00, 0x00, 0x0C, 0x83, 0xC5, 0x0A, 0x65, 0x80};
const std::vector<uint8_t> kPps{0x68, 0xEF, 0x8F, 0xCB};
// The first bytes of a recovery-point I slice (frame 2, POC 40) and of the P slice after it
// (frame 3, POC 46), whose memory operations drop three pictures from before the I slice.
const std::vector<uint8_t> kISlice{0x41, 0x88, 0x95, 0x05, 0xFF, 0xD4, 0x57, 0x6D,
                                   0x62, 0x78, 0xAD, 0x3E, 0x89, 0xB4, 0xB5, 0x2A};
const std::vector<uint8_t> kPSlice{0x41, 0x9A, 0x77, 0x39, 0x32, 0x8A, 0x9A, 0x58,
                                   0x8F, 0x27, 0xFB, 0x59, 0x4B, 0xC8, 0x22, 0xA3};

struct X264Stream {
  H264SequenceNumbering sequence = *ReadH264SequenceNumbering(kSps);
  std::vector<H264PictureParameters> pictures{*ReadH264PictureParameters(kPps)};
};

TEST(H264SliceHeader, ParameterSetsSayWhatTheSlicesCarry) {
  const X264Stream stream;
  EXPECT_EQ(stream.sequence.frameNumBits, 4u);
  EXPECT_EQ(stream.sequence.pocType, 0u);
  EXPECT_EQ(stream.sequence.pocLsbBits, 6u);
  EXPECT_EQ(stream.sequence.chromaArrayType, 1u);
  EXPECT_EQ(stream.sequence.maxRefFrames, 4u);
  EXPECT_TRUE(stream.sequence.frameMbsOnly);
  const H264PictureParameters& pps = stream.pictures[0];
  EXPECT_TRUE(pps.cabac);
  EXPECT_TRUE(pps.weightedPrediction);
  EXPECT_EQ(pps.weightedBipredictionIdc, 2u);
  EXPECT_TRUE(pps.deblockingControlPresent);
  EXPECT_FALSE(ReadH264SequenceNumbering(std::span(kSps).first(8)));
  EXPECT_FALSE(ReadH264SequenceNumbering(kISlice));
  EXPECT_FALSE(ReadH264PictureParameters(kSps));
}

TEST(H264SliceHeader, X264SlicesAreReadWhole) {
  const X264Stream stream;
  const auto i = ReadH264SliceHeader(kISlice, stream.sequence, stream.pictures);
  ASSERT_TRUE(i);
  EXPECT_FALSE(i->idr);
  EXPECT_EQ(i->type, H264SliceType::I);
  EXPECT_EQ(i->referenceIdc, 2u);
  EXPECT_EQ(i->frameNum, 2u);
  EXPECT_EQ(i->pocLsb, 40u);
  EXPECT_FALSE(i->adaptiveMarking);

  const auto p = ReadH264SliceHeader(kPSlice, stream.sequence, stream.pictures);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->type, H264SliceType::P);
  EXPECT_EQ(p->frameNum, 3u);
  EXPECT_EQ(p->pocLsb, 46u);
  EXPECT_TRUE(p->adaptiveMarking);
  ASSERT_EQ(p->memoryOperations.size(), 3u);
  EXPECT_EQ(p->memoryOperations[0].operation, 1u);
  EXPECT_EQ(p->memoryOperations[0].first, 4u);
  EXPECT_EQ(p->memoryOperations[1].first, 2u);
  EXPECT_EQ(p->memoryOperations[2].first, 1u);

  // A slice naming a picture parameter set not given, and one cut short, are not read.
  EXPECT_FALSE(ReadH264SliceHeader(kISlice, stream.sequence, {}));
  EXPECT_FALSE(ReadH264SliceHeader(std::span(kPSlice).first(5), stream.sequence, stream.pictures));
}

// CABAC slice data starts on a byte boundary: whatever the header becomes, the data after it
// is carried over byte for byte.
TEST(H264SliceHeader, ACabacSliceBecomesAnIdrSliceWithItsDataUnchanged) {
  const X264Stream stream;
  H264SliceHeader header = *ReadH264SliceHeader(kISlice, stream.sequence, stream.pictures);
  EXPECT_EQ(RewriteH264Slice(kISlice, stream.sequence, stream.pictures, header), kISlice);

  header.idr = true;
  header.idrPicId = 3;
  header.frameNum = 16;  // wraps to 0
  header.pocLsb = 64 + 1;
  const auto idr = RewriteH264Slice(kISlice, stream.sequence, stream.pictures, header);
  ASSERT_TRUE(idr);
  const auto read = ReadH264SliceHeader(*idr, stream.sequence, stream.pictures);
  ASSERT_TRUE(read);
  EXPECT_EQ((*idr)[0] & 0x1F, 5);
  EXPECT_TRUE(read->idr);
  EXPECT_EQ(read->idrPicId, 3u);
  EXPECT_EQ(read->frameNum, 0u);
  EXPECT_EQ(read->pocLsb, 1u);
  constexpr size_t kData = 8;  // the I slice's header ends within its first 8 bytes
  EXPECT_TRUE(std::equal(kISlice.end() - kData, kISlice.end(), idr->end() - kData));
}

TEST(H264SliceHeader, MemoryOperationsAreDroppedAndPutBack) {
  const X264Stream stream;
  const H264SliceHeader original = *ReadH264SliceHeader(kPSlice, stream.sequence, stream.pictures);
  H264SliceHeader fewer = original;
  fewer.memoryOperations.erase(fewer.memoryOperations.begin(), fewer.memoryOperations.begin() + 2);
  const auto shorter = RewriteH264Slice(kPSlice, stream.sequence, stream.pictures, fewer);
  ASSERT_TRUE(shorter);
  const auto read = ReadH264SliceHeader(*shorter, stream.sequence, stream.pictures);
  ASSERT_TRUE(read);
  ASSERT_EQ(read->memoryOperations.size(), 1u);
  EXPECT_EQ(read->memoryOperations[0].first, 1u);
  EXPECT_EQ(read->pocLsb, 46u);
  EXPECT_EQ(RewriteH264Slice(*shorter, stream.sequence, stream.pictures, original), kPSlice);
}

// A CAVLC stream: one picture parameter set, and P slices whose data follows the header bit
// for bit, so a header that changes length moves every bit after it.
struct CavlcStream {
  H264SequenceNumbering sequence{.frameNumBits = 16, .pocType = 0, .pocLsbBits = 16, .maxRefFrames = 4};
  std::vector<H264PictureParameters> pictures{{.deblockingControlPresent = true}};

  // first_mb 0, slice_type 5 (P), PPS 0, the numbers, no reordering, sliding-window marking,
  // QP delta 0, deblocking idc 1; then the data bits and the stop bit.
  static std::vector<uint8_t> Slice(uint32_t frameNum, uint32_t pocLsb, uint32_t dataBits, unsigned dataLength) {
    BitWriter w;
    w.Write(8, 0x41);
    w.WriteUe(0);
    w.WriteUe(5);
    w.WriteUe(0);
    w.Write(16, frameNum);
    w.Write(16, pocLsb);
    w.WriteFlag(false);  // num_ref_idx_active_override_flag
    w.WriteFlag(false);  // ref_pic_list_modification_flag_l0
    w.WriteFlag(false);  // adaptive_ref_pic_marking_mode_flag
    w.WriteUe(0);        // slice_qp_delta
    w.WriteUe(1);        // disable_deblocking_filter_idc
    w.Write(dataLength, dataBits);
    w.WriteFlag(true);
    while (!w.Aligned()) w.WriteFlag(false);
    return EscapedRbsp(w.Take());
  }
};

TEST(H264SliceHeader, CavlcDataMovesWithAHeaderThatChangesLength) {
  const CavlcStream stream;
  const std::vector<uint8_t> slice = CavlcStream::Slice(7, 14, 0x5A5A5, 21);
  const H264SliceHeader original = *ReadH264SliceHeader(slice, stream.sequence, stream.pictures);
  H264SliceHeader longer = original;
  longer.adaptiveMarking = true;
  longer.memoryOperations = {{.operation = 1, .first = 2}};
  longer.modificationsL0 = {{.idc = 0, .value = 1}};
  const auto rewritten = RewriteH264Slice(slice, stream.sequence, stream.pictures, longer);
  ASSERT_TRUE(rewritten);
  const auto read = ReadH264SliceHeader(*rewritten, stream.sequence, stream.pictures);
  ASSERT_TRUE(read);
  ASSERT_EQ(read->memoryOperations.size(), 1u);
  EXPECT_EQ(read->memoryOperations[0].first, 2u);
  ASSERT_EQ(read->modificationsL0.size(), 1u);
  EXPECT_EQ(read->modificationsL0[0].value, 1u);
  EXPECT_EQ(RewriteH264Slice(*rewritten, stream.sequence, stream.pictures, original), slice);
}

// Zeros written into the header may form a start code with the bytes after them: the unit gets
// an emulation byte there, and reads back the same.
TEST(H264SliceHeader, ARewrittenHeaderKeepsItsEmulationPrevention) {
  const CavlcStream stream;
  const std::vector<uint8_t> slice = CavlcStream::Slice(0xFFFF, 0xFFFF, 0, 16);
  H264SliceHeader header = *ReadH264SliceHeader(slice, stream.sequence, stream.pictures);
  header.frameNum = 0;
  header.pocLsb = 0;
  const auto rewritten = RewriteH264Slice(slice, stream.sequence, stream.pictures, header);
  ASSERT_TRUE(rewritten);
  for (size_t i = 2; i < rewritten->size(); ++i)
    EXPECT_FALSE((*rewritten)[i - 2] == 0 && (*rewritten)[i - 1] == 0 && (*rewritten)[i] <= 2) << i;
  const auto read = ReadH264SliceHeader(*rewritten, stream.sequence, stream.pictures);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->frameNum, 0u);
  EXPECT_EQ(read->pocLsb, 0u);
}

}  // namespace
}  // namespace korvel

#pragma once
// What an H.264 slice header parser needs from the sequence and picture parameter sets: the
// widths of the numbering fields and the flags that say which optional fields a slice carries.
#include <cstdint>
#include <optional>
#include <span>

namespace korvel {

struct H264SequenceNumbering {
  unsigned frameNumBits = 0;  // log2_max_frame_num
  unsigned pocType = 0;
  unsigned pocLsbBits = 0;  // log2_max_pic_order_cnt_lsb, for POC type 0
  bool pocDeltaAlwaysZero = false;  // POC type 1
  bool frameMbsOnly = true;
  bool separateColourPlanes = false;
  unsigned chromaArrayType = 1;
  unsigned maxRefFrames = 0;
};

// From a sequence parameter set NAL unit (header byte first, as stored); nothing when it is cut
// short or holds values out of range.
std::optional<H264SequenceNumbering> ReadH264SequenceNumbering(std::span<const uint8_t> sps);

struct H264PictureParameters {
  uint32_t id = 0;
  bool cabac = false;
  bool bottomFieldPocPresent = false;
  bool singleSliceGroup = true;
  unsigned refIdxL0Default = 0;  // num_ref_idx_l0_default_active_minus1
  unsigned refIdxL1Default = 0;
  bool weightedPrediction = false;
  unsigned weightedBipredictionIdc = 0;
  bool deblockingControlPresent = false;
  bool redundantPicCountPresent = false;
};

// From a picture parameter set NAL unit; nothing when it is cut short.
std::optional<H264PictureParameters> ReadH264PictureParameters(std::span<const uint8_t> pps);

}  // namespace korvel

#pragma once
// The numbers an H.264 slice carries that tie its picture to the pictures decoded before it:
// frame_num and, for picture order count type 0, pic_order_cnt_lsb. An IDR picture starts both
// anew; a recovery-point I picture (x264's open GOPs) does not, so a clip that starts on one
// and follows another clip must continue the numbers of the clip before it, or a decoder takes
// the jump for lost pictures and drops what follows. Both fields have a fixed width and sit
// near the start of the slice header, so they are rewritten in place.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace korvel {

struct H264SequenceNumbering {
  unsigned frameNumBits = 0;  // log2_max_frame_num
  unsigned pocType = 0;
  unsigned pocLsbBits = 0;    // log2_max_pic_order_cnt_lsb, for POC type 0
  bool frameMbsOnly = true;
  bool separateColourPlanes = false;
};

// From a sequence parameter set NAL unit (header byte first, as stored); nothing when it is cut
// short or holds values out of range.
std::optional<H264SequenceNumbering> ReadH264SequenceNumbering(std::span<const uint8_t> sps);

struct H264SliceNumbers {
  bool idr = false;
  bool reference = false;  // nal_ref_idc is not 0
  uint32_t frameNum = 0;
  std::optional<uint32_t> pocLsb;  // POC type 0 only
};

// From a slice NAL unit (types 1 and 5); nothing for other units or a header cut short.
std::optional<H264SliceNumbers> ReadH264SliceNumbers(std::span<const uint8_t> slice,
                                                     const H264SequenceNumbering& sequence);

// The slice NAL unit with its frame_num and (POC type 0) pic_order_cnt_lsb replaced by the
// given values, taken modulo their field's range; nothing when the unit cannot be read.
std::optional<std::vector<uint8_t>> RenumberH264Slice(std::span<const uint8_t> slice,
                                                      const H264SequenceNumbering& sequence, uint32_t frameNum,
                                                      uint32_t pocLsb);

}  // namespace korvel

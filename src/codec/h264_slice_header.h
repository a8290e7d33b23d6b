#pragma once
// An H.264 slice header read whole, with the places of the fields a splice changes, and written
// anew with changed values in front of the unchanged slice data. A clip that starts on a
// recovery-point I picture (x264's open GOPs) is made to start a coded sequence of its own: its
// first picture becomes an IDR picture, its pictures are renumbered from there, and the memory
// operations and list changes that name pictures before the clip are dropped or re-aimed.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "codec/h264_parameter_sets.h"

namespace korvel {

enum class H264SliceType : uint32_t { P = 0, B = 1, I = 2, SP = 3, SI = 4 };

// One entry of ref_pic_list_modification: idc 0 and 1 step the picture number down and up by
// value + 1, idc 2 names a long-term picture.
struct H264ListModification {
  uint32_t idc = 0;
  uint32_t value = 0;
};

// One memory_management_control_operation; what the values mean depends on the operation:
// 1 and 3 carry difference_of_pic_nums_minus1 first, 2 a long-term picture number, 3 and 6 a
// long-term frame index second, 4 max_long_term_frame_idx_plus1.
struct H264MemoryOperation {
  uint32_t operation = 0;
  uint32_t first = 0;
  uint32_t second = 0;
};

struct H264SliceHeader {
  bool idr = false;
  unsigned referenceIdc = 0;  // nal_ref_idc
  H264SliceType type = H264SliceType::P;
  uint32_t frameNum = 0;
  bool fieldPicture = false;
  uint32_t idrPicId = 0;
  std::optional<uint32_t> pocLsb;  // POC type 0 only
  std::vector<H264ListModification> modificationsL0;
  std::vector<H264ListModification> modificationsL1;
  // dec_ref_pic_marking, for reference pictures: an IDR picture's two flags, or the adaptive
  // operations of any other.
  bool noOutputOfPriorPictures = false;
  bool longTermReference = false;
  bool adaptiveMarking = false;
  std::vector<H264MemoryOperation> memoryOperations;
};

// From a slice NAL unit (types 1 and 5, header byte first); nothing for other units, slices of
// a picture parameter set not given, slice groups, or a header cut short.
std::optional<H264SliceHeader> ReadH264SliceHeader(std::span<const uint8_t> slice,
                                                   const H264SequenceNumbering& sequence,
                                                   std::span<const H264PictureParameters> pictures);

// The slice NAL unit with the given header in place of its own and its slice data unchanged;
// numbers are taken modulo their field's range. The header must come from the same slice, with
// any of its values changed. Nothing when the unit cannot be read.
std::optional<std::vector<uint8_t>> RewriteH264Slice(std::span<const uint8_t> slice,
                                                     const H264SequenceNumbering& sequence,
                                                     std::span<const H264PictureParameters> pictures,
                                                     const H264SliceHeader& header);

}  // namespace korvel

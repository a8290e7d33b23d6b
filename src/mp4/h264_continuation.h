#pragma once
// Keeps the frame and picture order numbers of an H.264 track running on across the clips of a
// join. A clip that starts on an IDR picture starts them anew; one that starts on a
// recovery-point I picture (x264's open GOPs) carries its source's numbers, which a decoder
// would take, after the clip before, for lost pictures: its slices are renumbered to continue
// where the clip before left off.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "codec/h264_slice_numbers.h"

namespace korvel {

class TH264Continuation {
public:
  // From the track's decoder configuration record (avcC); does nothing when it cannot be read
  // or its numbering is not one this class follows.
  explicit TH264Continuation(std::span<const uint8_t> avcC);

  // The next sample handed to Follow is the first of a clip.
  void OpenClip() { opening_ = true; }
  // Renumbers the sample's slices where its clip needs it, then notes its numbers.
  void Follow(std::vector<uint8_t>& sample);

private:
  // Picture order count as a decoder derives it for POC type 0.
  struct TPictureOrder {
    int64_t msb = 0;
    uint32_t lsb = 0;
  };

  std::optional<H264SliceNumbers> FirstSliceNumbers(std::span<const uint8_t> sample) const;
  void Renumber(std::vector<uint8_t>& sample) const;
  void Note(const H264SliceNumbers& numbers);

  std::optional<H264SequenceNumbering> numbering_;
  int lengthSize_ = 4;
  bool opening_ = false;
  bool anyPicture_ = false;
  // Added to every slice's numbers in the clip now copied.
  uint32_t frameNumShift_ = 0;
  uint32_t pocLsbShift_ = 0;
  // The output's numbers so far.
  uint32_t lastReferenceFrameNum_ = 0;
  TPictureOrder lastReferenceOrder_;
  int64_t highestOrder_ = 0;
};

}  // namespace korvel

#pragma once
// Makes every clip of an H.264 track that starts on a recovery-point I picture (x264's open
// GOPs) start a coded sequence of its own, as a clip starting on an IDR picture does. Left as
// they are, its pictures carry its source's frame numbers, picture order counts and memory
// operations, which name pictures before the clip: a decoder takes the jump for lost pictures
// and drops what follows, or reports the operations it cannot carry out. The first picture
// becomes an IDR picture; the clip's pictures are renumbered from it, and the operations and
// list changes that name its pictures are re-aimed while those that name pictures before it go.
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

#include "codec/h264_slice_header.h"

namespace korvel {

class TH264ClipStarts {
public:
  // From the track's decoder configuration record (avcC); does nothing when it cannot be read
  // or its numbering is not one this class follows.
  explicit TH264ClipStarts(std::span<const uint8_t> avcC);

  // The next sample handed to Follow is the first of a clip.
  void OpenClip() { opening_ = true; }
  // Rewrites the sample's slices where its clip needs it.
  void Follow(std::vector<uint8_t>& sample);

private:
  // A short-term reference picture of the clip, by its frame number in the source and in the
  // output.
  struct TReference {
    uint32_t source = 0;
    uint32_t output = 0;
  };

  std::optional<H264SliceHeader> FirstSliceHeader(std::span<const uint8_t> sample) const;
  const TReference* FindSource(uint32_t frameNum) const;
  uint32_t FrameNumbers() const { return uint32_t{1} << sequence_->frameNumBits; }
  // The header each slice of the picture is written with, in the clip's own numbering.
  H264SliceHeader Renumbered(const H264SliceHeader& source, uint32_t outputFrameNum) const;
  std::vector<H264ListModification> Reaimed(const std::vector<H264ListModification>& list, uint32_t sourceFrameNum,
                                            uint32_t outputFrameNum) const;
  bool RewriteSlices(std::vector<uint8_t>& sample, const H264SliceHeader& picture, uint32_t outputFrameNum) const;
  void Remember(const H264SliceHeader& source, uint32_t outputFrameNum);

  std::optional<H264SequenceNumbering> sequence_;
  std::vector<H264PictureParameters> pictures_;
  int lengthSize_ = 4;
  bool opening_ = false;
  // The clip now copied starts its own sequence, and its first picture is still to come.
  bool restarting_ = false;
  bool startPending_ = false;
  uint32_t idrPicId_ = 0;
  uint32_t pocShift_ = 0;
  uint32_t lastOutputReference_ = 0;
  std::deque<TReference> references_;  // oldest first
};

}  // namespace korvel

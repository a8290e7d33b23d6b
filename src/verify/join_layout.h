#pragma once
// Where the joins of an output should lie, from the clips that made it, and whether each
// clip's stretch of the output lasts as long as the clip asked for.
#include <cstdint>
#include <vector>

#include "verify/verify_report.h"

namespace korvel {

// Follows the joins one by one as the output is read: join k is expected one clip length
// after where join k - 1 was found, so that a frame's rounding at one join does not move
// every later expectation.
class TJoinLocator {
public:
  // lengthsUs: each clip's length as asked (real start to end); frameUs: one picture;
  // reorderFrames: how many pictures the stream may show out of decode order.
  TJoinLocator(std::vector<int64_t> lengthsUs, int64_t frameUs, int64_t reorderFrames);

  // The clip's first picture may lie this far from where it is expected and still be it: a
  // picture either side for rounding, and the pictures a cut may keep or drop where pictures
  // are shown out of decode order.
  int64_t ToleranceUs() const { return frameUs_ * (1 + reorderFrames_) + frameUs_ / 2; }
  bool Pending() const { return next_ + 1 < static_cast<int32_t>(lengthsUs_.size()); }
  // The join looked for now and where it is expected; valid while Pending.
  int32_t Join() const { return next_; }
  int64_t ExpectedUs() const { return expectedUs_; }
  // Where the output starts (its first picture); sets the first expectation.
  void Start(int64_t firstUs);
  // Where the join looked for now really lies; moves on to the next.
  void Found(int64_t timeUs);
  const std::vector<int64_t>& FoundUs() const { return foundUs_; }

private:
  std::vector<int64_t> lengthsUs_;
  int64_t frameUs_;
  int64_t reorderFrames_;
  int32_t next_ = 0;
  int64_t expectedUs_ = 0;
  std::vector<int64_t> foundUs_;
};

// The lengths as whole pictures: a clip holds every picture that begins before its end, so a
// length is rounded up to the next picture (a millisecond's grace keeps a length that is a
// whole number of pictures, rounded to milliseconds, where it is).
std::vector<int64_t> InWholeFrames(const std::vector<int64_t>& lengthsUs, int64_t frameUs);

// Each clip's stretch (between the joins found, the last one to endUs) against its asked
// length, with 1 + reorderFrames pictures of slack each; with several clips also the whole
// against their sum, with that slack per clip.
std::vector<TVerifyFinding> CheckClipLengths(const std::vector<int64_t>& lengthsUs, int64_t firstUs,
                                             const std::vector<int64_t>& joinsUs, int64_t endUs, int64_t frameUs,
                                             int64_t reorderFrames);

// The clip (from 0) that holds an output time; -1 without clips.
int32_t ClipAt(const std::vector<int64_t>& joinsUs, int64_t timeUs, bool haveClips);

}  // namespace korvel

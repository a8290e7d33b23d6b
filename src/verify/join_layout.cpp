/*
 * Works out where an output's joins should lie from the clip lengths, and checks each clip's
 * stretch against those lengths. TJoinLocator is started at the first picture and is then told
 * where each join was found. After each one it expects the next join one clip length further on.
 * InWholeFrames rounds the lengths before they are used, CheckClipLengths compares the stretches
 * found, and ClipAt maps a time back to its clip.
 */
#include "verify/join_layout.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

#include "verify/verify_text.h"

namespace korvel {
namespace {

// Times that differ by less than this are the same: clip times are whole milliseconds.
constexpr int64_t kRoundingUs = 1000;

std::string ClipLengthMessage(int64_t haveUs, int64_t wantUs) {
  return "the clip lasts " + OutputTimeText(haveUs) + " in the output instead of " + OutputTimeText(wantUs);
}

std::string OutputLengthMessage(int64_t haveUs, int64_t wantUs) {
  return "the output lasts " + OutputTimeText(haveUs) + " instead of the clips' " + OutputTimeText(wantUs);
}

}  // namespace

TJoinLocator::TJoinLocator(std::vector<int64_t> lengthsUs, int64_t frameUs, int64_t reorderFrames)
    : lengthsUs_(std::move(lengthsUs)), frameUs_(std::max<int64_t>(frameUs, 1)), reorderFrames_(reorderFrames) {}

void TJoinLocator::Start(int64_t firstUs) {
  next_ = 0;
  foundUs_.clear();
  expectedUs_ = firstUs + (lengthsUs_.empty() ? 0 : lengthsUs_[0]);
}

void TJoinLocator::Found(int64_t timeUs) {
  foundUs_.push_back(timeUs);
  ++next_;
  if (static_cast<size_t>(next_) < lengthsUs_.size()) expectedUs_ = timeUs + lengthsUs_[static_cast<size_t>(next_)];
}

std::vector<int64_t> InWholeFrames(const std::vector<int64_t>& lengthsUs, int64_t frameUs) {
  std::vector<int64_t> whole;
  for (const int64_t length : lengthsUs) {
    // The millisecond subtracted before rounding up means that, with frameUs 40000, a length of
    // 2000000 or 2001000 gives 50 pictures (2000000), while 2010000 gives 2048999 / 40000 = 51
    // pictures (2040000); max with 0 turns lengths under a millisecond into 0.
    const int64_t frames = std::max<int64_t>((length - kRoundingUs + frameUs - 1) / frameUs, 0);
    whole.push_back(frames * frameUs);
  }
  return whole;
}

std::vector<TVerifyFinding> CheckClipLengths(const std::vector<int64_t>& lengthsUs, int64_t firstUs,
                                             const std::vector<int64_t>& joinsUs, int64_t endUs, int64_t frameUs,
                                             int64_t reorderFrames) {
  const int64_t slack = frameUs * (1 + reorderFrames) + kRoundingUs;
  std::vector<TVerifyFinding> findings;
  for (size_t k = 0; k < lengthsUs.size(); ++k) {
    // A clip whose starting join was never found starts at endUs, as does its end, so it counts as
    // lasting 0.
    const int64_t from = k == 0 ? firstUs : (k - 1 < joinsUs.size() ? joinsUs[k - 1] : endUs);
    const int64_t to = k < joinsUs.size() ? joinsUs[k] : endUs;
    if (std::llabs((to - from) - lengthsUs[k]) <= slack) continue;
    findings.push_back({from, static_cast<int32_t>(k), k == 0 ? -1 : static_cast<int32_t>(k - 1),
                        ClipLengthMessage(to - from, lengthsUs[k])});
  }
  if (lengthsUs.size() > 1) {
    const int64_t sum = std::accumulate(lengthsUs.begin(), lengthsUs.end(), int64_t{0});
    // The slack for the whole output grows with the clip count. For example, 3 clips, frameUs
    // 40000 and reorderFrames 2 give a slack of 121000 each and 363000 in all.
    if (std::llabs((endUs - firstUs) - sum) > slack * static_cast<int64_t>(lengthsUs.size()))
      findings.push_back({endUs, -1, -1, OutputLengthMessage(endUs - firstUs, sum)});
  }
  return findings;
}

int32_t ClipAt(const std::vector<int64_t>& joinsUs, int64_t timeUs, bool haveClips) {
  if (!haveClips) return -1;
  // upper_bound puts a time that lies exactly on a join into the clip that begins there.
  return static_cast<int32_t>(std::upper_bound(joinsUs.begin(), joinsUs.end(), timeUs) - joinsUs.begin());
}

}  // namespace korvel

/*
 * Renumbers the slices of each clip that does not start on an IDR picture so that frame numbers
 * and picture order count LSBs continue from the output so far. The constructor reads the first
 * sequence set of the avcC record, and without it Follow leaves every sample alone. Follow reads
 * the first slice's numbers. On the first sample after OpenClip it derives the shifts from what
 * Note has recorded, then has Renumber rewrite every slice with them. Note then tracks the written
 * numbers the way a decoder would for POC type 0, so OpenClip must come before the clip's first
 * sample.
 */
#include "mp4/h264_continuation.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace korvel {
namespace {

// In avcC, byte 4 holds the length prefix size minus one in its low two bits, and byte 5 holds the
// count of sequence sets in its low five bits, followed by the first set's 16-bit length and
// bytes.
constexpr size_t kAvcLengthSizeAt = 4;
constexpr size_t kAvcSequenceSetsAt = 5;

// Calls visit with each length-prefixed NAL unit of the sample until it returns false.
void ForEachUnit(std::span<const uint8_t> sample, int lengthSize,
                 const std::function<bool(size_t at, size_t length)>& visit) {
  const auto size = static_cast<size_t>(lengthSize);
  // The walk stops once fewer bytes than a prefix remain, and also at a zero length or a length
  // that runs past the sample, leaving any later bytes unvisited.
  for (size_t at = 0; at + size <= sample.size();) {
    size_t length = 0;
    for (size_t i = 0; i < size; ++i) length = length << 8 | sample[at + i];
    if (length == 0 || length > sample.size() - at - size) return;
    if (!visit(at + size, length)) return;
    at += size + length;
  }
}

// NAL unit types 1 (a non-IDR slice) and 5 (an IDR slice), taken from the low five bits of the
// unit's first byte.
bool IsSlice(uint8_t header) {
  const uint8_t type = header & 0x1F;
  return type == 1 || type == 5;
}

}  // namespace

TH264Continuation::TH264Continuation(std::span<const uint8_t> avcC) {
  // This needs version 1, at least one sequence set and room for that set's two length bytes.
  if (avcC.size() <= kAvcSequenceSetsAt + 2 || avcC[0] != 1 || (avcC[kAvcSequenceSetsAt] & 0x1F) == 0) return;
  lengthSize_ = (avcC[kAvcLengthSizeAt] & 3) + 1;
  // A three-byte prefix leaves numbering_ unset, so Follow does nothing.
  if (lengthSize_ == 3) return;
  // Only the first sequence set is read.
  const size_t length = size_t{avcC[kAvcSequenceSetsAt + 1]} << 8 | avcC[kAvcSequenceSetsAt + 2];
  if (avcC.size() < kAvcSequenceSetsAt + 3 + length) return;
  numbering_ = ReadH264SequenceNumbering(avcC.subspan(kAvcSequenceSetsAt + 3, length));
  // Picture order count type 1 derives from numbers this class does not follow.
  if (numbering_ && numbering_->pocType == 1) numbering_.reset();
}

std::optional<H264SliceNumbers> TH264Continuation::FirstSliceNumbers(std::span<const uint8_t> sample) const {
  std::optional<H264SliceNumbers> numbers;
  // The walk stops at the first slice unit, so only that slice is read; if it cannot be read, the
  // result stays empty.
  ForEachUnit(sample, lengthSize_, [&](size_t at, size_t length) {
    if (IsSlice(sample[at])) numbers = ReadH264SliceNumbers(sample.subspan(at, length), *numbering_);
    return !IsSlice(sample[at]);
  });
  return numbers;
}

void TH264Continuation::Follow(std::vector<uint8_t>& sample) {
  if (!numbering_) return;
  const std::optional<H264SliceNumbers> source = FirstSliceNumbers(sample);
  if (!source) return;
  // Clearing opening_ here means the shifts are chosen once per clip and kept for its later
  // samples.
  if (std::exchange(opening_, false)) {
    frameNumShift_ = 0;
    pocLsbShift_ = 0;
    // The very first picture of the output, and a clip that starts on an IDR picture, keep both
    // shifts at zero.
    if (anyPicture_ && !source->idr) {
      // This uses unsigned wrap-around: with the last reference frame number 7 and a source frame
      // number 30, the shift is 8 − 30 mod 2^32, which turns 30 into 8 and 31 into 9.
      frameNumShift_ = lastReferenceFrameNum_ + 1 - source->frameNum;
      // The clip's first picture is shown right after the last one shown so far; frames step
      // the count by two.
      if (source->pocLsb) pocLsbShift_ = static_cast<uint32_t>(highestOrder_ + 2) - *source->pocLsb;
    }
  }
  // Without shifts the sample is not touched and its own numbers are noted.
  if (frameNumShift_ == 0 && pocLsbShift_ == 0) return Note(*source);
  Renumber(sample);
  // This reads the sample again, so Note sees the written numbers, or the original ones if
  // Renumber left the sample as it was.
  if (const auto written = FirstSliceNumbers(sample)) Note(*written);
}

void TH264Continuation::Renumber(std::vector<uint8_t>& sample) const {
  std::vector<uint8_t> renumbered;
  renumbered.reserve(sample.size() + 16);
  bool whole = true;
  ForEachUnit(sample, lengthSize_, [&](size_t at, size_t length) {
    std::span<const uint8_t> unit(sample.data() + at, length);
    std::optional<std::vector<uint8_t>> rewritten;
    if (IsSlice(unit[0])) {
      const auto numbers = ReadH264SliceNumbers(unit, *numbering_);
      // A slice whose numbers cannot be read leaves rewritten empty, which marks the sample as not
      // whole.
      if (numbers)
        rewritten = RenumberH264Slice(unit, *numbering_, numbers->frameNum + frameNumShift_,
                                      numbers->pocLsb.value_or(0) + pocLsbShift_);
      if (!rewritten) whole = false;
    }
    const std::span<const uint8_t> out = rewritten ? std::span<const uint8_t>(*rewritten) : unit;
    // A grown unit must still fit its length prefix.
    if (lengthSize_ < 4 && out.size() >= (size_t{1} << (8 * lengthSize_))) whole = false;
    // This writes the big-endian length prefix in the record's prefix size.
    for (int i = lengthSize_ - 1; i >= 0; --i)
      renumbered.push_back(static_cast<uint8_t>(out.size() >> (8 * static_cast<unsigned>(i))));
    renumbered.insert(renumbered.end(), out.begin(), out.end());
    // Returning false stops the walk at the first slice that failed.
    return whole;
  });
  // A slice that cannot be read or no longer fits leaves the sample as it was.
  if (whole) sample = std::move(renumbered);
}

// This follows the POC type 0 derivation, taking the MSB from the last reference picture. For
// example, with a range of 256, a previous LSB of 250 and a new LSB of 4, the difference is 246,
// which is at least 128, so the MSB grows by 256 and the order becomes 260.
void TH264Continuation::Note(const H264SliceNumbers& numbers) {
  anyPicture_ = true;
  int64_t order = 0;
  if (numbers.pocLsb) {
    const int64_t range = int64_t{1} << numbering_->pocLsbBits;
    const int64_t lsb = *numbers.pocLsb;
    const int64_t previous = lastReferenceOrder_.lsb;
    int64_t msb = lastReferenceOrder_.msb;
    if (numbers.idr)
      msb = 0;
    else if (lsb < previous && previous - lsb >= range / 2)
      msb += range;
    else if (lsb > previous && lsb - previous > range / 2)
      msb -= range;
    order = msb + lsb;
    // Only reference pictures become the base for the next derivation, as in a decoder.
    if (numbers.reference) lastReferenceOrder_ = {msb, static_cast<uint32_t>(lsb)};
  }
  highestOrder_ = numbers.idr ? order : std::max(highestOrder_, order);
  // The next clip's first picture is numbered one past this, the last reference picture's frame
  // number.
  if (numbers.reference) lastReferenceFrameNum_ = numbers.frameNum;
}

}  // namespace korvel

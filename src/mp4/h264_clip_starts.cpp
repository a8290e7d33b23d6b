#include "mp4/h264_clip_starts.h"

#include <functional>
#include <utility>

namespace korvel {
namespace {

// In the avcC record, byte 4 holds the NAL length size minus one in its low two bits, and the
// sequence parameter sets start at byte 5 with their count.
constexpr size_t kAvcLengthSizeAt = 4;
constexpr size_t kAvcSequenceSetsAt = 5;

// Calls visit with each length-prefixed NAL unit of the sample until it returns false.
void ForEachUnit(std::span<const uint8_t> sample, int lengthSize,
                 const std::function<bool(size_t at, size_t length)>& visit) {
  const auto size = static_cast<size_t>(lengthSize);
  for (size_t at = 0; at + size <= sample.size();) {
    size_t length = 0;
    for (size_t i = 0; i < size; ++i) length = length << 8 | sample[at + i];
    // A zero length, or one that runs past the sample, ends the walk. With lengthSize 4, the
    // prefix 00 00 00 05 gives a unit at 4 of length 5, and the next prefix at 9.
    if (length == 0 || length > sample.size() - at - size) return;
    if (!visit(at + size, length)) return;
    at += size + length;
  }
}

bool IsSlice(uint8_t header) {
  const uint8_t type = header & 0x1F;
  // NAL unit types 1 and 5 are the coded slices of non-IDR and IDR pictures.
  return type == 1 || type == 5;
}

// The parameter set NAL units of an avcC record: a count, then each with a 16-bit length.
// Returns the position after them, or nothing when the record is cut short.
std::optional<size_t> ForEachParameterSet(std::span<const uint8_t> avcC, size_t at, uint8_t countMask,
                                          const std::function<void(std::span<const uint8_t>)>& visit) {
  if (at >= avcC.size()) return std::nullopt;
  // The callers pass 0x1F for the sequence set count, which is kept in the byte's low five bits,
  // and 0xFF for the picture set count.
  const unsigned count = avcC[at++] & countMask;
  for (unsigned i = 0; i < count; ++i) {
    if (at + 2 > avcC.size()) return std::nullopt;
    const size_t length = size_t{avcC[at]} << 8 | avcC[at + 1];
    at += 2;
    if (at + length > avcC.size()) return std::nullopt;
    visit(avcC.subspan(at, length));
    at += length;
  }
  return at;
}

uint32_t Modulo(int64_t value, uint32_t range) {
  const int64_t r = value % range;
  // % keeps the dividend's sign, so -3 % 16 is -3 and the result is 13.
  return static_cast<uint32_t>(r < 0 ? r + range : r);
}

}  // namespace

TH264ClipStarts::TH264ClipStarts(std::span<const uint8_t> avcC) {
  if (avcC.size() <= kAvcSequenceSetsAt || avcC[0] != 1) return;
  lengthSize_ = (avcC[kAvcLengthSizeAt] & 3) + 1;
  // A length size of 3 is refused, which leaves sequence_ empty and Follow idle.
  if (lengthSize_ == 3) return;
  std::optional<H264SequenceNumbering> sequence;
  const auto afterSequences = ForEachParameterSet(avcC, kAvcSequenceSetsAt, 0x1F, [&](std::span<const uint8_t> sps) {
    if (!sequence) sequence = ReadH264SequenceNumbering(sps);
  });
  if (!afterSequences || !ForEachParameterSet(avcC, *afterSequences, 0xFF, [&](std::span<const uint8_t> pps) {
        if (const auto parameters = ReadH264PictureParameters(pps)) pictures_.push_back(*parameters);
      }))
    return;
  // Picture order count type 1 derives from numbers this class does not follow.
  if (sequence && sequence->pocType != 1 && !pictures_.empty()) sequence_ = sequence;
}

std::optional<H264SliceHeader> TH264ClipStarts::FirstSliceHeader(std::span<const uint8_t> sample) const {
  std::optional<H264SliceHeader> header;
  ForEachUnit(sample, lengthSize_, [&](size_t at, size_t length) {
    if (IsSlice(sample[at])) header = ReadH264SliceHeader(sample.subspan(at, length), *sequence_, pictures_);
    return !IsSlice(sample[at]);
  });
  return header;
}

void TH264ClipStarts::Follow(std::vector<uint8_t>& sample) {
  if (!sequence_ || (!opening_ && !restarting_)) return;
  const std::optional<H264SliceHeader> source = FirstSliceHeader(sample);
  if (std::exchange(opening_, false)) {
    restarting_ = source && !source->idr && source->type == H264SliceType::I && source->referenceIdc != 0;
    if (!restarting_) return;
    startPending_ = true;
    references_.clear();
    // With 8 lsb bits and a source lsb of 40, the shift is 216, and 40 + 216 = 256 is 0 modulo
    // 256.
    pocShift_ = Modulo(-int64_t{source->pocLsb.value_or(0)}, uint32_t{1} << sequence_->pocLsbBits);
    // A new idr_pic_id on each restart keeps two restarted openings in a row from sharing one.
    ++idrPicId_;
  }
  // A picture this class cannot follow leaves the rest of the clip as its source has it.
  if (!source || source->fieldPicture) {
    restarting_ = false;
    return;
  }
  // The restarted picture is frame 0. Every later picture is the last output reference plus one,
  // wrapping: with 16 frame numbers, 15 is followed by 0.
  const uint32_t outputFrameNum = startPending_ ? 0 : (lastOutputReference_ + 1) % FrameNumbers();
  const H264SliceHeader picture = Renumbered(*source, outputFrameNum);
  if (!RewriteSlices(sample, picture, outputFrameNum)) {
    restarting_ = false;
    return;
  }
  Remember(*source, outputFrameNum);
}

const TH264ClipStarts::TReference* TH264ClipStarts::FindSource(uint32_t frameNum) const {
  for (const TReference& reference : references_)
    if (reference.source == frameNum) return &reference;
  return nullptr;
}

H264SliceHeader TH264ClipStarts::Renumbered(const H264SliceHeader& source, uint32_t outputFrameNum) const {
  H264SliceHeader picture = source;
  picture.frameNum = outputFrameNum;
  if (source.pocLsb) picture.pocLsb = *source.pocLsb + pocShift_;
  if (startPending_) {
    picture.idr = true;
    picture.idrPicId = idrPicId_;
    picture.noOutputOfPriorPictures = false;
    picture.longTermReference = false;
    return picture;
  }
  picture.memoryOperations.clear();
  for (H264MemoryOperation op : source.memoryOperations) {
    // Operations 1 and 3 name a picture as frame_num minus the operation's value minus 1. For
    // source frame 7 with value 2, that is frame 4. If frame 4 became output 1 and this picture is
    // output 3, the new value is 3 - 1 - 1 = 1.
    if (op.operation == 1 || op.operation == 3) {
      const TReference* target = FindSource(Modulo(int64_t{source.frameNum} - op.first - 1, FrameNumbers()));
      // A picture from before the clip is not in the output.
      if (!target) continue;
      op.first = Modulo(int64_t{outputFrameNum} - target->output - 1, FrameNumbers());
    }
    picture.memoryOperations.push_back(op);
  }
  return picture;
}

std::vector<H264ListModification> TH264ClipStarts::Reaimed(const std::vector<H264ListModification>& list,
                                                           uint32_t sourceFrameNum, uint32_t outputFrameNum) const {
  std::vector<H264ListModification> reaimed;
  const uint32_t range = FrameNumbers();
  uint32_t sourcePrediction = sourceFrameNum;
  uint32_t outputPrediction = outputFrameNum;
  for (const H264ListModification& entry : list) {
    // Entries with idc 2 name long-term pictures, which renumbering does not touch. idc 0 steps
    // back from the prediction and idc 1 steps forward, each by value + 1.
    if (entry.idc == 2) {
      reaimed.push_back(entry);
      continue;
    }
    const int64_t step = int64_t{entry.value} + 1;
    const uint32_t sourceTarget = Modulo(sourcePrediction + (entry.idc == 0 ? -step : step), range);
    const TReference* target = FindSource(sourceTarget);
    // Pictures after a recovery point refer to none before it; a list that does is left as is.
    if (!target) return list;
    const uint32_t down = Modulo(int64_t{outputPrediction} - target->output, range);
    if (down == 0) return list;
    // The shorter way round is coded: with 16 frame numbers, prediction 3 and target output 14
    // give down 5, coded as a subtraction with value 4. A zero step cannot be coded, which is why
    // the list is returned unchanged just above.
    reaimed.push_back(down <= range / 2 ? H264ListModification{0, down - 1} : H264ListModification{1, range - down - 1});
    sourcePrediction = sourceTarget;
    outputPrediction = target->output;
  }
  return reaimed;
}

bool TH264ClipStarts::RewriteSlices(std::vector<uint8_t>& sample, const H264SliceHeader& picture,
                                    uint32_t outputFrameNum) const {
  std::vector<uint8_t> rewritten;
  rewritten.reserve(sample.size() + 16);
  bool whole = true;
  ForEachUnit(sample, lengthSize_, [&](size_t at, size_t length) {
    const std::span<const uint8_t> unit(sample.data() + at, length);
    std::optional<std::vector<uint8_t>> slice;
    if (IsSlice(unit[0])) {
      // Every slice of the picture takes the picture's new fields, but keeps its own list
      // modifications, re-aimed.
      if (auto header = ReadH264SliceHeader(unit, *sequence_, pictures_)) {
        header->modificationsL0 = Reaimed(header->modificationsL0, header->frameNum, outputFrameNum);
        header->modificationsL1 = Reaimed(header->modificationsL1, header->frameNum, outputFrameNum);
        header->idr = picture.idr;
        header->idrPicId = picture.idrPicId;
        header->frameNum = picture.frameNum;
        header->pocLsb = picture.pocLsb;
        header->noOutputOfPriorPictures = picture.noOutputOfPriorPictures;
        header->longTermReference = picture.longTermReference;
        header->adaptiveMarking = picture.adaptiveMarking;
        header->memoryOperations = picture.memoryOperations;
        slice = RewriteH264Slice(unit, *sequence_, pictures_, *header);
      }
      // A slice that fails to parse or rewrite marks the sample as not whole, and the sample is
      // then kept unchanged.
      whole = whole && slice.has_value();
    }
    const std::span<const uint8_t> out = slice ? std::span<const uint8_t>(*slice) : unit;
    // A grown unit must still fit its length prefix.
    if (lengthSize_ < 4 && out.size() >= (size_t{1} << (8 * lengthSize_))) whole = false;
    for (int i = lengthSize_ - 1; i >= 0; --i)
      rewritten.push_back(static_cast<uint8_t>(out.size() >> (8 * static_cast<unsigned>(i))));
    rewritten.insert(rewritten.end(), out.begin(), out.end());
    return whole;
  });
  if (whole) sample = std::move(rewritten);
  return whole;
}

void TH264ClipStarts::Remember(const H264SliceHeader& source, uint32_t outputFrameNum) {
  startPending_ = false;
  // A non-reference picture ends the pending start but is not added as a reference.
  if (source.referenceIdc == 0) return;
  bool clearsAll = false;
  for (const H264MemoryOperation& op : source.memoryOperations) {
    if (op.operation == 1 || op.operation == 3) {
      // Drops the reference that the operation marks unused, found the same way as in Renumbered.
      const uint32_t target = Modulo(int64_t{source.frameNum} - op.first - 1, FrameNumbers());
      std::erase_if(references_, [&](const TReference& reference) { return reference.source == target; });
    }
    clearsAll = clearsAll || op.operation == 5;
  }
  // Without adaptive marking, the sliding window drops the oldest references until the current one
  // fits within maxRefFrames.
  if (!source.adaptiveMarking)
    while (!references_.empty() && references_.size() >= sequence_->maxRefFrames) references_.pop_front();
  // After an operation 5 the picture counts as frame 0, in the source as in the output.
  if (clearsAll) references_.clear();
  const TReference current = clearsAll ? TReference{} : TReference{source.frameNum, outputFrameNum};
  references_.push_back(current);
  lastOutputReference_ = current.output;
}

}  // namespace korvel

/*
 * Gathers one track's sample tables as Add is called in storage order, then serializes them in
 * WriteBoxes without changing any state, so writing can follow any number of Add calls. Durations
 * and rendering offsets are kept run-length coded through Extend, and sizes are kept one per
 * sample. A chunk grows for as long as each sample starts at nextOffset_. Sync sample ids are
 * listed only from the first non-sync sample on. LengthenLastSample touches only the final
 * duration run and totalDuration_.
 */
#include "mp4/iso/sample_table_builder.h"

#include <algorithm>
#include <limits>

namespace korvel::iso {

// Grows the last run when value repeats it, otherwise opens a run; durations 1000, 1000, 1001 give
// {2,1000}, {1,1001}. Add's sample cap keeps a run's count within 32 bits.
void SampleTableBuilder::Extend(std::vector<Run>& runs, int64_t value) {
  if (!runs.empty() && runs.back().value == value)
    ++runs.back().count;
  else
    runs.push_back({1, value});
}

bool SampleTableBuilder::LengthenLastSample(uint64_t extra) {
  if (durations_.empty()) return false;
  Run& last = durations_.back();
  const uint64_t lengthened = static_cast<uint64_t>(last.value) + extra;
  if (lengthened > std::numeric_limits<uint32_t>::max()) return false;
  // The last sample is split off its run: {3,1000} lengthened by 24 becomes {2,1000}, {1,1024}.
  if (--last.count == 0) durations_.pop_back();
  durations_.push_back({1, static_cast<int64_t>(lengthened)});
  totalDuration_ += extra;
  return true;
}

bool SampleTableBuilder::Add(uint64_t fileOffset, uint32_t size, uint64_t duration, int64_t renderingOffset,
                             bool isSync, std::string* error) {
  auto fail = [error](const std::string& what) {
    if (error) *error = what;
    return false;
  };
  // The cap keeps SampleCount's 32-bit cast and the 1-based ids exact.
  if (sizes_.size() >= std::numeric_limits<uint32_t>::max()) return fail("the track holds too many samples");
  if (duration > std::numeric_limits<uint32_t>::max())
    return fail("sample duration " + std::to_string(duration) + " does not fit 32 bits");
  if (renderingOffset < std::numeric_limits<int32_t>::min() || renderingOffset > std::numeric_limits<int32_t>::max())
    return fail("rendering offset " + std::to_string(renderingOffset) + " does not fit 32 bits");

  const uint32_t id = SampleCount() + 1;
  Extend(durations_, static_cast<int64_t>(duration));
  Extend(renderingOffsets_, renderingOffset);
  hasRenderingOffset_ = hasRenderingOffset_ || renderingOffset != 0;
  hasNegativeOffset_ = hasNegativeOffset_ || renderingOffset < 0;
  // Until a sample is not sync the list would name every id; it is filled in only then.
  if (allSync_ && !isSync) {
    allSync_ = false;
    // At the first non-sync sample, say id 5, ids 1 to 4 are listed and 5 is left out; later sync
    // samples are appended one by one.
    for (uint32_t i = 1; i < id; ++i) syncSamples_.push_back(i);
  } else if (!allSync_ && isSync) {
    syncSamples_.push_back(id);
  }
  sizes_.push_back(size);
  // A sample at offset 100 of size 50 sets nextOffset_ to 150, so one at 150 joins its chunk and
  // one at 200 starts a new one. The empty check makes the first sample open a chunk even at
  // offset 0.
  if (!chunks_.empty() && fileOffset == nextOffset_)
    ++chunks_.back().samples;
  else
    chunks_.push_back({fileOffset, 1});
  nextOffset_ = fileOffset + size;
  totalDuration_ += duration;
  return true;
}

bool SampleTableBuilder::NeedsLargeOffsets() const {
  return std::ranges::any_of(chunks_, [](const Chunk& c) { return c.offset > std::numeric_limits<uint32_t>::max(); });
}

void SampleTableBuilder::WriteBoxes(BoxWriter& w) const {
  size_t box = w.BeginFull("stts", 0, 0);
  w.U32(static_cast<uint32_t>(durations_.size()));
  for (const Run& run : durations_) {
    w.U32(run.count);
    w.U32(static_cast<uint32_t>(run.value));
  }
  w.End(box);

  if (hasRenderingOffset_) {
    // Version 1 is chosen as soon as any offset is negative, since version 0 offsets are unsigned.
    box = w.BeginFull("ctts", hasNegativeOffset_ ? 1 : 0, 0);
    w.U32(static_cast<uint32_t>(renderingOffsets_.size()));
    for (const Run& run : renderingOffsets_) {
      w.U32(run.count);
      w.I32(static_cast<int32_t>(run.value));
    }
    w.End(box);
  }

  if (!allSync_) {
    box = w.BeginFull("stss", 0, 0);
    w.U32(static_cast<uint32_t>(syncSamples_.size()));
    for (uint32_t id : syncSamples_) w.U32(id);
    w.End(box);
  }

  box = w.BeginFull("stsz", 0, 0);
  // A common size of 0 would say that the sizes follow: samples that are all empty are listed.
  const bool sameSize =
      !sizes_.empty() && sizes_[0] != 0 && std::ranges::all_of(sizes_, [&](uint32_t s) { return s == sizes_[0]; });
  w.U32(sameSize ? sizes_[0] : 0);
  w.U32(SampleCount());
  if (!sameSize)
    for (uint32_t size : sizes_) w.U32(size);
  w.End(box);

  // One entry per run of chunks holding the same number of samples.
  box = w.BeginFull("stsc", 0, 0);
  // The entry count is only known after the loop, so a 0 is written here and patched at this
  // position afterwards.
  const size_t countAt = w.bytes().size();
  w.U32(0);
  uint32_t entries = 0;
  for (size_t i = 0; i < chunks_.size(); ++i) {
    // Chunk sample counts 3, 3, 2, 2, 3 give entries (1,3), (3,2), (5,3) with 1-based first-chunk
    // numbers.
    if (i > 0 && chunks_[i].samples == chunks_[i - 1].samples) continue;
    w.U32(static_cast<uint32_t>(i + 1));
    w.U32(chunks_[i].samples);
    w.U32(1);  // every chunk uses the track's only sample description
    ++entries;
  }
  w.PatchU32(countAt, entries);
  w.End(box);

  // One chunk beyond 32 bits switches every offset of the box to 64 bits.
  const bool large = NeedsLargeOffsets();
  box = w.BeginFull(large ? "co64" : "stco", 0, 0);
  w.U32(static_cast<uint32_t>(chunks_.size()));
  for (const Chunk& chunk : chunks_) {
    if (large)
      w.U64(chunk.offset);
    else
      w.U32(static_cast<uint32_t>(chunk.offset));
  }
  w.End(box);
}

}  // namespace korvel::iso

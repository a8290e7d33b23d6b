/*
 * Turns a track's sample tables into a SampleTable and answers per-sample questions from it. Build
 * reads the size table first, because the sample count comes from it, then the time, composition,
 * sync and chunk tables; the chunk step ends by storing a file offset for every 64th sample. Movie
 * fragments go through AppendRun, which adds one chunk per run and calls AppendSample per sample;
 * FinishAppending must follow, since it rebuilds those stored offsets and the shared duration. The
 * lookups each find the last run starting at or before the asked index or time with upper_bound,
 * so every run and chunk table must stay ascending.
 */
#include "mp4/iso/sample_table.h"

#include <algorithm>
#include <limits>

namespace korvel::iso {
namespace {

// Sample s belongs to group s >> 6 and starts one exactly when its low six bits, s & 63, are zero.
constexpr uint32_t kCheckpointShift = 6;  // one stored offset per 64 samples
// Fragments may add samples up to this many per track: a month of video, two weeks of audio
// packets. A damaged file that repeats runs of defaulted samples cannot ask for more memory.
constexpr uint32_t kMaxSamples = 1u << 26;

// Callers may pass a null error when they only need the boolean result.
void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// Reads a table's entry count (the 32-bit field just before its entries) and checks that the
// entries fit in the box, so nothing is ever sized from a count the box cannot hold.
bool EntryCount(ByteView payload, size_t entriesAt, size_t entrySize, const char* name, uint32_t& count,
                std::string* error) {
  // The count field sits in the four bytes just before the entries; failing to read it is reported
  // as a box too short.
  const auto stored = payload.U32BE(entriesAt - 4);
  if (!stored) {
    SetError(error, std::string("the '") + name + "' box is too short");
    return false;
  }
  const uint64_t room = payload.size() - entriesAt;
  // Done in 64 bits, so a count near 2^32 times a 12-byte entry cannot wrap; for example, 10 stts
  // entries of 8 bytes need 80 bytes after offset 8.
  if (static_cast<uint64_t>(*stored) * entrySize > room) {
    SetError(error, std::string("the '") + name + "' box counts " + std::to_string(*stored) + " entries but holds room for " +
                        std::to_string(room / entrySize));
    return false;
  }
  count = *stored;
  return true;
}

}  // namespace

// With zero samples the other tables are never read or required, so the table holds only its size
// information.
std::optional<SampleTable> SampleTable::Build(const SampleTableBoxes& boxes, std::string* error) {
  SampleTable table;
  if (!table.BuildSizes(boxes, error)) return std::nullopt;
  if (table.count_ > 0) {
    if (!boxes.stts) {
      SetError(error, "the track has samples but no time-to-sample table");
      return std::nullopt;
    }
    if (!table.BuildTimes(*boxes.stts, error)) return std::nullopt;
    if (boxes.ctts && !table.BuildCompositionOffsets(*boxes.ctts, error)) return std::nullopt;
    if (boxes.stss && !table.BuildSync(*boxes.stss, error)) return std::nullopt;
    if (!table.BuildChunks(boxes, error)) return std::nullopt;
  }
  return table;
}

bool SampleTable::BuildSizes(const SampleTableBoxes& boxes, std::string* error) {
  if (boxes.stsz) {
    const ByteView p = *boxes.stsz;
    // The stsz payload holds version and flags at 0, the shared size at 4, the count at 8 and any
    // per-sample sizes from 12.
    const auto fixed = p.U32BE(4);
    const auto count = p.U32BE(8);
    if (!fixed || !count) {
      SetError(error, "the 'stsz' box is too short");
      return false;
    }
    if (*fixed != 0) {
      fixedSize_ = *fixed;
      count_ = *count;
      maxSize_ = count_ ? fixedSize_ : 0;
      totalBytes_ = static_cast<uint64_t>(fixedSize_) * count_;  // both below 2^32: fits
      return true;
    }
    uint32_t n = 0;
    if (!EntryCount(p, 12, 4, "stsz", n, error)) return false;
    sizes_.resize(n);
    // Dereferencing without a check relies on EntryCount having proved that all n entries fit.
    for (uint32_t i = 0; i < n; ++i) sizes_[i] = *p.U32BE(12 + size_t{i} * 4);
  } else if (boxes.stz2) {
    const ByteView p = *boxes.stz2;
    // In stz2 the field size is the byte at 7, after three reserved bytes; the count is at 8 and
    // the entries start at 12.
    const auto fieldSize = p.U8(7);
    const auto count = p.U32BE(8);
    if (!fieldSize || !count) {
      SetError(error, "the 'stz2' box is too short");
      return false;
    }
    if (*fieldSize != 4 && *fieldSize != 8 && *fieldSize != 16) {
      SetError(error, "the 'stz2' box has field size " + std::to_string(*fieldSize));
      return false;
    }
    const uint64_t room = p.size() - 12;
    // Bits are rounded up to whole bytes: 5 samples of 4 bits are 20 bits, so 3 bytes.
    if ((static_cast<uint64_t>(*count) * *fieldSize + 7) / 8 > room) {
      SetError(error, "the 'stz2' box counts " + std::to_string(*count) + " samples but is too short for them");
      return false;
    }
    sizes_.resize(*count);
    for (uint32_t i = 0; i < *count; ++i) {
      if (*fieldSize == 16) {
        sizes_[i] = *p.U16BE(12 + size_t{i} * 2);
      } else if (*fieldSize == 8) {
        sizes_[i] = *p.U8(12 + size_t{i});
      } else {
        const uint8_t pair = *p.U8(12 + size_t{i} / 2);
        // Even samples take the high nibble: a byte 0x3A gives sample 0 a size of 3 and sample 1 a
        // size of 10.
        sizes_[i] = (i % 2 == 0) ? (pair >> 4) : (pair & 0x0F);
      }
    }
  } else {
    SetError(error, "the track has no sample size table");
    return false;
  }
  // Both list layouts end here, so count_ is always the length of sizes_ on this path.
  count_ = static_cast<uint32_t>(sizes_.size());
  for (const uint32_t size : sizes_) {
    totalBytes_ += size;
    maxSize_ = std::max(maxSize_, size);
  }
  return true;
}

bool SampleTable::BuildTimes(ByteView stts, std::string* error) {
  uint32_t n = 0;
  if (!EntryCount(stts, 8, 8, "stts", n, error)) return false;
  uint64_t sample = 0;
  uint64_t time = 0;
  bool fixed = true;
  // Entries hold a run length and a delta; the loop stops once every known sample is timed, and
  // any entries after that are never read. Entries of 0 and 2 samples being (3,100) and (2,50)
  // give runs {0,100,0} and {3,50,300} and a total of 400.
  for (uint32_t i = 0; i < n && sample < count_; ++i) {
    const uint32_t runLength = *stts.U32BE(8 + size_t{i} * 8);
    const uint32_t delta = *stts.U32BE(12 + size_t{i} * 8);
    if (runLength == 0) continue;
    // Samples the size table does not know are not part of the track.
    const uint64_t used = std::min<uint64_t>(runLength, count_ - sample);
    // Neighbouring entries with the same delta still give separate runs, but they leave the
    // duration counted as fixed.
    if (!times_.empty() && times_.back().delta != delta) fixed = false;
    times_.push_back({static_cast<uint32_t>(sample), delta, time});
    // At most 2^32 samples of at most 2^32 - 1 ticks: below 2^64.
    time += used * delta;
    sample += used;
  }
  if (sample < count_) {
    SetError(error, "the time-to-sample table covers " + std::to_string(sample) + " of " + std::to_string(count_) +
                        " samples");
    return false;
  }
  totalDuration_ = time;
  // fixedDuration_ stays empty if deltas differ anywhere.
  if (fixed && !times_.empty()) fixedDuration_ = times_.front().delta;
  return true;
}

bool SampleTable::BuildCompositionOffsets(ByteView ctts, std::string* error) {
  uint32_t n = 0;
  if (!EntryCount(ctts, 8, 8, "ctts", n, error)) return false;
  uint64_t sample = 0;
  for (uint32_t i = 0; i < n && sample < count_; ++i) {
    const uint32_t runLength = *ctts.U32BE(8 + size_t{i} * 8);
    // Version 1 stores signed offsets; version 0 is unsigned, but writers have long put negative
    // values there as well, and an unsigned offset beyond 2^31 ticks is never meant.
    const auto offset = static_cast<int32_t>(*ctts.U32BE(12 + size_t{i} * 8));
    // The offset is read before the zero-length test, but a run of no samples adds nothing.
    if (runLength == 0) continue;
    compositionOffsets_.push_back({static_cast<uint32_t>(sample), offset});
    sample += std::min<uint64_t>(runLength, count_ - sample);
  }
  // Samples past the table play at their decode time.
  if (sample < count_) compositionOffsets_.push_back({static_cast<uint32_t>(sample), 0});
  return true;
}

bool SampleTable::BuildSync(ByteView stss, std::string* error) {
  uint32_t n = 0;
  if (!EntryCount(stss, 8, 4, "stss", n, error)) return false;
  // An stss box, even an empty one, means only the samples it lists are sync.
  allSync_ = false;
  syncSamples_.reserve(n);
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t number = *stss.U32BE(8 + size_t{i} * 4);
    // Numbers are 1-based; 0 and numbers past the sample count are dropped, then the list is
    // sorted and deduplicated because IsSync and SyncAtOrBefore search it by binary search.
    if (number >= 1 && number <= count_) syncSamples_.push_back(number - 1);
  }
  std::sort(syncSamples_.begin(), syncSamples_.end());
  syncSamples_.erase(std::unique(syncSamples_.begin(), syncSamples_.end()), syncSamples_.end());
  return true;
}

bool SampleTable::BuildChunks(const SampleTableBoxes& boxes, std::string* error) {
  uint32_t chunks = 0;
  // When both are present, the 32-bit stco table is the one used.
  if (boxes.stco) {
    if (!EntryCount(*boxes.stco, 8, 4, "stco", chunks, error)) return false;
    chunkOffsets_.resize(chunks);
    for (uint32_t i = 0; i < chunks; ++i) chunkOffsets_[i] = *boxes.stco->U32BE(8 + size_t{i} * 4);
  } else if (boxes.co64) {
    if (!EntryCount(*boxes.co64, 8, 8, "co64", chunks, error)) return false;
    chunkOffsets_.resize(chunks);
    for (uint32_t i = 0; i < chunks; ++i) chunkOffsets_[i] = *boxes.co64->U64BE(8 + size_t{i} * 8);
  } else {
    SetError(error, "the track has samples but no chunk offset table");
    return false;
  }
  if (!boxes.stsc) {
    SetError(error, "the track has samples but no sample-to-chunk table");
    return false;
  }
  const ByteView stsc = *boxes.stsc;
  uint32_t n = 0;
  if (!EntryCount(stsc, 8, 12, "stsc", n, error)) return false;

  // Chunks the walk never reaches keep count_, which is above every valid index, so the list stays
  // ascending and ChunkOf never picks them.
  chunkFirstSample_.assign(chunks, count_);
  uint64_t sample = 0;
  uint32_t previousFirst = 0;
  for (uint32_t i = 0; i < n && sample < count_; ++i) {
    const uint32_t firstChunk = *stsc.U32BE(8 + size_t{i} * 12);
    const uint32_t perChunk = *stsc.U32BE(12 + size_t{i} * 12);
    // First chunks must strictly rise, and since previousFirst starts at 0, a first chunk of 0 is
    // refused.
    if (firstChunk <= previousFirst) {
      SetError(error, "the sample-to-chunk table is not in chunk order");
      return false;
    }
    previousFirst = firstChunk;
    // An entry naming a chunk past the table ends the walk, and the count check below then reports
    // any samples left unplaced.
    if (firstChunk > chunks) break;
    // The run lasts until the next entry's first chunk, or to the last chunk.
    uint64_t endChunk = uint64_t{chunks} + 1;  // 1-based, exclusive
    // Example with 5 chunks and 12 samples: entries (1,3) and (4,2) give chunks 1 to 3 the first
    // samples 0, 3 and 6, chunk 4 sample 9, and chunk 5 sample 11 with only one sample left for
    // it.
    if (i + 1 < n) endChunk = std::min<uint64_t>(endChunk, *stsc.U32BE(8 + size_t{i + 1} * 12));
    for (uint64_t chunk = firstChunk; chunk < endChunk && sample < count_; ++chunk) {
      // A run of 0 samples per chunk gives several chunks the same first sample; upper_bound then
      // picks the last of them, the chunk that holds the samples.
      chunkFirstSample_[chunk - 1] = static_cast<uint32_t>(sample);
      sample += std::min<uint64_t>(perChunk, count_ - sample);
    }
  }
  if (sample < count_) {
    SetError(error, "the chunk tables hold " + std::to_string(sample) + " of " + std::to_string(count_) + " samples");
    return false;
  }
  // Chunks before the first entry hold nothing; mark them as starting at sample 0 so the
  // search for a sample's chunk skips over them.
  for (uint32_t c = 0; c < chunks && chunkFirstSample_[c] == count_; ++c) chunkFirstSample_[c] = 0;

  BuildCheckpoints();
  return true;
}

void SampleTable::BuildCheckpoints() {
  checkpoints_.clear();
  if (sizes_.empty()) return;
  // One slot per started group: 130 samples give slots for samples 0, 64 and 128. With fixed sizes
  // no slots are kept, because Offset multiplies instead.
  checkpoints_.resize(((size_t{count_} - 1) >> kCheckpointShift) + 1, 0);
  const size_t chunks = chunkOffsets_.size();
  for (size_t c = 0; c < chunks; ++c) {
    const uint32_t begin = chunkFirstSample_[c];
    // The last chunk runs to count_; a chunk whose first sample equals the next chunk's holds
    // nothing and records nothing.
    const uint32_t end = (c + 1 < chunks) ? chunkFirstSample_[c + 1] : count_;
    uint64_t offset = chunkOffsets_[c];
    for (uint32_t s = begin; s < end; ++s) {
      if ((s & ((1u << kCheckpointShift) - 1)) == 0) checkpoints_[s >> kCheckpointShift] = offset;
      // Saturate: an offset past 2^64 is refused when the sample is read.
      offset = (offset > std::numeric_limits<uint64_t>::max() - sizes_[s]) ? std::numeric_limits<uint64_t>::max()
                                                                             : offset + sizes_[s];
    }
  }
}

bool SampleTable::AppendRun(uint64_t dataOffset, std::optional<uint64_t> decodeTime,
                            std::span<const FragmentSample> samples, std::string* error) {
  if (samples.empty()) return true;
  // Testing count_ first keeps the subtraction from wrapping, and it also caps the expansion of
  // fixed sizes below at kMaxSamples entries.
  if (count_ > kMaxSamples || samples.size() > kMaxSamples - count_) {
    SetError(error, "the track's fragments hold more than " + std::to_string(kMaxSamples) + " samples");
    return false;
  }
  // A decode time at or behind where the track already ends is ignored, so times never go
  // backwards.
  const uint64_t start = (decodeTime && *decodeTime > totalDuration_) ? *decodeTime : totalDuration_;
  uint64_t runDuration = 0;
  for (const FragmentSample& sample : samples) runDuration += sample.duration;  // below 2^20 * 2^32
  // Both limits are checked before anything changes, so a refused run leaves the table as it was.
  if (runDuration > std::numeric_limits<uint64_t>::max() - start) {
    SetError(error, "the decode times of the track's fragments overflow");
    return false;
  }
  // Sizes that were all equal are listed from here on.
  if (fixedSize_ != 0) {
    // Fragment samples may differ in size, so a shared size is written out once for every earlier
    // sample.
    sizes_.assign(count_, fixedSize_);
    fixedSize_ = 0;
  }
  // Each run becomes one chunk whose first sample is the next index to be added.
  chunkOffsets_.push_back(dataOffset);
  chunkFirstSample_.push_back(count_);
  uint64_t time = start;
  for (const FragmentSample& sample : samples) {
    AppendSample(sample, time);
    time += sample.duration;
  }
  return true;
}

void SampleTable::AppendSample(const FragmentSample& sample, uint64_t time) {
  // A new time run where the duration changes or a fragment's decode time jumps ahead.
  if (times_.empty() || times_.back().delta != sample.duration || time != totalDuration_)
    times_.push_back({count_, sample.duration, time});
  if (sample.compositionOffset != (compositionOffsets_.empty() ? 0 : compositionOffsets_.back().offset)) {
    // When the first nonzero offset comes after earlier samples, a {0,0} run keeps those samples
    // at offset 0.
    if (compositionOffsets_.empty() && count_ > 0) compositionOffsets_.push_back({0, 0});
    compositionOffsets_.push_back({count_, sample.compositionOffset});
  }
  // Until a sample is not sync the list would name every sample; it is filled in only then.
  if (allSync_ && !sample.isSync) {
    allSync_ = false;
    for (uint32_t i = 0; i < count_; ++i) syncSamples_.push_back(i);
  } else if (!allSync_ && sample.isSync) {
    syncSamples_.push_back(count_);
  }
  sizes_.push_back(sample.size);
  totalBytes_ += sample.size;
  maxSize_ = std::max(maxSize_, sample.size);
  // The next sample compares its time with this end to detect a gap.
  totalDuration_ = time + sample.duration;
  ++count_;
}

void SampleTable::FinishAppending() {
  // Appending adds chunks and sizes without updating the stored offsets, so they are rebuilt here.
  BuildCheckpoints();
  const bool fixed = std::ranges::all_of(times_, [&](const TimeRun& run) { return run.delta == times_.front().delta; });
  fixedDuration_ = (fixed && !times_.empty()) ? std::optional<uint32_t>(times_.front().delta) : std::nullopt;
}

size_t SampleTable::ChunkOf(uint32_t index) const {
  // The last chunk whose first sample is at or below index; after BuildChunks or the first run the
  // first chunk starts at 0, so the result does not go below 0.
  const auto it = std::ranges::upper_bound(chunkFirstSample_, index);
  return static_cast<size_t>(it - chunkFirstSample_.begin()) - 1;
}

uint64_t SampleTable::Time(uint32_t index) const {
  if (index >= count_ || times_.empty()) return 0;
  const auto it = std::ranges::upper_bound(times_, index, {}, &TimeRun::firstSample) - 1;
  // With runs {0,100,0} and {3,50,300}, index 4 gives 300 + 1 * 50 = 350.
  return it->firstTime + uint64_t{index - it->firstSample} * it->delta;
}

uint32_t SampleTable::Duration(uint32_t index) const {
  if (index >= count_ || times_.empty()) return 0;
  return (std::ranges::upper_bound(times_, index, {}, &TimeRun::firstSample) - 1)->delta;
}

int64_t SampleTable::RenderingOffset(uint32_t index) const {
  if (index >= count_ || compositionOffsets_.empty()) return 0;
  return (std::ranges::upper_bound(compositionOffsets_, index, {}, &OffsetRun::firstSample) - 1)->offset;
}

bool SampleTable::IsSync(uint32_t index) const {
  if (index >= count_) return false;
  // allSync_ holds while there is no stss box and no fragment sample marked not sync.
  return allSync_ || std::ranges::binary_search(syncSamples_, index);
}

uint32_t SampleTable::Size(uint32_t index) const {
  if (index >= count_) return 0;
  return sizes_.empty() ? fixedSize_ : sizes_[index];
}

std::optional<uint64_t> SampleTable::Offset(uint32_t index) const {
  if (index >= count_ || chunkOffsets_.empty()) return std::nullopt;
  const size_t chunk = ChunkOf(index);
  const uint32_t chunkFirst = chunkFirstSample_[chunk];
  // __int128 is a GCC and Clang extension; the wider sum lets an overflow past 64 bits be detected
  // instead of wrapping.
  unsigned __int128 offset = 0;
  if (sizes_.empty()) {
    // A chunk at 5000 whose first sample is 10, with samples of 200 bytes, puts sample 13 at 5000
    // + 3 * 200 = 5600.
    offset = static_cast<unsigned __int128>(chunkOffsets_[chunk]) + uint64_t{index - chunkFirst} * fixedSize_;
  } else {
    // Start from the stored offset of the 64-sample group when it lies in this chunk.
    const uint32_t group = index & ~((1u << kCheckpointShift) - 1);
    uint32_t from = chunkFirst;
    offset = chunkOffsets_[chunk];
    // A group starting before the chunk lies partly in an earlier chunk: for sample 150 in a chunk
    // starting at 140, group 128 is unusable and 10 sizes are summed; in a chunk starting at 100,
    // slot 2 is used and 22 are summed.
    if (group > chunkFirst) {
      from = group;
      offset = checkpoints_[group >> kCheckpointShift];
    }
    for (uint32_t s = from; s < index; ++s) offset += sizes_[s];
  }
  if (offset > std::numeric_limits<uint64_t>::max()) return std::nullopt;
  return static_cast<uint64_t>(offset);
}

std::optional<uint32_t> SampleTable::IndexAtTime(uint64_t time) const {
  if (times_.empty() || time >= totalDuration_) return std::nullopt;
  // The last run starting at or before time; runs of zero-length samples start where the
  // next run does, so the search lands past them.
  const auto after = std::ranges::upper_bound(times_, time, {}, &TimeRun::firstTime);
  if (after == times_.begin()) return 0;
  const auto it = after - 1;
  // A zero-length run that is still selected would divide by zero, so it gives nothing.
  if (it->delta == 0) return std::nullopt;
  const uint64_t runEnd = after == times_.end() ? count_ : after->firstSample;
  // The clamp to the run's last sample is what sends a time inside a gap to the sample before it;
  // with runs {0,100,0} and {3,50,300}, time 250 gives sample 2 and time 320 gives sample 3.
  const uint64_t index = std::min<uint64_t>(it->firstSample + (time - it->firstTime) / it->delta, runEnd - 1);
  if (index >= count_) return std::nullopt;
  return static_cast<uint32_t>(index);
}

std::optional<uint32_t> SampleTable::SyncAtOrBefore(uint32_t index) const {
  if (index >= count_) return std::nullopt;
  if (allSync_) return index;
  // The last listed sync sample at or below index.
  const auto it = std::ranges::upper_bound(syncSamples_, index);
  if (it == syncSamples_.begin()) return std::nullopt;
  return *(it - 1);
}

}  // namespace korvel::iso

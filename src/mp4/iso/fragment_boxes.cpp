/*
 * Parses the fragment boxes trex, tfhd, tfdt and trun from their payloads. Each of these payloads
 * starts with a version byte and 24 flag bits. tfhd and trun first work out the length their flags
 * announce and check it, and only then read the fields in order through FieldCursor. FieldCursor
 * does no checks of its own, so that order must hold. tfhd starts from the trex defaults of its
 * track and overrides them where its flags say. trun takes those defaults for every field that a
 * sample does not store.
 */
#include "mp4/iso/fragment_boxes.h"

#include <algorithm>

namespace korvel::iso {
namespace {

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// tfhd flags
constexpr uint32_t kBaseDataOffsetPresent = 0x000001;
constexpr uint32_t kSampleDescriptionIndexPresent = 0x000002;
constexpr uint32_t kDefaultDurationPresent = 0x000008;
constexpr uint32_t kDefaultSizePresent = 0x000010;
constexpr uint32_t kDefaultFlagsPresent = 0x000020;
constexpr uint32_t kDurationIsEmpty = 0x010000;
constexpr uint32_t kDefaultBaseIsMoof = 0x020000;

// trun flags
constexpr uint32_t kDataOffsetPresent = 0x000001;
constexpr uint32_t kFirstSampleFlagsPresent = 0x000004;
constexpr uint32_t kSampleDurationPresent = 0x000100;
constexpr uint32_t kSampleSizePresent = 0x000200;
constexpr uint32_t kSampleFlagsPresent = 0x000400;
constexpr uint32_t kCompositionOffsetPresent = 0x000800;

// sample flags
constexpr uint32_t kSampleIsNonSync = 0x00010000;
constexpr uint32_t kSampleDependsOnOthers = 0x01000000;

// This needs at least four bytes, which every caller checks before calling it.
uint32_t FlagsOf(ByteView payload) { return *payload.U32BE(0) & 0x00FFFFFF; }

// Reads the next 32-bit field of a box whose length was checked in advance.
class FieldCursor {
public:
  // Reads without bounds checks; the caller must already have verified that each field it reads
  // lies inside the payload.
  FieldCursor(ByteView payload, size_t at) : payload_(payload), at_(at) {}
  uint32_t Next() {
    const uint32_t value = *payload_.U32BE(at_);
    at_ += 4;
    return value;
  }
  uint64_t Next64() {
    const uint64_t value = *payload_.U64BE(at_);
    at_ += 8;
    return value;
  }

private:
  ByteView payload_;
  size_t at_;
};

}  // namespace

std::optional<TrackExtends> ParseTrex(ByteView payload, std::string* error) {
  // 24 bytes hold the version and flags plus five 32-bit fields.
  if (!payload.Has(0, 24)) {
    SetError(error, "the track extends box 'trex' is too short");
    return std::nullopt;
  }
  FieldCursor field(payload, 4);
  TrackExtends trex;
  trex.trackId = field.Next();
  field.Next();  // the sample description: every sample uses the track's first one
  trex.defaults.duration = field.Next();
  trex.defaults.size = field.Next();
  trex.defaults.flags = field.Next();
  return trex;
}

std::optional<TrackFragmentHeader> ParseTfhd(ByteView payload, const std::vector<TrackExtends>& trackDefaults,
                                             std::string* error) {
  if (!payload.Has(0, 8)) {
    SetError(error, "the track fragment header 'tfhd' is too short");
    return std::nullopt;
  }
  const uint32_t flags = FlagsOf(payload);
  // 8 bytes hold the version, the flags and the track ID. For example, flags 0x000009 (a base data
  // offset and a default duration) need 8 + 8 + 4 = 20 bytes.
  size_t length = 8;
  if (flags & kBaseDataOffsetPresent) length += 8;
  for (const uint32_t present :
       {kSampleDescriptionIndexPresent, kDefaultDurationPresent, kDefaultSizePresent, kDefaultFlagsPresent}) {
    if (flags & present) length += 4;
  }
  if (!payload.Has(0, length)) {
    SetError(error, "the track fragment header 'tfhd' is shorter than its flags say");
    return std::nullopt;
  }
  FieldCursor field(payload, 4);
  TrackFragmentHeader header;
  header.trackId = field.Next();
  // The first trex with a matching track ID supplies the defaults.
  const auto trex = std::ranges::find(trackDefaults, header.trackId, &TrackExtends::trackId);
  if (trex == trackDefaults.end()) {
    SetError(error, "a movie fragment holds track " + std::to_string(header.trackId) +
                        ", which the movie does not extend");
    return std::nullopt;
  }
  header.defaults = trex->defaults;
  header.baseIsMoof = (flags & kDefaultBaseIsMoof) != 0;
  header.durationIsEmpty = (flags & kDurationIsEmpty) != 0;
  if (flags & kBaseDataOffsetPresent) header.baseDataOffset = field.Next64();
  // The sample description index is read and dropped so that the later fields stay aligned.
  if (flags & kSampleDescriptionIndexPresent) field.Next();
  if (flags & kDefaultDurationPresent) header.defaults.duration = field.Next();
  if (flags & kDefaultSizePresent) header.defaults.size = field.Next();
  if (flags & kDefaultFlagsPresent) header.defaults.flags = field.Next();
  return header;
}

std::optional<uint64_t> ParseTfdt(ByteView payload, std::string* error) {
  const auto version = payload.U8(0);
  std::optional<uint64_t> time;
  // A missing version byte falls to the 32-bit read, which then fails as well.
  if (version && *version == 1) {
    time = payload.U64BE(4);
  } else if (const auto time32 = payload.U32BE(4)) {
    time = *time32;
  }
  if (!time) SetError(error, "the track fragment decode time 'tfdt' is too short");
  return time;
}

std::optional<TrackRunBox> ParseTrun(ByteView payload, const SampleDefaults& defaults, uint32_t maxSamples,
                                     std::string* error) {
  // The count lies at bytes 4 to 7, so a payload shorter than 8 bytes fails here, before FlagsOf
  // reads it.
  const auto count = payload.U32BE(4);
  if (!count) {
    SetError(error, "the track run 'trun' is too short");
    return std::nullopt;
  }
  const uint32_t flags = FlagsOf(payload);
  // 8 bytes hold the version, the flags and the sample count; the data offset and the first
  // sample's flags add 4 bytes each when present.
  size_t headerLength = 8;
  if (flags & kDataOffsetPresent) headerLength += 4;
  if (flags & kFirstSampleFlagsPresent) headerLength += 4;
  size_t perSample = 0;
  for (const uint32_t present :
       {kSampleDurationPresent, kSampleSizePresent, kSampleFlagsPresent, kCompositionOffsetPresent}) {
    if (flags & present) perSample += 4;
  }
  // The count is bounded before any memory is reserved for it.
  if (*count > maxSamples) {
    SetError(error, "a track run counts " + std::to_string(*count) + " samples, more than a track can hold");
    return std::nullopt;
  }
  // Dividing the room by the size per sample avoids overflowing count times size. For example, a
  // 100-byte payload with a 12-byte header and 8 bytes per sample backs at most 11 samples. When
  // no field is stored per sample, any count up to maxSamples passes.
  if (!payload.Has(0, headerLength) || (perSample > 0 && (payload.size() - headerLength) / perSample < *count)) {
    SetError(error, "the track run 'trun' counts " + std::to_string(*count) + " samples but is too short for them");
    return std::nullopt;
  }
  FieldCursor field(payload, 8);
  TrackRunBox run;
  if (flags & kDataOffsetPresent) run.dataOffset = static_cast<int32_t>(field.Next());
  const std::optional<uint32_t> firstFlags =
      (flags & kFirstSampleFlagsPresent) ? std::optional<uint32_t>(field.Next()) : std::nullopt;
  run.samples.reserve(*count);
  for (uint32_t i = 0; i < *count; ++i) {
    FragmentSample sample;
    sample.duration = (flags & kSampleDurationPresent) ? field.Next() : defaults.duration;
    sample.size = (flags & kSampleSizePresent) ? field.Next() : defaults.size;
    // The first sample's flags apply to sample 0 only, and a flags field stored per sample still
    // overrides them.
    uint32_t sampleFlags = (i == 0 && firstFlags) ? *firstFlags : defaults.flags;
    if (flags & kSampleFlagsPresent) sampleFlags = field.Next();
    // Version 1 stores signed offsets; version 0 offsets past 2^31 ticks are negative ones in
    // practice, as in the movie box's composition offsets.
    if (flags & kCompositionOffsetPresent) sample.compositionOffset = static_cast<int32_t>(field.Next());
    sample.isSync = IsSyncSampleFlags(sampleFlags);
    run.samples.push_back(sample);
  }
  return run;
}

// For example, flags 0x02000000 (depends on no other sample) make a sync sample, while 0x01010000
// does not.
bool IsSyncSampleFlags(uint32_t flags) { return (flags & (kSampleIsNonSync | kSampleDependsOnOthers)) == 0; }

}  // namespace korvel::iso

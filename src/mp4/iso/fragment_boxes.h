#pragma once
// The boxes that describe a movie fragment's samples: trex (a track's defaults, in the movie
// box), tfhd (a track fragment's header and its own defaults), tfdt (the decode time of the
// fragment's first sample) and trun (one run of samples stored back to back). Each parser
// checks its box's length against the fields its flags announce.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/byte_view.h"
#include "mp4/iso/sample_table.h"

namespace korvel::iso {

// The values a sample takes when its run does not store them.
struct SampleDefaults {
  uint32_t duration = 0;
  uint32_t size = 0;
  uint32_t flags = 0;
};

struct TrackExtends {
  uint32_t trackId = 0;
  SampleDefaults defaults;
};

struct TrackFragmentHeader {
  uint32_t trackId = 0;
  std::optional<uint64_t> baseDataOffset;  // stored explicitly
  bool baseIsMoof = false;                 // default-base-is-moof
  bool durationIsEmpty = false;            // a fragment of this track without samples
  SampleDefaults defaults;                 // the track's, overridden where the header says
};

struct TrackRunBox {
  std::optional<int32_t> dataOffset;  // from the base of its track fragment
  std::vector<FragmentSample> samples;
};

std::optional<TrackExtends> ParseTrex(ByteView payload, std::string* error);
// `trackDefaults` are the trex values; nothing when tfhd names a track without them.
std::optional<TrackFragmentHeader> ParseTfhd(ByteView payload,
                                             const std::vector<TrackExtends>& trackDefaults, std::string* error);
std::optional<uint64_t> ParseTfdt(ByteView payload, std::string* error);
// At most `maxSamples` samples are accepted, so that a count the box cannot back with fields
// (a run of samples that all take their defaults) cannot ask for unbounded memory.
std::optional<TrackRunBox> ParseTrun(ByteView payload, const SampleDefaults& defaults, uint32_t maxSamples,
                                     std::string* error);

// A sample is a random access point when its flags neither mark it non-sync nor say that it
// depends on other samples.
bool IsSyncSampleFlags(uint32_t flags);

}  // namespace korvel::iso

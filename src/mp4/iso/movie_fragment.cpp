#include "mp4/iso/movie_fragment.h"

#include <limits>
#include <utility>

namespace korvel::iso {
namespace {

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// Real runs hold a few hundred samples (a few hundred thousand for audio stored sample by
// sample); a count beyond this is a damaged field that would only ask for memory.
constexpr uint32_t kMaxRunSamples = 1u << 20;

bool PlaceRun(uint64_t start, TrackRun& run, std::string* error) {
  unsigned __int128 end = start;
  for (const FragmentSample& sample : run.samples) end += sample.size;
  if (end > std::numeric_limits<uint64_t>::max()) {
    SetError(error, "a track run of track " + std::to_string(run.trackId) + " ends beyond 64-bit offsets");
    return false;
  }
  run.dataOffset = start;
  run.dataEnd = static_cast<uint64_t>(end);
  return true;
}

// Reads one "traf"; `base` comes in as the implicit base and leaves as where its data ends.
bool ReadTrackFragment(const Box& traf, uint64_t moofOffset, const std::vector<TrackExtends>& trackDefaults,
                       uint64_t& base, std::vector<TrackRun>& runs, std::string* error) {
  const Box* tfhd = traf.Child(MakeBoxType("tfhd"));
  if (!tfhd) {
    SetError(error, "the track fragment at offset " + std::to_string(traf.fileOffset) + " has no header 'tfhd'");
    return false;
  }
  const auto header = ParseTfhd(tfhd->payload, trackDefaults, error);
  if (!header) return false;
  if (header->baseDataOffset) {
    base = *header->baseDataOffset;
  } else if (header->baseIsMoof) {
    base = moofOffset;
  }
  std::optional<uint64_t> decodeTime;
  if (const Box* tfdt = traf.Child(MakeBoxType("tfdt"))) {
    decodeTime = ParseTfdt(tfdt->payload, error);
    if (!decodeTime) return false;
  }
  uint64_t next = base;
  for (const Box& child : traf.children) {
    if (child.type != MakeBoxType("trun") || header->durationIsEmpty) continue;
    auto box = ParseTrun(child.payload, header->defaults, kMaxRunSamples, error);
    if (!box) return false;
    const __int128 start = box->dataOffset ? static_cast<__int128>(base) + *box->dataOffset : next;
    if (start < 0 || start > std::numeric_limits<uint64_t>::max()) {
      SetError(error, "the track run at offset " + std::to_string(child.fileOffset) + " starts outside the file");
      return false;
    }
    TrackRun run;
    run.trackId = header->trackId;
    run.samples = std::move(box->samples);
    if (!PlaceRun(static_cast<uint64_t>(start), run, error)) return false;
    next = run.dataEnd;
    if (run.samples.empty()) continue;
    // The fragment's decode time is that of its first sample.
    if (decodeTime) run.decodeTime = std::exchange(decodeTime, std::nullopt);
    runs.push_back(std::move(run));
  }
  base = next;
  return true;
}

}  // namespace

bool ReadMovieFragment(const Box& moof, const std::vector<TrackExtends>& trackDefaults, std::vector<TrackRun>& runs,
                       std::string* error) {
  uint64_t base = moof.fileOffset;
  for (const Box& child : moof.children) {
    if (child.type != MakeBoxType("traf")) continue;
    if (!ReadTrackFragment(child, moof.fileOffset, trackDefaults, base, runs, error)) return false;
  }
  return true;
}

}  // namespace korvel::iso

#pragma once
// One movie fragment box ("moof") turned into its track runs, each placed in the file: the
// base of a track fragment is its stored base-data-offset, the moof's start when
// default-base-is-moof says so or for the fragment's first track, and otherwise where the data
// of the track fragment before it ends; a run without a data offset follows the run before it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "mp4/iso/box_reader.h"
#include "mp4/iso/fragment_boxes.h"
#include "mp4/iso/sample_table.h"

namespace korvel::iso {

struct TrackRun {
  uint32_t trackId = 0;
  uint64_t dataOffset = 0;  // in the file
  uint64_t dataEnd = 0;     // one past the run's last byte
  std::optional<uint64_t> decodeTime;  // the track fragment's tfdt, on its first run only
  std::vector<FragmentSample> samples;
};

// `moof` is the walked box (its "traf" children walked too). Runs come out in file order of
// their boxes. False with error set when a box is malformed or a run's place does not fit 64 bits.
bool ReadMovieFragment(const Box& moof, const std::vector<TrackExtends>& trackDefaults, std::vector<TrackRun>& runs,
                       std::string* error);

}  // namespace korvel::iso

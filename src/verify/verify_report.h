#pragma once
// What the output verifier is told about an output and what it finds in it.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace korvel {

// One clip that went into the output, in microseconds of its source.
struct TVerifyClip {
  std::filesystem::path FileName;
  // Where the engine really began copying: the key picture at or before the clip's start.
  int64_t ActualStartUs = 0;
  // May lie past the source's end (a clip that runs to the end of its file); the verifier
  // then measures the source.
  int64_t EndUs = 0;
};

// One fault. Times are in the output, from its first picture; -1 where no clip or join applies.
struct TVerifyFinding {
  int64_t TimeUs = 0;
  int32_t Clip = -1;  // from 0, in clip-list order
  int32_t Join = -1;  // join k lies between clip k and clip k + 1
  std::string Message;
};

// How one join looked: where the next clip begins in the output, whether the pictures around
// it decoded, and how far the sound's times jump there.
struct TJoinCheck {
  int32_t Join = 0;
  int64_t TimeUs = 0;
  bool DecodedCleanly = true;
  // The first decoding problem in the join's window; empty when it decoded cleanly.
  std::string Problem;
  // The gap (positive) or overlap (negative) of the sound's times at the join; nothing
  // without sound.
  std::optional<int64_t> AvOffsetUs;
};

struct TVerifyReport {
  // False when the output could not be opened at all; Findings then says why.
  bool Readable = true;
  bool Stopped = false;
  std::vector<TJoinCheck> Joins;
  std::vector<TVerifyFinding> Findings;

  bool Verified() const { return Readable && !Stopped && Findings.empty(); }
};

}  // namespace korvel

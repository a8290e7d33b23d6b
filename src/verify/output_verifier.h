#pragma once
// Checks an output before it is called done: its streams' times, the pictures and sound
// around every join and at the start and the end, each clip's length, and with Full every
// frame of every stream. Knows no engine: it reads the output back with libavformat and
// decodes with libavcodec, dropping every frame.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "produce/clip_job.h"
#include "verify/verify_report.h"

namespace korvel {

struct TVerifyOptions {
  // Decode every frame of every stream instead of the places where cuts go wrong.
  bool Full = false;
  // Polled between packets; a stopped check reports Stopped and decides nothing.
  const std::atomic<bool>* Stop = nullptr;
  // Per mille of the output read, rising.
  std::function<void(int32_t)> OnProgress;
};

// clips: the clips that made the output, in order; none when unknown (a repaired file).
TVerifyReport VerifyOutput(const std::filesystem::path& output, const std::vector<TVerifyClip>& clips,
                           const TVerifyOptions& options = {});

// The clips a producer ran, with the real start it took for each.
std::vector<TVerifyClip> ClipsOfJobs(const std::vector<TClipJob>& jobs);

// How long each clip should last in the output: its real start to its end, the end cut to
// its source's length (measured when the clip names its file).
std::vector<int64_t> ClipLengthsUs(const std::vector<TVerifyClip>& clips);

}  // namespace korvel

#pragma once
// An output or a source opened with libavformat for verification, with the facts every
// check needs: which stream leads (the first video, else the first sound), where the output's
// timeline starts, and how long one of the lead stream's frames lasts.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "verify/av_handles.h"

namespace korvel {

class TOutputInput {
public:
  // Nothing when the file cannot be opened or holds no stream; error says why.
  static std::optional<TOutputInput> Open(const std::filesystem::path& file, const std::atomic<bool>* stop,
                                          std::string& error);

  AVFormatContext& Context() const { return *context_; }
  // -1 without video or sound.
  int LeadStream() const { return lead_; }
  // The lead stream's first time, in microseconds: 0 of the output's timeline.
  int64_t OriginUs() const { return originUs_; }
  int64_t FrameUs() const { return frameUs_; }
  // How many of the lead stream's pictures may be shown out of decode order.
  int64_t ReorderFrames() const { return reorderFrames_; }
  // Streams that only carry a cover picture are not part of the timeline.
  static bool IsTimeline(const AVStream& stream);
  // "stream 1 (audio)"
  static std::string StreamName(const AVStream& stream);
  // Microseconds of a stream time on the output's timeline.
  int64_t ToOutputUs(const AVStream& stream, int64_t time) const;
  // Per mille of the file read so far.
  int32_t ReadPerMille() const;

private:
  TInputHandle context_;
  int lead_ = -1;
  int64_t originUs_ = 0;
  int64_t frameUs_ = 40000;
  int64_t reorderFrames_ = 0;
};

// How long a source's lead stream lasts in microseconds, from its start to the end of its last
// picture, read from its last seconds; the length the container declares where those cannot
// be read; nothing when it cannot be opened or says nothing.
std::optional<int64_t> MeasureMediaLength(const std::filesystem::path& file);

}  // namespace korvel

// The media analysis a file gets when it is added to a clip list: container detection, then the
// analyzer of its family (AVI with its structure probe, ASF through the asynchronous reader with
// its codec names, the MP4 family, or FFmpeg for everything else), the stream fields and
// audio format texts the user is shown, and the key frames the seek bar marks, which must come
// in order.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

extern "C" {
#include <libavutil/log.h>
}

#include "avi/avi_structure_probe.h"
#include "base/byte_view.h"
#include "fuzz/memory_file.h"
#include "mediainfo/analyze_media_file.h"
#include "mediainfo/audio_format_text.h"
#include "mediainfo/media_info.h"
#include "mediainfo/stream_fields.h"
#include "produce/key_frame_listing.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  av_log_set_level(AV_LOG_QUIET);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  (void)korvel::HasAviHeaderList(korvel::ByteView(bytes));
  (void)korvel::AudioFormatText(bytes, true);

  const korvel::fuzz::MemoryFile file(data, size);
  if (!file.Valid()) return 0;
  (void)korvel::ProbeAviStructure(file.Path());
  korvel::QdMediaInfo info;
  if (!korvel::AnalyzeMediaFile(file.Path(), info)) return 0;
  for (const korvel::QdMediaStream& stream : info.Streams) {
    korvel::ForEachStreamField(stream, [](std::string_view, const korvel::StreamFieldValue&, bool) {});
    if (stream.StreamType == korvel::kStreamAudio) (void)korvel::AudioFormatText(stream.Format, true);
  }
  if (const auto list = korvel::ListKeyFrames(file.Path(), info.Kind, info.SubKind)) {
    // Ascending by both fields, as the seek bar and the real-start lookup by halving rely on.
    if (!std::ranges::is_sorted(list->KeyFrames, {}, &korvel::TKeyFrame::TimeUs) ||
        !std::ranges::is_sorted(list->KeyFrames, {}, &korvel::TKeyFrame::FirstMarkMs))
      __builtin_trap();
  }
  return 0;
}

#include "mediainfo/streams_left_out.h"

#include "mediainfo/media_families.h"

namespace korvel {
namespace {

const char* KindWord(uint8_t streamType) {
  switch (streamType) {
    case kStreamVideo: return "video";
    case kStreamAudio: return "audio";
    case kStreamText: return "text";
    case kStreamData: return "data";
    default: return "other";
  }
}

}  // namespace

std::vector<std::string> StreamsLeftOut(const QdMediaInfo& info) {
  std::vector<std::string> lines;
  const TJoinEngine* engine = JoinEngineOf(info.Kind, info.SubKind);
  if (!engine || !engine->carries) return lines;
  for (const QdMediaStream& stream : info.Streams) {
    if (engine->carries(info, stream)) continue;
    std::string kind = KindWord(stream.StreamType);
    if (!stream.MediaDataName.empty()) kind += ", " + stream.MediaDataName;
    lines.push_back(info.FileName.filename().string() + ": stream " + std::to_string(stream.Index) + " (" + kind + ")");
  }
  return lines;
}

}  // namespace korvel

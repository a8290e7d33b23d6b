/*
 * Asks the join engine of the file's kind whether it carries each stream, and lists each stream it
 * does not carry as a line naming the file, the stream index and the stream's type. An engine
 * without a carries test, or no engine at all, leaves nothing out.
 */
#include "mediainfo/streams_left_out.h"

#include "mediainfo/media_families.h"
#include "mediainfo/media_summary.h"

namespace korvel {

bool IsLeftOutOfJoins(const QdMediaInfo& info, const QdMediaStream& stream) {
  const TJoinEngine* engine = JoinEngineOf(info.Kind, info.SubKind);
  return engine && engine->carries && !engine->carries(info, stream);
}

std::vector<std::string> StreamsLeftOut(const QdMediaInfo& info) {
  std::vector<std::string> lines;
  for (const QdMediaStream& stream : info.Streams) {
    if (!IsLeftOutOfJoins(info, stream)) continue;
    std::string kind = StreamTypeName(stream.StreamType);
    if (!stream.MediaDataName.empty()) kind += ", " + stream.MediaDataName;
    lines.push_back(info.FileName.filename().string() + ": stream " + std::to_string(stream.Index) + " (" + kind + ")");
  }
  return lines;
}

}  // namespace korvel

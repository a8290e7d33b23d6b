/*
 * Asks the join engine registered for a container kind and sub-kind to list a file's key frames; a
 * kind without one gives nullopt.
 */
#include "produce/key_frame_listing.h"

#include "mediainfo/media_families.h"

namespace korvel {

std::optional<TKeyFrameList> ListKeyFrames(const std::filesystem::path& file, uint8_t kind, uint8_t subKind,
                                           const TStopFlag* stop) {
  const TJoinEngine* joinEngine = JoinEngineOf(kind, subKind);
  return joinEngine ? joinEngine->listKeyFrames(file, stop) : std::nullopt;
}

}  // namespace korvel

#pragma once
// The streams of a file that the engine joining it cannot copy into its output, named before
// anything is written so that nothing vanishes without a word.
#include <string>
#include <vector>

#include "mediainfo/media_info.h"

namespace korvel {

// Whether the engine that joins the described file leaves the stream out of its output.
bool IsLeftOutOfJoins(const QdMediaInfo& info, const QdMediaStream& stream);

// One line per stream left out: "FILE: stream 4 (other, rtp )". None when the engine carries
// every stream, or when no engine joins the file.
std::vector<std::string> StreamsLeftOut(const QdMediaInfo& info);

}  // namespace korvel

#pragma once
// Timed text in the MP4 family: subtitles and chapter lists whose samples each hold one text
// shown for the sample's duration.
#include <cstdint>
#include <string_view>
#include <vector>

namespace korvel {

// A sample that shows nothing, for a stretch of the track without text: for 3GPP timed text and
// QuickTime text a zero text length, for WebVTT an empty cue box.
std::vector<uint8_t> EmptyTimedTextSample(std::string_view mediaDataName);

}  // namespace korvel

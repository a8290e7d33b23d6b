#pragma once
// Codecs as people name them. Each family first maps its own codes to the short names FFmpeg's
// libraries use ("h264", "aac"), so that one codec reads the same whatever holds it.
#include <string>
#include <string_view>

namespace korvel {

// "H.264" for "h264", "AAC" for "aac" ...; a short name not listed is returned as it is.
std::string CodecWordsOf(std::string_view shortName);

}  // namespace korvel

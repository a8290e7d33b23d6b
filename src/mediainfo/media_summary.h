#pragma once
// A media file as a person asks about it first: what it is, how long it lasts, how big it is,
// its streams in words, and whether it can be used as it is or how it is repaired.
#include <cstdint>
#include <string>
#include <vector>

#include "mediainfo/media_info.h"

namespace korvel {

struct TSummaryLine {
  std::string Label;  // "Container", "Duration", "Size", "Stream 0", "Note", "Index", "Repair"
  std::string Text;
};

// described: the analyzer accepted the file. One it did not accept is still summed up when
// info.Kind names the family that recognised it: its notes say what is wrong. Text that comes
// from the file reaches the lines with its control characters replaced.
std::vector<TSummaryLine> SummarizeMedia(const QdMediaInfo& info, bool described, uint64_t fileSize);

// "video", "audio", "text", "data" or "other".
const char* StreamTypeName(uint8_t streamType);
// "1:02:03.045"
std::string DurationTextMs(int32_t ms);
// "25", "29.97": a RateX1000 as frames per second, without trailing zeros.
std::string FrameRateText(int32_t rateX1000);

}  // namespace korvel

/*
 * Builds the sample that shows no text for a timed-text gap.
 */
#include "mp4/timed_text.h"

namespace korvel {

std::vector<uint8_t> EmptyTimedTextSample(std::string_view mediaDataName) {
  if (mediaDataName == "wvtt") return {0, 0, 0, 8, 'v', 't', 't', 'e'};
  return {0, 0};
}

}  // namespace korvel

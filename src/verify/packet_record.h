#pragma once
// The times of one packet as the verifier keeps them: microseconds on the output's own
// timeline (0 is the first picture), so that rules and messages need no time base.
#include <cstdint>

namespace korvel {

struct TPacketRecord {
  int64_t DtsUs = 0;
  int64_t PtsUs = 0;
  int64_t DurationUs = 0;
  bool HasDts = false;
  bool HasPts = false;
  bool Key = false;
  // False for a packet decoded only for the pictures that lean on it: an edit list leaves it
  // out of the presentation.
  bool Shown = true;

  // When the packet is shown: its presentation time, or its decode time where the container
  // gives no other (AVI).
  bool HasShownTime() const { return HasPts || HasDts; }
  int64_t ShownUs() const { return HasPts ? PtsUs : DtsUs; }
};

}  // namespace korvel

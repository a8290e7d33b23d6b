#pragma once
// The sound's side of the quick check: the packets within half a second of each join, as the
// clip list places the joins, must decode. Each stretch is decoded from a fresh start.
#include <cstdint>
#include <vector>

#include "verify/packet_record.h"
#include "verify/stream_decoder.h"
#include "verify/verify_report.h"

namespace korvel {

class TSoundWindows {
public:
  // joinsUs: the joins where the clip list puts them, ascending.
  TSoundWindows(TStreamDecoder& decoder, std::vector<int64_t> joinsUs, std::string streamName);

  void Add(const AVPacket& packet, const TPacketRecord& record);
  void Finish();

  const std::vector<TVerifyFinding>& Findings() const { return findings_; }

private:
  // The join whose stretch holds the time; -1 for none.
  int32_t WindowAt(int64_t timeUs) const;
  void Report(int32_t join, const std::optional<TDecodeProblem>& problem);

  TStreamDecoder& decoder_;
  std::vector<int64_t> joinsUs_;
  std::string streamName_;
  int32_t open_ = -1;
  // One finding per stretch: the first fault tells where the sound breaks.
  int32_t reported_ = -1;
  std::vector<TVerifyFinding> findings_;
};

}  // namespace korvel

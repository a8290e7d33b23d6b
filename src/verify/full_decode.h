#pragma once
// The --full check: every packet of every stream through its decoder, start to end, without
// keeping a frame. Each run of failing packets is one finding at its first packet.
#include <memory>
#include <vector>

#include "verify/stream_decoder.h"
#include "verify/verify_report.h"

namespace korvel {

class TFullDecode {
public:
  void AddStream(int index, std::unique_ptr<TStreamDecoder> decoder, std::string name);
  void Add(const AVPacket& packet);
  void Finish();

  const std::vector<TVerifyFinding>& Findings() const { return findings_; }

private:
  struct TStream {
    int Index = -1;
    std::unique_ptr<TStreamDecoder> Decoder;
    std::string Name;
    bool Failing = false;
  };
  void Note(TStream& stream, const std::optional<TDecodeProblem>& problem);

  std::vector<TStream> streams_;
  std::vector<TVerifyFinding> findings_;
};

}  // namespace korvel

#pragma once
// The lead stream's side of the quick check, fed packet by packet in file order: each clip
// must begin on a key picture where the clip list puts it, and the pictures from the key
// picture before each join to a few after it, and at the start and the end, must decode.
// Only the pictures since the last key picture but one are held (references to the packets
// read).
#include <cstdint>
#include <deque>
#include <vector>

#include "verify/join_layout.h"
#include "verify/packet_record.h"
#include "verify/stream_decoder.h"
#include "verify/verify_report.h"

namespace korvel {

class TJoinWindows {
public:
  // joinsOf: where the clip list puts the joins.
  TJoinWindows(TStreamDecoder& decoder, TJoinLocator& joinsOf, int64_t frameUs);

  void Add(const AVPacket& packet, const TPacketRecord& record);
  // The end of the output: joins not reached yet and the last pictures.
  void Finish();

  const std::vector<TJoinCheck>& Joins() const { return joins_; }
  const std::vector<TVerifyFinding>& Findings() const { return findings_; }

private:
  struct THeld {
    TPacketHandle Packet;
    TPacketRecord Record;
  };

  // "A few pictures after" a join or the start.
  int64_t TailUs() const { return 3 * frameUs_; }
  void CloseJoin();
  // The first problem decoding the held packets from the one at first on, from a fresh start.
  // Problems with pictures shown before judgedFromUs are left out: the pictures decoded first
  // may lean on pictures before them, which are in the output but were not decoded.
  std::optional<TDecodeProblem> DecodeHeld(size_t first = 0, int64_t judgedFromUs = INT64_MIN);
  // Index of the last held key picture shown no later than a time; held_.size() for none.
  size_t LastKeyUpTo(int64_t timeUs) const;
  // Keeps the last two held key pictures and what follows them. The end is judged from the last
  // one, with the GOP before it decoded first: a GOP that does not start on an IDR picture (an
  // open GOP) may name pictures of the one before in its memory operations.
  void KeepLastGops();

  TStreamDecoder& decoder_;
  TJoinLocator& locator_;
  int64_t frameUs_;
  std::deque<THeld> held_;
  bool started_ = false;
  bool startDecoded_ = false;
  std::vector<TJoinCheck> joins_;
  std::vector<TVerifyFinding> findings_;
};

}  // namespace korvel

#pragma once
// Decodes one stream's packets and keeps nothing of what it decodes: each frame is dropped as
// soon as it is out. What counts is whether the decoder complained.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "verify/av_handles.h"

namespace korvel {

struct TDecodeProblem {
  // The time of the packet or frame that failed, on the output's timeline.
  int64_t TimeUs = 0;
  std::string Message;
};

class TStreamDecoder {
public:
  // originUs is the output's first picture in microseconds of the stream's own clock. A
  // threaded decoder is faster but can only say within a few packets where a fault lies.
  TStreamDecoder(const AVStream& stream, int64_t originUs, bool threaded);

  // False when this program has no decoder for the stream's codec.
  bool Usable() const { return codec_ != nullptr; }
  // Forgets every reference picture: the next packet starts a fresh decode.
  void Restart();
  // The first problem among the frames this packet gives.
  std::optional<TDecodeProblem> Decode(const AVPacket& packet);
  // The frames still held back (reordering, delay), then ready for a fresh start.
  std::optional<TDecodeProblem> Drain();

private:
  std::optional<TDecodeProblem> ReceiveFrames(int64_t packetUs);
  int64_t ToOutputUs(int64_t time) const;

  // Times of the packets a frame-threaded decoder holds: a fault it reports belongs to the
  // oldest of them, not to the packet just sent.
  std::deque<int64_t> inFlightUs_;
  size_t depth_ = 1;
  AVRational timeBase_;
  int64_t originUs_;
  TCodecHandle codec_;
  TFrameHandle frame_;
};

}  // namespace korvel

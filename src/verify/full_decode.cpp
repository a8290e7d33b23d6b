/*
 * Passes each packet to the decoders registered for its stream index, then drains all of them at
 * Finish, and turns their problems into findings.
 */
#include "verify/full_decode.h"

namespace korvel {

void TFullDecode::AddStream(int index, std::unique_ptr<TStreamDecoder> decoder, std::string name) {
  streams_.push_back({index, std::move(decoder), std::move(name), false});
}

void TFullDecode::Add(const AVPacket& packet) {
  for (TStream& stream : streams_)
    if (stream.Index == packet.stream_index) Note(stream, stream.Decoder->Decode(packet));
}

void TFullDecode::Finish() {
  for (TStream& stream : streams_) Note(stream, stream.Decoder->Drain());
}

void TFullDecode::Note(TStream& stream, const std::optional<TDecodeProblem>& problem) {
  if (problem && !stream.Failing)
    findings_.push_back({problem->TimeUs, -1, -1, stream.Name + " does not decode: " + problem->Message});
  // Any clean result clears the flag, so a failure that follows a good packet starts a new
  // finding.
  stream.Failing = problem.has_value();
}

}  // namespace korvel

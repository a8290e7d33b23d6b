/*
 * Wraps one libavcodec decoder for a stream and gives back only the first problem each call meets:
 * a refused packet, a decoder error or a frame flagged damaged. Decode sends a packet and pulls
 * every frame it yields. Drain sends end of stream, pulls the frames held back, then restarts.
 * Times are turned from the stream's time base into microseconds from the output's first picture.
 */
#include "verify/stream_decoder.h"

#include <algorithm>

#include "ffmpeg/ffm_library.h"

namespace korvel {

TStreamDecoder::TStreamDecoder(const AVStream& stream, int64_t originUs, bool threaded)
    : timeBase_(stream.time_base), originUs_(originUs), frame_(av_frame_alloc()) {
  const AVCodec* decoder = avcodec_find_decoder(stream.codecpar->codec_id);
  // On any failure here codec_ stays empty, so Usable is false and Decode and Drain report
  // nothing.
  if (!decoder || !frame_) return;
  TCodecHandle codec(avcodec_alloc_context3(decoder));
  if (!codec || avcodec_parameters_to_context(codec.get(), stream.codecpar) < 0) return;
  codec->pkt_timebase = stream.time_base;
  // Small faults that a player would hide by concealment are what the verifier is for. The
  // strict bitstream rules are left out: MPEG-2 encoders pad slices in ways they call faults.
  codec->err_recognition = AV_EF_CRCCHECK | AV_EF_BUFFER | AV_EF_EXPLODE;
  // 0 lets libavcodec choose the number of threads.
  codec->thread_count = threaded ? 0 : 1;
  if (avcodec_open2(codec.get(), decoder, nullptr) < 0) return;
  // Only frame threading holds packets back. Otherwise depth_ stays 1, and a fault is put on the
  // packet just sent.
  if (codec->active_thread_type & FF_THREAD_FRAME) depth_ = static_cast<size_t>(std::max(codec->thread_count, 1));
  codec_ = std::move(codec);
}

void TStreamDecoder::Restart() {
  inFlightUs_.clear();
  if (codec_) avcodec_flush_buffers(codec_.get());
}

int64_t TStreamDecoder::ToOutputUs(int64_t time) const {
  if (time == AV_NOPTS_VALUE) return 0;
  return av_rescale_q(time, timeBase_, AVRational{1, 1000000}) - originUs_;
}

std::optional<TDecodeProblem> TStreamDecoder::Decode(const AVPacket& packet) {
  if (!codec_) return std::nullopt;
  inFlightUs_.push_back(ToOutputUs(packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts));
  // With depth_ 4, after six packets the deque holds packets 3 to 6, and a fault is put on packet
  // 3.
  if (inFlightUs_.size() > depth_) inFlightUs_.pop_front();
  const int64_t packetUs = inFlightUs_.front();
  const int sent = avcodec_send_packet(codec_.get(), &packet);
  std::optional<TDecodeProblem> problem = ReceiveFrames(packetUs);
  if (sent < 0 && sent != AVERROR(EAGAIN) && !problem)
    problem = TDecodeProblem{packetUs, "the decoder rejects the packet (" + FfmpegErrorText(sent) + ")"};
  // A decoder that was full takes the packet once its frames are out.
  if (sent == AVERROR(EAGAIN)) {
    const int again = avcodec_send_packet(codec_.get(), &packet);
    if (again < 0 && !problem)
      problem = TDecodeProblem{packetUs, "the decoder rejects the packet (" + FfmpegErrorText(again) + ")"};
    std::optional<TDecodeProblem> later = ReceiveFrames(packetUs);
    if (!problem) problem = later;
  }
  return problem;
}

std::optional<TDecodeProblem> TStreamDecoder::Drain() {
  if (!codec_) return std::nullopt;
  avcodec_send_packet(codec_.get(), nullptr);
  // Frames left at the end are put on the oldest packet still in flight, or on the output's start
  // when none is recorded.
  std::optional<TDecodeProblem> problem = ReceiveFrames(inFlightUs_.empty() ? 0 : inFlightUs_.front());
  Restart();
  return problem;
}

std::optional<TDecodeProblem> TStreamDecoder::ReceiveFrames(int64_t packetUs) {
  std::optional<TDecodeProblem> problem;
  for (;;) {
    const int received = avcodec_receive_frame(codec_.get(), frame_.get());
    if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) break;
    if (received < 0) {
      if (!problem) problem = TDecodeProblem{packetUs, "the decoder fails (" + FfmpegErrorText(received) + ")"};
      break;
    }
    const bool damaged = frame_->decode_error_flags != 0 || (frame_->flags & AV_FRAME_FLAG_CORRUPT) != 0;
    // Frames are still pulled after the first problem, so that the decoder is empty before the
    // next packet is sent.
    if (damaged && !problem)
      problem = TDecodeProblem{ToOutputUs(frame_->best_effort_timestamp), "the frame decodes damaged"};
    av_frame_unref(frame_.get());
  }
  return problem;
}

}  // namespace korvel

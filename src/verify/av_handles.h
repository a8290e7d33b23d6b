#pragma once
// Owning handles for the FFmpeg objects the verifier uses, freed by the library's own calls.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <memory>

namespace korvel {

struct TInputCloser {
  void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct TCodecFreer {
  void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct TPacketFreer {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct TFrameFreer {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};

using TInputHandle = std::unique_ptr<AVFormatContext, TInputCloser>;
using TCodecHandle = std::unique_ptr<AVCodecContext, TCodecFreer>;
using TPacketHandle = std::unique_ptr<AVPacket, TPacketFreer>;
using TFrameHandle = std::unique_ptr<AVFrame, TFrameFreer>;

}  // namespace korvel

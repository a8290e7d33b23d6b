/*
 * Opens a file with libavformat, reads its stream information and picks the lead stream; a stop
 * flag, when given, can interrupt a blocking open or read. The lead stream's start time becomes
 * the origin that ToOutputUs subtracts, so the output's timeline starts at 0. The lead's frame
 * rate, or its sound frame size, gives the frame length. MeasureMediaLength reuses Open, seeks to
 * a few seconds before the declared end and reads the last packets to find where the lead stream
 * really ends.
 */
#include "verify/output_input.h"

#include <algorithm>

#include "ffmpeg/ffm_library.h"

namespace korvel {
namespace {

constexpr AVRational kMicroseconds{1, 1000000};

int StopRequested(void* opaque) {
  // A non-zero result makes libavformat abort the blocking call; the flag is read on its own, so a
  // relaxed load is enough.
  return static_cast<const std::atomic<bool>*>(opaque)->load(std::memory_order_relaxed) ? 1 : 0;
}

int PickLeadStream(const AVFormatContext& context) {
  int sound = -1;
  for (unsigned i = 0; i < context.nb_streams; ++i) {
    const AVStream& stream = *context.streams[i];
    if (!TOutputInput::IsTimeline(stream)) continue;
    // The first video stream is returned at once; audio is chosen only when no video exists, and
    // cover-picture streams are skipped in both cases.
    if (stream.codecpar->codec_type == AVMEDIA_TYPE_VIDEO) return static_cast<int>(i);
    if (stream.codecpar->codec_type == AVMEDIA_TYPE_AUDIO && sound < 0) sound = static_cast<int>(i);
  }
  return sound;
}

int64_t FrameLengthUs(const AVStream& stream) {
  // The average rate is preferred, else the nominal one. For example, 25/1 gives 1000000 * 1 / 25
  // = 40000 µs, and 30000/1001 gives 33367 after rounding.
  const AVRational rate = stream.avg_frame_rate.num > 0 ? stream.avg_frame_rate : stream.r_frame_rate;
  if (stream.codecpar->codec_type == AVMEDIA_TYPE_VIDEO && rate.num > 0 && rate.den > 0)
    return av_rescale(1000000, rate.den, rate.num);
  const AVCodecParameters& codec = *stream.codecpar;
  // Sound: samples per frame over the sample rate, for example 1024 samples at 48000 Hz give 21333
  // µs.
  if (codec.frame_size > 0 && codec.sample_rate > 0) return av_rescale(codec.frame_size, 1000000, codec.sample_rate);
  // Falls back to the same 40000 as the member's default when neither a rate nor a frame size is
  // known.
  return 40000;
}

}  // namespace

bool TOutputInput::IsTimeline(const AVStream& stream) { return (stream.disposition & AV_DISPOSITION_ATTACHED_PIC) == 0; }

std::string TOutputInput::StreamName(const AVStream& stream) {
  const char* type = av_get_media_type_string(stream.codecpar->codec_type);
  return "stream " + std::to_string(stream.index) + " (" + (type ? type : "unknown") + ")";
}

std::optional<TOutputInput> TOutputInput::Open(const std::filesystem::path& file, const std::atomic<bool>* stop,
                                               std::string& error) {
  PrepareFfmpegLibrary();
  AVFormatContext* raw = avformat_alloc_context();
  if (!raw) {
    error = FfmpegErrorText(AVERROR(ENOMEM));
    return std::nullopt;
  }
  // interrupt_callback takes a void pointer, hence the const_cast; StopRequested only loads the
  // flag.
  if (stop) raw->interrupt_callback = {StopRequested, const_cast<std::atomic<bool>*>(stop)};
  // On failure avformat_open_input frees the context itself.
  if (const int opened = avformat_open_input(&raw, file.string().c_str(), nullptr, nullptr); opened < 0) {
    error = FfmpegErrorText(opened);
    return std::nullopt;
  }
  TOutputInput input;
  // From here the handle owns the context, so every later early return closes it.
  input.context_.reset(raw);
  if (const int found = avformat_find_stream_info(raw, nullptr); found < 0) {
    error = FfmpegErrorText(found);
    return std::nullopt;
  }
  if (raw->nb_streams == 0) {
    error = "the file holds no stream";
    return std::nullopt;
  }
  input.lead_ = PickLeadStream(*raw);
  if (input.lead_ >= 0) {
    const AVStream& lead = *raw->streams[input.lead_];
    // Without a start time the origin stays 0.
    if (lead.start_time != AV_NOPTS_VALUE) input.originUs_ = av_rescale_q(lead.start_time, lead.time_base, kMicroseconds);
    input.frameUs_ = FrameLengthUs(lead);
    // video_delay may be unset or negative; it is clamped to 0.
    input.reorderFrames_ = std::max(lead.codecpar->video_delay, 0);
  } else if (raw->start_time != AV_NOPTS_VALUE) {
    // Without a lead stream, the container's start time, already in AV_TIME_BASE units
    // (microseconds), becomes the origin.
    input.originUs_ = raw->start_time;
  }
  return input;
}

int64_t TOutputInput::ToOutputUs(const AVStream& stream, int64_t time) const {
  return av_rescale_q(time, stream.time_base, kMicroseconds) - originUs_;
}

int32_t TOutputInput::ReadPerMille() const {
  AVIOContext* io = context_->pb;
  if (!io) return 0;
  const int64_t size = avio_size(io);
  if (size <= 0) return 0;
  // For example, 250000000 bytes read of 1000000000 gives 250. A stream of unknown size gives 0,
  // and the result is capped at 1000.
  return static_cast<int32_t>(std::min<int64_t>(avio_tell(io) * 1000 / size, 1000));
}

std::optional<int64_t> MeasureMediaLength(const std::filesystem::path& file) {
  std::string error;
  const std::optional<TOutputInput> input = TOutputInput::Open(file, nullptr, error);
  if (!input) return std::nullopt;
  AVFormatContext& context = input->Context();
  const int lead = input->LeadStream();
  if (lead >= 0 && context.duration != AV_NOPTS_VALUE) {
    // A declared length may count a last picture's time differently, or the sound's; the
    // last pictures themselves say where the stream ends.
    constexpr int64_t kTailUs = 5000000;
    const AVStream& stream = *context.streams[lead];
    // The seek target is 5 s before the declared end, moved back from output time to stream time
    // by adding the origin; for example, duration 60 s and origin 1 s seek to 56 s in the stream.
    const int64_t from = av_rescale_q(std::max<int64_t>(context.duration - kTailUs, 0) + input->OriginUs(),
                                      kMicroseconds, stream.time_base);
    if (av_seek_frame(&context, lead, from, AVSEEK_FLAG_BACKWARD) >= 0) {
      TPacketHandle packet(av_packet_alloc());
      std::optional<int64_t> endUs;
      while (packet && av_read_frame(&context, packet.get()) >= 0) {
        // Without a presentation time (AVI) a picture shows at its decode time.
        const int64_t shown = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        if (packet->stream_index == lead && shown != AV_NOPTS_VALUE) {
          const int64_t end = input->ToOutputUs(stream, shown) +
                              (packet->duration > 0 ? av_rescale_q(packet->duration, stream.time_base, kMicroseconds)
                                                    : input->FrameUs());
          // The latest end is kept rather than the last packet's, since shown times of reordered
          // pictures do not arrive in order.
          endUs = std::max(endUs.value_or(end), end);
        }
        av_packet_unref(packet.get());
      }
      // Falls through to the declared duration when the seek fails or no lead packet with a time
      // was read.
      if (endUs) return endUs;
    }
  }
  // The declared duration is returned as is, not measured from the origin.
  if (context.duration == AV_NOPTS_VALUE) return std::nullopt;
  return context.duration;
}

}  // namespace korvel

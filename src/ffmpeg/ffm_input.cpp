// Opening the input: probing, the choice of streams, the duration and the clip window.
#include "ffmpeg/ffm_remuxer.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <limits>

#include "ffmpeg/ffm_library.h"

namespace korvel {
namespace {

// FFmpeg polls this during blocking reads and aborts the call when it returns nonzero; opaque is
// the remuxer's stop_ flag, wired up at 170, so a stop request interrupts opening, probing and
// reading.
int InterruptRequested(void* opaque) {
  return static_cast<const std::atomic<bool>*>(opaque)->load(std::memory_order_relaxed) ? 1 : 0;
}

// A null demuxer name gives an empty kind. Every demuxer name beginning "mov,mp4" collapses to
// that prefix, so later comparisons need only one spelling.
std::string KindOfDemuxer(const char* name) {
  const std::string kind = name ? name : "";
  if (kind.starts_with("mov,mp4")) return "mov,mp4";
  return kind;
}

bool IsAttachedPicture(const AVStream& stream) { return (stream.disposition & AV_DISPOSITION_ATTACHED_PIC) != 0; }

}  // namespace

bool SFFMpegFmtClass::OpenInput(const std::filesystem::path& file, TClipWindow* window) {
  inputName_ = file;
  AVFormatContext* context = avformat_alloc_context();
  if (!context) {
    PrintError(file, AVERROR(ENOMEM));
    return false;
  }
  context->interrupt_callback = {InterruptRequested, &stop_};
  // On failure avformat_open_input frees the context itself and clears the pointer.
  if (avformat_open_input(&context, file.string().c_str(), nullptr, nullptr) < 0) {
    Status("Failed : Unknown format.");
    return false;
  }
  input_ = context;
  // Counted before probing so that streams which only avformat_find_stream_info discovers can be
  // told apart in the transport stream check below.
  const unsigned streamsBeforeProbe = input_->nb_streams;
  // A cover picture is a single image, not a stream to probe, copy or cut by.
  for (unsigned i = 0; i < input_->nb_streams; ++i)
    if (IsAttachedPicture(*input_->streams[i])) input_->streams[i]->discard = AVDISCARD_ALL;
  if (avformat_find_stream_info(input_, nullptr) < 0) {
    Status("Failed : Could not find codec.");
    CloseInput();
    return false;
  }
  inputKind_ = KindOfDemuxer(input_->iformat->name);
  // Repeated after probing, because probing can add streams, and a new one may also be a cover
  // picture.
  for (unsigned i = 0; i < input_->nb_streams; ++i)
    if (IsAttachedPicture(*input_->streams[i])) input_->streams[i]->discard = AVDISCARD_ALL;
  if (inputKind_ == "mpegts") {
    // Streams that only probing found and that repeat an earlier stream's type are leftovers
    // of other programmes or of a damaged table.
    for (unsigned i = streamsBeforeProbe; i < input_->nb_streams; ++i)
      for (unsigned j = 0; j < i; ++j)
        if (input_->streams[j]->codecpar->codec_type == input_->streams[i]->codecpar->codec_type) {
          input_->streams[i]->discard = AVDISCARD_ALL;
          break;
        }
  }
  // For MPEG inputs, SelectInputStreams keeps just the largest video stream instead of every video
  // stream.
  if (inputKind_ == "mpeg" || inputKind_ == "mpegvideo" || inputKind_ == "mpegts") selectBestVideo_ = true;
  SelectInputStreams();
  IgnoreStreamsNoMuxerCarries();
  MeasureDuration();
  AnalyseMpegVideo();
  if (window) ComputeClipWindow(*window);

  // startTime_ and the container start are both in microseconds. For example, a window starting at
  // 5000 ms in a file whose start_time is 1400000 gives a target of 6400000.
  const int64_t target = startTime_ + ContainerStart();
  // Seeking happens only when the clip starts after zero. Otherwise the cut point is the
  // container's own start.
  const int64_t cutPoint = startTime_ != 0 ? SeekToStart(target) : target;
  if (window && startTime_ == 0) MeasureVideoLead(cutPoint);
  if (window) ReportClipResult(cutPoint, *window);
  // HandlePacket adds this offset to every timestamp, so the cut point becomes time zero in the
  // output.
  inputOffset_ = -cutPoint;

  inputSize_ = input_->pb ? avio_size(input_->pb) : -1;
  // Byte-based progress is set up only when no clip window was computed. bytesToProcess_ is at
  // least 1, so the progress division never divides by zero.
  if (recordingTime_ == std::numeric_limits<int64_t>::max() && input_->pb) {
    startPosition_ = std::max<int64_t>(avio_seek(input_->pb, 0, SEEK_CUR), 0);
    fileSize_ = std::max<int64_t>(inputSize_, 0);
    bytesToProcess_ = std::max<int64_t>(fileSize_ - startPosition_, 1);
  }
  return true;
}

void SFFMpegFmtClass::SelectInputStreams() {
  // Every input stream gets a record, discarded ones included, so inputStreams_ indices match the
  // demuxer's stream indices.
  inputStreams_.assign(input_->nb_streams, SFFInputStream{});
  for (unsigned i = 0; i < input_->nb_streams; ++i) {
    AVStream* stream = input_->streams[i];
    SFFInputStream& ist = inputStreams_[i];
    ist.Stream = stream;
    ist.NextTime = AV_NOPTS_VALUE;
    ist.LastDts = AV_NOPTS_VALUE;
    if (stream->discard == AVDISCARD_ALL) continue;
    const AVCodecParameters& par = *stream->codecpar;
    const int index = static_cast<int>(i);
    if (par.codec_type == AVMEDIA_TYPE_VIDEO) {
      if (selectedVideo_ < 0) {
        selectedVideo_ = index;
      } else if (selectBestVideo_) {
        const AVCodecParameters& chosen = *input_->streams[selectedVideo_]->codecpar;
        if (chosen.width < par.width || chosen.height < par.height) {
          input_->streams[selectedVideo_]->discard = AVDISCARD_ALL;
          selectedVideo_ = index;
        } else {
          stream->discard = AVDISCARD_ALL;
          continue;
        }
      }
      // HandlePacket rewrites the sequence header of key packets from streams marked here.
      if (par.codec_id == AV_CODEC_ID_MPEG2VIDEO && (par.width == 1920 || par.width == 720))
        ist.PatchSequenceHeader = true;
    }
  }
}

void SFFMpegFmtClass::MeasureDuration() {
  duration_ = 0;
  for (unsigned i = 0; i < input_->nb_streams; ++i) {
    const AVStream& stream = *input_->streams[i];
    const AVMediaType type = stream.codecpar->codec_type;
    if ((type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO) || stream.duration == AV_NOPTS_VALUE ||
        stream.duration <= 0)
      continue;
    // A duration of 900000 in a 1/90000 time base rescales to 10000000 microseconds. The longest
    // video or audio stream, or the container duration if larger, wins.
    duration_ = std::max(duration_, av_rescale_q(stream.duration, stream.time_base, AV_TIME_BASE_Q));
  }
  if (input_->duration != AV_NOPTS_VALUE) duration_ = std::max(duration_, input_->duration);
}

void SFFMpegFmtClass::ComputeClipWindow(TClipWindow& window) {
  // Window times are in milliseconds. InputStart 2000 and InputEnd 7000 give startTime_ 2000000
  // and recordingTime_ 5000000 microseconds. An empty window still lasts 1 microsecond.
  FitClipWindow(window, duration_);
  startTime_ = int64_t{window.InputStart} * 1000;
  recordingTime_ = std::max<int64_t>(int64_t{window.InputEnd} * 1000 - startTime_, 1);
}

bool SFFMpegFmtClass::RewindInput() {
  // Stream index -1 seeks on the default stream, with timestamp 0 in AV_TIME_BASE units.
  if (av_seek_frame(input_, -1, 0, AVSEEK_FLAG_BACKWARD) >= 0) return true;
  // A stream that cannot seek by time still rewinds by bytes.
  if (!input_->pb || avio_seek(input_->pb, 0, SEEK_SET) < 0) return false;
  // After a byte seek, packets the demuxer had buffered from the old position are dropped.
  avformat_flush(input_);
  return true;
}

int64_t SFFMpegFmtClass::ContainerStart() const {
  // Unknown container start, or no open input, counts as zero.
  return input_ && input_->start_time != AV_NOPTS_VALUE ? input_->start_time : 0;
}

}  // namespace korvel

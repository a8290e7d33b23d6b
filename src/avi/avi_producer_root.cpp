/*
 * Opens an AVI source through the read handler and keeps at most five of its video and audio
 * streams. It creates an output holding one stream per kept stream and copies samples into it
 * chunk by chunk, with every read and write going through one growable buffer. A clip goes
 * OpenSource, CreateOutput for the first clip only, PrepareStreams, then InterleaveStreams;
 * CloseSource and CloseOutput end the run. The reader handle sits behind a lock, so RequestStop
 * can abort it while a copy is running.
 */
#include "avi/avi_producer_root.h"

#include <algorithm>
#include <new>
#include <utility>

#include "avi/avi_index_writer.h"
#include "lang/lang.h"

namespace korvel {
namespace {

// Counts only kept video and audio streams; any such stream past the fifth is left out of the
// output.
constexpr size_t kMostStreams = 5;
// The buffer starts at least this large even when every stream's first sample is smaller.
constexpr int64_t kInitialBufferBytes = 1000;
// Without video the streams advance half a second per round.
constexpr int64_t kStepWithoutVideoMs = 500;
// How far past an unreadable chunk the copy looks for the next readable one.
constexpr int64_t kAudioProbeReach = 10000;
constexpr int64_t kVideoProbeReach = 400;

}  // namespace

TProducerAviRoot::TProducerAviRoot() = default;

// The source streams go before the handler they were read from.
TProducerAviRoot::~TProducerAviRoot() {
  CloseSource();
  output_.reset();
}

void TProducerAviRoot::RequestStop() {
  {
    // The same lock guards every change of reader_ in OpenSource and CloseSource.
    std::lock_guard guard(readerLock_);
    if (reader_) reader_->Abort();
  }
  TProducerBase::RequestStop();
}

void TProducerAviRoot::StatusFailure(const std::string& tail) { Status(LangStr("Base", "Failure") + tail); }

HRESULT TProducerAviRoot::OpenSource(const std::filesystem::path& file) {
  // streams_ is appended to below, so a previous clip's streams must go first or they would count
  // against kMostStreams.
  CloseSource();
  // The scan reports progress on this thread: the place to end it when a stop came before the
  // handler could be reached from RequestStop.
  const HRESULT result = CreateAviReadHandler(
      opening_, file, [this](const std::string& text) { Status(text); },
      [this](int32_t perMille) {
        // opening_ holds the handler only while CreateAviReadHandler runs; once it is moved out,
        // this callback no longer aborts anything.
        Progress(perMille);
        if (StopRequested() && opening_) opening_->Abort();
      },
      forceReconstruct_, false);
  // Published under the lock, so RequestStop can abort the handler from here on.
  std::shared_ptr<IAVIReadHandler> opened = std::move(opening_);
  {
    std::lock_guard guard(readerLock_);
    reader_ = opened;
  }
  // A stop during the scan ends the open here even when it succeeded; reader_ stays set until
  // CloseSource.
  if (StopRequested()) return E_FAIL;
  AviFileInfo fileInfo;
  // GetFileInfo is only asked of a handler that was created; otherwise the creation error is
  // returned.
  const HRESULT infoResult = Succeeded(result) ? opened->GetFileInfo(fileInfo) : result;
  if (Failed(infoResult)) {
    StatusFailure(" : Could not open the file : " + file.filename().string());
    return infoResult;
  }
  // j counts every source stream while the limit counts kept ones: with a text stream at index 1,
  // streams 0 and 2 are kept.
  for (uint32_t j = 0; j < fileInfo.dwStreams && streams_.size() < kMostStreams; ++j) {
    auto stream = opened->GetStream(0, static_cast<int32_t>(j));
    if (!stream) continue;
    TAviCopyStream copy;
    stream->Info(copy.info);
    // A stream's type is known only after Info, so anything but video or audio is dropped here.
    if (!copy.IsVideo() && !copy.IsAudio()) continue;
    copy.reader = std::move(stream);
    streams_.push_back(std::move(copy));
  }
  return S_OK;
}

void TProducerAviRoot::CloseSource() {
  streams_.clear();
  std::lock_guard guard(readerLock_);
  reader_.reset();
}

// Output streams are created in streams_ order from each source stream's own header and format, so
// later clips must be arranged in the same order.
HRESULT TProducerAviRoot::CreateOutput() {
  output_ = CreateAviOutFile();
  if (!output_) {
    StatusFailure(" : Could not create output file.");
    return E_FAIL;
  }
  for (TAviCopyStream& stream : streams_) {
    AviStreamInfo info;
    std::vector<uint8_t> format;
    const HRESULT result = stream.reader->InfoAndFormat(info, format);
    if (Failed(result)) {
      StatusFailure(" : Could not open a stream.");
      return result;
    }
    stream.output = output_->CreateStream(info, format);
    if (!stream.output) {
      StatusFailure(" : Could not create a stream.");
      return E_FAIL;
    }
  }
  // The size limit must be set before Init writes the file.
  output_->SetSizeLimit(outputSizeLimit_);
  const HRESULT code = output_->Init(DestName);
  // Any code but S_OK counts as a failure, including other success codes.
  if (code != S_OK) {
    StatusFailure(std::string(" : Could not create output file.") +
                  (code == kAviWriterNoStreams ? " Stream Information Empty." : ""));
    return E_FAIL;
  }
  // Set while the output holds no copied data; the lossless producer clears it once copying
  // starts.
  OutputCreated = true;
  return S_OK;
}

HRESULT TProducerAviRoot::CloseOutput(HRESULT result) {
  if (!output_) return result;
  if (!output_->Finalize()) {
    // Only the first failure is reported; an earlier one already wrote its status.
    if (Succeeded(result)) StatusFailure(" : Could not finish output file : " + output_->ErrorText());
    result = E_FAIL;
    // Without its headers and index patched in the file plays nowhere: a half-file, not a
    // shorter copy worth keeping.
    OutputCreated = true;
  }
  output_.reset();
  return result;
}

HRESULT TProducerAviRoot::PrepareStreams() {
  longestSpanMs_ = 1;
  stepMs_ = 0;
  int64_t bufferBytes = kInitialBufferBytes;
  for (TAviCopyStream& stream : streams_) {
    // stepMs_ becomes the longest video frame duration of the clip.
    if (stream.IsVideo()) stepMs_ = std::max(stepMs_, stream.FrameMs());
    int64_t firstBytes = 0;
    // A read with a null buffer only asks for the byte count, here of the first sample.
    if (Succeeded(stream.reader->Read(stream.reader->Start(), -1, nullptr, 0, &firstBytes, nullptr)))
      bufferBytes = std::max(bufferBytes, firstBytes);

    const int64_t end = stream.reader->End();
    stream.startMs = clipStartMs_;
    // A clip end below 1 means the whole stream, ending at the time of its last sample.
    stream.endMs = clipEndMs_ < 1 ? stream.reader->SampleToTime(end - 1) : clipEndMs_;
    // Inclusive: start 1000 and end 4999 give a span of 4000.
    stream.spanMs = stream.endMs - stream.startMs + 1;
    longestSpanMs_ = std::max(longestSpanMs_, stream.spanMs);
    stream.startSample = stream.currentSample = stream.reader->TimeToSample(stream.startMs);
    // The whole stream is counted in samples, not through milliseconds that may round off its
    // last sample.
    stream.endSample = clipEndMs_ < 1 ? end - 1 : std::min(stream.reader->TimeToSample(stream.endMs), end - 1);
    // Zero when the end falls before the start.
    stream.sampleCount = std::max<int64_t>(stream.endSample - stream.startSample + 1, 0);
  }
  if (stepMs_ < 1) stepMs_ = kStepWithoutVideoMs;
  for (TAviCopyStream& stream : streams_) {
    const double sampleMs = stream.SampleMs();
    // Rounded with 0.49: a 40 ms step over 12 ms samples gives 3.33 + 0.49, so 3 samples per read;
    // over 10 ms samples, 4.
    stream.samplesPerRead =
        sampleMs > 0 ? std::max<int64_t>(1, static_cast<int64_t>(static_cast<double>(stepMs_) / sampleMs + 0.49)) : 1;
  }
  // After clear every byte is new, so the grown buffer is all zero.
  buffer_.clear();
  return GrowBuffer(bufferBytes) ? S_OK : E_FAIL;
}

// Never shrinks; length_error covers a size too large for a vector.
bool TProducerAviRoot::GrowBuffer(int64_t bytes) {
  if (bytes <= static_cast<int64_t>(buffer_.size())) return true;
  try {
    buffer_.resize(static_cast<size_t>(bytes), 0);
  } catch (const std::bad_alloc&) {
    StatusAnsi("Memory error.");
    return false;
  } catch (const std::length_error&) {
    StatusAnsi("Memory error.");
    return false;
  }
  return true;
}

// Each round ProgressTick widens the window by stepMs_, and every active stream copies all samples
// up to the window's end, so the streams' chunks alternate in time order.
HRESULT TProducerAviRoot::InterleaveStreams() {
  windowMs_ = 0;
  std::vector<TAviCopyStream*> active;
  for (TAviCopyStream& stream : streams_) active.push_back(&stream);
  while (!active.empty()) {
    if (StopRequested()) return E_FAIL;
    ProgressTick();
    // The earliest sample of any stream that lies beyond the window.
    int64_t nextMs = longestSpanMs_;
    // Runs backwards so that erasing a finished stream skips none.
    for (size_t k = active.size(); k-- > 0;) {
      TAviCopyStream& stream = *active[k];
      if (stream.currentSample > stream.endSample) {
        active.erase(active.begin() + static_cast<std::ptrdiff_t>(k));
        continue;
      }
      while (stream.currentSample <= stream.endSample) {
        const int64_t sampleMs = stream.reader->SampleToTime(stream.currentSample) - stream.startMs;
        if (sampleMs > windowMs_) {
          // A stream that outlasts the longest span by rounding ends with the window, and
          // ends where its copy stopped.
          if (windowMs_ >= longestSpanMs_) stream.endSample = stream.currentSample - 1;
          nextMs = std::min(nextMs, sampleMs);
          break;
        }
        // Kept streams are only video or audio, so the other branch is video.
        const HRESULT result = stream.IsAudio() ? CopyAudioChunk(stream) : CopyVideoChunk(stream);
        if (Failed(result)) return result;
      }
    }
    // Steps that would reach no sample are skipped: a damaged header can set samples hours
    // apart, and stepping over them a few milliseconds at a time would never end.
    if (nextMs - windowMs_ > stepMs_) windowMs_ = std::max(windowMs_, std::min(nextMs, longestSpanMs_) - stepMs_);
  }
  // The buffer is released between clips; PrepareStreams grows it again.
  buffer_.clear();
  buffer_.shrink_to_fit();
  return S_OK;
}

// InterleaveStreams relies on this to move the window; an override that stopped advancing it would
// leave the loop stuck.
void TProducerAviRoot::ProgressTick() {
  RaiseProgress(windowMs_ * 1000 / std::max<int64_t>(longestSpanMs_, 1));
  windowMs_ = std::min(windowMs_ + stepMs_, longestSpanMs_);
}

HRESULT TProducerAviRoot::CopyAudioChunk(TAviCopyStream& stream) {
  IAVIReadStream& reader = *stream.reader;
  // Probes up to kAudioProbeReach samples ahead for a size to grow the buffer to; an unreadable
  // sample is passed over.
  for (int64_t i = 0; i < kAudioProbeReach; ++i) {
    const int64_t sample = stream.currentSample + i;
    if (sample > stream.endSample) {
      stream.currentSample = stream.endSample + 1;
      return S_OK;
    }
    int64_t bytes = 0;
    if (Failed(reader.Read(sample, stream.samplesPerRead, nullptr, 0, &bytes, nullptr))) continue;
    if (!GrowBuffer(bytes)) return E_FAIL;
    break;
  }
  // The last read is cut to the samples left in the clip.
  const int64_t count = std::min(stream.samplesPerRead, stream.endSample - stream.currentSample + 1);
  int64_t bytes = 0;
  int64_t samples = 0;
  const HRESULT result = reader.Read(stream.currentSample, count, buffer_.data(),
                                     static_cast<int64_t>(buffer_.size()), &bytes, &samples);
  if (Succeeded(result) && samples > 0) return WriteAudioChunk(stream, bytes, samples);
  // Audio that breaks off late in the stream is given up; earlier it spoils the output.
  if (stream.currentSample - stream.startSample < 2 * (stream.sampleCount / 3)) {
    StatusAnsi("Audio stream error.");
    return E_FAIL;
  }
  stream.currentSample = stream.endSample + 1;
  return S_OK;
}

HRESULT TProducerAviRoot::WriteAudioChunk(TAviCopyStream& stream, int64_t bytes, int64_t samples) {
  return WriteChunk(stream, kAviIndexKeyFrame, bytes, samples);
}

HRESULT TProducerAviRoot::CopyVideoChunk(TAviCopyStream& stream) {
  IAVIReadStream& reader = *stream.reader;
  int64_t sample = stream.currentSample;
  // Frames are probed one at a time, and the first readable one within reach is the one copied.
  for (int64_t i = 0; i < kVideoProbeReach; ++i) {
    sample = stream.currentSample + i;
    if (sample > stream.endSample) {
      stream.currentSample = stream.endSample + 1;
      return S_OK;
    }
    int64_t bytes = 0;
    if (Failed(reader.Read(sample, 1, nullptr, 0, &bytes, nullptr))) continue;
    if (!GrowBuffer(bytes)) return E_FAIL;
    break;
  }
  int64_t bytes = 0;
  int64_t samples = 0;
  const HRESULT result =
      reader.Read(sample, 1, buffer_.data(), static_cast<int64_t>(buffer_.size()), &bytes, &samples);
  if (Succeeded(result) && samples > 0) return WriteVideoChunk(stream, sample, bytes, samples);
  // Only a failure at the clip's last frame ends the stream quietly.
  if (sample < stream.endSample) {
    StatusAnsi(stream.IsVideo() ? "Video stream error." : "Stream error.");
    return E_FAIL;
  }
  stream.currentSample = stream.endSample + 1;
  return S_OK;
}

HRESULT TProducerAviRoot::WriteVideoChunk(TAviCopyStream& stream, int64_t sample, int64_t bytes, int64_t samples) {
  // A frame that could not be read is replaced by the next readable one, so the output keeps
  // the source's frame count and timing.
  return WriteChunk(stream, stream.reader->IsKeyFrame(sample) ? kAviIndexKeyFrame : 0, bytes, samples);
}

// currentSample moves only after a successful write, by the samples written, not past any skipped
// frame.
HRESULT TProducerAviRoot::WriteChunk(TAviCopyStream& stream, uint32_t flags, int64_t bytes, int64_t samples) {
  const HRESULT result = WriteBuffer(stream, flags, bytes, samples);
  if (Succeeded(result)) stream.currentSample += samples;
  return result;
}

HRESULT TProducerAviRoot::WriteBuffer(TAviCopyStream& stream, uint32_t flags, int64_t bytes, int64_t samples) {
  // Checks the bounds before the casts to 32 bits below.
  if (bytes < 0 || bytes > static_cast<int64_t>(buffer_.size()) || samples > UINT32_MAX) {
    StatusFailure(" : Could not write output file : the chunk does not fit the copy buffer");
    return E_FAIL;
  }
  if (!stream.output->Write(flags, buffer_.data(), static_cast<uint32_t>(bytes), static_cast<uint32_t>(samples))) {
    // The writer has finalized a file that reached its limit: it is valid, only shorter.
    StatusFailure(output_->EarlyEnd() != AviEarlyEnd::None
                      ? " : The output file was cut short : " + output_->ErrorText()
                      : " : Could not write output file : " + output_->ErrorText());
    return E_FAIL;
  }
  return S_OK;
}

HRESULT TProducerAviRoot::CopySampleWithPrefix(TAviCopyStream& stream, std::span<const uint8_t> prefix) {
  int64_t bytes = 0;
  int64_t samples = 0;
  const HRESULT result = ReadIntoBuffer(*stream.reader, stream.currentSample, 1, bytes, samples);
  // A sample that cannot be read is left to the copy, which reports it.
  if (Failed(result) || samples < 1) return result == E_OUTOFMEMORY ? result : S_OK;
  // The buffer grows by the prefix, and the chunk is written with the prefix's bytes added.
  buffer_.insert(buffer_.begin(), prefix.begin(), prefix.end());
  return WriteVideoChunk(stream, stream.currentSample, bytes + static_cast<int64_t>(prefix.size()), samples);
}

// Sizes the buffer with a null-buffer read, then reads into it.
HRESULT TProducerAviRoot::ReadIntoBuffer(IAVIReadStream& reader, int64_t sample, int64_t count, int64_t& bytes,
                                         int64_t& samples) {
  bytes = 0;
  samples = 0;
  int64_t needed = 0;
  const HRESULT probe = reader.Read(sample, count, nullptr, 0, &needed, nullptr);
  if (Failed(probe)) return probe;
  // Kept apart from a read failure, so callers can stop on memory and go on past an unreadable
  // sample.
  if (!GrowBuffer(needed)) return E_OUTOFMEMORY;
  return reader.Read(sample, count, buffer_.data(), static_cast<int64_t>(buffer_.size()), &bytes, &samples);
}

}  // namespace korvel

/*
 * Verifies an output against the clips that made it. VerifyOutput opens the output and turns the
 * clips into lengths in whole pictures. It then reads every packet once into TPacketPass, which
 * records each timeline stream's packet times and feeds the lead stream's join windows, each
 * non-lead sound stream's windows and, with Full, the full decode. After the read it adds
 * per-stream timing faults and the sound jumps at the joins found, attaches findings to clips and
 * joins, checks the clip lengths, and sorts all findings by time. A stop request returns the
 * report early with Stopped set.
 */
#include "verify/output_verifier.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>

#include "ffmpeg/ffm_library.h"
#include "verify/av_offset.h"
#include "verify/full_decode.h"
#include "verify/join_layout.h"
#include "verify/join_windows.h"
#include "verify/output_input.h"
#include "verify/sound_windows.h"
#include "verify/timing_rules.h"
#include "verify/verify_text.h"

namespace korvel {
namespace {

// Progress is passed on after this many packets, not after each.
constexpr int kPacketsPerProgress = 256;

// Times are moved onto the output's timeline, while the duration is converted without the origin
// because it is a length. A packet flagged discard is still recorded but marked as not shown.
TPacketRecord RecordOf(const TOutputInput& input, const AVStream& stream, const AVPacket& packet) {
  TPacketRecord record;
  record.HasDts = packet.dts != AV_NOPTS_VALUE;
  record.HasPts = packet.pts != AV_NOPTS_VALUE;
  if (record.HasDts) record.DtsUs = input.ToOutputUs(stream, packet.dts);
  if (record.HasPts) record.PtsUs = input.ToOutputUs(stream, packet.pts);
  record.DurationUs = av_rescale_q(packet.duration, stream.time_base, AVRational{1, 1000000});
  record.Key = (packet.flags & AV_PKT_FLAG_KEY) != 0;
  record.Shown = (packet.flags & AV_PKT_FLAG_DISCARD) == 0;
  return record;
}

struct TLeadSpan {
  int64_t FirstUs = 0;
  int64_t EndUs = 0;
};

// From the first picture shown to the end of the last one.
TLeadSpan SpanOf(const std::vector<TPacketRecord>& packets, int64_t frameUs) {
  // The span starts inverted, so a list with no shown packet yields {0, 0}.
  TLeadSpan span{INT64_MAX, INT64_MIN};
  for (const TPacketRecord& packet : packets) {
    if (!packet.HasShownTime() || !packet.Shown) continue;
    span.FirstUs = std::min(span.FirstUs, packet.ShownUs());
    // A packet without a duration counts as one frame.
    span.EndUs = std::max(span.EndUs, packet.ShownUs() + (packet.DurationUs > 0 ? packet.DurationUs : frameUs));
  }
  if (span.EndUs < span.FirstUs) return {};
  return span;
}

// Where the clip list puts each join when every clip lasts exactly as asked.
std::vector<int64_t> PlannedJoins(const std::vector<int64_t>& lengthsUs) {
  std::vector<int64_t> joins;
  int64_t at = 0;
  // For example, lengths of 10 s, 5 s and 8 s give joins at 10 s and 15 s; one clip or none gives
  // no join.
  for (size_t k = 0; k + 1 < lengthsUs.size(); ++k) joins.push_back(at += lengthsUs[k]);
  return joins;
}

// The sound stream whose offset against the picture is measured: the first one.
int FirstSound(const AVFormatContext& context, int lead) {
  // The lead is skipped, so when the lead is itself sound, the next timeline audio stream is
  // measured.
  for (unsigned i = 0; i < context.nb_streams; ++i)
    if (static_cast<int>(i) != lead && context.streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO &&
        TOutputInput::IsTimeline(*context.streams[i]))
      return static_cast<int>(i);
  return -1;
}

bool IsPictureOrSound(const AVStream& stream) {
  return stream.codecpar->codec_type == AVMEDIA_TYPE_VIDEO || stream.codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
}

// Every fault belongs to the clip that holds its time and, unless it names one, to the join
// that clip begins with.
void PlaceFindings(std::vector<TVerifyFinding>& findings, const std::vector<int64_t>& joinsUs, bool haveClips) {
  for (TVerifyFinding& finding : findings) {
    // For example, with joins at 10 s and 15 s, a finding at 12 s goes to clip 1 and join 0; a
    // finding in clip 0 keeps Join -1.
    if (finding.Clip < 0) finding.Clip = ClipAt(joinsUs, finding.TimeUs, haveClips);
    if (finding.Join < 0 && finding.Clip > 0) finding.Join = finding.Clip - 1;
  }
}

// The parts of the check that follow the packets as they are read.
class TPacketPass {
public:
  // locator_ is shared by the join windows and later read through Locator, so the pass must
  // outlive the read and Finish.
  TPacketPass(const TOutputInput& input, const std::vector<int64_t>& lengthsUs, bool full)
      : input_(input),
        locator_(lengthsUs, input.FrameUs(), input.ReorderFrames()),
        records_(input.Context().nb_streams) {
    const AVFormatContext& context = input.Context();
    const int lead = input.LeadStream();
    if (lead >= 0) {
      leadDecoder_ = std::make_unique<TStreamDecoder>(*context.streams[lead], input.OriginUs(), false);
      windows_ = std::make_unique<TJoinWindows>(*leadDecoder_, locator_, input.FrameUs());
    }
    const std::vector<int64_t> planned = PlannedJoins(lengthsUs);
    for (unsigned i = 0; i < context.nb_streams; ++i) {
      const AVStream& stream = *context.streams[i];
      if (!TOutputInput::IsTimeline(stream)) continue;
      // Sound windows exist only for non-lead audio, and only when the clip list plans at least
      // one join.
      if (stream.codecpar->codec_type == AVMEDIA_TYPE_AUDIO && static_cast<int>(i) != lead && !planned.empty()) {
        auto decoder = std::make_unique<TStreamDecoder>(stream, input.OriginUs(), false);
        sound_.emplace(i, std::make_unique<TSoundWindows>(*decoder, planned, TOutputInput::StreamName(stream)));
        // soundDecoders_ owns each sound decoder for the lifetime of the pass.
        soundDecoders_.push_back(std::move(decoder));
      }
      // Subtitles and data have no frames to decode.
      if (full && IsPictureOrSound(stream)) {
        auto decoder = std::make_unique<TStreamDecoder>(stream, input.OriginUs(), true);
        // A stream whose decoder is not usable is left out of the full decode.
        if (decoder->Usable()) full_.AddStream(static_cast<int>(i), std::move(decoder), TOutputInput::StreamName(stream));
      }
    }
  }

  void Add(const AVPacket& packet) {
    const auto index = static_cast<size_t>(packet.stream_index);
    // records_ has slots only for the streams counted at construction; packets of any later stream
    // index are ignored.
    if (index >= records_.size()) return;
    const AVStream& stream = *input_.Context().streams[index];
    if (!TOutputInput::IsTimeline(stream)) return;
    const TPacketRecord record = RecordOf(input_, stream, packet);
    records_[index].push_back(record);
    if (packet.stream_index == input_.LeadStream() && windows_) windows_->Add(packet, record);
    if (const auto sound = sound_.find(index); sound != sound_.end()) sound->second->Add(packet, record);
    // full_ passes on only the packets of streams it has a decoder for.
    full_.Add(packet);
  }

  // Must follow the last Add: the windows close their pending joins and decode the end here, and
  // only then are the joins copied out.
  void Finish(std::vector<TVerifyFinding>& findings, std::vector<TJoinCheck>& joins) {
    if (windows_) {
      windows_->Finish();
      joins = windows_->Joins();
      Append(findings, windows_->Findings());
    }
    for (auto& [index, sound] : sound_) {
      sound->Finish();
      Append(findings, sound->Findings());
    }
    full_.Finish();
    Append(findings, full_.Findings());
  }

  const std::vector<TPacketRecord>& Records(size_t stream) const { return records_[stream]; }
  const TJoinLocator& Locator() const { return locator_; }

private:
  static void Append(std::vector<TVerifyFinding>& to, const std::vector<TVerifyFinding>& from) {
    to.insert(to.end(), from.begin(), from.end());
  }

  const TOutputInput& input_;
  TJoinLocator locator_;
  std::vector<std::vector<TPacketRecord>> records_;
  // leadDecoder_ is declared before windows_, and soundDecoders_ before sound_, so each set of
  // windows is destroyed before the decoder it uses.
  std::unique_ptr<TStreamDecoder> leadDecoder_;
  std::unique_ptr<TJoinWindows> windows_;
  std::vector<std::unique_ptr<TStreamDecoder>> soundDecoders_;
  std::map<size_t, std::unique_ptr<TSoundWindows>> sound_;
  TFullDecode full_;
};

// Reads every packet into the pass; false when stopped.
bool ReadPackets(const TOutputInput& input, TPacketPass& pass, const TVerifyOptions& options,
                 std::vector<TVerifyFinding>& findings) {
  TPacketHandle packet(av_packet_alloc());
  if (!packet) return false;
  int64_t lastUs = 0;
  for (int count = 1;; ++count) {
    // The stop flag is checked before every read, so a stop takes effect within one packet.
    if (options.Stop && options.Stop->load(std::memory_order_relaxed)) return false;
    const int read = av_read_frame(&input.Context(), packet.get());
    if (read == AVERROR_EOF) break;
    if (read < 0) {
      // A read that fails because the stop callback interrupted it counts as a stop, not as a
      // fault.
      if (options.Stop && options.Stop->load(std::memory_order_relaxed)) return false;
      // lastUs is the latest decode time read so far, so the finding marks where reading broke
      // off.
      findings.push_back({lastUs, -1, -1, "the file cannot be read past this point (" + FfmpegErrorText(read) + ")"});
      break;
    }
    const AVStream& stream = *input.Context().streams[packet->stream_index];
    if (packet->dts != AV_NOPTS_VALUE) lastUs = std::max(lastUs, input.ToOutputUs(stream, packet->dts));
    pass.Add(*packet);
    av_packet_unref(packet.get());
    // Progress is the byte position in the file, not a packet count.
    if (options.OnProgress && count % kPacketsPerProgress == 0) options.OnProgress(input.ReadPerMille());
  }
  return true;
}

std::vector<TVerifyFinding> StreamTimingFindings(const TOutputInput& input, const TPacketPass& pass) {
  std::vector<TVerifyFinding> findings;
  const AVFormatContext& context = input.Context();
  for (unsigned i = 0; i < context.nb_streams; ++i) {
    const AVStream& stream = *context.streams[i];
    if (!TOutputInput::IsTimeline(stream)) continue;
    // A DVD's navigation stream is declared by the muxer and holds no packet a reader returns.
    const bool mayBeEmpty = stream.codecpar->codec_type == AVMEDIA_TYPE_DATA;
    for (const TTimingFault& fault : CheckStreamTiming(TOutputInput::StreamName(stream), pass.Records(i), mayBeEmpty))
      findings.push_back({fault.TimeUs, -1, -1, fault.Message});
  }
  return findings;
}

void MeasureSoundAtJoins(const TOutputInput& input, const TPacketPass& pass, TVerifyReport& report) {
  const int sound = FirstSound(input.Context(), input.LeadStream());
  if (sound < 0) return;
  const std::vector<TPacketRecord>& packets = pass.Records(static_cast<size_t>(sound));
  // The allowed jump is worked out once over the whole sound stream and applies at every join.
  const int64_t allowed = AllowedSoundJumpUs(packets, input.FrameUs());
  for (TJoinCheck& join : report.Joins) {
    // The offset is measured around the time where the join was found, not where it was planned.
    join.AvOffsetUs = AvOffsetAt(packets, join.TimeUs);
    if (join.AvOffsetUs && std::llabs(*join.AvOffsetUs) > allowed)
      report.Findings.push_back({join.TimeUs, join.Join + 1, join.Join,
                                 "the sound's times jump by " + OffsetText(*join.AvOffsetUs) + " at the join"});
  }
}

}  // namespace

// Job times are whole milliseconds and are turned into microseconds; for example, End 90000 with
// Total 60000 gives an end of 60000000 µs.
std::vector<TVerifyClip> ClipsOfJobs(const std::vector<TClipJob>& jobs) {
  std::vector<TVerifyClip> clips;
  for (const TClipJob& job : jobs) {
    // An end past the file's length means "to the end"; Total, where the engine knew it, says where that is.
    int64_t end = job.End;
    if (job.Total > 0) end = std::min<int64_t>(end, job.Total);
    clips.push_back({job.FileName, int64_t{job.ActualStart} * 1000, end * 1000});
  }
  return clips;
}

std::vector<int64_t> ClipLengthsUs(const std::vector<TVerifyClip>& clips) {
  std::map<std::filesystem::path, std::optional<int64_t>> measured;
  std::vector<int64_t> lengths;
  for (const TVerifyClip& clip : clips) {
    int64_t end = clip.EndUs;
    if (!clip.FileName.empty()) {
      // Each file is measured once, and a failed measurement is cached as well, so later clips of
      // the same file use the clip's own end.
      auto [at, inserted] = measured.try_emplace(clip.FileName);
      if (inserted) at->second = MeasureMediaLength(clip.FileName);
      if (at->second) end = std::min(end, *at->second);
    }
    // An end before the start gives a length of 0.
    lengths.push_back(std::max<int64_t>(end - clip.ActualStartUs, 0));
  }
  return lengths;
}

TVerifyReport VerifyOutput(const std::filesystem::path& output, const std::vector<TVerifyClip>& clips,
                           const TVerifyOptions& options) {
  TVerifyReport report;
  std::string error;
  const std::optional<TOutputInput> input = TOutputInput::Open(output, options.Stop, error);
  // A failed open while the stop flag is set counts as stopped, not as an unreadable output.
  if (!input && options.Stop && options.Stop->load(std::memory_order_relaxed)) {
    report.Stopped = true;
    return report;
  }
  if (!input) {
    report.Readable = false;
    report.Findings.push_back({0, -1, -1, "the output cannot be read: " + error});
    return report;
  }
  // The frame length comes from the output's lead stream, so lengths are rounded to the output's
  // pictures.
  const std::vector<int64_t> lengths = InWholeFrames(ClipLengthsUs(clips), input->FrameUs());
  TPacketPass pass(*input, lengths, options.Full);
  if (!ReadPackets(*input, pass, options, report.Findings)) {
    report.Stopped = true;
    return report;
  }
  pass.Finish(report.Findings, report.Joins);
  for (TVerifyFinding& finding : StreamTimingFindings(*input, pass)) report.Findings.push_back(std::move(finding));
  MeasureSoundAtJoins(*input, pass, report);
  // Joins closed without a key in place appear here at their expected time.
  const std::vector<int64_t>& joinsUs = pass.Locator().FoundUs();
  // Placement comes before the length findings are added: those already name their clip, and the
  // finding for the whole output keeps -1.
  PlaceFindings(report.Findings, joinsUs, !clips.empty());
  if (input->LeadStream() >= 0 && !clips.empty()) {
    // Without a shown lead packet the span is {0, 0}, so each clip's stretch measures from 0.
    const TLeadSpan span = SpanOf(pass.Records(static_cast<size_t>(input->LeadStream())), input->FrameUs());
    for (TVerifyFinding& finding : CheckClipLengths(lengths, span.FirstUs, joinsUs, span.EndUs, input->FrameUs(),
                                                             input->ReorderFrames()))
      report.Findings.push_back(std::move(finding));
  }
  // The sort is stable, so findings at the same time keep the order in which they were added.
  std::stable_sort(report.Findings.begin(), report.Findings.end(),
                   [](const TVerifyFinding& a, const TVerifyFinding& b) { return a.TimeUs < b.TimeUs; });
  // Completion is reported as 1000 per mille whatever ReadPerMille last returned.
  if (options.OnProgress) options.OnProgress(1000);
  return report;
}

}  // namespace korvel

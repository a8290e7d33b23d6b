/*
 * Opens an MP4-family file through iso::IsoFile and describes it into one SMP4FileInfo that the
 * reader owns. OpenSource closes any earlier source, reads the file and calls ReadFileInfo, which
 * fills the file timing, notes and one record per track from ReadTrackInfo, then marks
 * chapter-list tracks. DescribeFile opens, describes and closes at once, so the returned
 * description outlives the source. ReadFileInfo and MarkChapterLists need an open source.
 */
#include "mp4/mp4_source_reader.h"

#include <algorithm>
#include <array>

#include "base/picture_turn.h"

namespace korvel {
namespace {

// File and track durations are converted from their timescales to microseconds with this.
constexpr uint32_t kMicroseconds = 1000000;

// The parameter sets one after the other, as the producer and the join check compare them.
std::vector<uint8_t> Concatenated(const std::vector<std::vector<uint8_t>>& sets) {
  std::vector<uint8_t> bytes;
  for (const auto& set : sets) bytes.insert(bytes.end(), set.begin(), set.end());
  return bytes;
}

// An empty name is blank too, since all_of over no characters is true.
bool IsBlank(const std::filesystem::path& fileName) {
  const std::string& name = fileName.native();
  return std::all_of(name.begin(), name.end(), [](char c) { return c == ' ' || c == '\t'; });
}

}  // namespace

// The description is created once and refilled on each open, which keeps a pointer from
// DescribeFile valid until the next open.
TMp4SourceReader::TMp4SourceReader() : current_(std::make_unique<SMP4FileInfo>()) {}

TMp4SourceReader::~TMp4SourceReader() = default;

bool TMp4SourceReader::OpenSource(const std::filesystem::path& fileName) {
  // A failed open therefore leaves no source open and the previous description unchanged.
  CloseSource();
  // The reader's error text is not shown: a file that cannot be read is simply not described.
  source_ = iso::IsoFile::Read(fileName);
  if (!source_) return false;
  ReadFileInfo();
  return true;
}

void TMp4SourceReader::ReadFileInfo(SMP4FileInfo* target) {
  if (!source_) return;
  SMP4FileInfo& info = target ? *target : *current_;
  info.TimeScale = source_->GetTimeScale();
  info.Duration = iso::IsoFile::ConvertDuration(source_->GetDuration(), info.TimeScale, kMicroseconds);
  // Cleared first so that notes of a file described before do not carry over.
  info.Notes.clear();
  if (source_->IsTruncated())
    info.Notes.push_back("The recording was cut off inside its last movie fragment; it is read up to the last whole "
                         "fragment.");
  // A position whose track cannot be found by its id is left as SetTrackCount set it; LoadMp4Info
  // skips null records.
  info.SetTrackCount(source_->GetNumberOfTracks());
  for (uint32_t index = 0; index < info.TrackCount(); ++index) {
    if (const iso::IsoTrack* track = source_->Track(source_->FindTrackId(index)))
      info.Tracks[index] = ReadTrackInfo(*track, index);
  }
  // Runs after every track is described, because a reference may name a track at a later position.
  MarkChapterLists(info);
}

void TMp4SourceReader::MarkChapterLists(SMP4FileInfo& info) const {
  // A track without a chapter reference yields the invalid id, which marks nothing.
  for (uint32_t index = 0; index < info.TrackCount(); ++index) {
    const iso::IsoTrack* track = source_->Track(source_->FindTrackId(index));
    const iso::MP4TrackId chapters = track ? track->GetChapterTrackId() : iso::MP4_INVALID_TRACK_ID;
    for (const auto& listed : info.Tracks)
      if (listed && chapters != iso::MP4_INVALID_TRACK_ID && listed->TrackId == chapters) listed->IsChapterList = true;
  }
}

void TMp4SourceReader::CloseSource() { source_.reset(); }

const SMP4FileInfo* TMp4SourceReader::DescribeFile(const std::filesystem::path& fileName) {
  if (IsBlank(fileName)) return nullptr;
  const bool opened = OpenSource(fileName);
  // Closed whether or not the open succeeded.
  CloseSource();
  return opened ? current_.get() : nullptr;
}

std::unique_ptr<SMP4TrackInfo> ReadTrackInfo(const iso::IsoTrack& track, uint32_t index) {
  auto info = std::make_unique<SMP4TrackInfo>();
  info->Index = index;
  info->TrackId = track.GetId();
  info->TimeScale = track.GetTimeScale();
  info->Duration = iso::IsoFile::ConvertDuration(track.GetDuration(), info->TimeScale, kMicroseconds);
  info->FixedSampleDuration = track.GetFixedSampleDuration();
  info->SampleCount = track.GetNumberOfSamples();
  info->TrackType = track.GetType();
  info->MediaDataName = track.GetMediaDataName();
  info->Language = track.GetLanguage();
  info->Classify();
  info->Enabled = track.IsEnabled();
  info->BitRate = track.GetBitRate();
  if (info->IsVideo || info->TrackType == kMp4TrackSubtitle) {
    info->Width = track.GetVideoWidth();
    info->Height = track.GetVideoHeight();
    info->FrameRate = track.GetVideoFrameRate();
    std::array<int32_t, 9> matrix{};
    // Matrix entries are signed fixed-point values, so each is reinterpreted as a signed 32-bit
    // number before the turn is computed.
    std::ranges::transform(track.GetDisplayMatrix(), matrix.begin(), [](uint32_t v) { return static_cast<int32_t>(v); });
    info->Rotation = DisplayMatrixTurnClockwise(matrix);
  }
  if (info->IsVideo && info->MediaDataName == kMp4CodecSvq3) info->Svq3Metadata = track.GetSvq3Metadata();
  if (info->IsAudio) {
    info->Channels = track.GetAudioChannels();
    info->EsdsObjectType = track.GetEsdsObjectTypeId();
    info->Mpeg4AudioType = track.GetAudioMpeg4Type();
    // The sample entry of an AC-3 track carries a placeholder channel count; its "dac3" box
    // holds the real layout.
    if (const auto ac3 = info->IsAc3 ? track.GetAc3Specific() : std::nullopt) {
      info->Ac3Params = {ac3->fscod, ac3->bsid, ac3->bsmod, ac3->acmod, ac3->lfeon, ac3->bitRateCode};
      info->Channels = Ac3ChannelCount(ac3->acmod, ac3->lfeon);
      info->SampleRate = Ac3SampleRate(ac3->fscod);
    }
  }
  // Skipped tracks get no decoder configuration.
  if (!info->Skipped) info->EsConfiguration = track.GetESConfiguration();
  if (info->IsH264) {
    // Joined into one block so that two files' sets compare byte by byte.
    info->SequenceParameterSets = Concatenated(track.GetH264SequenceParameterSets());
    info->PictureParameterSets = Concatenated(track.GetH264PictureParameterSets());
  }
  return info;
}

}  // namespace korvel

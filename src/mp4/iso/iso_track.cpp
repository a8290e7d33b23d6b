/*
 * Builds one track from a parsed "trak" box and answers the IsoTrack queries from it. Parse walks
 * tkhd, mdia, mdhd, hdlr, minf, stbl and stsd in that order and refuses the track at the first
 * missing or malformed box. It then builds the sample table from whichever of stts, ctts, stss,
 * stsz, stz2, stsc, stco and co64 are present. Queries take 1-based sample ids, check them with
 * Valid and pass 0-based indices to the table. ReadSample reads bytes through the ByteSource
 * reference the IsoFile keeps alive; runs from movie fragments are appended to the same table
 * later, and FinishFragments ends that appending.
 */
#include "mp4/iso/iso_track_impl.h"

#include <algorithm>
#include <limits>

namespace korvel::iso {
namespace {

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// The first track a 'chap' reference of the track box names; a reference list lists 32-bit ids.
MP4TrackId ChapterTrackOf(const Box& trak) {
  const Box* tref = trak.Child(MakeBoxType("tref"));
  const Box* chap = tref ? tref->Child(MakeBoxType("chap")) : nullptr;
  // value_or turns a chap payload shorter than four bytes into "no chapter track" instead of
  // failing the whole track.
  return chap ? chap->payload.U32BE(0).value_or(MP4_INVALID_TRACK_ID) : MP4_INVALID_TRACK_ID;
}

// A sample larger than this is a damaged size field, not something to allocate.
constexpr uint32_t kMaxSampleBytes = 256u << 20;

}  // namespace

IsoTrackImpl::IsoTrackImpl(const ByteSource& source, TrackHeader header, MediaHeader media, BoxType handler,
                           SampleEntryInfo entry, SampleTable table, MP4TrackId chapterTrack)
    : source_(source),
      header_(header),
      media_(std::move(media)),
      handler_(handler),
      entry_(std::move(entry)),
      table_(std::move(table)),
      chapterTrack_(chapterTrack) {}

std::unique_ptr<IsoTrackImpl> IsoTrackImpl::Parse(const Box& trak, const ByteSource& source, BoxWalkState& walk,
                                                  std::string* error) {
  // Every missing-box failure shares one message naming the trak's file offset; returning nullptr
  // lets each call site return the lambda's result directly as Parse's null result.
  const auto missing = [&](const char* what) {
    SetError(error, "the track at offset " + std::to_string(trak.fileOffset) + " has no '" + what + "' box");
    return nullptr;
  };
  const Box* tkhd = trak.Child(MakeBoxType("tkhd"));
  if (!tkhd) return missing("tkhd");
  const auto header = ParseTkhd(tkhd->payload, error);
  if (!header) return nullptr;
  // Id 0 is the API's "no track" value, so a track carrying it could never be found by id.
  if (header->trackId == MP4_INVALID_TRACK_ID) {
    SetError(error, "the track at offset " + std::to_string(trak.fileOffset) + " has track id 0");
    return nullptr;
  }
  const Box* mdia = trak.Child(MakeBoxType("mdia"));
  if (!mdia) return missing("mdia");
  const Box* mdhd = mdia->Child(MakeBoxType("mdhd"));
  if (!mdhd) return missing("mdhd");
  const auto media = ParseMdhd(mdhd->payload, error);
  if (!media) return nullptr;
  const Box* hdlr = mdia->Child(MakeBoxType("hdlr"));
  if (!hdlr) return missing("hdlr");
  const auto handler = ParseHdlr(hdlr->payload);
  if (!handler) {
    SetError(error, "the handler box 'hdlr' of track " + std::to_string(header->trackId) + " is too short");
    return nullptr;
  }
  const Box* minf = mdia->Child(MakeBoxType("minf"));
  if (!minf) return missing("minf");
  const Box* stbl = minf->Child(MakeBoxType("stbl"));
  if (!stbl) return missing("stbl");
  const Box* stsd = stbl->Child(MakeBoxType("stsd"));
  if (!stsd) return missing("stsd");

  const std::string prefix = "track " + std::to_string(header->trackId) + ": ";
  std::string detail;
  // The payload starts 8 bytes past the box's own offset, so the sample description can report
  // file positions; walk is the same state the movie box's walk filled.
  auto entry = ParseSampleDescription(stsd->payload, stsd->fileOffset + 8, *handler, walk, &detail);
  if (!entry) {
    SetError(error, prefix + detail);
    return nullptr;
  }
  SampleTableBoxes boxes;
  // Each absent box stays nullopt. Build receives both boxes of the pairs stsz/stz2 and stco/co64
  // and works out from them what the track holds.
  const auto payloadOf = [&](const char (&type)[5]) -> std::optional<ByteView> {
    const Box* box = stbl->Child(MakeBoxType(type));
    if (!box) return std::nullopt;
    return box->payload;
  };
  boxes.stts = payloadOf("stts");
  boxes.ctts = payloadOf("ctts");
  boxes.stss = payloadOf("stss");
  boxes.stsz = payloadOf("stsz");
  boxes.stz2 = payloadOf("stz2");
  boxes.stsc = payloadOf("stsc");
  boxes.stco = payloadOf("stco");
  boxes.co64 = payloadOf("co64");
  auto table = SampleTable::Build(boxes, &detail);
  if (!table) {
    SetError(error, prefix + detail);
    return nullptr;
  }
  return std::unique_ptr<IsoTrackImpl>(
      new IsoTrackImpl(source, *header, *media, *handler, std::move(*entry), std::move(*table), ChapterTrackOf(trak)));
}

// Called once, after the last fragment run. The media duration only grows: an mdhd duration larger
// than the samples' total is kept. For example, mdhd 0 with runs totalling 90000 ticks gives
// 90000.
void IsoTrackImpl::FinishFragments() {
  table_.FinishAppending();
  media_.duration = std::max(media_.duration, table_.TotalDuration());
}

std::string IsoTrackImpl::GetMediaDataName() const {
  // A zero format yields an empty string rather than four zero characters.
  return entry_.format == 0 ? std::string() : BoxTypeChars(entry_.format);
}

MP4Duration IsoTrackImpl::GetFixedSampleDuration() const {
  const auto fixed = table_.FixedDuration();
  return fixed ? *fixed : MP4_INVALID_DURATION;
}

uint32_t IsoTrackImpl::GetBitRate() const {
  // A nonzero esds average wins. Otherwise the rate is total bytes times 8 times timescale over
  // the table's duration, or over mdhd's when the table has none. For example, 1,000,000 bytes
  // over 90000 ticks at timescale 90000 give 8,000,000 bit/s; anything above 2^32−1 is clamped.
  if (entry_.esdsAvgBitrate != 0) return entry_.esdsAvgBitrate;
  const uint64_t duration = table_.TotalDuration() ? table_.TotalDuration() : media_.duration;
  if (duration == 0) return 0;
  // bits * timescale / duration; 2^64 bytes * 8 * 2^32 fits 128 bits.
  const unsigned __int128 rate =
      static_cast<unsigned __int128>(table_.TotalBytes()) * 8u * media_.timeScale / duration;
  return static_cast<uint32_t>(std::min<unsigned __int128>(rate, std::numeric_limits<uint32_t>::max()));
}

uint16_t IsoTrackImpl::GetVideoWidth() const {
  // The visual entry's own size wins and audio tracks report 0. Everything else, and a visual
  // entry with width 0, takes the integer part of tkhd's 16.16 value: 0x01400000 >> 16 = 320.
  if (entry_.kind == EntryKind::Visual && entry_.width != 0) return entry_.width;
  if (entry_.kind == EntryKind::Audio) return 0;
  return static_cast<uint16_t>(header_.width >> 16);
}

uint16_t IsoTrackImpl::GetVideoHeight() const {
  if (entry_.kind == EntryKind::Visual && entry_.height != 0) return entry_.height;
  if (entry_.kind == EntryKind::Audio) return 0;
  return static_cast<uint16_t>(header_.height >> 16);
}

double IsoTrackImpl::GetVideoFrameRate() const {
  const uint64_t duration = table_.TotalDuration();
  // Count times timescale over duration: 300 samples over 300300 ticks at 30000 give 29.97.
  if (table_.Count() == 0 || duration == 0 || media_.timeScale == 0) return 0.0;
  return static_cast<double>(table_.Count()) * media_.timeScale / static_cast<double>(duration);
}

int32_t IsoTrackImpl::GetAudioChannels() const { return entry_.kind == EntryKind::Audio ? entry_.channels : 0; }

bool IsoTrackImpl::ReadSample(MP4SampleId id, MP4Sample& sample, std::string* error) const {
  if (!Valid(id)) {
    SetError(error, "track " + std::to_string(header_.trackId) + " has no sample " + std::to_string(id));
    return false;
  }
  // Ids are 1-based; the table is indexed from 0.
  const uint32_t index = id - 1;
  const uint32_t size = table_.Size(index);
  const auto offset = table_.Offset(index);
  // Only a failure needs the sample's name; the copy loop reads every sample through here.
  const auto name = [&] { return "sample " + std::to_string(id) + " of track " + std::to_string(header_.trackId); };
  // Nothing is added, so nothing can overflow: the offset is checked against the file size first,
  // then the size against the room left after the offset. A sample with no offset is refused here
  // too.
  if (!offset || *offset > source_.Size() || size > source_.Size() - *offset) {
    SetError(error, name() + " lies past the end of the file");
    return false;
  }
  // Even a sample that lies inside the file is refused above kMaxSampleBytes before resize would
  // allocate it.
  if (size > kMaxSampleBytes) {
    SetError(error, name() + " claims " + std::to_string(size) + " bytes");
    return false;
  }
  // Reusing one MP4Sample across calls lets resize keep the capacity it already has.
  sample.bytes.resize(size);
  std::string detail;
  if (!source_.ReadAt(*offset, sample.bytes, &detail)) {
    SetError(error, name() + ": " + detail);
    return false;
  }
  // The timing fields are set only after a successful read. A failed read leaves them as the
  // previous sample left them.
  sample.startTime = table_.Time(index);
  sample.duration = table_.Duration(index);
  sample.renderingOffset = table_.RenderingOffset(index);
  sample.isSyncSample = table_.IsSync(index);
  return true;
}

// Invalid ids, 0 included, give 0 here and in the getters below, and false for sync.
MP4Timestamp IsoTrackImpl::GetSampleTime(MP4SampleId id) const { return Valid(id) ? table_.Time(id - 1) : 0; }

MP4Duration IsoTrackImpl::GetSampleDuration(MP4SampleId id) const {
  return Valid(id) ? table_.Duration(id - 1) : 0;
}

int64_t IsoTrackImpl::GetSampleRenderingOffset(MP4SampleId id) const {
  return Valid(id) ? table_.RenderingOffset(id - 1) : 0;
}

bool IsoTrackImpl::GetSampleSync(MP4SampleId id) const { return Valid(id) && table_.IsSync(id - 1); }

uint32_t IsoTrackImpl::GetSampleSize(MP4SampleId id) const { return Valid(id) ? table_.Size(id - 1) : 0; }

MP4SampleId IsoTrackImpl::GetSampleIdFromTime(MP4Timestamp time, bool wantSync) const {
  // The decode-time lookup or the step back to a sync sample may find nothing, which gives
  // MP4_INVALID_SAMPLE_ID; a found index is turned back into a 1-based id.
  auto index = table_.IndexAtTime(time);
  if (index && wantSync) index = table_.SyncAtOrBefore(*index);
  return index ? *index + 1 : MP4_INVALID_SAMPLE_ID;
}

}  // namespace korvel::iso

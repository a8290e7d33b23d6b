/*
 * Writes an MP4 file in one pass. Create writes ftyp and an mdat header with a placeholder size.
 * Each WriteSample appends the sample's bytes after that header and records its offset, size and
 * timing in the track's SampleTableBuilder. Close appends the moov box built from those tables and
 * then patches the real mdat size in place. Tracks sit in a vector and their ids are their 1-based
 * positions. OutputFile buffers the appends in 256 KiB blocks and keeps the first error. Once a
 * sample write fails, every later write is refused, and Close always ends by syncing and closing
 * the descriptor.
 */
#include "mp4/iso/iso_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <limits>
#include <unistd.h>
#include <vector>

#include "base/byte_view.h"
#include "mp4/iso/box_writer.h"
#include "mp4/iso/sample_entry_boxes.h"
#include "mp4/iso/sample_table_builder.h"

namespace korvel::iso {
namespace {

// Samples are gathered into writes of this size; a larger sample goes out on its own. The
// buffer must stay within the processor's cache: the kernel copies it into the page cache, and
// from a buffer of several MiB that copy alone took twice as long as the whole join does now.
constexpr size_t kWriteBuffer = 256 << 10;
// Seconds from 1904-01-01, where the format's clock starts, to 1970-01-01.
constexpr uint64_t kEpochFrom1904 = 2082844800;

bool Fail(std::string* error, const std::string& what) {
  if (error) *error = what;
  return false;
}

bool IsFourCC(std::string_view chars) { return chars.size() == 4; }

// ISO 639-2/T: three lower-case letters, five bits each.
uint16_t PackLanguage(std::string_view language) {
  // Anything but exactly three lower-case ASCII letters is stored as "und". Each letter minus 0x60
  // is 1 to 26 and fits five bits: "eng" gives (5<<10)|(14<<5)|7 = 0x15C7.
  const bool valid = language.size() == 3 && std::ranges::all_of(language, [](char c) { return c >= 'a' && c <= 'z'; });
  const std::string_view code = valid ? language : "und";
  return static_cast<uint16_t>(((code[0] - 0x60) << 10) | ((code[1] - 0x60) << 5) | (code[2] - 0x60));
}

// A box as a whole: its 32-bit size equals its length and covers at least the header.
bool IsWholeBox(std::span<const uint8_t> box, size_t minimum) {
  // A span shorter than 4 bytes has no size and fails. The size field must equal the span's length
  // exactly, so a box using the 64-bit size form (field 1) is refused as well.
  const auto size = ByteView(box).U32BE(0);
  return box.size() >= minimum && size && *size == box.size();
}

void Matrix(BoxWriter& w, const DisplayMatrix& matrix = kUnityMatrix) {
  for (uint32_t v : matrix) w.U32(v);
}

// Version 1 of a header box carries 64-bit times; version 0 is kept whenever they fit.
bool Needs64(uint64_t value) { return value > std::numeric_limits<uint32_t>::max(); }

// The creation and modification times of a header box, 64 or 32 bits wide.
void Times(BoxWriter& w, bool large, uint64_t now) {
  // The same timestamp is written as both creation and modification time. The 32-bit form
  // truncates it, so callers pass large whenever it does not fit.
  for (int i = 0; i < 2; ++i) large ? w.U64(now) : w.U32(static_cast<uint32_t>(now));
}

void Duration(BoxWriter& w, bool large, uint64_t duration) {
  large ? w.U64(duration) : w.U32(static_cast<uint32_t>(duration));
}

// One edit list entry. mediaTime is in track timescale units, and -1 is the only negative value
// AddEditList accepts. segmentDuration is in movie units, which is why TrackDurationInMovie sums
// these values without converting them.
struct Edit {
  int64_t mediaTime;
  uint64_t segmentDuration;
};

// Everything Close needs to write one trak: the sample entry as given plus any appended children,
// the packed language, the tkhd fields and the samples recorded so far. fixedSampleDuration is the
// duration used for samples written with MP4_INVALID_DURATION.
struct Track {
  MP4TrackId id = 0;
  std::string handlerType;
  std::vector<uint8_t> sampleEntry;
  uint32_t timescale = 0;
  uint16_t language = 0;
  MP4Duration fixedSampleDuration = MP4_INVALID_DURATION;
  uint16_t width = 0;
  uint16_t height = 0;
  DisplayMatrix matrix = kUnityMatrix;
  bool enabled = true;
  MP4TrackId chapterTrack = MP4_INVALID_TRACK_ID;
  std::vector<Edit> edits;
  SampleTableBuilder table;
};

// The file: sequential appends through a buffer, plus the one patch of the media data size.
class OutputFile {
public:
  // Append flushes before the buffer would pass kWriteBuffer, so this reserve is never outgrown.
  OutputFile(std::filesystem::path path, int fd) : path_(std::move(path)), fd_(fd) { buffer_.reserve(kWriteBuffer); }
  ~OutputFile() {
    if (fd_ >= 0) ::close(fd_);
  }

  // Bytes written plus bytes still buffered: the file offset where the next appended byte will
  // land. WriteSample records it as the sample's offset.
  uint64_t Position() const { return written_ + buffer_.size(); }

  bool Append(std::span<const uint8_t> bytes) {
    // Bytes that would overflow the buffer send the buffered bytes out first, which keeps file
    // order. A chunk of at least kWriteBuffer is then written directly without a copy; smaller
    // ones are buffered. For example, 200 KiB buffered plus a 100 KiB sample flushes the 200 KiB
    // and buffers the 100 KiB.
    if (buffer_.size() + bytes.size() > kWriteBuffer && !Flush()) return false;
    if (bytes.size() >= kWriteBuffer) {
      if (!WriteAll(bytes)) return false;
      written_ += bytes.size();
      return true;
    }
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
    return true;
  }

  bool Flush() {
    if (!WriteAll(buffer_)) return false;
    written_ += buffer_.size();
    buffer_.clear();
    return true;
  }

  // pwrite leaves the file position alone, so no seek is needed. This must run after Flush: a
  // patch of bytes that were still buffered would be overwritten when the buffer is written. A
  // return of 0 counts as a failure.
  bool PatchAt(uint64_t offset, std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(offset));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return Failed("cannot write");
      bytes = bytes.subspan(static_cast<size_t>(n));
      offset += static_cast<uint64_t>(n);
    }
    return true;
  }

  // Close runs even when the sync fails. fd_ is set to -1 before close, so the destructor never
  // closes the descriptor twice.
  bool SyncAndClose() {
    const bool synced = ::fsync(fd_) == 0 || Failed("cannot sync");
    const int fd = fd_;
    fd_ = -1;
    const bool closed = ::close(fd) == 0 || Failed("cannot close");
    return synced && closed;
  }

  const std::string& error() const { return error_; }

private:
  bool WriteAll(std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return Failed("cannot write");
      // A write of 0 bytes for a nonzero request sets no errno. ENOSPC gives the message a cause
      // and stops the loop from spinning.
      if (n == 0) {
        errno = ENOSPC;
        return Failed("cannot write");
      }
      bytes = bytes.subspan(static_cast<size_t>(n));
    }
    return true;
  }

  bool Failed(const std::string& what) {
    // The first failure is the one worth reporting; later ones follow from it.
    if (error_.empty()) error_ = what + " " + path_.string() + ": " + std::strerror(errno);
    return false;
  }

  std::filesystem::path path_;
  int fd_;
  std::vector<uint8_t> buffer_;
  uint64_t written_ = 0;
  std::string error_;
};

}  // namespace

// State shared by every call between Create and Close. mdatStart is the file offset of the mdat
// header, movieTimescale defaults to 1000 units a second, and creationTime is already counted from
// 1904.
struct IsoWriter::Impl {
  std::unique_ptr<OutputFile> file;
  bool use64BitData = false;
  uint64_t mdatStart = 0;
  uint32_t movieTimescale = 1000;
  uint64_t creationTime = 0;
  std::vector<Track> tracks;
  std::vector<RawBox> movieBoxes;
  bool closed = false;
  std::string failure;  // set once a sample could not be written; every later write refuses

  // Id n is tracks[n-1]. Once the writer is closed, no track is found, so every setter fails.
  Track* Find(MP4TrackId id) {
    if (closed || id == MP4_INVALID_TRACK_ID || id > tracks.size()) return nullptr;
    return &tracks[id - 1];
  }

  uint64_t MediaHeaderSize() const { return use64BitData ? 16 : 8; }

  void WriteFileType(BoxWriter& w) const;
  void WriteMediaDataHeader(BoxWriter& w) const;
  // Empty when the movie header would not fit its 32-bit box size.
  std::vector<uint8_t> BuildMovie() const;
  uint64_t TrackDurationInMovie(const Track& t) const;
  void WriteTrack(BoxWriter& w, const Track& t) const;
  void WriteMedia(BoxWriter& w, const Track& t) const;
};

void IsoWriter::Impl::WriteFileType(BoxWriter& w) const {
  // Major brand isom, minor version 0x200, then the compatible brands.
  const size_t box = w.Begin("ftyp");
  w.FourCC("isom");
  w.U32(0x200);
  for (std::string_view brand : {"isom", "iso2", "mp41"}) w.FourCC(brand);
  w.End(box);
}

void IsoWriter::Impl::WriteMediaDataHeader(BoxWriter& w) const {
  // The real size is patched in by Close; size 1 announces the 64-bit size after the type.
  w.U32(use64BitData ? 1 : 0);
  w.FourCC("mdat");
  if (use64BitData) w.U64(0);
}

uint64_t IsoWriter::Impl::TrackDurationInMovie(const Track& t) const {
  // With edits, the track's length in the movie is the sum of its segments, which are already in
  // movie units. Without edits, the samples' total is converted: 90000 ticks at timescale 90000
  // become 1000 at movie timescale 1000.
  if (!t.edits.empty()) {
    uint64_t sum = 0;
    for (const Edit& e : t.edits) sum += e.segmentDuration;
    return sum;
  }
  return IsoFile::ConvertDuration(t.table.TotalDuration(), t.timescale, movieTimescale);
}

std::vector<uint8_t> IsoWriter::Impl::BuildMovie() const {
  BoxWriter w;
  const size_t moov = w.Begin("moov");

  // The movie lasts as long as its longest track. Version 1 is chosen when that duration or the
  // creation time passes 32 bits.
  uint64_t duration = 0;
  for (const Track& t : tracks) duration = std::max(duration, TrackDurationInMovie(t));
  const bool large = Needs64(duration) || Needs64(creationTime);
  const size_t mvhd = w.BeginFull("mvhd", large ? 1 : 0, 0);
  Times(w, large, creationTime);
  w.U32(movieTimescale);
  Duration(w, large, duration);
  w.U32(0x00010000);  // rate 1.0
  w.U16(0x0100);      // volume 1.0
  w.Zeros(10);
  Matrix(w);
  w.Zeros(24);
  // Ids run from 1 to tracks.size(), so the next free id is one past that.
  w.U32(static_cast<uint32_t>(tracks.size() + 1));  // next track id
  w.End(mvhd);

  for (const Track& t : tracks) WriteTrack(w, t);
  // Movie-level boxes added by AddMovieBox follow the traks in the order they were added, each
  // under a new 32-bit header with its recorded type.
  for (const RawBox& box : movieBoxes) {
    const size_t copied = w.Begin(box.type);
    w.Bytes(box.payload);
    w.End(copied);
  }
  w.End(moov);
  // Close tests for the empty vector and refuses the file.
  return w.Overflowed() ? std::vector<uint8_t>() : w.Take();
}

void IsoWriter::Impl::WriteTrack(BoxWriter& w, const Track& t) const {
  const size_t trak = w.Begin("trak");

  const uint64_t duration = TrackDurationInMovie(t);
  const bool large = Needs64(duration) || Needs64(creationTime);
  const size_t tkhd = w.BeginFull("tkhd", large ? 1 : 0, t.enabled ? 0x3 : 0x2);  // (enabled,) in the movie
  Times(w, large, creationTime);
  w.U32(t.id);
  w.U32(0);
  Duration(w, large, duration);
  w.Zeros(8);
  w.U16(0);                                      // layer
  w.U16(0);                                      // alternate group
  w.U16(t.handlerType == "soun" ? 0x0100 : 0);  // volume
  w.U16(0);
  Matrix(w, t.matrix);
  w.U32(static_cast<uint32_t>(t.width) << 16);  // 16.16 fixed point
  w.U32(static_cast<uint32_t>(t.height) << 16);
  w.End(tkhd);

  // Exactly one chapter track id under tref/chap, the form ChapterTrackOf reads back.
  if (t.chapterTrack != MP4_INVALID_TRACK_ID) {
    const size_t tref = w.Begin("tref");
    const size_t chap = w.Begin("chap");
    w.U32(t.chapterTrack);
    w.End(chap);
    w.End(tref);
  }

  if (!t.edits.empty()) {
    const size_t edts = w.Begin("edts");
    // The whole list shares one version. Version 1 is needed if any segment duration passes 32
    // bits or any media time passes INT32_MAX. An edit of -1 always fits the 32-bit form.
    const bool wide = std::ranges::any_of(t.edits, [](const Edit& e) {
      return Needs64(e.segmentDuration) || e.mediaTime > std::numeric_limits<int32_t>::max();
    });
    const size_t elst = w.BeginFull("elst", wide ? 1 : 0, 0);
    w.U32(static_cast<uint32_t>(t.edits.size()));
    for (const Edit& e : t.edits) {
      if (wide) {
        w.U64(e.segmentDuration);
        w.I64(e.mediaTime);
      } else {
        w.U32(static_cast<uint32_t>(e.segmentDuration));
        w.I32(static_cast<int32_t>(e.mediaTime));
      }
      w.U16(1);  // media rate 1.0
      w.U16(0);
    }
    w.End(elst);
    w.End(edts);
  }

  WriteMedia(w, t);
  w.End(trak);
}

void IsoWriter::Impl::WriteMedia(BoxWriter& w, const Track& t) const {
  const size_t mdia = w.Begin("mdia");

  // mdhd counts the samples' own total in the track timescale, not the edited length in the movie.
  const uint64_t duration = t.table.TotalDuration();
  const bool large = Needs64(duration) || Needs64(creationTime);
  const size_t mdhd = w.BeginFull("mdhd", large ? 1 : 0, 0);
  Times(w, large, creationTime);
  w.U32(t.timescale);
  Duration(w, large, duration);
  w.U16(t.language);
  w.U16(0);
  w.End(mdhd);

  const size_t hdlr = w.BeginFull("hdlr", 0, 0);
  w.U32(0);
  w.FourCC(t.handlerType);
  w.Zeros(12);
  // The handler name is a fixed string chosen by handler type, not taken from the caller.
  w.CString(t.handlerType == "vide" ? "VideoHandler" : t.handlerType == "soun" ? "SoundHandler" : "DataHandler");
  w.End(hdlr);

  const size_t minf = w.Begin("minf");
  if (t.handlerType == "vide") {
    const size_t vmhd = w.BeginFull("vmhd", 0, 1);
    w.Zeros(8);  // graphics mode copy, no opcolor
    w.End(vmhd);
  } else if (t.handlerType == "soun") {
    const size_t smhd = w.BeginFull("smhd", 0, 0);
    w.Zeros(4);  // centred balance
    w.End(smhd);
  } else {
    // Tracks that are neither video nor sound get an empty null media header.
    w.End(w.BeginFull("nmhd", 0, 0));
  }

  const size_t dinf = w.Begin("dinf");
  const size_t dref = w.BeginFull("dref", 0, 0);
  w.U32(1);
  // A single data reference whose flag marks the media as stored in this file.
  w.End(w.BeginFull("url ", 0, 1));  // flag 1: the media data is in this file
  w.End(dref);
  w.End(dinf);

  const size_t stbl = w.Begin("stbl");
  const size_t stsd = w.BeginFull("stsd", 0, 0);
  // Entry count 1, followed by the stored sample entry byte for byte, including any children
  // appended to it.
  w.U32(1);
  w.Bytes(t.sampleEntry);
  w.End(stsd);
  // The tables are written from what WriteSample recorded; the chunk offsets are the absolute file
  // positions taken from Position.
  t.table.WriteBoxes(w);
  w.End(stbl);

  w.End(minf);
  w.End(mdia);
}

IsoWriter::IsoWriter(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
IsoWriter::~IsoWriter() = default;

std::unique_ptr<IsoWriter> IsoWriter::Create(const std::filesystem::path& file, bool use64BitData, std::string* error) {
  // An existing file is truncated. Mode 0644 is still reduced by the process umask.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    Fail(error, "cannot create " + file.string() + ": " + std::strerror(errno));
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->file = std::make_unique<OutputFile>(file, fd);
  impl->use64BitData = use64BitData;
  // time() counts seconds from 1970; adding kEpochFrom1904 moves the count to the format's 1904
  // origin.
  impl->creationTime = static_cast<uint64_t>(std::time(nullptr)) + kEpochFrom1904;
  BoxWriter header;
  impl->WriteFileType(header);
  // mdatStart is the length of the ftyp box (28 bytes here). It is the offset Close patches and
  // the point the media data size is counted from.
  impl->mdatStart = header.bytes().size();
  impl->WriteMediaDataHeader(header);
  // Buffered, so it cannot fail here: a Create that returns a writer has nothing to undo.
  impl->file->Append(header.bytes());
  return std::unique_ptr<IsoWriter>(new IsoWriter(std::move(impl)));
}

void IsoWriter::SetTimeScale(uint32_t movieTimescale) {
  // A zero timescale is ignored, which keeps the previous value (1000 by default).
  if (movieTimescale != 0) impl_->movieTimescale = movieTimescale;
}

// The box is copied now and written at Close after all traks; it is accepted even after Close but
// never written then.
void IsoWriter::AddMovieBox(const RawBox& box) { impl_->movieBoxes.push_back(box); }

MP4TrackId IsoWriter::AddTrackFromSampleEntry(std::string_view handlerType, std::span<const uint8_t> sampleEntry,
                                              uint32_t timescale, std::string_view language) {
  // A sample entry holds at least its header, six reserved bytes and the data reference index.
  if (impl_->closed || !IsFourCC(handlerType) || !IsWholeBox(sampleEntry, 16) || timescale == 0)
    return MP4_INVALID_TRACK_ID;
  // The id is the vector's new size, so the first track is 1 and ids match positions for Find.
  // Tracks are never removed, so the ids stay valid.
  Track& t = impl_->tracks.emplace_back();
  t.id = static_cast<MP4TrackId>(impl_->tracks.size());
  t.handlerType = std::string(handlerType);
  t.sampleEntry.assign(sampleEntry.begin(), sampleEntry.end());
  t.timescale = timescale;
  t.language = PackLanguage(language);
  if (handlerType == "vide") {
    // A visual sample entry states the coded size right after its 16 reserved bytes.
    const ByteView entry(sampleEntry);
    // 8 header bytes, 6 reserved, 2 for the data reference index and 16 reserved put the width at
    // 32 and the height at 34. An entry too short for them yields 0.
    t.width = entry.U16BE(32).value_or(0);
    t.height = entry.U16BE(34).value_or(0);
  }
  return t.id;
}

bool IsoWriter::AppendSampleEntryChild(MP4TrackId track, std::span<const uint8_t> box) {
  Track* t = impl_->Find(track);
  if (!t || !IsWholeBox(box, 8)) return false;
  // The new entry size must fit 32 bits. The entry's own size field at offset 0 is rewritten so it
  // covers the appended child.
  const uint64_t size = t->sampleEntry.size() + box.size();
  if (Needs64(size)) return false;
  t->sampleEntry.insert(t->sampleEntry.end(), box.begin(), box.end());
  StoreU32(t->sampleEntry.data(), static_cast<uint32_t>(size));
  return true;
}

MP4TrackId IsoWriter::AddAc3AudioTrack(uint32_t samplingRate, const Ac3SpecificBox& ac3, std::string_view language) {
  return AddTrackFromSampleEntry("soun", MakeAc3SampleEntry(samplingRate, ac3), samplingRate, language);
}

bool IsoWriter::AddDeviceUuid(MP4TrackId track) {
  const Track* t = impl_->Find(track);
  // Each of these Add calls adds at most one box of its kind. A box that is already there counts
  // as success and is left unchanged.
  if (!t || t->handlerType != "vide" || !EntryChildrenFillEntry(t->sampleEntry, EntryKind::Visual)) return false;
  if (FindEntryChild(t->sampleEntry, EntryKind::Visual, MakeBoxType("uuid"), kDeviceUuid)) return true;
  return AppendSampleEntryChild(track, MakeDeviceUuidBox());
}

bool IsoWriter::AddColr(MP4TrackId track, uint16_t primaries, uint16_t transfer, uint16_t matrix) {
  const Track* t = impl_->Find(track);
  if (!t || t->handlerType != "vide" || !EntryChildrenFillEntry(t->sampleEntry, EntryKind::Visual)) return false;
  if (FindEntryChild(t->sampleEntry, EntryKind::Visual, MakeBoxType("colr"))) return true;
  return AppendSampleEntryChild(track, MakeColourBox(primaries, transfer, matrix));
}

bool IsoWriter::AddPixelAspectRatio(MP4TrackId track, uint32_t hSpacing, uint32_t vSpacing) {
  const Track* t = impl_->Find(track);
  if (!t || t->handlerType != "vide" || !EntryChildrenFillEntry(t->sampleEntry, EntryKind::Visual)) return false;
  if (FindEntryChild(t->sampleEntry, EntryKind::Visual, MakeBoxType("pasp"))) return true;
  return AppendSampleEntryChild(track, MakePixelAspectBox(hSpacing, vSpacing));
}

std::pair<uint32_t, uint32_t> IsoWriter::GetPixelAspectRatio(MP4TrackId track) const {
  const Track* t = impl_->Find(track);
  const auto pasp = t ? FindEntryChild(t->sampleEntry, EntryKind::Visual, MakeBoxType("pasp")) : std::nullopt;
  // A missing pasp, or a zero spacing in either direction, reports square pixels, 1:1.
  const uint32_t h = pasp ? pasp->U32BE(0).value_or(0) : 0;
  const uint32_t v = pasp ? pasp->U32BE(4).value_or(0) : 0;
  if (h == 0 || v == 0) return {1, 1};
  return {h, v};
}

bool IsoWriter::SetTrackAudioChannels(MP4TrackId track, uint16_t channels) {
  Track* t = impl_->Find(track);
  // Only sound tracks; whether the entry can be changed is up to SetEntryChannelCount.
  return t && t->handlerType == "soun" && SetEntryChannelCount(t->sampleEntry, channels);
}

bool IsoWriter::SetTrackTimeScale(MP4TrackId track, uint32_t timescale) {
  Track* t = impl_->Find(track);
  // Takes effect only at Close: durations already written keep their numbers and are then read in
  // the new timescale.
  if (!t || timescale == 0) return false;
  t->timescale = timescale;
  return true;
}

bool IsoWriter::SetTrackFixedSampleDuration(MP4TrackId track, MP4Duration duration) {
  Track* t = impl_->Find(track);
  if (!t) return false;
  t->fixedSampleDuration = duration;
  return true;
}

bool IsoWriter::SetTrackVideoSize(MP4TrackId track, uint16_t width, uint16_t height) {
  Track* t = impl_->Find(track);
  if (!t) return false;
  t->width = width;
  t->height = height;
  return true;
}

bool IsoWriter::SetTrackDisplayMatrix(MP4TrackId track, const DisplayMatrix& matrix) {
  Track* t = impl_->Find(track);
  if (!t) return false;
  t->matrix = matrix;
  return true;
}

bool IsoWriter::SetTrackEnabled(MP4TrackId track, bool enabled) {
  Track* t = impl_->Find(track);
  if (!t) return false;
  t->enabled = enabled;
  return true;
}

bool IsoWriter::SetChapterTrack(MP4TrackId track, MP4TrackId chapterTrack) {
  Track* t = impl_->Find(track);
  // The chapter track must be an existing track of this writer too.
  if (!t || !impl_->Find(chapterTrack)) return false;
  t->chapterTrack = chapterTrack;
  return true;
}

bool IsoWriter::AddEditList(MP4TrackId track, int64_t mediaTime, MP4Duration segmentDuration) {
  Track* t = impl_->Find(track);
  // -1 is the only negative media time accepted. Edits are written in call order.
  if (!t || mediaTime < -1) return false;
  t->edits.push_back({mediaTime, segmentDuration});
  return true;
}

bool IsoWriter::WriteSample(MP4TrackId track, std::span<const uint8_t> bytes, MP4Duration duration,
                            int64_t renderingOffset, bool isSyncSample, std::string* error) {
  if (impl_->closed) return Fail(error, "the file is closed");
  if (!impl_->failure.empty()) return Fail(error, impl_->failure);
  Track* t = impl_->Find(track);
  if (!t) return Fail(error, "no track " + std::to_string(track));
  // MP4_INVALID_DURATION asks for the track's fixed duration. If the track has none either, the
  // sample is refused before any byte is written.
  if (duration == MP4_INVALID_DURATION) duration = t->fixedSampleDuration;
  if (duration == MP4_INVALID_DURATION) return Fail(error, "a sample without duration in a track without a fixed one");
  // The table stores sizes in 32 bits.
  if (Needs64(bytes.size())) return Fail(error, "a sample of " + std::to_string(bytes.size()) + " bytes is too large");

  OutputFile& file = *impl_->file;
  const uint64_t offset = file.Position();
  // The 32-bit mdat size counts from mdatStart, header included, so the end of this sample is
  // measured from there. With mdatStart 28, a sample ending at offset 2^32+28 gives 2^32 and is
  // refused.
  if (!impl_->use64BitData && Needs64(offset + bytes.size() - impl_->mdatStart))
    return Fail(error, "the media data would exceed 4 GiB in a file created without 64-bit data");
  // Recorded first: a refused value must not leave bytes behind that no table describes.
  if (!t->table.Add(offset, static_cast<uint32_t>(bytes.size()), duration, renderingOffset, isSyncSample, error))
    return false;
  // The sample is already in the table when the append fails. Setting failure makes Close refuse
  // to build a movie, so no table describing the missing bytes is ever written.
  if (!file.Append(bytes)) {
    impl_->failure = file.error();
    return Fail(error, impl_->failure);
  }
  return true;
}

bool IsoWriter::LengthenLastSample(MP4TrackId track, MP4Duration extra) {
  // Delegates to the builder; false for an unknown track or when the builder refuses.
  Track* t = impl_->Find(track);
  return t && t->table.LengthenLastSample(extra);
}

bool IsoWriter::Close(std::string* error) {
  if (impl_->closed) return Fail(error, "the file is already closed");
  // Set before anything else, so a failing Close still ends the writer: a second Close and every
  // later write are refused.
  impl_->closed = true;
  OutputFile& file = *impl_->file;
  // After a failed sample write the file is closed without a movie box.
  if (!impl_->failure.empty()) {
    file.SyncAndClose();
    return Fail(error, impl_->failure);
  }

  const std::vector<uint8_t> movie = impl_->BuildMovie();
  if (movie.empty()) {
    file.SyncAndClose();
    return Fail(error, "the movie header of " + std::to_string(impl_->tracks.size()) + " tracks is too large");
  }
  // Counts from the mdat header's first byte to the current end, header included. The movie is not
  // appended yet, so it is not counted.
  const uint64_t mdatSize = file.Position() - impl_->mdatStart;
  BoxWriter size;
  impl_->use64BitData ? size.U64(mdatSize) : size.U32(static_cast<uint32_t>(mdatSize));
  // In the 64-bit form the 32-bit field holds 1 and the real size follows the type, 8 bytes in.
  const uint64_t sizeAt = impl_->mdatStart + (impl_->use64BitData ? 8 : 0);

  // The order is required. The movie is appended and the buffer flushed before the patch, since
  // buffered bytes written later would overwrite it. && stops at the first failure.
  const bool ok = file.Append(movie) && file.Flush() && file.PatchAt(sizeAt, size.bytes());
  // Sync and close run even after a failure; the first error OutputFile recorded is the one
  // returned.
  const bool closed = file.SyncAndClose();
  if (!ok || !closed) return Fail(error, file.error());
  return true;
}

}  // namespace korvel::iso

/*
 * Reads and rewrites the chapter list stored as 'chpl' inside the movie's 'udta' boxes.
 * ReadMovieChapters returns the first list it finds, and AppendClipChapters moves a clip's
 * chapters onto the output timeline. WithMovieChapters rebuilds each 'udta' whose children parse,
 * dropping any old lists. It puts the payload from ChapterListPayload into the first such box
 * only, or into a new box when there is none. A 'udta' that does not parse is copied unchanged.
 */
#include "mp4/movie_chapters.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "mp4/iso/box_reader.h"
#include "mp4/iso/box_writer.h"

namespace korvel {
namespace {

constexpr iso::BoxType kUserData = iso::MakeBoxType("udta");
constexpr iso::BoxType kChapterList = iso::MakeBoxType("chpl");
// The list counts its chapters in one byte, and each title's length too.
constexpr size_t kMostChapters = 255;
constexpr size_t kLongestTitle = 255;

// The boxes of a user data box; none when they do not parse.
std::optional<std::vector<iso::Box>> ChildrenOf(const iso::RawBox& box) {
  std::vector<iso::Box> children;
  iso::BoxWalkState walk;
  // A payload that fails to parse gives nullopt, so the box is treated as opaque bytes.
  if (!iso::ParseBoxes(ByteView(box.payload), 0, 1, walk, children, nullptr)) return std::nullopt;
  return children;
}

void AppendBox(iso::BoxWriter& w, std::string_view type, std::span<const uint8_t> payload) {
  const size_t box = w.Begin(type);
  w.Bytes(payload);
  w.End(box);
}

std::vector<MovieChapter> ParseChapterList(ByteView p) {
  // Version 1 has four more bytes before the count.
  const size_t countAt = p.U8(0).value_or(0) == 1 ? 8 : 4;
  const size_t count = p.U8(countAt).value_or(0);
  std::vector<MovieChapter> chapters;
  size_t at = countAt + 1;
  for (size_t i = 0; i < count; ++i) {
    const auto start = p.U64BE(at);
    const auto length = p.U8(at + 8);
    // An entry is an 8-byte start, a 1-byte length and the title bytes; one entry running past the
    // payload discards the whole list.
    if (!start || !length || !p.Has(at + 9, *length)) return {};
    const ByteView title = p.Sub(at + 9, *length);
    chapters.push_back({*start, std::string(reinterpret_cast<const char*>(title.data()), title.size())});
    at += 9 + *length;
  }
  return chapters;
}

std::vector<uint8_t> ChapterListPayload(std::span<const MovieChapter> chapters) {
  iso::BoxWriter w;
  // Version 1 puts the count at offset 8, where ParseChapterList looks for it.
  w.U8(1);  // version
  w.U24(0);
  w.U32(0);
  // Chapters past the 255th are dropped, and titles are cut to 255 bytes to fit the one-byte
  // fields.
  const size_t count = std::min(chapters.size(), kMostChapters);
  w.U8(static_cast<uint8_t>(count));
  for (const MovieChapter& chapter : chapters.first(count)) {
    const std::string_view title = std::string_view(chapter.title).substr(0, kLongestTitle);
    w.U64(chapter.start);
    w.U8(static_cast<uint8_t>(title.size()));
    w.Bytes({reinterpret_cast<const uint8_t*>(title.data()), title.size()});
  }
  return w.Take();
}

}  // namespace

std::vector<MovieChapter> ReadMovieChapters(std::span<const iso::RawBox> movieMetadata) {
  for (const iso::RawBox& box : movieMetadata) {
    if (box.type != "udta") continue;
    for (const iso::Box& child : ChildrenOf(box).value_or(std::vector<iso::Box>{}))
      if (child.type == kChapterList) return ParseChapterList(child.payload);
  }
  return {};
}

void AppendClipChapters(std::span<const MovieChapter> source, uint64_t clipStart, uint64_t clipEnd,
                        uint64_t outputStart, std::vector<MovieChapter>& output) {
  const MovieChapter* showing = nullptr;
  for (const MovieChapter& chapter : source)
    if (chapter.start <= clipStart && (!showing || chapter.start >= showing->start)) showing = &chapter;
  if (showing) output.push_back({outputStart, showing->title});
  for (const MovieChapter& chapter : source)
    if (chapter.start > clipStart && chapter.start < clipEnd)
      output.push_back({outputStart + (chapter.start - clipStart), chapter.title});
}

std::vector<iso::RawBox> WithMovieChapters(std::span<const iso::RawBox> movieMetadata,
                                           std::span<const MovieChapter> chapters) {
  std::vector<iso::RawBox> result;
  // With no chapters nothing is placed, so existing lists are only removed.
  bool placed = chapters.empty();
  for (const iso::RawBox& box : movieMetadata) {
    const auto children = box.type == "udta" ? ChildrenOf(box) : std::nullopt;
    if (!children) {
      result.push_back(box);
      continue;
    }
    iso::BoxWriter w;
    for (const iso::Box& child : *children)
      if (child.type != kChapterList) AppendBox(w, iso::BoxTypeChars(child.type), iso::ToBytes(child.payload));
    // The exchange makes only the first parseable 'udta' receive the new list.
    if (!std::exchange(placed, true)) AppendBox(w, "chpl", ChapterListPayload(chapters));
    result.push_back({"udta", w.Take()});
  }
  // No parseable 'udta' existed, so a new one holding only the list is appended last.
  if (!placed) {
    iso::BoxWriter w;
    AppendBox(w, "chpl", ChapterListPayload(chapters));
    result.push_back({"udta", w.Take()});
  }
  return result;
}

}  // namespace korvel

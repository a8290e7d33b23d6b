#include "mp4/mp4_missing_movie.h"

#include <algorithm>
#include <vector>

#include "mp4/iso/box_reader.h"
#include "mp4/iso/byte_source.h"

namespace korvel {

bool HasMediaWithoutMovie(const std::filesystem::path& file) {
  const auto source = iso::OpenFileSource(file, nullptr);
  if (!source) return false;
  // A file of media data is a handful of boxes; a hostile one must not keep the walk going.
  constexpr int kMaxTopLevelBoxes = 4096;
  const uint64_t fileSize = source->Size();
  bool mediaData = false;
  uint64_t pos = 0;
  for (int count = 0; count < kMaxTopLevelBoxes && fileSize - pos >= 8; ++count) {
    std::vector<uint8_t> head(static_cast<size_t>(std::min<uint64_t>(iso::kMaxBoxHeader, fileSize - pos)));
    if (!source->ReadAt(pos, head, nullptr)) return false;
    iso::BoxHeader header;
    const bool whole = iso::ParseBoxHeader(ByteView(head), fileSize - pos, pos, header, nullptr);
    if (header.type == iso::MakeBoxType("moov")) return false;
    mediaData = mediaData || header.type == iso::MakeBoxType("mdat");
    if (!whole) break;
    pos += header.size;
  }
  return mediaData;
}

}  // namespace korvel

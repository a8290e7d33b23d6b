#pragma once
// The chapter list that some writers keep in the movie's user data ('chpl' in 'udta'), beside or
// instead of a chapter track. Its times are the source's, so a join writes it anew from the
// chapters each clip covers.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "mp4/iso/iso_file.h"

namespace korvel {

struct MovieChapter {
  uint64_t start = 0;  // 100 ns units from the movie's start
  std::string title;

  bool operator==(const MovieChapter&) const = default;
};

// The chapters of the movie's user data, in the order stored; none when it has no list or the
// list is damaged.
std::vector<MovieChapter> ReadMovieChapters(std::span<const iso::RawBox> movieMetadata);

// Adds the chapters of a clip that shows [clipStart, clipEnd) of its source at outputStart on
// (all in 100 ns units): the chapter showing at clipStart begins at outputStart, those beginning
// inside the clip follow at their place.
void AppendClipChapters(std::span<const MovieChapter> source, uint64_t clipStart, uint64_t clipEnd,
                        uint64_t outputStart, std::vector<MovieChapter>& output);

// The movie metadata with its chapter list replaced by chapters; without chapters, with none.
std::vector<iso::RawBox> WithMovieChapters(std::span<const iso::RawBox> movieMetadata,
                                           std::span<const MovieChapter> chapters);

}  // namespace korvel

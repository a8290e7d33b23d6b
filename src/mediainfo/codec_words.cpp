/*
 * Maps the short codec names to the words people use, through a linear search of a fixed 18-entry
 * table.
 */
#include "mediainfo/codec_words.h"

#include <algorithm>
#include <array>

namespace korvel {
namespace {

struct CodecWord {
  std::string_view shortName;
  std::string_view words;
};

constexpr std::array<CodecWord, 18> kCodecWords{{
    {"h264", "H.264"},
    {"hevc", "HEVC"},
    {"mpeg1video", "MPEG-1 video"},
    {"mpeg2video", "MPEG-2 video"},
    {"mpeg4", "MPEG-4 Part 2"},
    {"msmpeg4v1", "Microsoft MPEG-4 v1"},
    {"msmpeg4v2", "Microsoft MPEG-4 v2"},
    {"msmpeg4v3", "Microsoft MPEG-4 v3"},
    {"wmv2", "Windows Media Video 8"},
    {"vc1", "VC-1"},
    {"aac", "AAC"},
    {"mp3", "MP3"},
    {"mp2", "MPEG audio layer II"},
    {"ac3", "AC-3"},
    {"eac3", "E-AC-3"},
    {"pcm_s16le", "PCM"},
    {"mov_text", "timed text"},
    {"dvd_subtitle", "DVD subtitles"},
}};

}  // namespace

// The match is exact and case-sensitive on shortName, so "H264" finds no entry and comes back as
// "H264"; the result is always a fresh copy.
std::string CodecWordsOf(std::string_view shortName) {
  const auto it = std::ranges::find(kCodecWords, shortName, &CodecWord::shortName);
  return std::string(it == kCodecWords.end() ? shortName : it->words);
}

}  // namespace korvel

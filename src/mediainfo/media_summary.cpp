/*
 * Turns a QdMediaInfo into labelled summary lines. SummarizeMedia looks up the media family of the
 * file's kind once and hands it to helpers that name the container, put the stream counts into
 * words, format the size and describe each stream. It then adds the notes and the index state. The
 * family may be null, and each helper then makes do with the info alone. Codec names, languages
 * and notes pass through Shown before they reach a line.
 */
#include "mediainfo/media_summary.h"

#include <algorithm>
#include <cstdio>

#include "mediainfo/container_kind.h"
#include "mediainfo/media_families.h"
#include "mediainfo/streams_left_out.h"

namespace korvel {
namespace {

// A file's text must not steer the terminal or the layout it is shown in: C0 and C1 control
// characters become '?'.
std::string Shown(std::string_view text) {
  std::string shown;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // A C1 control is the two-byte UTF-8 sequence C2 80 to C2 9F, and both bytes become a single
    // '?'. A lone C2, or a C2 followed by any other byte, is copied as it is.
    const bool c1 = byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(text[i + 1]) <= 0x9F;
    if (byte < 0x20 || byte == 0x7F || c1) {
      shown += '?';
      if (c1) ++i;
    } else {
      shown += text[i];
    }
  }
  return shown;
}

std::string ContainerName(const QdMediaInfo& info, const TMediaFamily* family) {
  const std::string name = KindName(info.Kind, info.SubKind);
  // The family's own name stands in only when KindName yields "Unknown" and a family was found.
  if (name != "Unknown" || !family) return name;
  return std::string(family->Name);
}

std::string ContentWords(const QdMediaInfo& info) {
  const auto count = [&](uint8_t type) {
    return std::ranges::count(info.Streams, type, &QdMediaStream::StreamType);
  };
  const auto video = count(kStreamVideo);
  const auto audio = count(kStreamAudio);
  // One audio stream reads "sound" and three read "3 sound tracks", giving for example "video with
  // 3 sound tracks" or "sound only".
  const std::string sound = audio == 1 ? "sound" : std::to_string(audio) + " sound tracks";
  if (video > 0) return audio > 0 ? "video with " + sound : "video without sound";
  return audio > 0 ? sound + " only" : "neither video nor sound";
}

std::string SizeText(uint64_t bytes) {
  static constexpr const char* kUnits[] = {"KiB", "MiB", "GiB", "TiB"};
  std::string text = std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
  double scaled = static_cast<double>(bytes);
  int unit = -1;
  // Divides by 1024 until the value drops below 1024 or TiB is reached: 1536000 bytes become 1500
  // and then 1.46, shown as "1536000 bytes (1.5 MiB)". Under 1024 bytes no unit is added.
  while (scaled >= 1024 && unit + 1 < static_cast<int>(std::size(kUnits))) {
    scaled /= 1024;
    ++unit;
  }
  if (unit < 0) return text;
  char shown[32];
  std::snprintf(shown, sizeof shown, " (%.1f %s)", scaled, kUnits[unit]);
  return text + shown;
}

std::string ChannelWords(uint32_t channels) {
  switch (channels) {
    case 1: return "mono";
    case 2: return "stereo";
    case 6: return "5.1 channels";
    default: return std::to_string(channels) + " channels";
  }
}

void Append(std::string& text, const std::string& part) {
  if (part.empty()) return;
  if (!text.empty()) text += ", ";
  text += part;
}

void AppendPicture(const QdMediaStream& stream, std::string& text) {
  if (stream.Width > 0 && stream.Height > 0) Append(text, std::to_string(stream.Width) + "x" + std::to_string(stream.Height));
  if (stream.StreamType == kStreamVideo && stream.RateX1000 > 0) Append(text, FrameRateText(stream.RateX1000) + " fps");
  if (stream.Rotation != 0) Append(text, "shown turned " + std::to_string(stream.Rotation) + "\u00B0 clockwise");
}

void AppendSound(const QdMediaStream& stream, const TStreamWords& words, std::string& text) {
  // A zero field means the analyzer left it unset, so the family's reading of the stream fills it
  // in.
  const uint32_t rate = stream.SampleRate != 0 ? stream.SampleRate : words.sampleRate;
  const uint32_t channels = stream.Channels != 0 ? stream.Channels : words.channels;
  if (rate > 0) Append(text, std::to_string(rate) + " Hz");
  if (channels > 0) Append(text, ChannelWords(channels));
}

std::string StreamWords(const QdMediaInfo& info, const QdMediaStream& stream, const TMediaFamily* family) {
  std::string text = StreamTypeName(stream.StreamType);
  // Without a family or its StreamWords hook the codec words are empty, and Append skips them.
  const TStreamWords words = family && family->StreamWords ? family->StreamWords(stream) : TStreamWords{};
  Append(text, Shown(words.codec));
  AppendPicture(stream, text);
  if (stream.StreamType == kStreamAudio) AppendSound(stream, words, text);
  // "und" is the code for a language nobody set.
  if (!stream.Language.empty() && stream.Language != "und") Append(text, "language " + Shown(stream.Language));
  if (IsLeftOutOfJoins(info, stream)) Append(text, "left out of joins");
  return text;
}

std::string RepairText(const TMediaFamily* family, const std::string& container) {
  if (family && !family->RepairWords.empty()) return "offered: " + std::string(family->RepairWords);
  return "none is offered for " + container + " files";
}

}  // namespace

const char* StreamTypeName(uint8_t streamType) {
  switch (streamType) {
    case kStreamVideo: return "video";
    case kStreamAudio: return "audio";
    case kStreamText: return "text";
    case kStreamData: return "data";
    default: return "other";
  }
}

std::string DurationTextMs(int32_t ms) {
  const int64_t total = std::max<int64_t>(ms, 0);
  char text[32];
  // Hours do not wrap: 3723045 ms gives "1:02:03.045" and 90000000 ms gives "25:00:00.000". A
  // negative value shows as zero.
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld.%03lld", static_cast<long long>(total / 3600000),
                static_cast<long long>(total / 60000 % 60), static_cast<long long>(total / 1000 % 60),
                static_cast<long long>(total % 1000));
  return text;
}

std::string FrameRateText(int32_t rateX1000) {
  std::string text = std::to_string(rateX1000 / 1000);
  int32_t fraction = rateX1000 % 1000;
  if (fraction == 0) return text;
  // Adding 1000 keeps the fraction's leading zeros: 25005 has fraction 5, "1005" becomes "005",
  // and the result is "25.005". 29970 gives "970", which is trimmed to "29.97".
  std::string digits = std::to_string(1000 + fraction).substr(1);
  while (digits.back() == '0') digits.pop_back();
  return text + "." + digits;
}

std::vector<TSummaryLine> SummarizeMedia(const QdMediaInfo& info, bool described, uint64_t fileSize) {
  const TMediaFamily* family = FamilyOfKind(info.Kind);
  const std::string container = ContainerName(info, family);
  std::vector<TSummaryLine> lines;
  // An undescribed file gets "not readable" instead of content words, and no Duration line.
  lines.push_back({"Container", container + ", " + (described ? ContentWords(info) : "not readable")});
  if (described) lines.push_back({"Duration", info.Duration > 0 ? DurationTextMs(info.Duration) : "unknown"});
  lines.push_back({"Size", SizeText(fileSize)});
  for (const QdMediaStream& stream : info.Streams)
    lines.push_back({"Stream " + std::to_string(stream.Index), StreamWords(info, stream, family)});
  for (const std::string& note : info.Notes) lines.push_back({"Note", Shown(note)});
  // Only a described file with a usable index skips the Repair line; an undescribed one is always
  // shown as missing its index.
  if (described && info.IndexOK) {
    lines.push_back({"Index", "usable"});
  } else {
    lines.push_back({"Index", described ? "missing or damaged: repair the file before use" : "missing"});
    lines.push_back({"Repair", RepairText(family, container)});
  }
  return lines;
}

}  // namespace korvel

/*
 * Prints a MediaReport as indented text: the file name, then either the read error, or the
 * detection result and, for an analysed file, its kind, notes, stream counts and each stream's
 * fields. Stream fields arrive from ForEachStreamField as typed values that PrintValue renders.
 * The file's media family may add extra readings per stream, aligned in the same column by
 * PrintFieldName.
 */
#include "cli/media_report_text.h"

#include <iomanip>

#include "mediainfo/container_kind.h"
#include "mediainfo/media_families.h"
#include "mediainfo/media_summary.h"
#include "mediainfo/stream_fields.h"

namespace korvel::cli {
namespace {

// Integers and strings print as they are; the remaining alternative is read as a string list and
// printed space-separated, so an empty list prints nothing.
void PrintValue(const StreamFieldValue& value, std::ostream& out) {
  if (const auto* number = std::get_if<int64_t>(&value)) {
    out << *number;
  } else if (const auto* text = std::get_if<std::string>(&value)) {
    out << *text;
  } else {
    const char* separator = "";
    for (const std::string& item : std::get<std::vector<std::string>>(value)) {
      out << separator << item;
      separator = " ";
    }
  }
}

// Left-aligns the name in a 16-character column after four spaces; a longer name is not cut and
// pushes its value right, and std::left stays set on the stream afterwards.
void PrintFieldName(std::string_view name, std::ostream& out) { out << "    " << std::left << std::setw(16) << name << " "; }

}  // namespace

void PrintMediaReport(const MediaReport& report, std::ostream& out) {
  out << report.file.string() << "\n";
  if (!report.readError.empty()) {
    out << "  error: " << report.readError << "\n";
    return;
  }
  out << "  Detection: " << static_cast<int>(report.detection) << " (sub-type " << report.detectionSubType << ")\n";
  if (!report.analysed) {
    out << "  Description: not available (no analyzer accepts this file)\n";
    return;
  }
  const QdMediaInfo& info = report.info;
  // int{} makes Kind and SubKind print as numbers even if their types are character-sized.
  out << "  Kind: " << KindName(info.Kind, info.SubKind) << " (" << int{info.Kind} << "/" << int{info.SubKind}
      << "), output extension \"" << KindExtension(info.Kind, info.SubKind) << "\"\n";
  out << "  IndexOK: " << (info.IndexOK ? 1 : 0) << "\n";
  for (const std::string& note : info.Notes) out << "  Note: " << note << "\n";
  out << "  Streams: " << info.StreamCount() << " (" << info.ComparableCount() << " comparable)\n";
  const TMediaFamily* family = FamilyOfKind(info.Kind);
  for (const QdMediaStream& stream : info.Streams) {
    out << "  Stream " << stream.Index << ": " << StreamTypeName(stream.StreamType) << "\n";
    ForEachStreamField(stream, [&](std::string_view name, const StreamFieldValue& value, bool isSet) {
      // Unset fields are skipped, and Index and StreamType are left out because the stream heading
      // already shows them.
      if (!isSet || name == "Index" || name == "StreamType") return;
      PrintFieldName(name, out);
      PrintValue(value, out);
      out << "\n";
    });
    // FamilyOfKind may return null and a family may have no StreamReadings, so both are checked
    // before extra readings are printed.
    if (family && family->StreamReadings) {
      for (const auto& [name, text] : family->StreamReadings(stream)) {
        PrintFieldName(name, out);
        out << text << "\n";
      }
    }
  }
}

}  // namespace korvel::cli

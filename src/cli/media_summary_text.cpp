#include "cli/media_summary_text.h"

#include <iomanip>
#include <system_error>

#include "mediainfo/media_summary.h"

namespace korvel::cli {

void PrintMediaSummary(const MediaReport& report, std::ostream& out) {
  out << report.file.string() << "\n";
  if (!report.readError.empty()) {
    out << "  error: " << report.readError << "\n";
    return;
  }
  // A family that recognised the file but could not read it still says what it found.
  if (!report.analysed && report.info.Kind == 0) {
    out << "  Description: not available (no analyzer accepts this file)\n";
    return;
  }
  std::error_code error;
  const uintmax_t size = std::filesystem::file_size(report.file, error);
  for (const TSummaryLine& line : SummarizeMedia(report.info, report.analysed, error ? 0 : size))
    out << "  " << std::left << std::setw(11) << line.Label + ":" << line.Text << "\n";
}

}  // namespace korvel::cli

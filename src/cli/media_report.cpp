/*
 * Builds a MediaReport for one path: it first checks that the path opens read-only and is a
 * regular file, and only then runs container detection and media analysis on it. UnanalysedReason
 * turns a report that failed either step into a one-line message, preferring the read error and
 * then the first note an analyzer left.
 */
#include "cli/media_report.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "mediainfo/analyze_media_file.h"

namespace korvel::cli {

// Returns an empty string when the file opens and fstat reports a regular file; otherwise returns
// the strerror text of a failed open, or a fixed message for a failed fstat or a non-regular file
// such as a directory.
std::string ReadError(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  struct stat st {};
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  ::close(fd);
  return regular ? "" : "not a regular file";
}

MediaReport MakeMediaReport(const std::filesystem::path& file) {
  MediaReport report;
  report.file = file;
  report.readError = ReadError(file);
  // A file that cannot be read is never handed to detection or analysis.
  if (!report.readError.empty()) return report;
  report.detection = DetectContainer(file, &report.detectionSubType);
  // Analysis counts only when it succeeds and also sets a nonzero Kind; a zero Kind means no
  // family recognised the file.
  report.analysed = AnalyzeMediaFile(file, report.info) && report.info.Kind != 0;
  return report;
}

std::string UnanalysedReason(const MediaReport& report) {
  if (!report.readError.empty()) return "cannot read " + report.file.string() + ": " + report.readError;
  // A family that recognised the file may have noted why it could not read it.
  const auto& notes = report.info.Notes;
  return "cannot describe " + report.file.string() + ": " + (notes.empty() ? "no analyzer accepts this file" : notes.front());
}

}  // namespace korvel::cli

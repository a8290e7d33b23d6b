/*
 * Turns a verify report into text lines. Times read as hours, minutes, seconds and rounded
 * milliseconds, offsets read as signed milliseconds, and joins and clips are counted from 1.
 */
#include "verify/verify_text.h"

#include <cstdio>
#include <cstdlib>

namespace korvel {

std::string OutputTimeText(int64_t us) {
  const bool before = us < 0;
  // Rounds half up on the magnitude: -1500 µs reads "-0:00:00.002" and 499 µs reads "0:00:00.000".
  // The sign comes from us, so -400 µs still reads "-0:00:00.000".
  const int64_t ms = (std::llabs(us) + 500) / 1000;
  char text[48];
  std::snprintf(text, sizeof text, "%s%lld:%02lld:%02lld.%03lld", before ? "-" : "", static_cast<long long>(ms / 3600000),
                static_cast<long long>(ms / 60000 % 60), static_cast<long long>(ms / 1000 % 60),
                static_cast<long long>(ms % 1000));
  return text;
}

std::string OffsetText(int64_t us) {
  // Rounds half away from zero: 1500 gives "+2 ms", -1500 gives "-2 ms", and 400 gives "0 ms" with
  // no sign.
  const int64_t ms = (us >= 0 ? us + 500 : us - 500) / 1000;
  return (ms > 0 ? "+" : "") + std::to_string(ms) + " ms";
}

std::string JoinLine(const TJoinCheck& join) {
  std::string line = "Join " + std::to_string(join.Join + 1) + " at " + OutputTimeText(join.TimeUs) + ": ";
  line += join.DecodedCleanly ? "decoded cleanly" : join.Problem;
  line += ", A/V offset " + (join.AvOffsetUs ? OffsetText(*join.AvOffsetUs) : std::string("(no sound)"));
  return line;
}

std::string FindingLine(const TVerifyFinding& finding) {
  std::string line = OutputTimeText(finding.TimeUs);
  if (finding.Clip >= 0) line += " clip " + std::to_string(finding.Clip + 1);
  if (finding.Join >= 0) line += (finding.Clip >= 0 ? ", join " : " join ") + std::to_string(finding.Join + 1);
  return line + ": " + finding.Message;
}

std::string VerdictLine(const TVerifyReport& report) {
  // Stopped is tested first, so a stopped check never shows a problem count, even when findings
  // were gathered.
  if (report.Stopped) return "Verification stopped";
  if (!report.Readable) return "Not verified: the output cannot be read";
  if (report.Findings.empty()) return "Verified";
  const size_t count = report.Findings.size();
  return "Not verified: " + std::to_string(count) + (count == 1 ? " problem" : " problems") + " found";
}

std::vector<std::string> ReportLines(const TVerifyReport& report) {
  std::vector<std::string> lines;
  for (const TJoinCheck& join : report.Joins) lines.push_back(JoinLine(join));
  for (const TVerifyFinding& finding : report.Findings) lines.push_back(FindingLine(finding));
  lines.push_back(VerdictLine(report));
  return lines;
}

}  // namespace korvel

#pragma once
// The verifier's words: times, join lines and the verdict, the same in the terminal, the
// JSON and the wizards' log.
#include <cstdint>
#include <string>
#include <vector>

#include "verify/verify_report.h"

namespace korvel {

// "h:mm:ss.fff" (milliseconds rounded), with a leading "-" before the output's start.
std::string OutputTimeText(int64_t us);
// "+12 ms", "-3 ms", "0 ms"
std::string OffsetText(int64_t us);

// "Join 1 at 0:00:00.960: decoded cleanly, A/V offset +0 ms" (joins counted from 1).
std::string JoinLine(const TJoinCheck& join);
// "0:00:01.600 clip 2, after join 1: MESSAGE"
std::string FindingLine(const TVerifyFinding& finding);
// Every join line, every finding line, then the verdict.
std::vector<std::string> ReportLines(const TVerifyReport& report);
// "Verified" or "N problems found" (or why nothing was decided).
std::string VerdictLine(const TVerifyReport& report);

}  // namespace korvel

#pragma once
#include <ostream>

#include "cli/media_report.h"

namespace korvel::cli {

// The file's name, then what a person asks first, one "Label: text" line each.
void PrintMediaSummary(const MediaReport& report, std::ostream& out);

}  // namespace korvel::cli

#pragma once
// A verification report as JSON: the same joins, findings and verdict the text shows, with
// times in milliseconds of the output and clips and joins counted from 1.
#include <nlohmann/json.hpp>

#include "verify/verify_report.h"

namespace korvel::cli {

nlohmann::ordered_json VerifyReportToJson(const TVerifyReport& report);

}  // namespace korvel::cli

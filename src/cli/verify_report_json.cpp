/*
 * Converts a TVerifyReport into ordered JSON with Verified, the verdict line, one entry per join
 * and one entry per finding. Microsecond times become fractional milliseconds, and zero-based
 * indexes become one-based, with a negative index written as null.
 */
#include "cli/verify_report_json.h"

#include "verify/verify_text.h"

namespace korvel::cli {
namespace {

// Example: 1234567 µs gives 1234.567 ms.
double Milliseconds(int64_t us) { return static_cast<double>(us) / 1000.0; }

// A negative index means no clip or join applies and becomes null; index 0 becomes 1.
nlohmann::ordered_json CountedOrNull(int32_t index) { return index >= 0 ? nlohmann::ordered_json(index + 1) : nullptr; }

}  // namespace

nlohmann::ordered_json VerifyReportToJson(const TVerifyReport& report) {
  nlohmann::ordered_json json;
  json["Verified"] = report.Verified();
  json["Verdict"] = VerdictLine(report);
  json["Joins"] = nlohmann::ordered_json::array();
  for (const TJoinCheck& join : report.Joins) {
    nlohmann::ordered_json entry;
    entry["Join"] = join.Join + 1;
    entry["TimeMs"] = Milliseconds(join.TimeUs);
    entry["DecodedCleanly"] = join.DecodedCleanly;
    // Problem appears only for joins that did not decode cleanly.
    if (!join.DecodedCleanly) entry["Problem"] = join.Problem;
    // A missing A/V offset is written as null rather than left out, so every join entry has the
    // key.
    entry["AvOffsetMs"] = join.AvOffsetUs ? nlohmann::ordered_json(Milliseconds(*join.AvOffsetUs)) : nullptr;
    json["Joins"].push_back(std::move(entry));
  }
  json["Findings"] = nlohmann::ordered_json::array();
  for (const TVerifyFinding& finding : report.Findings) {
    nlohmann::ordered_json entry;
    entry["TimeMs"] = Milliseconds(finding.TimeUs);
    entry["Clip"] = CountedOrNull(finding.Clip);
    entry["Join"] = CountedOrNull(finding.Join);
    entry["Message"] = finding.Message;
    json["Findings"].push_back(std::move(entry));
  }
  return json;
}

}  // namespace korvel::cli

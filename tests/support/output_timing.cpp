#include "support/output_timing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "verify/output_verifier.h"
#include "verify/verify_text.h"

namespace korvel::test {

void ExpectSoundTiming(const std::filesystem::path& file, double expectedVideoSeconds) {
  // The expected length stands for one clip whose source the verifier need not read.
  std::vector<TVerifyClip> clips;
  if (expectedVideoSeconds > 0) clips.push_back({{}, 0, std::llround(expectedVideoSeconds * 1e6)});
  const TVerifyReport report = VerifyOutput(file, clips);
  for (const TVerifyFinding& finding : report.Findings) ADD_FAILURE() << file << ": " << FindingLine(finding);
}

}  // namespace korvel::test

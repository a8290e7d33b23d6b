#pragma once
// The check every joined output must pass, whatever engine wrote it: the output verifier's
// quick check, the one users are given, with each finding a gtest failure.
#include <filesystem>

namespace korvel::test {

// With expectedVideoSeconds > 0 the output must also last that long, within one picture.
void ExpectSoundTiming(const std::filesystem::path& file, double expectedVideoSeconds = 0);

}  // namespace korvel::test

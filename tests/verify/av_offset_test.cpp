/*
 * Feeds AvOffsetAt hand-made 20 ms sound packets around a join at 1 s and checks the jump in the
 * sound's timeline there. It also checks the bounds from AllowedSoundJumpUs.
 */
#include "verify/av_offset.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace korvel {
namespace {

// Sound packets of 20 ms from each start (ms), in the order given.
std::vector<TPacketRecord> Sound(const std::vector<int64_t>& startsMs) {
  std::vector<TPacketRecord> packets;
  for (int64_t start : startsMs) {
    TPacketRecord packet;
    packet.HasPts = packet.HasDts = true;
    packet.PtsUs = packet.DtsUs = start * 1000;
    packet.DurationUs = 20000;
    packets.push_back(packet);
  }
  return packets;
}

struct OffsetCase {
  const char* name;
  std::vector<int64_t> startsMs;
  std::optional<int64_t> offsetUs;
};

void PrintTo(const OffsetCase& c, std::ostream* os) { *os << c.name; }

class AvOffset : public testing::TestWithParam<OffsetCase> {};

TEST_P(AvOffset, IsTheSoundsJumpAtTheJoin) {
  EXPECT_EQ(AvOffsetAt(Sound(GetParam().startsMs), 1000000), GetParam().offsetUs);
}

// Worked cases: in "gap" the packet at 980 ends at 1000 and the next starts at 1050, giving 50000.
// In "overlap" the next starts at 990, giving -10000. When sound ends at 860, the jump is 140000
// up to the join. "out of order" is continuous once sorted. Sound only at 3 s gives none.
INSTANTIATE_TEST_SUITE_P(
    Cases, AvOffset,
    testing::Values(OffsetCase{"runs on", {960, 980, 1000, 1020, 1040}, 0},
                    OffsetCase{"gap", {960, 980, 1050, 1070}, 50000},
                    OffsetCase{"overlap", {960, 980, 990, 1010}, -10000},
                    OffsetCase{"out of order", {1020, 960, 1000, 980}, 0},
                    OffsetCase{"sound ends before the join", {800, 820, 840}, 140000},
                    OffsetCase{"sound begins after the join", {1100, 1120}, 100000},
                    OffsetCase{"no sound near", {3000, 3020}, std::nullopt}));

TEST(AllowedSoundJumpTest, IsAPictureAndASoundPacketOnEachSideButNeverBelowWhatIsNoticed) {
  // In the empty case the result is 45000 µs, which the test name gives as the lower bound.
  EXPECT_EQ(AllowedSoundJumpUs(Sound({0, 20}), 40000), 80000);
  EXPECT_EQ(AllowedSoundJumpUs({}, 20000), 45000);
}

}  // namespace
}  // namespace korvel

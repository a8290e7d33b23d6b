// The display rotation a file stores, as the preview turns its pictures.
#include "playback/picture_rotation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <utility>

namespace korvel {
namespace {

// Angles wrap into 0 to 359 and go to the nearest quarter. 46 becomes 90 and 314 becomes 270,
// while 315, exactly halfway, goes up to 0. Both int64 extremes give 0.
TEST(QuarterTurnClockwise, GoesToTheNearestQuarterOfAnyAngle) {
  const std::pair<int64_t, int> cases[] = {
      {0, 0},     {90, 90},   {180, 180}, {270, 270}, {360, 0},  {-90, 270}, {-270, 90}, {44, 0},
      {46, 90},   {315, 0},   {314, 270}, {450, 90},  {-720, 0}, {std::numeric_limits<int64_t>::min(), 0},
      {std::numeric_limits<int64_t>::max(), 0},
  };
  for (const auto& [degrees, turn] : cases) EXPECT_EQ(QuarterTurnClockwise(degrees), turn) << degrees;
}

// Only 90 and 270 swap width and height; 0 and 180 keep them.
TEST(TurnSwapsSides, OnlyForAQuarterOrThreeQuarters) {
  EXPECT_FALSE(TurnSwapsSides(0));
  EXPECT_TRUE(TurnSwapsSides(90));
  EXPECT_FALSE(TurnSwapsSides(180));
  EXPECT_TRUE(TurnSwapsSides(270));
}

}  // namespace
}  // namespace korvel

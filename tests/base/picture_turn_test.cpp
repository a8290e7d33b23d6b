// The display rotation a file stores, as the preview turns its pictures and the join check
// compares them.
#include "base/picture_turn.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <utility>

namespace korvel {
namespace {

TEST(QuarterTurnClockwise, GoesToTheNearestQuarterOfAnyAngle) {
  const std::pair<int64_t, int> cases[] = {
      {0, 0},     {90, 90},   {180, 180}, {270, 270}, {360, 0},  {-90, 270}, {-270, 90}, {44, 0},
      {46, 90},   {315, 0},   {314, 270}, {450, 90},  {-720, 0}, {std::numeric_limits<int64_t>::min(), 0},
      {std::numeric_limits<int64_t>::max(), 0},
  };
  for (const auto& [degrees, turn] : cases) EXPECT_EQ(QuarterTurnClockwise(degrees), turn) << degrees;
}

// ffmpeg's "rotate" tag of 90 writes the matrix of a quarter turn anticlockwise: shown upright,
// the stored picture turns 270 degrees clockwise.
TEST(DisplayMatrixTurnClockwise, ReadsTheTurnOfTheMatrix) {
  constexpr int32_t kOne = 0x10000;
  const std::pair<std::array<int32_t, 9>, int> cases[] = {
      {{kOne, 0, 0, 0, kOne, 0, 0, 0, 0x40000000}, 0},
      {{0, kOne, 0, -kOne, 0, 0, 0, 0, 0x40000000}, 90},
      {{-kOne, 0, 0, 0, -kOne, 0, 0, 0, 0x40000000}, 180},
      {{0, -kOne, 0, kOne, 0, 0, 0, 0, 0x40000000}, 270},
      {{46341, 46341, 0, -46341, 46341, 0, 0, 0, 0x40000000}, 90},  // 45 degrees goes to the next quarter
      {{}, 0},
  };
  for (const auto& [matrix, turn] : cases) EXPECT_EQ(DisplayMatrixTurnClockwise(matrix), turn) << matrix[1];
}

TEST(TurnSwapsSides, OnlyForAQuarterOrThreeQuarters) {
  EXPECT_FALSE(TurnSwapsSides(0));
  EXPECT_TRUE(TurnSwapsSides(90));
  EXPECT_FALSE(TurnSwapsSides(180));
  EXPECT_TRUE(TurnSwapsSides(270));
}

}  // namespace
}  // namespace korvel

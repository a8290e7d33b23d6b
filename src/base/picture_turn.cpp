/*
 * Rounds stored rotation angles and display-matrix rotations to whole clockwise quarter turns.
 */
#include "base/picture_turn.h"

#include <cmath>
#include <numbers>

namespace korvel {

int QuarterTurnClockwise(int64_t degrees) {
  const int64_t turn = ((degrees % 360) + 360) % 360;
  // Adding 45 rounds to the nearest quarter, and % 4 wraps the top: 330 gives 375 / 90 = 4, then
  // 0.
  return static_cast<int>((turn + 45) / 90 % 4 * 90);
}

int DisplayMatrixTurnClockwise(const std::array<int32_t, 9>& matrix) {
  const double cosine = matrix[0];
  const double sine = matrix[1];
  if (cosine == 0 && sine == 0) return 0;
  return QuarterTurnClockwise(std::llround(std::atan2(sine, cosine) * 180 / std::numbers::pi));
}

bool TurnSwapsSides(int quarterTurn) { return quarterTurn == 90 || quarterTurn == 270; }

}  // namespace korvel

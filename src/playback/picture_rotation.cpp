/*
 * Snaps any display angle to the nearest clockwise quarter turn: -100 becomes 260, then 270.
 */
#include "playback/picture_rotation.h"

namespace korvel {

int QuarterTurnClockwise(int64_t degrees) {
  const int64_t turn = ((degrees % 360) + 360) % 360;
  return static_cast<int>((turn + 45) / 90 % 4 * 90);
}

bool TurnSwapsSides(int quarterTurn) { return quarterTurn == 90 || quarterTurn == 270; }

}  // namespace korvel

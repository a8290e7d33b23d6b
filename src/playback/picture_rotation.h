#pragma once
// How a video's display rotation turns its pictures. Phones record the sensor's landscape
// picture and store the turn to show it upright; a file may store any angle it likes.

#include <cstdint>

namespace korvel {

// The clockwise turn to show a picture upright, in whole quarter turns: 0, 90, 180 or 270. An
// angle between quarters goes to the nearest one; any angle, negative or huge, is accepted.
int QuarterTurnClockwise(int64_t degrees);

// Whether a turn makes the picture's width its height.
bool TurnSwapsSides(int quarterTurn);

}  // namespace korvel

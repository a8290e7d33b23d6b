#pragma once
// How a video's display rotation turns its pictures. Phones record the sensor's landscape
// picture and store the turn that shows it upright, as an angle or as a display matrix (ISO
// tkhd and FFmpeg's side data share the layout a, b, u, c, d, v, x, y, w, with a to d in 16.16
// fixed point); a file may store any angle it likes.
#include <array>
#include <cstdint>

namespace korvel {

// The clockwise turn to show a picture upright, in whole quarter turns: 0, 90, 180 or 270. An
// angle between quarters goes to the nearest one; any angle, negative or huge, is accepted.
int QuarterTurnClockwise(int64_t degrees);

// The same for a display matrix; one that turns nothing (or is all zeros) gives 0.
int DisplayMatrixTurnClockwise(const std::array<int32_t, 9>& matrix);

// Whether a turn makes the picture's width its height.
bool TurnSwapsSides(int quarterTurn);

}  // namespace korvel

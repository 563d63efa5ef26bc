#pragma once
// The start of a frame for screens below the game's controls (the game
// browser, the joystick calibration): the frame timer set and the key
// snapshot taken. Screens of a game add the controls (world/frame.hpp).
#include "platform/utility.hpp"

namespace vn {

struct Input;
class Clock;

// The frame timer set to `milliseconds` (rounded down to a multiple of
// 55) and the key snapshot taken.
void start_frame(Input& input, Clock& clock, FrameTimer& timer, int milliseconds);

}  // namespace vn

#pragma once
// The frame every interactive screen is built from:
//
//     begin_frame(game, clock, timer, delay);   // timer, key snapshot, controls
//     ... the screen's step: change its state from the controls ...
//     ... its drawing: read that state, paint video.drawing_page ...
//     end_frame(game, clock, timer);            // swap the pages, wait out the frame
//
// Steps change state and drawing only reads it, so a frame drawn twice
// looks the same.
#include "platform/utility.hpp"

namespace vn {

struct World;
class Clock;

// The frame started (start_frame), then the controls and hot keys read.
void begin_frame(World& world, Clock& clock, FrameTimer& timer, int milliseconds);
// The drawing page shown in place of the visible one, then the rest of the
// frame's time waited out.
void end_frame(World& world, Clock& clock, FrameTimer& timer);

}  // namespace vn

/*
 * Brackets one frame: the timer starts before the controls are read, and the finished page is
 * shown before the remaining time is waited out.
 */
#include "world/frame.hpp"

#include "platform/frame.hpp"
#include "world/controls.hpp"
#include "world/world.hpp"

namespace vn {

void begin_frame(World& world, Clock& clock, FrameTimer& timer, int milliseconds) {
    start_frame(world.input, clock, timer, milliseconds);
    update_controls(world, clock);
}

void end_frame(World& world, Clock& clock, FrameTimer& timer) {
    swap_pages(world.video);
    frame_wait(timer, clock);
}

}  // namespace vn

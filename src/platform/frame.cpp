/*
 * Starts a frame by setting its timer first and then updating the keys.
 */
#include "platform/frame.hpp"

#include "platform/input.hpp"

namespace vn {

void start_frame(Input& input, Clock& clock, FrameTimer& timer, int milliseconds) {
    set_frame_wait(timer, clock, milliseconds);
    update_keys(input);
}

}  // namespace vn

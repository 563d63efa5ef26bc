#pragma once
// What the program has of the machine for the whole run: the window with
// its pages, the input source and the audio device. A game state refers to
// them; a restart makes a new game state and keeps these.
#include "platform/audio.hpp"
#include "platform/input.hpp"
#include "platform/video.hpp"

namespace vn {

struct Platform {
    Video video;
    Input input;
    Audio audio;
};

}  // namespace vn

#pragma once
// The window back end on SDL2. Only this module and the input back end
// include SDL.
#include <memory>

#include "platform/backend/video_backend.hpp"

namespace vn {

// A back end that shows pages in an SDL window: the page is converted
// through the colour table into a streaming texture at present time and
// scaled nearest-neighbour. Initialises SDL's video subsystem when opened.
std::unique_ptr<VideoBackend> make_sdl_video();

}  // namespace vn

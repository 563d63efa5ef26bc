#pragma once
// The window back end on SDL2. Only this module and the input back end
// include SDL.
#include <memory>

#include "platform/backend/video_backend.hpp"

namespace vn {

// A back end that shows pages in an SDL window: the page is converted
// through the colour table into a streaming texture at present time and
// scaled nearest-neighbour. Initialises SDL's video subsystem when opened.
// SDL's drivers that show nothing ("offscreen", "dummy"), which it falls
// back on without a display, are refused unless SDL_VIDEODRIVER names a
// driver on purpose. A window that cannot be opened is told on standard
// error, naming the display.
std::unique_ptr<VideoBackend> make_sdl_video();

}  // namespace vn

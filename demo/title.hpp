#pragma once
// The title screen's backdrop: Willowby on its hill at sunrise, with the
// game's name in large letters.
#include "gamekit/graphics.hpp"

namespace demo {

// A 320 x 200 page of master colours.
gamekit::Pixels title_backdrop();

}  // namespace demo

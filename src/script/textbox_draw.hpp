#pragma once
// The open textbox drawn over the map: its frame, the lines revealed so
// far and the choice box.
#include <cstdint>
#include <span>

namespace vn {

struct TextboxState;
struct Video;

// Draws the box on `page` (nothing when no box is open): unless it is
// frameless, a box of style appearance 3 + 1, 312 wide and 88 - 4 x shrink
// high, centred on x 160 and y = 4 x position - 2 x shrink + 48, opaque or
// translucent by its flags; lines 0 to 8 - reveal outlined at x 7 and
// y = 10 x line + 4 x position + 8 in the box's text colour; with choices
// an opaque box of the same style centred on (160, c + 12), where
// c = 4 x position - 4 x shrink + 100, or 20 when that is beyond 160, with
// the two choices centred in it, the selected one in interface colour 3,
// the other in colour 1.
void draw_textbox(const TextboxState& box, Video& video, std::span<const int32_t> ui, int page);

// One more line of the box becomes visible in the next frame: the reveal
// counter counts down to 1.
void advance_textbox_reveal(TextboxState& box);

}  // namespace vn

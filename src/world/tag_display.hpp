#pragma once
// The on-screen tag display (debug key F4): five tags around a cursor with
// their names from ".tmn", lit when on, drawn over the map.
#include <cstdint>
#include <span>
#include <string>

#include "world/tags.hpp"

namespace vn {

struct Video;
struct Input;

// The name a line shows for a tag: " Reserved Tag" for tags 0 and 1, else
// the ".tmn" record.
std::string tag_display_name(const std::string& lump_prefix, int tag);

// Draws the display on `page` with the interface colours `ui`: a checkered
// 208 x 50 rectangle at (0, 0) in colour 14, the lines of tags top .. top + 4
// (format_int of the tag, a blank and the name) outlined at x 8, y 0, 10,
// ... in colour 7 when check_tag (t, false) holds and colour 2 otherwise,
// and "->" in colour 13 at the cursor's line. The names are read when the
// window has moved since the last frame.
void draw_tag_display_lines(Video& video, std::span<const int32_t> ui, const Tags& tags,
                            const std::string& lump_prefix, int page);

// The tag display's keys in this frame's snapshot: tag_display_keys with
// keypad minus or "-", keypad plus or "=", newly pressed, and Ctrl held.
void tag_display_step(const Input& in, Tags& tags);

}  // namespace vn

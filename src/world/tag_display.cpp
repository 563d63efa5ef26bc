/*
 * Draws a five-line window onto the tags and feeds its keys. tag_display_step passes key states to
 * tag_display_keys, which moves the cursor and window or switches a tag; drawing reads that state
 * and writes only the mutable cache in tags.display.
 */
#include "world/tag_display.hpp"

#include "world/interface.hpp"
#include "platform/graphics.hpp"
#include "platform/input.hpp"
#include "platform/text.hpp"
#include "platform/video.hpp"

namespace vn {

std::string tag_display_name(const std::string& lump_prefix, int tag) {
    return (tag == 0 || tag == 1) ? " Reserved Tag" : read_tag_name(lump_prefix, tag);
}

void draw_tag_display_lines(Video& video, std::span<const int32_t> ui, const Tags& tags,
                            const std::string& lump_prefix, int page) {
    const TagDisplay& d = tags.display;
    // names_top starts at -1, which top never reaches because it stays at 0 or above, so the first
    // frame loads the names.
    if (d.names_top != d.top) {
        for (int i = 0; i < kTagDisplayLines; ++i)
            d.names[static_cast<std::size_t>(i)] = tag_display_name(lump_prefix, d.top + i);
        d.names_top = d.top;
    }
    fuzzy_rect(video, 0, 0, 208, 50, interface_colour(ui, 14), page);
    for (int i = 0; i < kTagDisplayLines; ++i) {
        const int t = d.top + i;
        d.line = format_int(t);
        d.line += ' ';
        d.line += d.names[static_cast<std::size_t>(i)];
        // Tags 0 and 1 stay in colour 2 even if their bits are set, since check_tag with default
        // false rejects both.
        print_outlined(video, ui, d.line, 8, i * 10, interface_colour(ui, check_tag(tags, t, false) ? 7 : 2), page);
    }
    print_outlined(video, ui, "->", 0, (d.cursor - d.top) * 10, interface_colour(ui, 13), page);
}

void tag_display_step(const Input& in, Tags& tags) {
    bool minus = key_value(in, kScanKpMinus) > 1 || key_value(in, kScanMinus) > 1;
    bool plus = key_value(in, kScanKpPlus) > 1 || key_value(in, kScanEquals) > 1;
    tag_display_keys(tags, minus, plus, key_value(in, kScanCtrl) > 0);
}

}  // namespace vn

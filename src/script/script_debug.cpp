/*
 * Paints the state of the running scripts onto a video page and lets a person walk through them a
 * pass at a time. The drawing part reads the script memory without changing it. The stepping part
 * copies the untouched picture to another page, has the display drawn there, shows it and blocks
 * until a key arrives. Its caller holds the number of the untouched page between passes.
 */
#include "script/script_debug.hpp"

#include <cmath>
#include <string>

#include "platform/graphics.hpp"
#include "platform/input.hpp"
#include "platform/text.hpp"
#include "platform/video.hpp"
#include "script/script_code.hpp"
#include "script/script_commands.hpp"
#include "script/script_game.hpp"
#include "world/interface.hpp"

namespace vn {

namespace {

constexpr const char* kHeader = " #     ID    Rtval CmdKn CmdID State";
constexpr int kHeaderY = 192;
constexpr int kFirstLineY = 184;
constexpr int kLineHeight = 8;
// The 24th line lands at 184 - 8 * 23 = 0, the top of the page.
constexpr int kMostLines = 24;
constexpr int kColumnWidth = 48;
// A full code buffer gives 4096 * 0.078125 = 320 pixels and heap entry 2048 gives 2048 * 0.15625 =
// 320, the whole width of the bar.
constexpr double kCodeBarScale = 0.078125;
constexpr double kHeapBarScale = 0.15625;

int bar_length(int used, double scale) { return static_cast<int>(std::nearbyint(used * scale)); }

// A suspended script has its state negated, so the name is looked up without the sign and the
// minus put back in front.
std::string state_text(int state) {
    const char* name = state_name(state < 0 ? -state : state);
    if (!name) return format_int(state);
    return (state < 0 ? "-" : "") + std::string(name);
}

// "math add", "command wait", "flow while", "number 5" ...
std::string statement_text(int kind, int value) {
    const char* kind_text = kind_name(kind);
    // Command numbers outside the table, such as 244, have no name and fall back to the number.
    const char* name = kind == kKindFlow      ? flow_name(value)
                       : kind == kKindMath    ? math_name(value)
                       : kind == kKindCommand ? script_command(value).name
                                              : nullptr;
    std::string text = kind_text ? kind_text : "kind" + format_int(kind);
    return text + (name ? " " + std::string(name) : format_int(value));
}

}  // namespace

void draw_script_debug(Video& video, std::span<const int32_t> ui, const ScriptMemory& m, bool stepping, int page) {
    // With no script running this reads row 0; with row 127 running it reads row 128, which exists
    // for this.
    const int next_base = m.rows[static_cast<std::size_t>(m.current + 1)].heap_base;
    fill_rect(video, 0, 0, 320, 4, interface_colour(ui, 0), page);
    fill_rect(video, 0, 0, bar_length(m.next_free, kCodeBarScale), 2, interface_colour(ui, 3), page);
    fill_rect(video, 0, 2, bar_length(next_base, kHeapBarScale), 2, interface_colour(ui, 4), page);
    const int colour = interface_colour(ui, kUiText);
    print_outlined(video, ui, kHeader, 0, kHeaderY, colour, page);
    for (int k = m.current, line = 0; k >= 0 && line < kMostLines; --k, ++line) {
        const ScriptRow& r = m.rows[static_cast<std::size_t>(k)];
        const int y = kFirstLineY - kLineHeight * line;
        const std::string columns[] = {format_int(k),    format_int(r.id),    format_int(r.return_value),
                                       format_int(r.kind), format_int(r.value), state_text(r.state)};
        for (int c = 0; c < 6; ++c) print_outlined(video, ui, columns[c], kColumnWidth * c, y, colour, page);
    }
    if (stepping && m.current >= 0) {
        const ScriptRow& r = m.rows[static_cast<std::size_t>(m.current)];
        print_outlined(video, ui, statement_text(r.kind, r.value), 0, kLineHeight, colour, page);
    }
}

void script_debug_step(ScriptGame& game, Clock& clock, int& clean_page) {
    Video& video = game.video;
    if (clean_page < 0) clean_page = video.visible_page;
    // The overlay must differ from the clean page. If page 0 was shown and page 1 drawn to, the
    // overlay is 1; should the two roles swap later, drawing_page equals clean_page and
    // visible_page, again 1, is taken.
    const int overlay = clean_page == video.drawing_page ? video.visible_page : video.drawing_page;
    // A fresh copy at each pass wipes the previous pass's text.
    copy_page(video, clean_page, overlay);
    draw_script_debug(video, game.interface.colours, game.scripts, true, overlay);
    show_page(video, overlay);
    if (wait_for_key(game.input, clock) == kScanEsc) game.map_mode.script_debug = kScriptDebugOff;
}

}  // namespace vn

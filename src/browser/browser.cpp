/*
 * Runs the screen on which the player walks through directories to pick a game. The list is built
 * once up front, reporting progress straight onto the visible page; after that each pass takes one
 * tick of input and either leaves with the tick's path or draws a full frame. Drawing goes to the
 * hidden page, which is then swapped in. The Browser object holds all list and cursor state, and
 * only its current directory outlives the call.
 */
#include "browser/browser.hpp"

#include <utility>

#include "world/world.hpp"
#include "platform/frame.hpp"
#include "platform/input.hpp"
#include "platform/program_exit.hpp"
#include "platform/records.hpp"
#include "platform/video.hpp"
#include "core/version.hpp"

namespace vn {

namespace {

// List rows are 9 pixels apart from y 20, and the last one shown starts at 9 * kBrowserRows + 20,
// so this panel sits 12 pixels below that.
constexpr int kInfoY = 9 * kBrowserRows + 32;
constexpr int kBrowserTickMs = 80;

struct KindColours {
    int foreground;
    int background;
};

KindColours kind_colours(int kind) {
    switch (kind) {
        case kBrowseDrive: return {7, 1};
        case kBrowseDirectory:
        case kBrowseRoot: return {9, 8};
        case kBrowseSubdirectory: return {9, 0};
        default: return {7, 0};
    }
}

// A colour table shorter than expected yields colour 0 instead of a read past its end.
int ui_colour(std::span<const int32_t> ui, std::size_t i) { return i < ui.size() ? ui[i] : 0; }

}  // namespace

void draw_browser(Video& video, std::span<const int32_t> ui, const Browser& b, int page) {
    fill_rect(video, 5, 4, 310, 12, 1, page);
    draw_box_outline(video, 4, 3, 312, 14, 9, page);
    print_outlined(video, ui, b.current, 8, 6, ui_colour(ui, 13), page);

    fill_rect(video, 5, kInfoY, 310, 12, 1, page);
    draw_box_outline(video, 4, kInfoY - 1, 312, 14, 9, page);
    print_outlined(video, ui, b.info, 8, kInfoY + 2, ui_colour(ui, 13), page);

    fill_rect(video, 0, 190, 320, 10, 8, page);
    print_outlined(video, ui, kVersionBanner, 8, 190, ui_colour(ui, 1), page);

    set_text_colours(video, ui_colour(ui, 13), 0);
    print_text(video, ">", 0, 9 * (b.cursor - b.top) + 20, page);
    // Both bounds are inclusive, so up to kBrowserRows + 1 entries appear and b.last must be a
    // valid index, not a count.
    int end = b.top + kBrowserRows < b.last ? b.top + kBrowserRows : b.last;
    for (int i = b.top; i <= end; ++i) {
        const BrowserEntry& e = b.entries[static_cast<std::size_t>(i)];
        KindColours c = kind_colours(e.kind);
        std::string text = e.display;
        // Padding a coloured entry to 38 characters stretches its background into a bar; longer
        // names are not cut.
        if (c.background != 0 && text.size() < 38) text.resize(38, ' ');
        set_text_colours(video, c.foreground, c.background);
        print_text(video, text, 10, 9 * (i - b.top) + 20, page);
    }
}

void draw_browser_progress(Video& video, int progress) {
    int page = video.visible_page;
    if (progress == 0)
        fill_rect(video, 5, kInfoY, 310, 12, 1, page);
    else
        fill_rect(video, progress + 5, kInfoY + 1, 2, 5, 9, page);
    show_page(video, page);
}

std::string browse_for_game(World& game, Clock& clock, std::string& start_directory, const std::string& pattern,
                            const std::string& scratch_dir, int fade) {
    Video& video = game.video;
    if (fade == 1) {
        ColourArray dark{};
        // Everything is black except colour 8, a very dark grey, until the first frame is up and
        // fade_in runs.
        dark[3 * 8] = dark[3 * 8 + 1] = dark[3 * 8 + 2] = 5;
        set_palette(video, dark);
    }
    Browser b;
    b.current = start_directory;
    b.pattern = pattern;
    b.scratch = scratch_dir;
    BrowserProgress progress = [&video](int step) { draw_browser_progress(video, step); };
    build_browser_list(b, progress);
    BrowserKeys keys{[&game](int scan) { return key_value(game.input, scan); },
                     [](int scan) { return static_cast<char>(key_character(scan, false)); }};
    // Takes a key snapshot before the loop so that the first close test has current input to look
    // at.
    update_keys(game.input);
    FrameTimer timer;
    for (;;) {
        // The window's close button ends the program here as everywhere
        // else; every snapshot is tested, the first one too.
        if (key_value(game.input, kWindowCloseKey) != 0) throw ProgramExit{0};
        start_frame(game.input, clock, timer, kBrowserTickMs);
        BrowserTick tick = browser_tick(b, keys, progress);
        if (tick.outcome != BrowserTick::kStay) {
            // Hands the directory back to the caller, so passing the same string again reopens the
            // browser there. Leaving by ProgramExit skips this.
            start_directory = b.current;
            return tick.path;
        }
        draw_browser(video, game.interface.colours, b, video.drawing_page);
        swap_pages(video);
        // The page just swapped out still holds an old frame, and draw_browser does not erase the
        // list area, so old names would show through without this.
        clear_page(video, video.drawing_page);
        if (fade == 1) fade_in(video, clock);
        // Counts passes down to the fade: 1 fades in after the first frame, 3 after the third, and
        // 0 never does.
        if (fade > 0) --fade;
        frame_wait(timer, clock);
    }
}

}  // namespace vn

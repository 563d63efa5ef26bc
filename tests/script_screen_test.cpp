// What scripts show: the script error box and the script debug display,
// each compared with a picture computed from its geometry and the font's
// bits; the display's F10 modes in map mode, its step mode, and map frames
// in which scripts run.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "alloc_count.hpp"
#include "game/game_data.hpp"
#include "game/game_run.hpp"
#include "game/map_loop.hpp"
#include "gamekit/map.hpp"
#include "gamekit/map_game.hpp"
#include "gamekit/script.hpp"
#include "input_fakes.hpp"
#include "platform/text.hpp"
#include "platform/video.hpp"
#include "script/interpreter.hpp"
#include "script/script_debug.hpp"
#include "script_world.hpp"
#include "video_helpers.hpp"

using namespace vn;

namespace {

// A page drawn from first principles.
struct Picture {
    // One byte per pixel, row by row: 320 * 200 = 64000, with pixel (x, y) at y * 320 + x.
    std::vector<uint8_t> page = std::vector<uint8_t>(64000, 0);

    explicit Picture(int background = 0) { std::fill(page.begin(), page.end(), static_cast<uint8_t>(background)); }
    // Pixels outside the page are dropped, so the shapes and texts below may run over its edges.
    void put(int x, int y, int colour) {
        if (x >= 0 && x < 320 && y >= 0 && y < 200) page[static_cast<std::size_t>(y * 320 + x)] = static_cast<uint8_t>(colour);
    }
    // The right and bottom ends are exclusive, and a width or height of 0 draws nothing, as a
    // debug bar for a small value needs.
    void rect(int x, int y, int w, int h, int colour) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) put(i, j, colour);
    }
    // A box of a style centred on (cx, cy): its fill, and its border on the
    // fill's top and left rows and one pixel past its right and bottom.
    void box(int cx, int cy, int w, int h, int style, const InterfaceColours& ui) {
        // The halves are whole numbers: the error box, 310 by 30 around (160, 20), has its corner
        // at (5, 5), its right border at x 315 and its bottom border at y 35.
        const int left = cx - w / 2, top = cy - h / 2;
        // Each style has two neighbouring colours, the fill and then the border: style 3 uses
        // entries 22 and 23.
        rect(left, top, w, h, ui[static_cast<std::size_t>(16 + 2 * style)]);
        const int border = ui[static_cast<std::size_t>(17 + 2 * style)];
        rect(left, top, w, 1, border);
        rect(left, top + h, w, 1, border);
        rect(left, top, 1, h, border);
        // One row taller than the fill, because the bottom border stops at left + w - 1 and would
        // leave the corner open.
        rect(left + w, top, 1, h + 1, border);
    }
    // The set bits of each glyph column (bit r the pixel in row r).
    void text(const std::string& s, int x, int y, int colour) {
        const Font& font = builtin_font();
        for (std::size_t i = 0; i < s.size(); ++i) {
            // Going through unsigned char keeps a character above 127 from becoming a negative
            // index.
            const auto c = static_cast<std::size_t>(static_cast<unsigned char>(s[i]));
            for (int k = 0; k < 8; ++k) {
                // A glyph takes four font entries of two columns each, the left one in the low
                // byte. Column 5 is the high byte of entry 4 * c + 2.
                const int column = (font[4 * c + static_cast<std::size_t>(k / 2)] >> (8 * (k % 2))) & 0xFF;
                for (int r = 0; r < 8; ++r)
                    if ((column >> r) & 1) put(x + 8 * static_cast<int>(i) + k, y + r, colour);
            }
        }
    }
    void outlined(const std::string& s, int x, int y, int colour, const InterfaceColours& ui) {
        // The outline is the text drawn at the four neighbours of (x + 1, y + 1). It has to come
        // first, or it would cover parts of the text itself.
        for (auto [dx, dy] : {std::pair{0, 1}, {1, 0}, {2, 1}, {1, 2}}) text(s, x + dx, y + dy, ui[14]);
        text(s, x + 1, y + 1, colour);
    }
};

// Counts the pixels that differ over the expected page; got must be at least as long.
int differing(std::span<const uint8_t> got, const Picture& want) {
    int n = 0;
    for (std::size_t i = 0; i < want.page.size(); ++i) n += got[i] != want.page[i];
    return n;
}

// A game on the headless window and a fake keyboard, on virtual time.
struct ScreenGame {
    vntest::TempDir dir{"scriptscreen"};
    vntest::OwnGame own;
    // Refers into own, which therefore has to be declared before it.
    Game& game = own.game;
    HeadlessVideo* window = nullptr;
    vntest::FakeInput* keys = nullptr;
    VirtualClock clock;

    ScreenGame() {
        // The headless window and the fake keyboard must be in place before start_input, which
        // works on both the input and the video.
        window = &vntest::open_headless(game.video);
        keys = &vntest::use_fake_input(game.input);
        game.input.poll_at_snapshot = true;
        start_input(game.input, game.video);
    }
    // Input is stopped while the game still exists, as members are destroyed after this body has
    // run.
    ~ScreenGame() { stop_input(game.input); }
};

}  // namespace

TEST(ScriptErrorBox, IsDrawnAsItsGeometrySays) {
    for (const std::string& message : std::vector<std::string>{"division by zero", "failed to load textbox script 5",
                                                              "a message of fifty-two characters, too long to fit"}) {
        ScreenGame s;
        Video& video = s.game.video;
        video.visible_page = 1;
        video.drawing_page = 0;
        // The page starts in colour 9 but the expected picture in 0, so the drawing has to clear
        // what was there. Page 0 is set as the drawing page to show that the box goes to the
        // visible one.
        std::fill(page_memory(video, 1).begin(), page_memory(video, 1).end(), uint8_t{9});
        const InterfaceColours& ui = s.game.interface.colours;
        draw_script_error(video, ui, message);

        Picture want;
        want.box(160, 20, 310, 30, 3, ui);
        want.text("Script Error!", 108, 10, ui[13]);
        // Glyphs are 8 wide, so half the text is 4 per character: "division by zero" has 16 and
        // starts at 160 - 64 = 96. The long message starts left of the page and is cut at both
        // ends.
        want.text(message, 160 - 4 * static_cast<int>(message.size()), 20, ui[13]);
        EXPECT_EQ(differing(page_memory(video, 1), want), 0) << message;
        // The window must show the page too; drawing it in memory is not enough.
        EXPECT_EQ(differing(s.window->page, want), 0) << message << ": shown";
        EXPECT_EQ(video.visible_page, 1);
    }
}

TEST(ScriptErrorBox, ShowsInTheMasterPaletteAndWaitsForAKey) {
    ScreenGame s;
    Video& video = s.game.video;
    // Neighbouring values differ, so swapped components or a shifted colour show up: colour 1 has
    // 3, 4 and 5.
    for (std::size_t k = 0; k < video.master.size(); ++k) video.master[k] = static_cast<int32_t>(k % 64);
    int pumps = 0;
    s.keys->on_pump = [&] {
        // The first two pumps bring no key, so the box has to keep waiting until the third.
        if (++pumps == 3) {
            s.keys->press(kScanSpace);
            s.keys->release(kScanSpace);
        }
    };
    script_error(s.game, s.clock, "script 0 became stateless");
    EXPECT_EQ(pumps, 3);
    for (std::size_t c = 0; c < 256; ++c) {
        // The first component sits in the low six bits and the third starts at bit 16.
        const uint32_t packed = video.packed[c];
        EXPECT_EQ(packed & 0x3F, static_cast<uint32_t>(video.master[3 * c])) << c;
        EXPECT_EQ((packed >> 16) & 0x3F, static_cast<uint32_t>(video.master[3 * c + 2])) << c;
    }
}

TEST(ScriptDebugDisplay, IsDrawnAsItsGeometrySays) {
    // Script 2 stays at its wait: return stores -9 as the result but does not end the script.
    // Script 1 is held at the call meanwhile, so the display has two rows to show.
    vntest::ScriptWorld w("(script 1 (do (set (global 1) (call 2 5)) (wait 1)))"
                          "(script 2 :locals 3 :args 1 (do (return -9) (wait 1)))");
    w.start(1);
    w.frame();
    ASSERT_EQ(w.memory.current, 1);
    Video& video = w.game.video;
    vntest::open_headless(video);
    const InterfaceColours& ui = w.game.interface.colours;
    for (bool stepping : {false, true}) {
        // The page and the expected picture share background 5, so a pixel the display should
        // leave alone is caught if it changes.
        std::fill(page_memory(video, 2).begin(), page_memory(video, 2).end(), uint8_t{5});
        draw_script_debug(video, ui, w.memory, stepping, 2);

        Picture want(5);
        want.rect(0, 0, 320, 4, ui[0]);
        const int next_base = w.row(2).heap_base;
        EXPECT_EQ(next_base, 5);  // 0 + 0 + 1 for script 1, + 3 + 1 for script 2
        // The bar fills the 320 pixels at 4096, since 4096 * 0.078125 = 320. The one below fills
        // them at 2048; its base of 5 gives 0.78, rounded to 1 pixel.
        want.rect(0, 0, static_cast<int>(std::nearbyint(w.memory.next_free * 0.078125)), 2, ui[3]);
        want.rect(0, 2, static_cast<int>(std::nearbyint(next_base * 0.15625)), 2, ui[4]);
        want.outlined(" #     ID    Rtval CmdKn CmdID State", 0, 192, ui[13], ui);
        const std::vector<std::vector<std::string>> lines = {
            {" 1", " 2", "-9", " 6", " 1", "wait"},  // the current script first, at y 184
            {" 0", " 1", " 0", " 7", " 2", "next"},
        };
        // Columns are 48 pixels apart and rows go upwards, so the calling script is at y 176,
        // above the current one.
        for (std::size_t l = 0; l < lines.size(); ++l)
            for (std::size_t c = 0; c < 6; ++c)
                want.outlined(lines[l][c], 48 * static_cast<int>(c), 184 - 8 * static_cast<int>(l), ui[13], ui);
        if (stepping) want.outlined("command wait", 0, 8, ui[13], ui);
        EXPECT_EQ(differing(page_memory(video, 2), want), 0) << (stepping ? "stepping" : "on");
    }
}

namespace {

// A map-mode game with scripts.
struct ScriptMapGame : ScreenGame {
    // The scripts and the kit's files must be on disk before load_game_data reads them, and the
    // current map has to be set before start_new_game begins play there.
    explicit ScriptMapGame(const std::string& scripts) {
        gamekit::Kit kit = gamekit::map_mode_kit(2, 2);
        gamekit::MapDefinition m;
        m.tiles = gamekit::Grid(16, 10, 20);
        gamekit::add_maps(kit, {m});
        gamekit::write_scripts(dir.path(), scripts);
        kit.write_directory(dir.path());
        game.files = GameFiles{dir.file("quest.rpg"), dir.path(), "quest", dir.file("quest")};
        load_game_data(game);
        new_game_setup(game);
        game.map_mode.entry.current_map = game.gen[kGenStartMap];
        start_new_game(game, clock);
    }
    void start(int id) {
        // Starts the script one row above the current one. Error messages are ignored; the tests
        // judge the globals and the picture.
        run_script(game, [](const std::string&) {}, id, game.scripts.current + 1, true, "test");
    }
    bool frame() { return map_mode_frame(game, clock); }
    // The key stays down for one whole frame, so a tap also advances the game and its scripts by a
    // frame.
    void tap(int scan) {
        keys->press(scan);
        frame();
        keys->release(scan);
    }
    // Pixels of the header's rows that have the text colour.
    int header_pixels() const {
        // Counts the text colour where the header's line stands: outlined text at y 192 has its
        // letters from 193, and six columns of 48 end at 288. With the display off the count is 0.
        const int text = game.interface.colours[kUiText];
        int n = 0;
        for (int y = 193; y < 200; ++y)
            for (int x = 0; x < 288; ++x) n += window->page[static_cast<std::size_t>(y * 320 + x)] == text;
        return n;
    }
};

}  // namespace

TEST(ScriptDebugDisplay, F10SwitchesItOnToSteppingAndOff) {
    ScriptMapGame g("(script 1 (while 1 (do (inc (global 1) 1) (wait 1))))");
    g.start(1);
    g.frame();
    EXPECT_EQ(g.header_pixels(), 0);
    g.tap(kScanF10);
    EXPECT_EQ(g.game.map_mode.script_debug, kScriptDebugOn);
    g.frame();
    EXPECT_GT(g.header_pixels(), 50);
    g.tap(kScanF10);
    EXPECT_EQ(g.game.map_mode.script_debug, kScriptDebugStep);
    // Stepping: every pass shows the display and waits for a key.
    const int before = g.game.tags.globals[1];
    int pumps = 0, shown_while_waiting = 0;
    g.keys->on_pump = [&] {
        ++pumps;
        shown_while_waiting += g.header_pixels() > 50;
        // Space lets eleven pumps go by and Esc on the twelfth ends the stepping. Without that the
        // single frame below would go on waiting for keys.
        const int key = pumps == 12 ? kScanEsc : kScanSpace;
        g.keys->press(key);
        g.keys->release(key);
    };
    g.frame();
    EXPECT_EQ(g.game.map_mode.script_debug, kScriptDebugOff);
    EXPECT_EQ(pumps, 12);  // the frame's snapshot, then 11 passes
    EXPECT_EQ(shown_while_waiting, 12);
    EXPECT_EQ(g.game.tags.globals[1], before + 1);
    // The handler refers to local variables and would press a key in the following frames too, so
    // it is removed first.
    g.keys->on_pump = nullptr;
    g.frame();
    g.frame();
    EXPECT_EQ(g.header_pixels(), 0);
    // One frame of stepping and two normal ones make 3: stepping stretches a frame but does not
    // run the script more often.
    EXPECT_EQ(g.game.tags.globals[1], before + 3);
}

TEST(ScriptDebugDisplay, F10CyclesOffOnStepOff) {
    ScriptMapGame g("");
    g.frame();
    for (int mode : {kScriptDebugOn, kScriptDebugStep, kScriptDebugOff}) {
        // The tap runs a frame with the key down and the next line one with it up; the mode must
        // move on by one step in the two together.
        g.tap(kScanF10);
        g.frame();
        EXPECT_EQ(g.game.map_mode.script_debug, mode);
    }
}

TEST(ScriptMapMode, ScriptsRunInEveryFrameAndAllocateNothing) {
    ScriptMapGame g("(script 1 :locals 2 (while 1 (do (for (local 0) 1 20 1 (inc (global 1) (local 0)))"
                    " (set (local 1) (call 2 (local 1))) (set (global 2) (local 1)) (wait 1))))"
                    "(script 2 :locals 1 :args 1 (return (add (local 0) 1)))");
    g.start(1);
    g.frame();
    // The inner loop adds 1 to 20, and 20 * 21 / 2 = 210.
    EXPECT_EQ(g.game.tags.globals[1], 210);
    g.frame();
    // Counting starts after two frames, so what is set up in the first ones is left out.
    vntest::start_counting_allocations();
    for (int f = 0; f < 30; ++f) g.frame();
    EXPECT_EQ(vntest::stop_counting_allocations(), 0u);
    // The 2 frames before the count and the 30 within it make 32.
    EXPECT_EQ(g.game.tags.globals[1], 32 * 210);
    // Script 2 returns its argument plus 1, which goes back into local 1. It reaches 32 only if
    // the local survives the waits and each call frees what it used.
    EXPECT_EQ(g.game.tags.globals[2], 32);
}

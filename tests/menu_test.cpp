#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/game.hpp"
#include "input_fakes.hpp"
#include "menu_helpers.hpp"
#include "world/interface.hpp"
#include "world/menu.hpp"
#include "platform/graphics.hpp"
#include "platform/text.hpp"
#include "game_fixture.hpp"
#include "test_util.hpp"
#include "video_helpers.hpp"

using namespace vn;

namespace {

bool same_page(Video& a, int pa, Video& b, int pb) {
    auto x = page_memory(a, pa), y = page_memory(b, pb);
    return std::equal(x.begin(), x.end(), y.begin(), y.end());
}

// A page whose every pixel differs from its neighbours, so a wrong plane
// order or offset shows.
void pattern(Video& video, int page, int seed) {
    auto p = page_memory(video, page);
    for (std::size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>((i * 7 + seed) % 251);
}

// A game with a headless window, a hand-set keyboard and virtual time.
struct MenuWorld {
    vntest::TempDir dir;
    vntest::OwnGame own;
    Game& game = own.game;
    vntest::FakeInput& keys = vntest::use_fake_input(game.input);
    VirtualClock clock;
    MenuWorld() {
        game.files.workspace = dir.path();
        game.input.poll_at_snapshot = true;
        vntest::open_headless(game.video);
    }
};

}  // namespace

TEST(MenuPages, PageThreeIsSavedAndRestoredThroughThePageFile) {
    MenuWorld w;
    Video& video = w.game.video;
    pattern(video, 3, 1);  // the tileset
    pattern(video, 0, 2);  // the map on screen
    show_page(video, 0);
    Video before;
    vntest::open_headless(before);
    std::copy(video.pages.begin(), video.pages.end(), before.pages.begin());

    MenuScreen menu = open_menu(w.game);
    EXPECT_EQ(gamekit::read_file(w.dir.file("temppage.tmp")).size(), 64000u);
    EXPECT_TRUE(same_page(video, 3, before, 0));  // the frozen picture of the screen
    EXPECT_EQ(menu.flash, 0);

    w.game.input.controls.fill(3);
    close_menu(w.game);
    EXPECT_TRUE(same_page(video, 3, before, 3));  // the tileset is back
    EXPECT_EQ(w.game.input.controls[kControlUse], 0);
    EXPECT_EQ(w.game.input.controls[kControlCancel], 0);
    EXPECT_EQ(w.game.input.controls[kControlUp], 3);  // the others stay
}

TEST(MenuPages, NoPageFileChangesNothing) {
    Video video;
    vntest::open_headless(video);
    pattern(video, 3, 5);
    restore_menu_page(video, "/nonexistent-workspace", 3);
    save_menu_page(video, "/nonexistent-workspace", 3);  // cannot be written: nothing happens
    Video before;
    vntest::open_headless(before);
    pattern(before, 3, 5);
    EXPECT_TRUE(same_page(video, 3, before, 3));
}

TEST(MenuTick, ControlsFlashPagesAndTime) {
    MenuWorld w;
    Game& g = w.game;
    pattern(g.video, 0, 4);
    show_page(g.video, 0);
    g.video.visible_page = 0;
    g.video.drawing_page = 1;
    MenuScreen menu = open_menu(g);

    w.keys.press(kScanDown);
    begin_menu_tick(g, w.clock, menu);
    EXPECT_GT(g.input.controls[kControlDown], 1);  // newly pressed this tick
    EXPECT_EQ(menu.flash, 1);
    fill_rect(g.video, 0, 0, 10, 10, 77, g.video.drawing_page);
    end_menu_tick(g, w.clock, menu);
    EXPECT_EQ(g.video.visible_page, 1);
    EXPECT_EQ(g.video.drawing_page, 0);
    EXPECT_EQ(g.video.visible_page, 1);
    EXPECT_EQ(read_pixel(g.video, 5, 5, 1), 77);
    EXPECT_TRUE(same_page(g.video, 0, g.video, 3));  // the background again on the new drawing page
    EXPECT_GE(w.clock.now(), 0.055);  // the 80 ms frame delay waits 55 ms (in 5 ms sleeps)
    EXPECT_LT(w.clock.now(), 0.0651);

    w.keys.release(kScanDown);
    std::vector<int> flashes;
    for (int t = 0; t < 19; ++t) {
        begin_menu_tick(g, w.clock, menu);
        flashes.push_back(menu.flash);
        EXPECT_EQ(g.input.controls[kControlDown], 0);
        end_menu_tick(g, w.clock, menu);
    }
    EXPECT_EQ(flashes[0], 0);
    EXPECT_EQ(flashes[1], 1);
    EXPECT_EQ(flashes[2], 0);
    EXPECT_EQ(g.gen[kGenSeconds], 1);  // 20 ticks of 55 ms: one second of play time
    EXPECT_EQ(g.video.visible_page, 0);
    close_menu(g);
}

TEST(MenuText, EdgedTextInAnEntryAndTheFlashBit) {
    Video video;
    vntest::open_headless(video);
    InterfaceData ui;
    ui.colours[3] = 100;
    ui.colours[4] = 101;
    MenuScreen menu;
    for (int flash : {0, 1}) {
        menu.flash = flash;
        clear_page(video, 0);
        menu_text_centred(video, ui.colours, "Items", 160, 50, flash_entry(3, menu), 0);
        // "Items" centred on 160 starts at x 140; the glyphs are drawn one
        // pixel right and down of that, the outline in entry 14 around them.
        std::set<int> text, outline;
        for (int y = 50; y < 60; ++y)
            for (int x = 139; x < 182; ++x) {
                int c = read_pixel(video, x, y, 0);
                if (c == 240)
                    outline.insert(c);
                else if (c)
                    text.insert(c);
            }
        EXPECT_EQ(text, std::set<int>{100 + flash});
        EXPECT_FALSE(outline.empty());
        EXPECT_EQ(read_pixel(video, 138, 55, 0), 0);
    }
}

TEST(MenuWidgets, ASampleMenuOverTheMap) {
    // A menu drawn the way the menus draw: over the frozen map, a shaded
    // style 1 box, entries in colour 1, the cursor's entry flashing 3/4, a
    // solid style 4 box with money in colour 16 and a disabled entry.
    MenuWorld w;
    Game& g = w.game;
    vntest::use_viewing_palette(g.video);
    // Map mode leaves the last two frames on pages 0 and 1.
    for (int page : {0, 1})
        for (int y = 0; y < 200; y += 20) fill_rect(g.video, 0, y, 320, 20, (y / 20) % 2 ? 2 : 3, page);
    show_page(g.video, 0);
    MenuScreen menu = open_menu(g);
    const auto& ui = g.interface.colours;
    const char* entries[] = {"Items", "Spells", "Status", "Equip", "Quit"};
    for (int tick = 0; tick < 2; ++tick) {
        begin_menu_tick(g, w.clock, menu);
        int page = g.video.drawing_page;
        draw_fuzzy_box(g.video, ui, 160, 100, 120, 70, 1, page);
        for (int i = 0; i < 5; ++i) {
            int entry = i == 1 ? flash_entry(kUiSelectedItem, menu) : (i == 3 ? kUiDisabledItem : kUiMenuItem);
            menu_text_centred(g.video, ui, entries[i], 160, i * 10 + 71, entry, page);
        }
        draw_box(g.video, ui, 160, 160, 120, 20, 4, page);
        menu_text_centred(g.video, ui, format_int(1234) + " Gold", 160, 156, kUiGold, page);
        vntest::keep_picture(g.video, page, "sample_menu_flash_" + std::to_string(menu.flash));
        // The fill of the shaded box lets every other map pixel through.
        std::set<int> pair = {read_pixel(g.video, 104, 80, page), read_pixel(g.video, 105, 80, page)};
        EXPECT_EQ(pair, (std::set<int>{ui[box_fill_colour(1)], 3}));
        end_menu_tick(g, w.clock, menu);
    }
    close_menu(g);
}

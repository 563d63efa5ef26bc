#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game.hpp"
#include "menu_helpers.hpp"
#include "menus/interface.hpp"
#include "menus/menu.hpp"
#include "platform/graphics.hpp"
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

}  // namespace

TEST(MenuPages, PageThreeIsSavedAndRestoredThroughThePageFile) {
    vntest::TempDir dir;
    Video video;
    vntest::open_headless(video);
    pattern(video, 3, 1);  // the tileset
    pattern(video, 0, 2);  // the map on screen
    show_page(video, 0);
    Video before;
    vntest::open_headless(before);
    std::copy(video.pages.begin(), video.pages.end(), before.pages.begin());

    MenuScreen menu = open_menu_pages(video, dir.path());
    EXPECT_TRUE(file_exists(dir.file("temppage.tmp")));
    EXPECT_EQ(gamekit::read_file(dir.file("temppage.tmp")).size(), 64000u);
    EXPECT_TRUE(same_page(video, 3, before, 0));  // the frozen picture of the screen
    EXPECT_EQ(menu.front, 0);
    EXPECT_EQ(menu.back, 1);

    // A tick draws on the back page, then the pages change places and the new
    // back page gets the background again.
    fill_rect(video, 10, 10, 50, 50, 99, menu.back);
    flip_menu_pages(video, menu);
    EXPECT_EQ(menu.front, 1);
    EXPECT_EQ(video.visible_page, 1);
    EXPECT_EQ(read_pixel(video, 20, 20, 1), 99);
    EXPECT_TRUE(same_page(video, 0, before, 0));

    close_menu_pages(video, dir.path());
    EXPECT_TRUE(same_page(video, 3, before, 3));  // the tileset is back
}

TEST(MenuPages, NoPageFileChangesNothing) {
    Video video;
    vntest::open_headless(video);
    pattern(video, 3, 5);
    restore_menu_page(video, "/nonexistent-workspace", 3);
    Video before;
    vntest::open_headless(before);
    pattern(before, 3, 5);
    EXPECT_TRUE(same_page(video, 3, before, 3));
    save_menu_page(video, "/nonexistent-workspace", 3);  // cannot be written: nothing happens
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
                if (c == 240) outline.insert(c);
                else if (c) text.insert(c);
            }
        EXPECT_EQ(text, std::set<int>{100 + flash});
        EXPECT_FALSE(outline.empty());
        EXPECT_EQ(read_pixel(video, 138, 55, 0), 0);
    }
}

TEST(MenuPages, LeavingAMenuClearsUseAndCancel) {
    vntest::TempDir dir;
    Game game;
    game.files.workspace = dir.path();
    vntest::open_headless(game.video);
    pattern(game.video, 3, 9);
    MenuScreen menu = open_menu(game);
    EXPECT_EQ(menu.front, game.video.visible_page);
    game.input.controls.fill(3);
    close_menu(game);
    EXPECT_EQ(game.input.controls[kControlUse], 0);
    EXPECT_EQ(game.input.controls[kControlCancel], 0);
    EXPECT_EQ(game.input.controls[kControlUp], 3);  // the others stay
    Video before;
    vntest::open_headless(before);
    pattern(before, 3, 9);
    EXPECT_TRUE(same_page(game.video, 3, before, 3));
}

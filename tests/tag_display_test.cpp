#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>

#include "alloc_count.hpp"
#include "gamekit/party.hpp"
#include "input_fakes.hpp"
#include "menu_helpers.hpp"
#include "world/interface.hpp"
#include "platform/graphics.hpp"
#include "platform/input.hpp"
#include "platform/text.hpp"
#include "world/tag_display.hpp"
#include "test_util.hpp"
#include "video_helpers.hpp"

using namespace vn;

namespace {

// A stand-in for the map under the display: stripes of grass and water.
void draw_map_stand_in(Video& video, int page) {
    for (int y = 0; y < 200; y += 20) fill_rect(video, 0, y, 320, 20, (y / 20) % 2 ? 2 : 3, page);
}

}  // namespace

TEST(TagDisplay, ReservedTagsHaveTheirOwnName) {
    EXPECT_EQ(tag_display_name("/nonexistent/game", 0), " Reserved Tag");
    EXPECT_EQ(tag_display_name("/nonexistent/game", 1), " Reserved Tag");
    EXPECT_EQ(tag_display_name("/nonexistent/game", 1500), "");
}

TEST(TagDisplay, DrawnOverAPage) {
    vntest::TempDir dir;
    const std::string prefix = dir.file("game");
    gamekit::write_file(prefix + ".tmn", gamekit::tag_names_lump({{2, "Met the king"}, {3, "Bridge is down"},
                                                                  {4, "Has the key"}, {5, "Dragon slain"}}));
    Video video;
    vntest::open_headless(video);
    vntest::use_viewing_palette(video);
    InterfaceData ui;
    Tags tags;
    set_tag(tags, 2, true);
    set_tag(tags, 4, true);
    set_tag(tags, 1, true);  // a reserved tag stays unlit

    // Three presses of plus move the cursor from 0 to 3 inside the window.
    for (int i = 0; i < 3; ++i) tag_display_keys(tags, false, true, false);
    draw_map_stand_in(video, 0);
    draw_tag_display_lines(video, ui.colours, tags, prefix, 0);
    vntest::keep_picture(video, 0, "tag_display_cursor_3");

    // What the display must show: the checkered rectangle, five lines in
    // colour 7 (on) or 2 (off), and the arrow at the cursor's line.
    Video expected;
    vntest::open_headless(expected);
    draw_map_stand_in(expected, 0);
    fuzzy_rect(expected, 0, 0, 208, 50, 240, 0);
    const char* lines[5] = {" 0  Reserved Tag", " 1  Reserved Tag", " 2 Met the king", " 3 Bridge is down",
                            " 4 Has the key"};
    const int colours[5] = {8, 8, 1, 8, 1};
    for (int i = 0; i < 5; ++i) print_outlined(expected, ui.colours, lines[i], 8, i * 10, colours[i], 0);
    print_outlined(expected, ui.colours, "->", 0, 30, 15, 0);
    EXPECT_TRUE(std::equal(page_memory(video, 0).begin(), page_memory(video, 0).end(),
                           page_memory(expected, 0).begin()));
    // Later frames at the same place read no names and allocate nothing.
    std::remove((prefix + ".tmn").c_str());
    vntest::start_counting_allocations();
    draw_tag_display_lines(video, ui.colours, tags, prefix, 0);
    EXPECT_EQ(vntest::stop_counting_allocations(), 0u);
    EXPECT_TRUE(std::equal(page_memory(video, 0).begin(), page_memory(video, 0).end(),
                           page_memory(expected, 0).begin()));
    gamekit::write_file(prefix + ".tmn", gamekit::tag_names_lump({{2, "Met the king"}, {3, "Bridge is down"},
                                                                  {4, "Has the key"}, {5, "Dragon slain"}}));

    // Moving two more tags down scrolls the window by one: tags 1..5.
    tag_display_keys(tags, false, true, false);
    tag_display_keys(tags, false, true, false);
    EXPECT_EQ(tags.display.cursor, 5);
    EXPECT_EQ(tags.display.top, 1);
    // Ctrl and plus light tag 5.
    tag_display_keys(tags, false, true, true);
    draw_map_stand_in(video, 1);
    draw_tag_display_lines(video, ui.colours, tags, prefix, 1);
    vntest::keep_picture(video, 1, "tag_display_scrolled");
    auto row_colours = [&](int y0) {
        std::set<int> seen;
        for (int y = y0; y < y0 + 10; ++y)
            for (int x = 9; x < 208; ++x) seen.insert(read_pixel(video, x, y, 1));
        return seen;
    };
    EXPECT_TRUE(row_colours(0).count(8));   // tag 1: reserved, unlit
    EXPECT_FALSE(row_colours(0).count(1));
    EXPECT_TRUE(row_colours(40).count(1));  // tag 5: now on
    EXPECT_FALSE(row_colours(40).count(8));
    // The arrow is on the last line.
    std::set<int> arrow;
    for (int y = 41; y < 49; ++y)
        for (int x = 1; x < 8; ++x) arrow.insert(read_pixel(video, x, y, 1));
    EXPECT_TRUE(arrow.count(15));
}

TEST(TagDisplay, FollowsTheKeysOfEachFrame) {
    vntest::TempDir dir;
    Video video;
    vntest::open_headless(video);
    Input in;
    vntest::FakeInput& keys = vntest::use_fake_input(in);
    InterfaceData ui;
    Tags tags;
    struct Frame {
        std::vector<int> press, release;
        int cursor, top;
        bool tag_on;  // the cursor's tag afterwards
    } frames[] = {
        {{kScanKpPlus}, {kScanKpPlus}, 1, 0, false},
        {{kScanEquals}, {}, 2, 0, false},
        {{}, {}, 2, 0, false},  // still held, no repeat yet
        {{}, {kScanEquals}, 2, 0, false},
        {{kScanCtrl, kScanEquals}, {kScanEquals}, 2, 0, true},  // Ctrl with "=" turns it on
        {{kScanKpMinus}, {kScanKpMinus}, 2, 0, false},           // Ctrl with keypad minus off
        {{}, {kScanCtrl}, 2, 0, false},
        {{kScanMinus}, {kScanMinus}, 1, 0, false},
        {{kScanKpMinus}, {kScanKpMinus}, 0, 0, false},
        {{kScanKpMinus}, {kScanKpMinus}, 0, 0, false},  // stays at 0
    };
    for (const Frame& f : frames) {
        for (int k : f.press) keys.press(k);
        poll_input(in);
        update_keys(in);
        tag_display_step(in, tags);
        draw_tag_display_lines(video, ui.colours, tags, dir.file("game"), 0);
        for (int k : f.release) keys.release(k);
        poll_input(in);
        EXPECT_EQ(tags.display.cursor, f.cursor);
        EXPECT_EQ(tags.display.top, f.top);
        EXPECT_EQ(read_tag(tags, tags.display.cursor) == 1, f.tag_on) << "cursor " << tags.display.cursor;
    }
}

/*
 * Checks the video layer through a headless window that records what reaches it: the mode, the
 * last page presented, the colours, the caption and the counts of opens and presents. Each test
 * makes its own Video, sets options, caption or full screen first where they must count at
 * opening, calls open_headless, and then reads the returned window after each call. Pages are 320
 * by 200 with one colour number per pixel, and frame() gives the finished picture with zoom,
 * border and colours applied. Fades run on a virtual clock, whose pump hook counts the sleeps, so
 * no test waits in real time.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "platform/video.hpp"
#include "video_helpers.hpp"

namespace {

using vn::Video;

// The options are a list of pairs, not a map, because their order matters and a name may come
// twice: border 1 followed by border 0 must end with no border.
struct SizeCase {
    std::vector<std::pair<std::string, int>> options;
    int width, height, offset, zoom;
};

// Zoom 1 gives 320 by 200 and zoom 2, the default, twice that. A border adds 20 page rows above
// and below, scaled by the zoom: 200 + 2 x 20 = 240, or 400 + 2 x 40 = 480. At zoom 1 a depth of
// 24 or 32 brings the border by itself, even after border 0, while depth 16 does not. Values
// outside the table, such as zoom 3 or border 2, leave the default standing.
TEST(VideoOptions, WindowSizeFollowsTheTable) {
    const std::vector<SizeCase> cases = {
        {{}, 640, 400, 0, 2},
        {{{"zoom", 1}}, 320, 200, 0, 1},
        {{{"zoom", 1}, {"border", 1}}, 320, 240, 20, 1},
        {{{"zoom", 1}, {"depth", 24}}, 320, 240, 20, 1},
        {{{"zoom", 1}, {"depth", 32}}, 320, 240, 20, 1},
        {{{"zoom", 1}, {"depth", 32}, {"border", 0}}, 320, 240, 20, 1},
        {{{"zoom", 2}, {"depth", 32}}, 640, 400, 0, 2},
        {{{"border", 1}}, 640, 480, 40, 2},
        {{{"border", 1}, {"depth", 24}}, 640, 480, 40, 2},
        {{{"zoom", 3}}, 640, 400, 0, 2},
        {{{"zoom", 1}, {"depth", 16}}, 320, 200, 0, 1},
        {{{"border", 2}}, 640, 400, 0, 2},
        {{{"border", 1}, {"border", 0}}, 640, 400, 0, 2},
        {{{"zoom", 1}, {"colour", 5}}, 320, 200, 0, 1},
    };
    for (const SizeCase& c : cases) {
        Video video;
        // The options must go in before the window opens, as later ones are ignored.
        for (const auto& [name, value] : c.options) vn::set_screen_option(video, name, value);
        vn::HeadlessVideo& shown = vntest::open_headless(video);
        std::string what = "case with " + std::to_string(c.options.size()) + " options, first " +
                           (c.options.empty() ? "" : c.options[0].first);
        EXPECT_EQ(shown.mode.width, c.width) << what;
        EXPECT_EQ(shown.mode.height, c.height) << what;
        EXPECT_EQ(shown.mode.offset, c.offset) << what;
        EXPECT_EQ(shown.mode.zoom, c.zoom) << what;
        // The picture has one entry per window pixel, border rows included: 640 x 480 makes
        // 307200.
        EXPECT_EQ(shown.frame().size(), static_cast<std::size_t>(c.width * c.height));
    }
}

// The late calls must leave the defaults alone (zoom 2, no border, depth 8), and the count of 1
// shows that none of them opened the window again.
TEST(VideoOptions, IgnoredOnceTheWindowIsOpen) {
    Video video;
    vn::HeadlessVideo& shown = vntest::open_headless(video);
    vn::set_screen_option(video, "zoom", 1);
    vn::set_screen_option(video, "border", 1);
    vn::set_screen_option(video, "depth", 32);
    EXPECT_EQ(video.options.zoom, 2);
    EXPECT_FALSE(video.options.border);
    EXPECT_EQ(video.options.depth, 8);
    EXPECT_EQ(video.options.width, 640);
    EXPECT_EQ(shown.opens, 1);
}

TEST(VideoPages, CopyPageShowsOnlyOntoTheVisiblePage) {
    Video video;
    vn::HeadlessVideo& shown = vntest::open_headless(video);
    // Page memory runs row by row, so 1234 is row 3, column 274 (3 x 320 + 274).
    vn::page_memory(video, 2)[1234] = 77;
    vn::copy_page(video, 2, 1);
    // Page 0 is the visible one after opening, so a copy to page 1 changes memory without a
    // present.
    EXPECT_EQ(shown.presents, 0);
    EXPECT_EQ(vn::page_memory(video, 1)[1234], 77);
    vn::copy_page(video, 2, 0);
    EXPECT_EQ(shown.presents, 1);
    EXPECT_EQ(shown.page[1234], 77);
    EXPECT_EQ(video.visible_page, 0);
}

TEST(VideoPages, ClearPageNeverShowsAndBecomesCurrent) {
    Video video;
    vn::HeadlessVideo& shown = vntest::open_headless(video);
    vn::page_memory(video, 0)[5] = 9;
    vn::show_page(video, 0);
    EXPECT_EQ(shown.presents, 1);
    vn::clear_page(video, 0);
    EXPECT_EQ(shown.presents, 1);
    // The window still holds the 9 that was presented, although the page memory is already 0. A
    // cleared page reaches the window with the next present.
    EXPECT_EQ(shown.page[5], 9);
    EXPECT_EQ(vn::page_memory(video, 0)[5], 0);
    vn::clear_page(video, 3);
    EXPECT_EQ(video.current_page, 3);
}

TEST(VideoPages, ShowPageMakesThePageVisible) {
    Video video;
    vn::HeadlessVideo& shown = vntest::open_headless(video);
    vn::page_memory(video, 1)[0] = 3;
    vn::show_page(video, 1);
    EXPECT_EQ(video.visible_page, 1);
    EXPECT_EQ(shown.page[0], 3);
    vn::show_page(video, 7);  // not a page
    EXPECT_EQ(video.visible_page, 1);
    // The single present is the one for page 1; the refused page number neither presents nor moves
    // the visible page.
    EXPECT_EQ(shown.presents, 1);
}

// Everything is put out of place before opening, to show that opening resets it. The clip edges
// are inclusive, so a full page ends at 319 and 199.
TEST(VideoPages, OpenVideoZeroFillsAndResets) {
    Video video;
    vn::page_memory(video, 2)[100] = 1;
    video.clip = vn::ClipRect{5, 5, 10, 10};
    video.visible_page = 1;
    video.current_page = 2;
    vntest::open_headless(video);
    EXPECT_EQ(vntest::lit_pixels(video, 2), 0);
    EXPECT_EQ(video.clip.right, 319);
    EXPECT_EQ(video.clip.bottom, 199);
    EXPECT_EQ(video.visible_page, 0);
    EXPECT_EQ(video.current_page, 0);
}

// The last three calls have no expectation of their own: with the page memory gone, they pass by
// returning without touching it.
TEST(VideoPages, NothingHappensAfterClose) {
    Video video;
    vntest::open_headless(video);
    vn::close_video(video);
    EXPECT_TRUE(vn::page_memory(video, 0).empty());
    vn::copy_page(video, 0, 1);
    vn::clear_page(video, 0);
    vn::show_page(video, 0);
}

// The picture at zoom 2 with the border: 40 rows untouched, then every
// page row twice with every pixel twice, then 40 rows untouched.
TEST(VideoPresent, ZoomAndBorderRows) {
    Video video;
    vn::set_screen_option(video, "border", 1);
    vn::HeadlessVideo& shown = vntest::open_headless(video);
    // Three entries per colour, red, green, blue, each 0 to 63, so colour n starts at 3 * n.
    vn::ColourArray colours{};
    colours[3 * 5] = 63;      // colour 5 red
    colours[3 * 6 + 2] = 10;  // colour 6 blue 10
    vn::set_palette(video, colours);
    auto page = vn::page_memory(video, 0);
    page[0] = 5;
    page[1] = 6;
    // The last pixel of the page lands at x 638 and 639, y 438 and 439, since 40 + 2 x 199 = 438.
    page[199 * 320 + 319] = 5;
    vn::show_page(video, 0);
    auto at = [&](int x, int y) { return shown.frame()[static_cast<std::size_t>(y * 640 + x)]; };
    // Rows 39 and 440 are the border rows next to the picture, where an offset wrong by one would
    // show.
    for (int y : {0, 39, 440, 479}) EXPECT_EQ(at(0, y), 0u) << y;
    for (int y : {40, 41}) {
        // A component is multiplied by 4 for the window: 63 becomes 252, or FC, in the red byte,
        // and blue 10 becomes 40.
        EXPECT_EQ(at(0, y), 0xFC0000u);
        EXPECT_EQ(at(1, y), 0xFC0000u);
        EXPECT_EQ(at(2, y), 40u);
        EXPECT_EQ(at(3, y), 40u);
        EXPECT_EQ(at(4, y), 0u);
    }
    EXPECT_EQ(at(639, 439), 0xFC0000u);
    EXPECT_EQ(at(638, 438), 0xFC0000u);
    EXPECT_EQ(at(637, 439), 0u);
}

// The picture read after each change shows that change: a page presented
// after a read, and new colours after that.
TEST(VideoPresent, PictureFollowsEveryPresentAndPalette) {
    Video video;
    vn::HeadlessVideo& shown = vntest::open_headless(video);
    vn::ColourArray colours{};
    colours[3 * 1] = 63;  // colour 1 red
    colours[3 * 2 + 1] = 63;  // colour 2 green
    vn::set_palette(video, colours);
    auto page = vn::page_memory(video, 1);
    page[0] = 1;
    vn::show_page(video, 1);
    EXPECT_EQ(shown.frame()[0], 0xFC0000u);
    // The span still refers to page 1, so this changes the page itself, and the picture follows at
    // the next show_page.
    page[0] = 2;
    vn::show_page(video, 1);
    EXPECT_EQ(shown.frame()[0], 0x00FC00u);
    // Entry 641 is row 1, column 1, the far corner of the 2 by 2 block that page pixel 0 fills.
    EXPECT_EQ(shown.frame()[641], 0x00FC00u);
    colours[3 * 2 + 1] = 0;
    colours[3 * 2 + 2] = 63;  // colour 2 blue
    vn::set_palette(video, colours);
    EXPECT_EQ(shown.frame()[0], 0x0000FCu);
}

TEST(VideoPalette, SetPalettePacksAndAppliesAtDepth8) {
    Video video;
    vn::HeadlessVideo& shown = vntest::open_headless(video);
    vn::ColourArray colours{};
    colours[3] = 1;
    colours[4] = 2;
    colours[5] = 3;
    colours[765] = 63;
    colours[766] = 70;  // out of range, limited to 63
    vn::set_palette(video, colours);
    // The packed form has red in the lowest byte, while the colour table has red in the highest
    // and components times 4. Colour 1 with 1, 2, 3 is 197121 packed and 04080C in the table.
    EXPECT_EQ(video.packed[1], 1u + 2u * 256 + 3u * 65536);
    EXPECT_EQ(video.packed[255], 63u + 63u * 256);
    EXPECT_EQ(video.colour_table[1], (4u << 16) | (8u << 8) | 12u);
    // The window follows at once, without a present.
    EXPECT_EQ(shown.presents, 0);
    EXPECT_EQ(shown.colours()[1], video.colour_table[1]);
}

TEST(VideoPalette, DeepWindowsAlsoFollowAtOnce) {
    Video video;
    vn::set_screen_option(video, "depth", 32);
    vn::HeadlessVideo& shown = vntest::open_headless(video);
    vn::ColourArray colours{};
    colours[0] = 63;
    vn::set_palette(video, colours);
    EXPECT_EQ(shown.presents, 0);
    EXPECT_EQ(shown.colours()[0], 0xFC0000u);
    EXPECT_EQ(shown.frame()[0], 0xFC0000u);
}

// Counts how often the clock sleeps. The hook keeps a pointer to this object, so the object must
// stay where it was made: a copy's hook would count in the original.
struct CountingClock {
    vn::VirtualClock clock;
    int sleeps = 0;
    CountingClock() {
        clock.pump = [this] { ++sleeps; };
    }
};

TEST(VideoFade, SixtyThreeStepsOfTenMillisecondsOnVirtualTime) {
    Video video;
    vn::HeadlessVideo& shown = vntest::open_headless(video);
    for (std::size_t i = 0; i < video.master.size(); ++i) video.master[i] = static_cast<int32_t>((i * 7) % 64);
    vn::set_palette(video, video.master);

    CountingClock c;
    std::vector<uint32_t> reds;
    // This replaces the counting hook, so it has to count as well. It reads the window during each
    // sleep, after that step's colours have been set.
    c.clock.pump = [&] {
        ++c.sleeps;
        reds.push_back(shown.colours()[21] >> 16);
    };
    auto wall = std::chrono::steady_clock::now();
    vn::fade_out(video, c.clock, 0, 0, 0);
    EXPECT_FALSE(video.faded_in);
    EXPECT_EQ(c.sleeps, 63);
    EXPECT_DOUBLE_EQ(c.clock.now(), 0.63);
    for (uint32_t p : video.packed) EXPECT_EQ(p, 0u);
    // Colour 21's red is (63 x 7) mod 64 = 57: down one a step, then 0.
    ASSERT_EQ(reds.size(), 63u);
    // The first sample is 56 x 4 = 224. The red reaches 0 at k = 56 and stays there for the
    // remaining steps.
    for (int k = 0; k < 63; ++k) EXPECT_EQ(reds[static_cast<std::size_t>(k)], 4u * static_cast<uint32_t>(std::max(56 - k, 0)));

    vn::fade_in(video, c.clock);
    EXPECT_TRUE(video.faded_in);
    // The count runs on from the fade out: 63 + 63.
    EXPECT_EQ(c.sleeps, 126);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(video.packed[static_cast<std::size_t>(i)],
                  static_cast<uint32_t>(video.master[3 * i] + video.master[3 * i + 1] * 256 + video.master[3 * i + 2] * 65536));
    double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
    // The two fades take 1.26 seconds of virtual time, so a real sleep in them would break this
    // limit.
    EXPECT_LT(real, 0.5);
}

// A fade takes the same time whatever the distance, so callers can rely on 0.63 seconds even when
// no colour changes.
TEST(VideoFade, AlreadyAtTheTargetStillTakesSixtyThreeSteps) {
    Video video;
    vntest::open_headless(video);
    CountingClock c;
    vn::fade_to_colour(video, c.clock, 0, 0, 0);
    EXPECT_EQ(c.sleeps, 63);
    EXPECT_DOUBLE_EQ(c.clock.now(), 0.63);
    vn::ColourArray same{};
    vn::fade_to_palette(video, c.clock, same);
    EXPECT_EQ(c.sleeps, 126);
    for (uint32_t p : video.packed) EXPECT_EQ(p, 0u);
}

TEST(VideoFade, ToAColourReachesItFromAnywhere) {
    Video video;
    vntest::open_headless(video);
    vn::ColourArray colours{};
    // The starting values cover 0 to 63, so components approach the target from above and below.
    // The longest way, 0 to 63, needs all 63 steps.
    for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = static_cast<int32_t>(i % 64);
    vn::set_palette(video, colours);
    CountingClock c;
    vn::fade_to_colour(video, c.clock, 63, 0, 32);
    for (uint32_t p : video.packed) EXPECT_EQ(p, 63u + 32u * 65536);
}

TEST(VideoWindow, SetWindowedSwitchesOnlyOnChangeAndKeepsColours) {
    Video video;
    vn::HeadlessVideo& shown = vntest::open_headless(video);
    vn::ColourArray colours{};
    colours[30] = 40;
    vn::set_palette(video, colours);
    // This is a copy, so the later comparisons show whether a mode switch lost or changed the
    // colours.
    vn::ColourTable before = shown.colours();
    vn::set_windowed(video, 1);
    EXPECT_FALSE(shown.mode.fullscreen);
    vn::set_windowed(video, 5);  // any non-zero is windowed
    EXPECT_FALSE(shown.mode.fullscreen);
    vn::toggle_windowed(video);
    EXPECT_TRUE(shown.mode.fullscreen);
    EXPECT_FALSE(video.options.windowed);
    EXPECT_EQ(shown.colours(), before);
    vn::toggle_windowed(video);
    EXPECT_FALSE(shown.mode.fullscreen);
    EXPECT_EQ(shown.colours(), before);
}

// With no window yet, set_windowed just records the choice, and opening has to use it.
TEST(VideoWindow, FullScreenChosenBeforeOpeningOpensFullScreen) {
    Video video;
    vn::set_windowed(video, 0);
    vn::HeadlessVideo& shown = vntest::open_headless(video);
    EXPECT_TRUE(shown.mode.fullscreen);
}

// A title set before opening is kept for the window, a later one reaches it at once, and an empty
// title is accepted.
TEST(VideoWindow, Caption) {
    Video video;
    vn::set_window_title(video, "V.O.R.N.A.V.L");
    vn::HeadlessVideo& shown = vntest::open_headless(video);
    EXPECT_EQ(shown.caption, "V.O.R.N.A.V.L");
    vn::set_window_title(video, "");
    EXPECT_EQ(shown.caption, "");
}

}  // namespace

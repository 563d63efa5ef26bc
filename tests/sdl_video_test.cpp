// The SDL window back end on whatever video driver the environment names
// (the dummy driver by default; x11 under xvfb-run).
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/backend/sdl_video.hpp"
#include "platform/video.hpp"

namespace {

struct Shown {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)] & 0xFFFFFFu; }
};

// The one window that is open (window ids grow with every window made).
SDL_Window* the_window() {
    SDL_Window* found = nullptr;
    for (Uint32 id = 1; id < 4096; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id)) found = w;
    return found;
}

// The window's size and picture, read back through its renderer.
Shown read_window() {
    Shown s;
    SDL_Window* window = the_window();
    if (!window) return s;
    SDL_GetWindowSize(window, &s.width, &s.height);
    SDL_Renderer* renderer = SDL_GetRenderer(window);
    if (!renderer) return s;
    int w = 0, h = 0;
    // A real window system may still be settling a full-screen switch.
    for (int tries = 0; tries < 100; ++tries) {
        SDL_PumpEvents();
        SDL_GetRendererOutputSize(renderer, &w, &h);
        if (w > 0 && h > 0) break;
        SDL_Delay(10);
    }
    s.width = w;
    s.height = h;
    s.pixels.assign(static_cast<std::size_t>(w * h), 0);
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, s.pixels.data(), w * 4);
    return s;
}

// Holds SDL's video subsystem across the back ends of a test, so that each
// back end's own start and stop only count references: a real window system
// may refuse a quick reconnection.
class SdlVideo : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
};

struct Mode {
    int zoom, border, depth, width, height, offset;
};

TEST_F(SdlVideo, WindowsOfTheTableShowThePage) {
    for (const Mode& m : std::vector<Mode>{{1, 0, 8, 320, 200, 0},
                                           {1, 1, 8, 320, 240, 20},
                                           {1, 0, 32, 320, 240, 20},
                                           {2, 0, 8, 640, 400, 0},
                                           {2, 1, 8, 640, 480, 40}}) {
        vn::Video video;
        vn::set_screen_option(video, "zoom", m.zoom);
        vn::set_screen_option(video, "border", m.border);
        vn::set_screen_option(video, "depth", m.depth);
        video.backend = vn::make_sdl_video();
        vn::open_video(video);
        vn::ColourArray colours{};
        colours[3 * 7] = 63;          // colour 7 red
        colours[3 * 9 + 1] = 32;      // colour 9 green 32
        vn::set_palette(video, colours);
        vn::fill_rect(video, 0, 0, 320, 200, 9, 0);
        vn::put_pixel(video, 0, 0, 7, 0);
        vn::put_pixel(video, 319, 199, 7, 0);
        vn::show_page(video, 0);
        Shown s = read_window();
        ASSERT_EQ(s.width, m.width) << "zoom " << m.zoom << " border " << m.border;
        ASSERT_EQ(s.height, m.height);
        int z = m.zoom;
        EXPECT_EQ(s.at(0, m.offset), 0xFC0000u);
        EXPECT_EQ(s.at(z - 1, m.offset + z - 1), 0xFC0000u);
        EXPECT_EQ(s.at(z, m.offset), 0x008000u);
        EXPECT_EQ(s.at(m.width - 1, m.offset + 200 * z - 1), 0xFC0000u);
        EXPECT_EQ(s.at(m.width - 1 - z, m.offset + 200 * z - 1), 0x008000u);
        if (m.offset > 0) {
            EXPECT_EQ(s.at(5, m.offset - 1), 0u);
            EXPECT_EQ(s.at(5, m.offset + 200 * z), 0u);
        }
        // a new palette shows at once
        colours[3 * 9 + 2] = 63;
        vn::set_palette(video, colours);
        EXPECT_EQ(read_window().at(z, m.offset), 0x0080FCu);
    }
}

// Every window pixel is the page pixel it duplicates, in its colour (each
// six-bit component times 4): a page of many colours, at zoom 1 and at zoom
// 2 with the border of 40 black rows above and below.
TEST_F(SdlVideo, TheWholePictureIsThePageZoomedExactly) {
    for (const Mode& m : std::vector<Mode>{{1, 0, 8, 320, 200, 0}, {2, 1, 8, 640, 480, 40}}) {
        vn::Video video;
        vn::set_screen_option(video, "zoom", m.zoom);
        vn::set_screen_option(video, "border", m.border);
        video.backend = vn::make_sdl_video();
        vn::open_video(video);
        vn::ColourArray colours{};
        for (int i = 0; i < 768; ++i) colours[static_cast<std::size_t>(i)] = (i * 37 + i / 3) % 64;
        vn::set_palette(video, colours);
        auto page_pixel = [](int x, int y) { return static_cast<uint8_t>(x * 3 + y * 5 + x / 7); };
        auto page = vn::page_memory(video, 0);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) page[static_cast<std::size_t>(y * 320 + x)] = page_pixel(x, y);
        vn::show_page(video, 0);
        Shown s = read_window();
        ASSERT_EQ(s.width, m.width);
        ASSERT_EQ(s.height, m.height);
        auto expected = [&](int x, int y) -> uint32_t {
            if (y < m.offset || y >= m.offset + 200 * m.zoom) return 0;
            const std::size_t c = page_pixel(x / m.zoom, (y - m.offset) / m.zoom);
            auto component = [&](int k) { return static_cast<uint32_t>(colours[3 * c + static_cast<std::size_t>(k)]) * 4; };
            return component(0) << 16 | component(1) << 8 | component(2);
        };
        int differing = 0;
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x)
                if (s.at(x, y) != expected(x, y)) ++differing;
        EXPECT_EQ(differing, 0) << "zoom " << m.zoom;
    }
}

TEST_F(SdlVideo, FullScreenSwitchKeepsTheColours) {
    vn::Video video;
    video.backend = vn::make_sdl_video();
    vn::set_window_title(video, "switch");
    vn::open_video(video);
    vn::ColourArray colours{};
    colours[3 * 4 + 2] = 40;
    vn::set_palette(video, colours);
    vn::fill_rect(video, 0, 0, 320, 200, 4, 0);
    vn::show_page(video, 0);
    vn::toggle_windowed(video);
    vn::toggle_windowed(video);
    Shown s = read_window();
    ASSERT_EQ(s.width, 640);
    EXPECT_EQ(s.at(100, 100), 160u);
    SDL_Window* window = the_window();
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(window), "switch");
}

}  // namespace

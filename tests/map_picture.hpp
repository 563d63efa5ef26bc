#pragma once
// The screen a map-mode frame must show, computed from the formulas of the
// marked pictures (gamekit/map_game.hpp) and the map a test defines, and
// shots of the player read back as pages.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gamekit/graphics.hpp"
#include "gamekit/map.hpp"
#include "gamekit/map_game.hpp"
#include "platform/graphics.hpp"
#include "shots.hpp"

namespace vntest {

struct ExpectedScreen {
    gamekit::Pixels page = gamekit::Pixels(64000, 0);

    void put(int x, int y, int colour) {
        if (x >= 0 && x < 320 && y >= 0 && y < 200) page[static_cast<std::size_t>(y * 320 + x)] = static_cast<uint8_t>(colour);
    }
    int at(int x, int y) const { return page[static_cast<std::size_t>(y * 320 + x)]; }

    // The map seen from the camera, as the tile drawer shows it: outside
    // tile -1 wraps around the map, any other is shown outside it. Layer 0
    // every tile, 1 those without the overhead bit, 2 those with it.
    // Animated tiles 160-207 count from a, 208-255 from b.
    void map(const gamekit::MapDefinition& m, int cam_x, int cam_y, int layer, int outside, int a = 0, int b = 0) {
        for (int py = 0; py < 200; ++py)
            for (int px = 0; px < 320; ++px) {
                int mx = cam_x + px, my = cam_y + py;
                int tx = floor_div(mx, 20), ty = floor_div(my, 20);
                int t;
                if (outside == -1) {
                    tx = ((tx % m.tiles.width) + m.tiles.width) % m.tiles.width;
                    ty = ((ty % m.tiles.height) + m.tiles.height) % m.tiles.height;
                }
                if (tx < 0 || ty < 0 || tx >= m.tiles.width || ty >= m.tiles.height) {
                    t = outside;
                } else {
                    t = m.tiles.at(tx, ty);
                    bool overhead = m.pass.width > 0 && (m.pass.at(tx, ty) & 128);
                    if ((layer == 1 && overhead) || (layer == 2 && !overhead)) continue;
                }
                if (t >= 208)
                    t = b + t - 208;
                else if (t >= 160)
                    t = a + t - 160;
                if (t < 0) continue;
                put(px, py, t < 160 ? gamekit::marked_tile_pixel(t, mx - floor_div(mx, 20) * 20, my - floor_div(my, 20) * 20) : 0);
            }
    }

    // Frame `frame` of walkabout set `set` in palette `palette` with its
    // top-left corner at screen (x, y); sprite colour 0 is transparent.
    void walkabout(int x, int y, int set, int frame, int palette) {
        for (int j = 0; j < 20; ++j)
            for (int i = 0; i < 20; ++i) {
                int v = gamekit::marked_walkabout_pixel(set, frame, i, j);
                if (v != 0) put(x + i, y + j, gamekit::marked_palette_colour(palette, v));
            }
    }

    static int floor_div(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
};

// Compares a shot with the expected page over the rows top .. bottom; on a
// difference the expected page is written beside the shot (".expected.bmp")
// and the first differing pixel is named.
inline void expect_shot(const std::string& path, const ExpectedScreen& expected, int top = 0, int bottom = 199) {
    gamekit::Pixels got = shot_page(path);
    ASSERT_EQ(got.size(), 64000u) << path << " is not a shot";
    int differing = 0, first = -1;
    for (int y = top; y <= bottom; ++y)
        for (int x = 0; x < 320; ++x) {
            std::size_t i = static_cast<std::size_t>(y * 320 + x);
            if (got[i] != expected.page[i]) {
                if (first < 0) first = static_cast<int>(i);
                ++differing;
            }
        }
    if (differing > 0) {
        std::vector<int> c = gamekit::marked_master_palette();
        std::vector<int32_t> colours(c.begin(), c.end());
        auto bmp = vn::page_bitmap(expected.page, colours);
        gamekit::write_file(path + ".expected.bmp", gamekit::Bytes(bmp.begin(), bmp.end()));
    }
    EXPECT_EQ(differing, 0) << path << ": first at (" << first % 320 << ", " << first / 320 << ") got "
                            << (first >= 0 ? got[static_cast<std::size_t>(first)] : 0) << " expected "
                            << (first >= 0 ? expected.page[static_cast<std::size_t>(first)] : 0);
}

}  // namespace vntest

#pragma once
// Helpers for the menu and tag display tests: a palette to look at pages
// with, and pictures kept for a person to look at.
#include <cstdlib>
#include <string>

#include "platform/graphics.hpp"
#include "platform/video.hpp"

namespace vntest {

// A master palette close to the usual 256-colour one: the 16 basic colours,
// a grey ramp, then hues; 240 and above dark.
inline void use_viewing_palette(vn::Video& video) {
    static constexpr int basic[16][3] = {{0, 0, 0},   {0, 0, 42},  {0, 42, 0},  {0, 42, 42}, {42, 0, 0},  {42, 0, 42},
                                         {42, 21, 0}, {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                         {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    for (int i = 0; i < 256; ++i) {
        int r, g, b;
        if (i < 16) {
            r = basic[i][0], g = basic[i][1], b = basic[i][2];
        } else if (i < 32) {
            r = g = b = (i - 16) * 4;
        } else if (i < 240) {
            int h = (i - 32) % 24, v = 63 - (i - 32) / 24 * 6;
            r = h < 8 ? v : (h < 16 ? v * (16 - h) / 8 : v * (h - 16) / 8);
            g = h < 8 ? v * h / 8 : (h < 16 ? v : v * (24 - h) / 8);
            b = h < 8 ? 0 : (h < 16 ? v * (h - 8) / 8 : v);
        } else {
            r = g = b = (i - 240) * 2;
        }
        video.master[3 * i] = r, video.master[3 * i + 1] = g, video.master[3 * i + 2] = b;
    }
    vn::set_palette(video, video.master);
}

// With VORNAVEL_TEST_PICTURES set to a directory, writes the page there as
// name + ".bmp" so that it can be looked at.
inline void keep_picture(const vn::Video& video, int page, const std::string& name) {
    const char* dir = std::getenv("VORNAVEL_TEST_PICTURES");
    if (dir && *dir) vn::write_page_bitmap(video, page, std::string(dir) + "/" + name + ".bmp");
}

}  // namespace vntest

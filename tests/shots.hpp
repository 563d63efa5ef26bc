#pragma once
// Reading the shots a run writes: 8-bit BMP files of the shown page.
#include <cstdint>
#include <string>

#include "gamekit/gamekit.hpp"
#include "gamekit/graphics.hpp"
#include "platform/graphics.hpp"

namespace vntest {

// The page of a shot (the file holds the bottom row first); empty when the
// file is not a shot.
inline gamekit::Pixels shot_page(const std::string& path) {
    gamekit::Bytes bmp = gamekit::read_file(path);
    if (bmp.size() != static_cast<std::size_t>(vn::kBitmapBytes)) return {};
    gamekit::Pixels page(64000, 0);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            page[static_cast<std::size_t>(y * 320 + x)] = bmp[static_cast<std::size_t>(1078 + (199 - y) * 320 + x)];
    return page;
}

// Pixel (x, y) of a page; -1 outside it or when the page is empty.
inline int page_pixel(const gamekit::Pixels& page, int x, int y) {
    if (x < 0 || y < 0 || x >= 320 || y >= 200 || page.size() != 64000) return -1;
    return page[static_cast<std::size_t>(y * 320 + x)];
}

}  // namespace vntest

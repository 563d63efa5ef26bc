#pragma once
// Helpers for the video, graphics and text tests: a Video on the headless
// back end, page regions as text, and the built-in interface colours.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/video.hpp"

namespace vntest {

// The interface colour table's built-in defaults.
inline constexpr std::array<int32_t, 48> kDefaultUi = {
    0,   7,   8,   14,  15,  6,   7,   1,   2,   18,  21,  35,  37,  15,  240, 10,  14,  240, 18,  28,  34,  44,  50,  60,
    66,  76,  82,  92,  98,  108, 114, 124, 130, 140, 146, 156, 162, 172, 178, 188, 194, 204, 210, 220, 226, 236, 242, 252};

// Opens a Video on a headless back end and returns the back end.
inline vn::HeadlessVideo& open_headless(vn::Video& video) {
    auto backend = std::make_unique<vn::HeadlessVideo>();
    vn::HeadlessVideo& ref = *backend;
    video.backend = std::move(backend);
    vn::open_video(video);
    return ref;
}

// A w x h region of a page as rows of text: '.' for colour 0, a hex digit
// for 1-15, and for other colours the character the legend gives ('?' when
// it gives none).
inline std::vector<std::string> region(const vn::Video& video, int page, int x0, int y0, int w, int h,
                                       const std::vector<std::pair<int, char>>& legend = {}) {
    std::vector<std::string> rows;
    auto p = vn::page_memory(video, page);
    for (int y = y0; y < y0 + h; ++y) {
        std::string row;
        for (int x = x0; x < x0 + w; ++x) {
            int c = p[static_cast<std::size_t>(y * 320 + x)];
            if (c == 0)
                row += '.';
            else if (c < 16)
                row += "0123456789abcdef"[c];
            else {
                char ch = '?';
                for (const auto& [colour, name] : legend)
                    if (colour == c) ch = name;
                row += ch;
            }
        }
        rows.push_back(row);
    }
    return rows;
}

// Number of non-zero bytes of a page.
inline int lit_pixels(const vn::Video& video, int page) {
    int n = 0;
    for (uint8_t b : vn::page_memory(video, page)) n += b != 0;
    return n;
}

}  // namespace vntest

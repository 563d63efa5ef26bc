#pragma once
// What the drawing modules share: the page a primitive draws on, the clip
// rectangle kept inside the page, and reads of word arrays that give 0
// outside them.
#include <algorithm>
#include <cstdint>
#include <span>

#include "platform/utility.hpp"
#include "platform/video.hpp"

namespace vn::graphics_internal {

// The page to draw on, or nullptr; a real page becomes the current page.
inline uint8_t* target(Video& video, int page) {
    std::span<uint8_t> p = page_memory(video, page);
    if (p.empty()) return nullptr;
    video.current_page = page;
    return p.data();
}

// The clip rectangle, kept inside the page whatever it was set to.
inline ClipRect page_clip(const Video& video) {
    ClipRect c = video.clip;
    c.left = std::clamp(c.left, 0, kPageWidth);
    c.top = std::clamp(c.top, 0, kPageHeight);
    c.right = std::clamp(c.right, -1, kPageWidth - 1);
    c.bottom = std::clamp(c.bottom, -1, kPageHeight - 1);
    return c;
}

inline int32_t element(std::span<const int32_t> array, long long i) {
    return i >= 0 && i < static_cast<long long>(array.size()) ? array[static_cast<std::size_t>(i)] : 0;
}

// Byte c of a run of words: low byte of word c/2 for even c, else high.
inline int packed_byte(std::span<const int32_t> array, long long c) {
    if (c < 0) return 0;
    int32_t w = element(array, c / 2);
    return c % 2 == 0 ? (w & 0xFF) : ((w >> 8) & 0xFF);
}

inline int32_t word_of(int high, int low) { return sign_extend16((high << 8) | low); }

inline long long floor_div(long long a, long long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace vn::graphics_internal

#pragma once
// Video pages filled with a known pattern, so that a check sees every byte
// a load or a drawing changed.
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "platform/video.hpp"

namespace marked {

constexpr int kPageBytes = 64000;

inline uint8_t mark_of(int page, long long offset) { return static_cast<uint8_t>(page * 61 + offset * 7 + 1); }

// Page p's marks at bytes p x 64000 onward.
inline const std::vector<uint8_t>& marks() {
    static const std::vector<uint8_t> all = [] {
        std::vector<uint8_t> m(static_cast<std::size_t>(vn::kPages) * kPageBytes);
        for (int p = 0; p < vn::kPages; ++p)
            for (int o = 0; o < kPageBytes; ++o) m[static_cast<std::size_t>(p) * kPageBytes + o] = mark_of(p, o);
        return m;
    }();
    return all;
}

inline std::span<const uint8_t> page_marks(int page) {
    return std::span<const uint8_t>(marks()).subspan(static_cast<std::size_t>(page) * kPageBytes, kPageBytes);
}

inline void mark_pages(vn::Video& video) {
    for (int p = 0; p < vn::kPages; ++p)
        std::memcpy(vn::page_memory(video, p).data(), page_marks(p).data(), kPageBytes);
}

inline bool page_marked(const vn::Video& video, int page) {
    return std::memcmp(vn::page_memory(video, page).data(), page_marks(page).data(), kPageBytes) == 0;
}

// Every page but `changed` still holds its marks.
inline bool others_marked(const vn::Video& video, int changed) {
    for (int p = 0; p < vn::kPages; ++p)
        if (p != changed && !page_marked(video, p)) return false;
    return true;
}

}  // namespace marked

/*
 * Keeps the last page and colour table shown and turns them into 32-bit window pixels only when
 * somebody asks for the frame. present and set_colours just store their input and mark the frame
 * stale; frame then converts once and returns the same pixels until the next change.
 */
#include <algorithm>
#include <cstring>

#include "platform/backend/video_backend.hpp"

namespace vn {

// pitch counts pixels, not bytes, and offset is the number of rows skipped above the picture.
// Nothing is checked here: the caller must make sure that the picture fits.
void convert_page(std::span<const uint8_t, kPageBytes> page, const ColourTable& colours, int zoom, int offset,
                  uint32_t* frame, int pitch) {
    const uint8_t* src = page.data();
    uint32_t* row_out = frame + static_cast<std::ptrdiff_t>(offset) * pitch;
    if (zoom == 2) {
        // Each page pixel becomes one 64-bit pair of window pixels, written
        // on two rows.
        std::array<uint64_t, 256> pairs;
        // Both halves hold the same colour, so byte order does not matter: 0x00112233 becomes
        // 0x0011223300112233.
        for (std::size_t i = 0; i < pairs.size(); ++i) pairs[i] = colours[i] | (static_cast<uint64_t>(colours[i]) << 32);
        for (int y = 0; y < kPageHeight; ++y) {
            uint32_t* out = row_out;
            uint32_t* below = row_out + pitch;
            for (int x = 0; x < kPageWidth; ++x, out += 2, below += 2) {
                std::memcpy(out, &pairs[src[x]], sizeof(uint64_t));
                std::memcpy(below, &pairs[src[x]], sizeof(uint64_t));
            }
            row_out += 2 * static_cast<std::ptrdiff_t>(pitch);
            src += kPageWidth;
        }
        return;
    }
    for (int y = 0; y < kPageHeight; ++y) {
        for (int x = 0; x < kPageWidth; ++x) row_out[x] = colours[src[x]];
        row_out += pitch;
        src += kPageWidth;
    }
}

bool HeadlessVideo::open(const WindowMode& m) {
    mode = m;
    frame_.assign(static_cast<std::size_t>(mode.width) * static_cast<std::size_t>(mode.height), 0);
    opened = true;
    ++opens;
    frame_stale_ = true;
    return true;
}

void HeadlessVideo::present(std::span<const uint8_t, kPageBytes> p, const ColourTable& c) {
    std::copy(p.begin(), p.end(), page.begin());
    colours_ = c;
    ++presents;
    frame_stale_ = true;
}

void HeadlessVideo::set_colours(const ColourTable& c) {
    colours_ = c;
    frame_stale_ = true;
}

const std::vector<uint32_t>& HeadlessVideo::frame() const {
    if (!frame_stale_) return frame_;
    // Cleared before the fit test, so a mode that does not fit is not tried again until something
    // changes.
    frame_stale_ = false;
    int zoom = mode.zoom == 1 ? 1 : 2;
    // The picture must fit the frame; a mode that does not leave it black.
    if (!opened || mode.width < kPageWidth * zoom || mode.offset < 0 || mode.height < mode.offset + kPageHeight * zoom)
        return frame_;
    convert_page(page, colours_, zoom, mode.offset, frame_.data(), mode.width);
    return frame_;
}

}  // namespace vn

// Pixels, rectangles and boxes.
#include "platform/graphics.hpp"

#include <climits>
#include <cstring>

#include "platform/graphics_internal.hpp"

namespace vn {

using namespace graphics_internal;

namespace {

// A rectangle clipped as fill_rect clips it; false when nothing is left.
bool clip_solid(const ClipRect& c, long long& x, long long& y, long long& w, long long& h) {
    // c.right is inclusive while x + w is one past the last column. With x = 310, w = 20 and right
    // = 319, w becomes 10; when x + w is exactly 320 the formula gives back the same w. A
    // rectangle wholly to the right ends with w at 0 or less and is refused below.
    if (x + w > c.right) w = c.right - x + 1;
    if (y + h > c.bottom) h = c.bottom - y + 1;
    if (x < c.left) {
        // Moving the left edge in takes the hidden columns off the width, so the right edge stays
        // put: x = -5 with w = 20 becomes x = 0 with w = 15.
        w -= c.left - x;
        x = c.left;
    }
    if (y < c.top) {
        h -= c.top - y;
        y = c.top;
    }
    return w > 0 && h > 0;
}

// Does no checks of its own: the rectangle must already lie inside the page and w must not be
// negative, since memset would take it as a huge size. Callers run clip_solid first.
void fill_clipped(uint8_t* p, long long x, long long y, long long w, long long h, int colour) {
    for (long long r = 0; r < h; ++r)
        std::memset(p + (y + r) * kPageWidth + x, colour & 0xFF, static_cast<std::size_t>(w));
}

// The visible columns i0..i1-1 and rows j0..j1-1 of a sprite, column by
// column as the nibbles are stored. Words at or beyond `available` read as 0

}  // namespace

// ---- pixels and rectangles ----

void put_pixel(Video& video, int x, int y, int colour, int page) {
    uint8_t* p = target(video, page);
    // A negative x is refused here because the linear position would otherwise fall in the row
    // above: (-1, 1) would be byte 319.
    if (!p || x < 0) return;
    long long o = static_cast<long long>(y) * kPageWidth + x;  // x of 320 or more runs on into later rows
    if (o < 0 || o >= kPageBytes) return;
    p[o] = static_cast<uint8_t>(colour & 0xFF);
}

int read_pixel(Video& video, int x, int y, int page) {
    uint8_t* p = target(video, page);
    if (!p || x < 0) return 0;
    long long o = static_cast<long long>(y) * kPageWidth + x;
    if (o < 0 || o >= kPageBytes) return 0;
    return p[o];
}

void fill_rect(Video& video, int x, int y, int width, int height, int colour, int page) {
    uint8_t* p = target(video, page);
    if (!p) return;
    // Widened before clipping so that x + width cannot overflow an int.
    long long cx = x, cy = y, w = width, h = height;
    if (!clip_solid(page_clip(video), cx, cy, w, h)) return;
    fill_clipped(p, cx, cy, w, h, colour);
}

void fuzzy_rect(Video& video, int x, int y, int width, int height, int colour, int page) {
    uint8_t* p = target(video, page);
    if (!p) return;
    ClipRect c = page_clip(video);
    long long cx = x, cy = y, w = width, h = height;
    // This first trim uses the edges as passed in, before the left and top are moved, so the order
    // matters. With x = -10, width 30 and a left edge of 0, the width stays 30 and columns 0-29
    // are covered, where fill_rect would cover only 0-19.
    if (cx + w > c.right) w = c.right - cx + 1;
    if (cy + h > c.bottom) h = c.bottom - cy + 1;
    // The left and top edges move without changing the size; the result is
    // trimmed again on the right and at the bottom.
    if (cx < c.left) cx = c.left;
    if (cy < c.top) cy = c.top;
    // Needed because the shift can push the right side out again: x = -10 with width 400 is first
    // cut to 330, then to 320 here.
    if (cx + w > c.right) w = c.right - cx + 1;
    if (cy + h > c.bottom) h = c.bottom - cy + 1;
    if (w <= 0 || h <= 0) return;
    // Eight columns at a time: the columns of a row's parity in every word.
    const uint64_t colour8 = static_cast<uint64_t>(colour & 0xFF) * 0x0101010101010101ULL;
    for (long long row = 0; row < h; ++row) {
        // The pattern is counted from the bottom of the trimmed rectangle: its last row has parity
        // 1 and draws odd columns, the row above draws even ones. Columns count from the trimmed
        // left edge, so the checkering follows the rectangle and not the page.
        const long long parity = (h - row) % 2;
        // On a little-endian machine the lowest byte is the leftmost pixel, so the mask ending in
        // 00 skips column 0 and draws column 1, as parity 1 asks.
        const uint64_t mask = parity == 1 ? 0xFF00FF00FF00FF00ULL : 0x00FF00FF00FF00FFULL;
        uint8_t* line = p + (cy + row) * kPageWidth + cx;
        long long k = 0;
        for (; k + 8 <= w; k += 8) {
            uint64_t pixels;
            std::memcpy(&pixels, line + k, 8);
            pixels = (pixels & ~mask) | (colour8 & mask);
            std::memcpy(line + k, &pixels, 8);
        }
        // Picks up the last w mod 8 columns. k has advanced by eights, so testing k % 2 continues
        // the same pattern.
        for (; k < w; ++k)
            if (k % 2 == parity) line[k] = static_cast<uint8_t>(colour & 0xFF);
    }
}

void draw_box_outline(Video& video, int x, int y, int width, int height, int colour, int page) {
    uint8_t* p = target(video, page);
    if (!p) return;
    long long cx = x, cy = y, w = width, h = height;
    if (w < 0) {
        // The column x itself stays part of the box: x = 10 with width -5 becomes columns 6 to 10.
        cx = cx + w + 1;
        w = -w;
    }
    if (h < 0) {
        cy = cy + h + 1;
        h = -h;
    }
    // The outline is drawn around what is left after clipping, so a box cut by the clip rectangle
    // gets its side along the cut and still looks closed.
    if (!clip_solid(page_clip(video), cx, cy, w, h)) return;
    fill_clipped(p, cx, cy, w, 1, colour);
    for (long long r = 1; r < h - 1; ++r) {
        p[(cy + r) * kPageWidth + cx] = static_cast<uint8_t>(colour & 0xFF);
        p[(cy + r) * kPageWidth + cx + w - 1] = static_cast<uint8_t>(colour & 0xFF);
    }
    // A box one row high is already complete with its top row.
    if (h >= 2) fill_clipped(p, cx, cy + h - 1, w, 1, colour);
}


// ---- boxes ----

namespace {
// The fill goes first and the border over it. The bottom and right borders lie on row top + h and
// column left + w, just past the fill, so the box measures w + 1 by h + 1: width 100 centred on
// 160 spans columns 110 to 210.
void box(Video& video, std::span<const int32_t> ui, int centre_x, int centre_y, int width, int height, int style,
         int page, bool fuzzy) {
    long long s = style;
    int fill = element(ui, 16 + 2 * s);
    int border = element(ui, 17 + 2 * s);
    // Half the int range at most, so sums such as left + w and h + 1 below still fit in an int.
    auto narrow = [](long long v) { return static_cast<int>(std::clamp<long long>(v, INT32_MIN / 2, INT32_MAX / 2)); };
    int left = narrow(centre_x - floor_div(width, 2));
    int top = narrow(centre_y - floor_div(height, 2));
    int w = narrow(width), h = narrow(height);
    if (fuzzy)
        fuzzy_rect(video, left, top, w, h, fill, page);
    else
        fill_rect(video, left, top, w, h, fill, page);
    fill_rect(video, left, top, w, 1, border, page);
    fill_rect(video, left, top + h, w, 1, border, page);
    fill_rect(video, left, top, 1, h, border, page);
    // One row taller than the left border, to fill the bottom right corner that the bottom border
    // stops short of.
    fill_rect(video, left + w, top, 1, h + 1, border, page);
}
}  // namespace

void draw_box(Video& video, std::span<const int32_t> ui, int centre_x, int centre_y, int width, int height,
              int style, int page) {
    box(video, ui, centre_x, centre_y, width, height, style, page, false);
}

void draw_fuzzy_box(Video& video, std::span<const int32_t> ui, int centre_x, int centre_y, int width, int height,
                    int style, int page) {
    box(video, ui, centre_x, centre_y, width, height, style, page, true);
}

}  // namespace vn

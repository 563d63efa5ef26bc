/*
 * Computes the demo's 256 master colours and does the pixel work of its canvas. The palette is
 * made from a table of plain colours and a table of three-point ramps, interpolated in whole
 * numbers. Painting goes through Canvas::set and neighbour or copy reads through Canvas::at, so
 * clipping is settled in those two methods; only replace walks the pixels directly. Flipping and
 * cropping return new canvases and leave their source alone.
 */
#include "demo/art.hpp"

#include <array>

namespace demo {

namespace {

struct Rgb {
    int r, g, b;
};

// The plain colours: the interface draws its menus and text with these.
constexpr std::array<Rgb, 16> kPlain = {{
    {0, 0, 0},    {6, 8, 28},   {8, 28, 10},  {8, 30, 32},  {38, 8, 8},   {30, 10, 34}, {42, 30, 8},
    {44, 44, 46}, {20, 20, 24}, {20, 32, 60}, {26, 56, 26}, {26, 56, 58}, {60, 26, 22}, {58, 30, 56},
    {63, 56, 22}, {63, 63, 63},
}};

// Each ramp from its darkest shade through its middle (shade 8) to its
// lightest (shade 15).
struct RampColours {
    Rgb dark, middle, light;
};
constexpr std::array<RampColours, 15> kRamps = {{
    {{2, 3, 12}, {12, 20, 48}, {44, 52, 63}},    // blue
    {{3, 10, 3}, {17, 38, 12}, {46, 61, 30}},    // grass
    {{10, 6, 3}, {38, 28, 16}, {60, 54, 42}},    // earth
    {{12, 2, 2}, {50, 12, 10}, {63, 46, 42}},    // red
    {{16, 8, 5}, {56, 38, 26}, {63, 58, 50}},    // skin
    {{8, 3, 12}, {34, 16, 44}, {58, 48, 63}},    // purple
    {{2, 6, 16}, {10, 30, 52}, {46, 60, 63}},    // water
    {{16, 10, 0}, {56, 44, 8}, {63, 63, 46}},    // gold
    {{2, 8, 4}, {10, 30, 14}, {38, 56, 28}},     // leaf
    {{14, 4, 2}, {48, 20, 10}, {63, 48, 36}},    // roof
    {{8, 9, 12}, {30, 32, 38}, {57, 59, 63}},    // stone
    {{10, 5, 2}, {36, 22, 10}, {58, 44, 28}},    // wood
    {{14, 4, 10}, {54, 22, 40}, {63, 50, 60}},   // pink
    {{16, 14, 8}, {50, 46, 30}, {63, 62, 52}},   // sand
    {{0, 0, 0}, {34, 34, 34}, {63, 63, 63}},     // grey
}};

// Adding half of steps rounds to the nearest value: mix(2, 12, 4, 8) is 2 + 44 / 8 = 7. Both ends
// come out exactly as long as b is not below a, which holds for every channel in the ramp table.
int mix(int a, int b, int step, int steps) { return a + ((b - a) * step + steps / 2) / steps; }

}  // namespace

// The 16 plain colours and 15 ramps of 16 shades fill all 256 entries, three values each.
std::vector<int> master_colours() {
    std::vector<int> out(768, 0);
    auto put = [&](int index, Rgb c) {
        out[static_cast<std::size_t>(index * 3)] = c.r;
        out[static_cast<std::size_t>(index * 3 + 1)] = c.g;
        out[static_cast<std::size_t>(index * 3 + 2)] = c.b;
    };
    for (int i = 0; i < 16; ++i) put(i, kPlain[static_cast<std::size_t>(i)]);
    for (int g = 1; g <= 15; ++g) {
        const RampColours& r = kRamps[static_cast<std::size_t>(g - 1)];
        for (int s = 0; s < 16; ++s) {
            // Shades 0 to 8 take eight steps from dark to middle, and shades 9 to 15 take seven
            // from middle to light. Shade 8 is thus exactly the middle colour and shade 15 exactly
            // the lightest.
            Rgb c = s <= 8 ? Rgb{mix(r.dark.r, r.middle.r, s, 8), mix(r.dark.g, r.middle.g, s, 8),
                                 mix(r.dark.b, r.middle.b, s, 8)}
                           : Rgb{mix(r.middle.r, r.light.r, s - 8, 7), mix(r.middle.g, r.light.g, s - 8, 7),
                                 mix(r.middle.b, r.light.b, s - 8, 7)};
            put(shade(g, s), c);
        }
    }
    return out;
}

Canvas::Canvas(int w, int h, int fill)
    : width(w), height(h), pixels(static_cast<std::size_t>(w * h), static_cast<uint8_t>(fill)) {}

int Canvas::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return pixels[static_cast<std::size_t>(y * width + x)];
}

// Callers may paint partly or wholly outside the canvas, since stray pixels are dropped here. Only
// the low eight bits of the colour are kept.
void Canvas::set(int x, int y, int colour) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    pixels[static_cast<std::size_t>(y * width + x)] = static_cast<uint8_t>(colour);
}

void Canvas::rect(int x, int y, int w, int h, int colour) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) set(i, j, colour);
}

void Canvas::ellipse(int x, int y, int w, int h, int colour) {
    // Centre and radii in half pixels, so even sizes stay symmetric.
    const int cx = 2 * x + w, cy = 2 * y + h;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) {
            // Pixel centres lie at odd half-pixel positions. The test is the ellipse equation
            // multiplied out by the squares of w and h, so no division is needed. In a 4 x 4 box
            // the corner gives 144 + 144 = 288, above 256, and stays empty; its neighbour gives 16
            // + 144 = 160 and is painted.
            long dx = 2 * i + 1 - cx, dy = 2 * j + 1 - cy;
            if (dx * dx * h * h + dy * dy * w * w <= static_cast<long>(w) * w * h * h) set(i, j, colour);
        }
}

void Canvas::replace(int from, int to) {
    for (uint8_t& p : pixels)
        if (p == from) p = static_cast<uint8_t>(to);
}

void Canvas::outline(int colour) {
    // Neighbours are looked up in an untouched copy. Reading the canvas being changed would let
    // fresh outline pixels count as drawn ones, and the outline would spread.
    Canvas before = *this;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (before.at(x, y) != 0) continue;
            bool edge = (x > 0 && before.at(x - 1, y)) || (x + 1 < width && before.at(x + 1, y)) ||
                        (y > 0 && before.at(x, y - 1)) || (y + 1 < height && before.at(x, y + 1));
            if (edge) set(x, y, colour);
        }
}

Canvas Canvas::flipped() const {
    Canvas out(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) out.set(width - 1 - x, y, at(x, y));
    return out;
}

void Canvas::paste(const Canvas& other, int x, int y, int transparent) {
    for (int j = 0; j < other.height; ++j)
        for (int i = 0; i < other.width; ++i) {
            // at never returns a negative value, so a negative transparent colour lets every pixel
            // through, colour 0 included.
            int c = other.at(i, j);
            if (c != transparent) set(x + i, y + j, c);
        }
}

// The rectangle may reach past the canvas; the part outside comes out as colour 0.
Canvas Canvas::crop(int x, int y, int w, int h) const {
    Canvas out(w, h);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) out.set(i, j, at(x + i, y + j));
    return out;
}

// A xorshift step on 32 bits. A state of zero would stay zero for ever, which is why the
// constructor replaces a zero seed. The state moves on even when n is not positive, so such a call
// still shifts the rolls after it.
int Dice::roll(int n) {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return n <= 0 ? 0 : static_cast<int>(state_ % static_cast<uint32_t>(n));
}

}  // namespace demo

/*
 * Paints the title picture in code and returns its pixels. title_backdrop makes one canvas and
 * hands it to each helper in turn, from the sky forward to the meadow and then the lettering; each
 * layer simply overwrites what lies beneath, so the order of calls decides what hides what.
 * Gradients go through one dithering helper, and colours are a ramp plus a shade from 0 to 15.
 * Lettering is built on a canvas of its own first, so that its outline and shadow follow the
 * letters and not the scenery.
 */
#include "demo/title.hpp"

#include <cmath>
#include <string>

#include "demo/art.hpp"
#include "platform/text.hpp"

namespace demo {

namespace {

// The scenery below sits at fixed pixel positions chosen within this size, so changing these does
// not move or scale the town, sun or clouds.
constexpr int kW = 320, kH = 200;

// 4 x 4 ordered dither thresholds, 0-15.
constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// A shade between two of a ramp, `t` of the way (0-1), dithered.
int dithered(int ramp, double from, double to, double t, int x, int y) {
    double s = from + (to - from) * t;
    int base = static_cast<int>(std::floor(s));
    double frac = s - base;
    // The fraction decides how many pixels of each 4 x 4 block take the next shade up: at s =
    // 8.25, 0.25 * 16 = 4 exceeds only thresholds 0-3, so 4 of 16 become shade 9 and the rest stay
    // 8. The table lookup needs x and y to be non-negative.
    if (frac * 16 > kBayer[y % 4][x % 4] + 0.5) ++base;
    if (base < 0) base = 0;
    if (base > 15) base = 15;
    return shade(ramp, base);
}

void sky(Canvas& c, int horizon) {
    for (int y = 0; y < horizon; ++y)
        for (int x = 0; x < kW; ++x) {
            // Each band rescales t to run from 0 to 1 over its own part. With a horizon of 118 the
            // warm band starts at row 85.
            double t = static_cast<double>(y) / horizon;
            // Deep blue above, pale near the hills, warm at the horizon.
            if (t < 0.72)
                c.set(x, y, dithered(kBlue, 5.0, 12.5, t / 0.72, x, y));
            else
                c.set(x, y, dithered(kRoof, 11.0, 14.5, (t - 0.72) / 0.28, x, y));
        }
}

void sun(Canvas& c, int cx, int cy) {
    // Halo discs of radius 34, 27 and 20 share one checkerboard, so each smaller disc replaces the
    // middle of the larger, giving shades 15, 14 and 13 inward. The sky shows through the other
    // squares.
    for (int r = 34; r >= 20; r -= 7) {
        int tone = 14 - (34 - r) / 7;
        for (int y = cy - r; y <= cy + r; ++y)
            for (int x = cx - r; x <= cx + r; ++x) {
                int dx = x - cx, dy = y - cy;
                if (dx * dx + dy * dy <= r * r && (x + y) % 2 == 0)
                    c.set(x, y, shade(kGold, tone + 1 > 15 ? 15 : tone + 1));
            }
    }
    c.ellipse(cx - 14, cy - 14, 28, 28, shade(kGold, 14));
    c.ellipse(cx - 11, cy - 12, 20, 20, shade(kGold, 15));
}

void cloud(Canvas& c, int x, int y, int w) {
    c.ellipse(x, y + 4, w, 9, shade(kBlue, 13));
    c.ellipse(x + w / 5, y, w / 2, 11, shade(kBlue, 14));
    c.ellipse(x + w / 2, y + 1, w / 3, 9, shade(kBlue, 14));
    c.ellipse(x + 3, y + 8, w - 6, 4, shade(kBlue, 12));
    c.ellipse(x + w / 5 + 3, y + 1, w / 4, 4, kWhite);
}

// A line of hills: height above `base` by a sum of waves.
void hills(Canvas& c, int base, double amp, double phase, int ramp, int tone) {
    for (int x = 0; x < kW; ++x) {
        // The weights 0.6 and 0.4 add up to 1, so the crest stays within `amp` rows of `base`.
        double h = amp * (std::sin(x * 0.021 + phase) * 0.6 + std::sin(x * 0.047 + phase * 2.3) * 0.4);
        int top = base - static_cast<int>(h);
        // Filled to the bottom edge so that no sky shows below; later layers cover the surplus.
        // The top two rows are two shades lighter, as a lit crest.
        for (int y = top; y < kH; ++y) c.set(x, y, shade(ramp, tone - (y - top < 2 ? -2 : 0)));
    }
}

// The little town on its hill: houses, roofs and a bell tower.
void town_on_hill(Canvas& c) {
    // The hill.
    c.ellipse(112, 104, 150, 70, shade(kGreen, 8));
    c.ellipse(118, 104, 136, 16, shade(kGreen, 10));
    // Its wall.
    c.rect(128, 108, 118, 9, shade(kStone, 9));
    c.hline(128, 108, 118, shade(kStone, 13));
    for (int x = 128; x < 246; x += 6) c.rect(x, 105, 3, 3, shade(kStone, 9));
    c.rect(182, 110, 8, 7, shade(kWood, 4));
    // Houses: walls, roofs and windows.
    struct House { int x, y, w, h; };
    // Every y + h is 108, the wall's top row, so the houses rise from behind the wall and hide the
    // battlements they overlap.
    static constexpr House kHouses[] = {{134, 96, 18, 12}, {156, 92, 16, 16}, {194, 94, 20, 14}, {218, 97, 16, 11}, {236, 100, 10, 8}};
    for (const House& h : kHouses) {
        c.rect(h.x, h.y, h.w, h.h, shade(kSand, 12));
        c.rect(h.x, h.y + h.h - 2, h.w, 2, shade(kSand, 9));
        // A roof that widens from its ridge down to the eaves.
        const int rise = (h.w + 4) / 2;
        // For a width of 18 the rise is 11 rows, widening from 2 to 22 pixels, so the eaves
        // overhang each wall by 2. The last row is darker, and the left edge is lit.
        for (int j = 0; j < rise; ++j) {
            int half = j + 1;
            c.hline(h.x + h.w / 2 - half, h.y - rise + j, 2 * half, shade(kRoof, j == rise - 1 ? 5 : 8));
            c.set(h.x + h.w / 2 - half, h.y - rise + j, shade(kRoof, 11));
        }
        c.rect(h.x + 3, h.y + 3, 3, 3, shade(kGold, 12));
        // On the 10-wide house this window would land exactly on the first one.
        if (h.w > 14) c.rect(h.x + h.w - 7, h.y + 3, 3, 3, shade(kGold, 12));
    }
    // The bell tower.
    c.rect(176, 78, 12, 30, shade(kStone, 10));
    c.rect(176, 78, 3, 30, shade(kStone, 13));
    c.rect(185, 78, 3, 30, shade(kStone, 7));
    // Integer halving widens the spire by a pixel on each side every second row, from 2 to 14
    // pixels, ending one pixel past the tower on both sides.
    for (int j = 0; j < 14; ++j) c.hline(182 - (j + 2) / 2, 64 + j, 2 * ((j + 2) / 2), shade(kRoof, j < 4 ? 9 : 7));
    c.rect(180, 82, 4, 6, shade(kBlue, 3));
    c.set(181, 84, shade(kGold, 13));
    c.vline(181, 59, 5, shade(kGrey, 4));
    c.hline(179, 60, 5, shade(kGrey, 4));
    // Trees around the hill.
    static constexpr int kTrees[][2] = {{118, 104}, {126, 100}, {250, 102}, {258, 106}, {150, 106}};
    for (const auto& t : kTrees) {
        c.rect(t[0] + 3, t[1] + 4, 2, 5, shade(kWood, 4));
        c.ellipse(t[0], t[1] - 5, 9, 11, shade(kLeaf, 7));
        c.ellipse(t[0] + 1, t[1] - 5, 5, 6, shade(kLeaf, 10));
    }
}

// Covers everything from `top` down, including the foot of the town's hill, so it has to come
// after the town.
void meadow(Canvas& c, int top) {
    Dice d(7);
    for (int y = top; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            double t = static_cast<double>(y - top) / (kH - top);
            c.set(x, y, dithered(kGreen, 9.5, 5.0, t, x, y));
        }
    // A winding road up to the town gate.
    for (int y = top; y < kH; ++y) {
        double t = static_cast<double>(y - top) / (kH - top);
        // The swing is scaled by t, so the road starts straight at column 186, in line with the
        // gate, and bends more as it nears. At row 165 with top 130, t = 0.5 gives centre 205 and
        // half-width 16.
        int centre = 186 + static_cast<int>(std::sin(t * 3.4) * 40 * t);
        int half = 3 + static_cast<int>(t * 26);
        for (int x = centre - half; x <= centre + half; ++x)
            c.set(x, y, dithered(kEarth, 11.0, 8.0, t, x, y));
    }
    // Grass blades and flowers, larger toward the front.
    for (int i = 0; i < 900; ++i) {
        int y = top + d.roll(kH - top), x = d.roll(kW);
        // Dividing by 16 recovers the ramp from a shade, which keeps blades from rooting on the
        // road; the road must already be drawn.
        if (c.at(x, y) / 16 == kEarth) continue;
        int size = 1 + (y - top) / 30;
        int tone = 6 + d.roll(6);
        c.vline(x, y - size, size + 1, shade(kGreen, tone));
        if (d.roll(9) == 0) {
            int petal = d.roll(3) == 0 ? shade(kRed, 10) : d.roll(2) ? kWhite : shade(kGold, 13);
            c.rect(x - size / 2, y - size - 1, size, size, petal);
            // At size 1 this covers the single petal pixel, so the farthest flowers are plain gold
            // dots.
            c.set(x, y - size - 1 + size / 2, shade(kGold, 10));
        }
    }
}

// Text from the program's font, each pixel drawn as a `scale` square.
void big_text(Canvas& c, const std::string& text, int x, int y, int scale, int ramp, int shadow, bool outline) {
    const vn::Font& font = vn::builtin_font();
    Canvas layer(kW, kH);
    for (std::size_t i = 0; i < text.size(); ++i) {
        int code = static_cast<unsigned char>(text[i]);
        for (int col = 0; col < 8; ++col) {
            // A glyph is four words of two columns each, the low byte being the left column and
            // bit 0 the top row. Column 5 is the high byte of word 2. The unsigned cast above
            // keeps bytes over 127 from giving a negative index.
            int bits = (font[static_cast<std::size_t>(4 * code + col / 2)] >> (8 * (col % 2))) & 0xFF;
            for (int row = 0; row < 8; ++row)
                if (bits >> row & 1) {
                    // A gradient from light at the top to deep at the bottom.
                    int tone = 15 - (row * 7) / 7;
                    layer.rect(x + (static_cast<int>(i) * 8 + col) * scale, y + row * scale, scale, scale,
                               shade(ramp, tone < 8 ? 8 : tone));
                }
        }
    }
    // The outline comes before the shadow so that the shadow includes it, and the layer is pasted
    // last so that the letters cover their own shadow. A layer pixel of 0 counts as empty.
    if (outline) {
        layer.outline(shadow);
        layer.outline(shadow);
    }
    // A drop shadow below and right.
    for (int j = 0; j < kH; ++j)
        for (int i = 0; i < kW; ++i)
            if (layer.at(i, j)) c.set(i + 2, j + 2, shade(kBlue, 2));
    c.paste(layer, 0, 0, 0);
}

int text_width(const std::string& text, int scale) { return static_cast<int>(text.size()) * 8 * scale; }

}  // namespace

gamekit::Pixels title_backdrop() {
    Canvas c(kW, kH, kBlack);
    const int horizon = 118;
    sky(c, horizon);
    sun(c, 250, 84);
    cloud(c, 22, 72, 60);
    cloud(c, 90, 58, 44);
    cloud(c, 262, 48, 46);
    hills(c, 112, 10, 0.5, kLeaf, 10);
    hills(c, 122, 8, 2.1, kLeaf, 8);
    town_on_hill(c);
    meadow(c, 130);

    const std::string name = "WILLOWBY";
    // Eight letters at scale 4 are 256 pixels wide, which leaves a margin of 32 on each side.
    big_text(c, name, (kW - text_width(name, 4)) / 2, 12, 4, kGold, shade(kWood, 2), true);
    const std::string line = "The Crate and the Key";
    big_text(c, line, (kW - text_width(line, 1)) / 2, 47, 1, kGrey, shade(kBlue, 2), true);
    const std::string prompt = "Press Enter to begin";
    big_text(c, prompt, (kW - text_width(prompt, 1)) / 2, 184, 1, kGrey, shade(kGrey, 1), true);
    return c.pixels;
}

}  // namespace demo

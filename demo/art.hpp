#pragma once
// The demo's colours and a small canvas to paint its pictures on.
//
// The master palette has the sixteen plain colours at 0-15 and fifteen
// ramps of sixteen shades above them: ramp g runs from colour 16 g (its
// darkest shade) to 16 g + 15 (its lightest). The interface's box styles
// fill with shade 2 of a ramp and edge with shade 12, so every ramp is a
// box colour too.
#include <cstdint>
#include <vector>

namespace demo {

enum Ramp : int {
    kBlue = 1,      // textboxes, the night sky
    kGreen = 2,     // grass
    kEarth = 3,     // paths, soil
    kRed = 4,
    kSkin = 5,
    kPurple = 6,
    kWater = 7,
    kGold = 8,
    kLeaf = 9,      // tree tops, hedges
    kRoof = 10,     // terracotta
    kStone = 11,
    kWood = 12,
    kPink = 13,
    kSand = 14,
    kGrey = 15,
};

// Shade 0-15 of a ramp as a master colour index.
constexpr int shade(int ramp, int step) { return 16 * ramp + step; }

constexpr int kBlack = 0;
constexpr int kWhite = 15;

// 768 values: red, green and blue (0-63) of colours 0-255.
std::vector<int> master_colours();

// A picture of palette indices; pixels outside it are ignored when painted
// and read as 0.
struct Canvas {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    Canvas(int w, int h, int fill = 0);
    int at(int x, int y) const;
    void set(int x, int y, int colour);
    void rect(int x, int y, int w, int h, int colour);
    void hline(int x, int y, int w, int colour) { rect(x, y, w, 1, colour); }
    void vline(int x, int y, int h, int colour) { rect(x, y, 1, h, colour); }
    // A filled ellipse inside the box (x, y, w, h).
    void ellipse(int x, int y, int w, int h, int colour);
    // Every pixel of colour `from` becomes `to`.
    void replace(int from, int to);
    // Every pixel of colour 0 that touches (4-neighbours) a pixel of another
    // colour becomes `colour`: a one-pixel outline around what is drawn.
    void outline(int colour);
    // The canvas mirrored left to right.
    Canvas flipped() const;
    // `other` painted at (x, y); its pixels of colour `transparent` (or none
    // when negative) are skipped.
    void paste(const Canvas& other, int x, int y, int transparent = -1);
    // Part of the canvas as a new one.
    Canvas crop(int x, int y, int w, int h) const;
};

// A small deterministic generator, so that every build paints the same
// pictures.
class Dice {
public:
    explicit Dice(uint32_t seed) : state_(seed ? seed : 1) {}
    // 0 .. n - 1.
    int roll(int n);

private:
    uint32_t state_;
};

}  // namespace demo

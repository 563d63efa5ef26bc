/*
 * Paints the demo's 160 tiles in code and supplies the animation and walking rules for them.
 * tileset_tiles() asks tile() for each number in turn, and tile() hands a fresh 20 x 20 canvas to
 * a painter, with a mask, frame or part worked out from the number. Painters work from back to
 * front, so the order of their calls is part of the picture. Speckle comes from Dice with fixed
 * seeds, which lets the frames and halves of one picture share a background. tile_animation() and
 * tile_passability() rely on the same numbering.
 */
#include "demo/tiles.hpp"

#include <cmath>

#include "demo/art.hpp"

namespace demo {

namespace {

constexpr int kT = 20;  // tile size

// ---- ground --------------------------------------------------------------------

void grass(Canvas& c, uint32_t seed, int tufts) {
    // The whole tile is filled here, so grass has to be the first thing painted; the things that
    // stand on it come after.
    Dice d(seed);
    c.rect(0, 0, kT, kT, shade(kGreen, 7));
    for (int y = 0; y < kT; ++y)
        for (int x = 0; x < kT; ++x) {
            // One roll per pixel picks the tint: below 14 gives shade 6, 14 to 19 gives shade 8,
            // and the rest keep the base shade 7.
            int r = d.roll(100);
            if (r < 14) c.set(x, y, shade(kGreen, 6));
            else if (r < 20) c.set(x, y, shade(kGreen, 8));
        }
    for (int i = 0; i < tufts; ++i) {
        // x runs from 1 to 18 and y from 2 to 18, so the side blades and the row below a tuft
        // still fall inside the tile.
        int x = d.roll(kT - 2) + 1, y = d.roll(kT - 3) + 2;
        c.set(x, y, shade(kGreen, 10));
        c.set(x - 1, y + 1, shade(kGreen, 9));
        c.set(x + 1, y + 1, shade(kGreen, 9));
        c.set(x, y + 1, shade(kGreen, 5));
    }
}

// Long meadow grass: the lawn with tall blades standing in it, so that a
// patch of it fades into the grass around.
void tall_grass(Canvas& c, uint32_t seed) {
    // This Dice is separate from the one grass() makes from the same seed, so the number of rolls
    // used for the lawn does not shift the blades.
    Dice d(seed);
    grass(c, seed, 0);
    for (int i = 0; i < 26; ++i) {
        int x = d.roll(kT), y = 4 + d.roll(kT - 4);
        int h = 3 + d.roll(3);
        c.set(x, y, shade(kGreen, 4));
        // A blade rises straight for two pixels and then leans one pixel, to the right for odd i
        // and to the left for even i. With h = 3 the first two pixels stay at x and the third, the
        // tip in shade 11, sits beside it.
        for (int k = 1; k <= h; ++k) c.set(x + (k > 2 ? (i % 2 ? 1 : -1) : 0), y - k, shade(kGreen, k == h ? 11 : 9));
    }
}

// Plants flowers on whatever ground is already there. The stem stays at x while the head moves by
// `sway`, so calls with the same seed and another sway show the same flowers leaning.
void flowers(Canvas& c, uint32_t seed, int petal, int centre, int count, int sway = 0) {
    Dice d(seed);
    for (int i = 0; i < count; ++i) {
        // x is 2 to 17 and y is 2 to 16, which leaves room for a head swayed by one pixel. A sway
        // beyond -1 to 1 would push petals over the tile's side.
        int x = 2 + d.roll(kT - 4), y = 2 + d.roll(kT - 5);
        c.set(x, y + 2, shade(kGreen, 4));
        c.set(x, y + 1, shade(kGreen, 5));
        int fx = x + sway;
        c.set(fx, y - 1, petal);
        c.set(fx - 1, y, petal);
        c.set(fx + 1, y, petal);
        // An upright head covers the top of its stem with the lower petal. A swayed head leaves
        // that petal out, so the stem shows beneath it.
        if (sway == 0) c.set(fx, y + 1, petal);
        c.set(fx, y, centre);
    }
}

// Dirt of the paths; `mask` gives the sides that meet grass, where a ragged
// edge of grass grows over the path.
void path(Canvas& c, int mask) {
    // The seed does not depend on `mask`, so the 16 path tiles have the same dirt and differ just
    // along their edges.
    Dice d(77);
    c.rect(0, 0, kT, kT, shade(kEarth, 9));
    for (int y = 0; y < kT; ++y)
        for (int x = 0; x < kT; ++x) {
            int r = d.roll(100);
            if (r < 12) c.set(x, y, shade(kEarth, 8));
            else if (r < 18) c.set(x, y, shade(kEarth, 10));
        }
    for (int i = 0; i < 5; ++i) {
        int x = 2 + d.roll(16), y = 2 + d.roll(16);
        c.set(x, y, shade(kEarth, 12));
        c.set(x + 1, y + 1, shade(kEarth, 6));
    }
    // The grass edge: 2-4 pixels deep, the same on every tile so that
    // neighbours meet.
    static constexpr int kDepth[kT] = {3, 3, 2, 2, 3, 4, 3, 2, 2, 3, 3, 2, 3, 4, 4, 3, 2, 2, 3, 3};
    // A spare grass tile to copy from. Edge and corner pixels are taken from the same position in
    // it, so the overgrowth keeps the speckle of real grass.
    Canvas g(kT, kT);
    grass(g, 5, 0);
    // i runs along a side and k inwards from it. At i = 5 the depth is 4, so pixels 0 to 3 turn to
    // grass and the rim goes on pixel 4.
    for (int i = 0; i < kT; ++i) {
        for (int k = 0; k < kDepth[i]; ++k) {
            if (mask & kSideN) c.set(i, k, g.at(i, k));
            if (mask & kSideS) c.set(i, kT - 1 - k, g.at(i, kT - 1 - k));
            if (mask & kSideW) c.set(k, i, g.at(k, i));
            if (mask & kSideE) c.set(kT - 1 - k, i, g.at(kT - 1 - k, i));
        }
        // A darker rim where the dirt begins.
        int k = kDepth[i];
        // The rim has its own shade per side: 6 below the north grass, 11 above the south grass
        // and 7 at the sides.
        if (mask & kSideN) c.set(i, k, shade(kEarth, 6));
        if (mask & kSideS) c.set(i, kT - 1 - k, shade(kEarth, 11));
        if (mask & kSideW) c.set(k, i, shade(kEarth, 7));
        if (mask & kSideE) c.set(kT - 1 - k, i, shade(kEarth, 7));
    }
    // Round the corners where two grass sides meet.
    auto corner = [&](int cx, int cy, int sx, int sy) {
        // Copies a triangle of grass with legs of 6 pixels; sx and sy point from the corner into
        // the tile. It has to follow the edges, because it covers the rims that cross there.
        for (int j = 0; j < 6; ++j)
            for (int i = 0; i < 6 - j; ++i) c.set(cx + sx * i, cy + sy * j, g.at(cx + sx * i, cy + sy * j));
    };
    if ((mask & kSideN) && (mask & kSideW)) corner(0, 0, 1, 1);
    if ((mask & kSideN) && (mask & kSideE)) corner(kT - 1, 0, -1, 1);
    if ((mask & kSideS) && (mask & kSideW)) corner(0, kT - 1, 1, -1);
    if ((mask & kSideS) && (mask & kSideE)) corner(kT - 1, kT - 1, -1, -1);
}

void cobbles(Canvas& c) {
    // This fill remains visible as the joints between the stones.
    c.rect(0, 0, kT, kT, shade(kStone, 5));
    // Rounded stones in offset rows of five, grey and sandy by turns.
    for (int row = 0; row < 4; ++row)
        for (int col = -1; col < 5; ++col) {
            // Odd rows are shifted by 2, so column 3 starts at x = 17 and is cut off at the right
            // edge. Column -1 starts at x = -3 and supplies the missing two pixels at the left,
            // which makes the stone whole across two neighbouring tiles. This relies on Canvas
            // dropping pixels outside its bounds.
            int x = col * 5 + (row % 2 ? 2 : 0), y = row * 5;
            // Adding 21 keeps the sum positive for column -1, where % could otherwise give a
            // negative k. In row 0, columns 0, 1 and 2 give 21, 28 and 35, so k is 1, 0 and 3, and
            // the third stone is sandy. Columns -1 and 3 share the same k because 4 * 7 is a
            // multiple of 4, so a stone cut by the edge keeps its colour.
            int k = (row * 3 + col * 7 + 21) % 4;
            int ramp = k == 3 ? kSand : kStone;
            int tone = ramp == kSand ? 9 : 8 + k;
            c.rect(x + 1, y, 3, 4, shade(ramp, tone));
            // The two rectangles overlap as a cross, which leaves the four corners of the stone
            // open and makes it look round.
            c.rect(x, y + 1, 5, 2, shade(ramp, tone));
            c.set(x + 1, y, shade(ramp, tone + 3));
            c.set(x + 2, y, shade(ramp, tone + 2));
            c.set(x, y + 1, shade(ramp, tone + 1));
            c.hline(x + 1, y + 3, 3, shade(ramp, tone - 2));
        }
}

// ---- water -----------------------------------------------------------------------

// Water whose sides in `land` meet the shore, frame f of three.
void water(Canvas& c, int land, int f) {
    c.rect(0, 0, kT, kT, shade(kWater, 7));
    // The same seed for each frame and each shore keeps the dark specks still while the ripples
    // move over them.
    Dice d(31);
    for (int y = 0; y < kT; ++y)
        for (int x = 0; x < kT; ++x)
            if (d.roll(100) < 10) c.set(x, y, shade(kWater, 6));
    // Ripples: short light strokes that drift to the right and bob.
    static constexpr int kWaves[][2] = {{2, 3}, {11, 6}, {5, 11}, {14, 14}, {1, 17}, {9, 1}};
    for (const auto& w : kWaves) {
        // A ripple moves 2 pixels per frame and sits one pixel lower in frame 1. The wrap by kT
        // lets it run on into the next water tile: the one at 14 starts at x = 18 in frame 2 and
        // covers 18, 19, 0 and 1.
        int x = (w[0] + 2 * f) % kT, y = w[1] + (f == 1 ? 1 : 0);
        for (int i = 0; i < 4; ++i) c.set((x + i) % kT, y, shade(kWater, i == 1 || i == 2 ? 11 : 9));
        c.set((x + 1) % kT, y + 1, shade(kWater, 5));
    }
    // The shore: a bank of earth and grass with a line of foam.
    static constexpr int kBank[kT] = {4, 4, 3, 3, 4, 5, 5, 4, 3, 3, 4, 4, 5, 4, 3, 3, 4, 5, 5, 4};
    Canvas g(kT, kT);
    grass(g, 9, 0);
    // Paints one column of the shore. `put` takes the place along the side and the depth from it,
    // and the callers below turn that pair into x and y, so one routine serves four sides.
    auto bank = [&](auto put, int i) {
        int depth = kBank[i];
        // With a depth of 4, pixels 0 and 1 are grass, 2 and 3 are earth, 4 is foam and 5 is
        // sometimes a fainter fleck. The depths must stay at 2 or more for the two earth pixels to
        // fit.
        for (int k = 0; k < depth - 2; ++k) put(i, k, g.at(i, k));
        put(i, depth - 2, shade(kEarth, 8));
        put(i, depth - 1, shade(kEarth, 5));
        // The bright foam moves one pixel along the shore per frame: i = 0, 3, 6 in frame 0, then
        // 2, 5, 8, then 1, 4, 7. The bank itself does not depend on f and so stays still.
        int foam = (i + f) % 3 == 0 ? shade(kWater, 14) : shade(kWater, 11);
        put(i, depth, foam);
        if ((i + f) % 4 == 0) put(i, depth + 1, shade(kWater, 10));
    };
    for (int i = 0; i < kT; ++i) {
        if (land & kSideN) bank([&](int a, int b, int v) { c.set(a, b, v); }, i);
        if (land & kSideS) bank([&](int a, int b, int v) { c.set(a, kT - 1 - b, v); }, i);
        if (land & kSideW) bank([&](int a, int b, int v) { c.set(b, a, v); }, i);
        if (land & kSideE) bank([&](int a, int b, int v) { c.set(kT - 1 - b, a, v); }, i);
    }
    // Where two shores meet, fill the corner with land.
    auto corner = [&](int cx, int cy, int sx, int sy) {
        for (int j = 0; j < 7; ++j)
            for (int i = 0; i < 7 - j; ++i) {
                // i + j is the distance from the corner: 0 to 4 is grass, 5 is earth, and 6 is
                // first set to earth and then replaced by foam on the next line.
                int v = i + j >= 5 ? shade(kEarth, 5) : g.at(cx + sx * i, cy + sy * j);
                if (i + j == 6) v = shade(kWater, 12);
                c.set(cx + sx * i, cy + sy * j, v);
            }
    };
    if ((land & kSideN) && (land & kSideW)) corner(0, 0, 1, 1);
    if ((land & kSideN) && (land & kSideE)) corner(kT - 1, 0, -1, 1);
    if ((land & kSideS) && (land & kSideW)) corner(0, kT - 1, 1, -1);
    if ((land & kSideS) && (land & kSideE)) corner(kT - 1, kT - 1, -1, -1);
}

void bridge(Canvas& c) {
    c.rect(0, 0, kT, kT, shade(kWood, 8));
    // Planks are four rows high, each with a dark joint, a light edge below it and nails in its
    // third row. As 20 is a multiple of 4, the planks carry on evenly from one bridge tile to the
    // next.
    for (int y = 0; y < kT; y += 4) {
        c.hline(0, y, kT, shade(kWood, 5));
        c.hline(0, y + 1, kT, shade(kWood, 10));
    }
    for (int y = 2; y < kT; y += 4) {
        c.set(5, y, shade(kWood, 4));
        c.set(14, y, shade(kWood, 4));
    }
    // Rails on both sides.
    for (int x : {0, 17}) {
        // The rails run down the left and right sides, the same two sides that tile_passability()
        // closes for a bridge. They come last to cover the ends of the planks.
        c.rect(x, 0, 3, kT, shade(kWood, 6));
        c.rect(x + 1, 0, 1, kT, shade(kWood, 11));
        for (int y = 1; y < kT; y += 6) c.rect(x, y, 3, 2, shade(kWood, 3));
    }
}

// ---- animated kinds -----------------------------------------------------------------

void bog(Canvas& c, int f) {
    // Fixed for the four frames, so the mud stays put and only the bubbles change.
    Dice d(55);
    c.rect(0, 0, kT, kT, shade(kPurple, 5));
    for (int y = 0; y < kT; ++y)
        for (int x = 0; x < kT; ++x) {
            // The limits add up: 18 in 100 pixels become dark purple, the next 10 leaf green and
            // the next 3 light purple.
            int r = d.roll(100);
            if (r < 18) c.set(x, y, shade(kPurple, 4));
            else if (r < 28) c.set(x, y, shade(kLeaf, 5));
            else if (r < 31) c.set(x, y, shade(kPurple, 7));
        }
    // Bubbles that swell and burst, each at its own time.
    static constexpr int kBubbles[][3] = {{4, 5, 0}, {13, 3, 1}, {9, 11, 2}, {3, 15, 3}, {15, 15, 1}};
    for (const auto& b : kBubbles) {
        // The third number of a bubble is its head start. The bubble at (9, 11) starts at age 2,
        // bursts in frame 1 and is a single dot again in frame 2.
        int age = (f + b[2]) % 4;
        int x = b[0], y = b[1];
        if (age == 0) {
            c.set(x, y, shade(kPink, 9));
        } else if (age == 1) {
            c.rect(x - 1, y - 1, 2, 2, shade(kPink, 9));
            c.set(x - 1, y - 1, shade(kPink, 13));
        } else if (age == 2) {
            c.ellipse(x - 2, y - 2, 4, 4, shade(kPink, 9));
            c.set(x - 1, y - 1, shade(kPink, 14));
            c.set(x + 1, y + 1, shade(kPurple, 6));
        } else {
            // The burst: four separate drops around an empty middle.
            c.set(x - 2, y, shade(kPink, 11));
            c.set(x + 2, y, shade(kPink, 11));
            c.set(x, y - 2, shade(kPink, 11));
            c.set(x, y + 2, shade(kPink, 11));
        }
    }
    // Reeds.
    for (int x : {1, 17}) {
        c.vline(x, 1, 4, shade(kGreen, 8));
        c.vline(x + 1, 2, 3, shade(kGreen, 6));
        c.set(x, 0, shade(kEarth, 7));
    }
}

// The basin is built from the outside in: stone rim, dark inner edge, then water. f must be 0 to
// 3, as it picks a row of kDrops.
void fountain(Canvas& c, int f) {
    cobbles(c);
    c.ellipse(1, 3, 18, 16, shade(kStone, 12));
    c.ellipse(2, 4, 16, 14, shade(kStone, 4));
    c.ellipse(3, 5, 14, 12, shade(kWater, 8));
    c.ellipse(3, 5, 14, 4, shade(kWater, 6));
    // Rings spreading from the spout.
    int r = 2 + 2 * f;
    // A light ellipse with a slightly smaller one in the water colour on top leaves just a ring. r
    // is 2, 4, 6 and 8 over the four frames, so the ring spreads until it reaches the rim.
    c.ellipse(10 - r, 11 - r / 2, 2 * r, r, shade(kWater, 11));
    c.ellipse(11 - r, 12 - r / 2, 2 * r - 2, r - 1, shade(kWater, 8));
    // The spout is painted after the rings so that it stands in front of them.
    c.rect(9, 4, 2, 8, shade(kStone, 11));
    c.rect(8, 2, 4, 2, shade(kStone, 13));
    // The jet and its drops.
    c.vline(10, 0, 3, shade(kWater, 14));
    static constexpr int kDrops[4][2][2] = {{{7, 2}, {13, 4}}, {{6, 4}, {14, 2}}, {{5, 6}, {12, 1}}, {{8, 1}, {15, 5}}};
    for (const auto& drop : kDrops[f]) c.set(drop[0], drop[1], shade(kWater, 15));
}

void lamp(Canvas& c, int f) {
    cobbles(c);
    c.rect(8, 17, 5, 2, shade(kGrey, 3));
    c.rect(9, 7, 3, 11, shade(kGrey, 4));
    c.rect(10, 7, 1, 11, shade(kGrey, 7));
    c.rect(6, 2, 9, 6, shade(kGrey, 3));
    // The glass switches between shades 9 and 11 on even and odd frames. The flame also drops by
    // one pixel in frame 2, so frames 0 and 2 differ while 1 and 3 are alike.
    c.rect(7, 3, 7, 4, shade(kGold, 9 + (f % 2) * 2));
    c.rect(9, 3 + (f == 2 ? 1 : 0), 3, 3, shade(kGold, 13 + (f % 2)));
    c.set(10, 4, kWhite);
    c.rect(5, 1, 11, 1, shade(kGrey, 5));
    c.set(10, 0, shade(kGrey, 5));
}

// ---- walls, fences and houses -------------------------------------------------------

void wall_face(Canvas& c) {
    c.rect(0, 0, kT, kT, shade(kStone, 5));
    for (int row = 0; row < 4; ++row) {
        int y = row * 5;
        // Bricks are 10 pixels apart, and odd rows start half a brick to the left to give a
        // running bond. Each brick leaves its first column and row unpainted, where the fill shows
        // as mortar.
        for (int x = (row % 2) ? -5 : 0; x < kT; x += 10) {
            int tone = 8 + (row + x / 10) % 3;
            c.rect(x + 1, y + 1, 9, 4, shade(kStone, tone));
            c.hline(x + 1, y + 1, 9, shade(kStone, tone + 3));
            c.set(x + 2, y + 2, shade(kStone, tone + 2));
        }
    }
}

void wall_top(Canvas& c) {
    c.rect(0, 0, kT, kT, shade(kStone, 10));
    for (int y = 0; y < kT; y += 10) {
        c.hline(0, y, kT, shade(kStone, 6));
        // Gives the upper course a joint at x = 5 and the lower one at x = 15. The separate line
        // after the loop adds the upper course's second joint at 15.
        c.vline((y / 10) * 10 + 5, y, 10, shade(kStone, 6));
    }
    c.vline(15, 0, 10, shade(kStone, 6));
    Dice d(3);
    for (int i = 0; i < 25; ++i) c.set(d.roll(kT), d.roll(kT), shade(kStone, 12 + d.roll(2)));
    for (int i = 0; i < 15; ++i) c.set(d.roll(kT), d.roll(kT), shade(kStone, 8));
    // The darker side edges are painted after the specks so that none of these breaks their line.
    c.rect(0, 0, 1, kT, shade(kStone, 7));
    c.rect(kT - 1, 0, 1, kT, shade(kStone, 7));
}

// Draws the fence on the sides named in `mask` over ground that is already there.
// tile_passability() reads the same mask, so a side with a rail is also a side that cannot be
// crossed.
void fence(Canvas& c, int mask) {
    // The longer dimension tells which way the rail runs: a horizontal one is shaded along its
    // bottom, a vertical one along its right.
    auto rail = [&](int x, int y, int w, int h) {
        c.rect(x, y, w, h, shade(kWood, 9));
        if (w > h)
            c.hline(x, y + h - 1, w, shade(kWood, 5));
        else
            c.vline(x + w - 1, y, h, shade(kWood, 5));
    };
    auto post = [&](int x, int y) {
        c.rect(x, y, 3, 4, shade(kWood, 7));
        c.hline(x, y, 3, shade(kWood, 12));
        c.set(x + 2, y + 3, shade(kWood, 3));
    };
    if (mask & kSideN) {
        // On each side the rail goes first and the posts after it, so the posts stand in front.
        rail(0, 1, kT, 2);
        for (int x : {0, 9, 17}) post(x, 0);
    }
    if (mask & kSideS) {
        rail(0, 16, kT, 2);
        for (int x : {0, 9, 17}) post(x, 15);
        c.hline(0, 19, kT, shade(kGreen, 5));
    }
    if (mask & kSideW) {
        rail(1, 0, 2, kT);
        for (int y : {0, 8, 16}) post(0, y);
    }
    if (mask & kSideE) {
        rail(17, 0, 2, kT);
        for (int y : {0, 8, 16}) post(17, y);
    }
}

// `part` is 0 for the left end, 1 for the middle and 2 for the right end. `ridge` selects the
// upper row of the roof; without it the tile is the lower row with the eave.
void roof(Canvas& c, int part, bool ridge, bool chimney) {
    // Rows of terracotta tiles; the ridge row carries the ridge beam.
    c.rect(0, 0, kT, kT, shade(kRoof, 8));
    // With a ridge the tiles start at row 6, because the first six rows belong to the grass behind
    // the house and the beam. Rows are then 5 apart, and y / 5 decides which of them are shifted
    // by 2.
    for (int y = ridge ? 6 : 0; y < kT; y += 5) {
        c.hline(0, y + 4, kT, shade(kRoof, 5));
        for (int x = (y / 5) % 2 ? 2 : 0; x < kT; x += 4) {
            c.vline(x, y, 4, shade(kRoof, 6));
            c.set(x + 1, y, shade(kRoof, 11));
            c.set(x + 2, y, shade(kRoof, 10));
        }
    }
    if (ridge) {
        c.rect(0, 0, kT, 6, shade(kGreen, 7));
        Canvas g(kT, kT);
        grass(g, 13, 0);
        // Only rows 0 to 2 show the grass behind the house; the beam takes rows 3 to 5.
        c.paste(g.crop(0, 0, kT, 3), 0, 0);
        c.rect(0, 3, kT, 3, shade(kRoof, 4));
        c.hline(0, 3, kT, shade(kRoof, 10));
    } else {
        c.hline(0, kT - 1, kT, shade(kRoof, 3));
        c.hline(0, kT - 2, kT, shade(kRoof, 5));
    }
    // The gable ends.
    if (part == 0) {
        // On a ridge tile the gable starts at row 3, level with the beam, so the grass above it
        // stays clear.
        c.rect(0, ridge ? 3 : 0, 2, kT, shade(kRoof, 4));
        c.vline(2, ridge ? 3 : 0, kT, shade(kRoof, 10));
    }
    if (part == 2) {
        c.rect(kT - 2, ridge ? 3 : 0, 2, kT, shade(kRoof, 4));
        c.vline(kT - 3, ridge ? 3 : 0, kT, shade(kRoof, 6));
    }
    if (chimney) {
        // The chimney is painted last, as it stands in front of the ridge and the grass.
        c.rect(11, 0, 6, 13, shade(kStone, 6));
        c.rect(11, 0, 6, 2, shade(kStone, 11));
        c.rect(12, 1, 4, 1, shade(kGrey, 2));
        for (int y = 4; y < 13; y += 4) c.hline(11, y, 6, shade(kStone, 4));
        c.vline(16, 2, 11, shade(kStone, 4));
    }
}

// `kind` is 0 for the left end, 1 for plain wall, 2 for a window, 3 for the door, 4 for the right
// end and 5 for the shop sign. They share one shell of beams, plaster and stone footing, and the
// later blocks paint over it.
void house_wall(Canvas& c, int kind) {
    // Plaster between timber beams.
    c.rect(0, 0, kT, kT, shade(kSand, 12));
    c.hline(0, 0, kT, shade(kWood, 4));
    c.hline(0, 1, kT, shade(kGrey, 5));
    c.rect(0, 17, kT, 3, shade(kStone, 7));
    c.hline(0, 17, kT, shade(kStone, 10));
    c.vline(0, 2, 15, shade(kWood, 6));
    c.vline(19, 2, 15, shade(kWood, 6));
    c.hline(0, 9, kT, shade(kWood, 6));
    if (kind == 0 || kind == 4) {  // the ends of the house, a little darker
        // The end post is 3 pixels wide at the outer side, with its light line on the inner edge:
        // column 2 on the left, column 17 on the right.
        c.rect(kind == 0 ? 0 : 17, 2, 3, 15, shade(kWood, 5));
        c.vline(kind == 0 ? 2 : 17, 2, 15, shade(kWood, 8));
    }
    if (kind == 2) {  // a window with shutters
        // Plasters over the middle beam of the shell, which would otherwise run out from both
        // sides of the window. The door and the sign do the same.
        c.hline(0, 9, kT, shade(kSand, 12));
        c.rect(5, 4, 10, 9, shade(kWood, 4));
        c.rect(6, 5, 8, 7, shade(kBlue, 5));
        c.rect(6, 5, 3, 2, shade(kBlue, 12));
        c.vline(10, 5, 7, shade(kWood, 7));
        c.hline(6, 8, 8, shade(kWood, 7));
        c.rect(2, 4, 3, 9, shade(kGreen, 6));
        c.rect(15, 4, 3, 9, shade(kGreen, 6));
        c.rect(4, 13, 12, 2, shade(kWood, 8));
        c.set(6, 12, shade(kRed, 10));
        c.set(9, 12, shade(kGold, 12));
        c.set(12, 12, shade(kRed, 10));
    }
    if (kind == 3) {  // the door
        c.hline(0, 9, kT, shade(kSand, 12));
        // The frame reaches the bottom row and so cuts through the stone footing; the step is then
        // laid over its last row.
        c.rect(5, 3, 10, 17, shade(kWood, 3));
        c.rect(6, 4, 8, 16, shade(kWood, 7));
        c.ellipse(5, 2, 10, 4, shade(kWood, 3));
        c.ellipse(6, 3, 8, 4, shade(kWood, 7));
        for (int x = 8; x < 14; x += 3) c.vline(x, 5, 15, shade(kWood, 5));
        c.set(12, 12, shade(kGold, 12));
        c.rect(4, 19, 12, 1, shade(kStone, 4));
    }
    if (kind == 5) {  // a shop sign hanging from the beam
        c.hline(0, 9, kT, shade(kSand, 12));
        c.hline(4, 3, 12, shade(kGrey, 3));
        c.vline(6, 3, 3, shade(kGrey, 3));
        c.vline(13, 3, 3, shade(kGrey, 3));
        c.rect(3, 6, 14, 8, shade(kWood, 4));
        c.rect(4, 7, 12, 6, shade(kWood, 10));
        // A loaf.
        c.ellipse(6, 8, 8, 4, shade(kGold, 8));
        c.hline(7, 8, 6, shade(kGold, 12));
        c.set(8, 9, shade(kGold, 5));
        c.set(11, 9, shade(kGold, 5));
    }
}

// ---- trees and things -------------------------------------------------------------------

// A round crown of leaves centred at (cx, cy) with radius r.
void crown(Canvas& c, int cx, int cy, int r, uint32_t seed) {
    Dice d(seed);
    // Three ellipses on top of one another, the smaller ones set towards the upper left, so the
    // crown looks lit from there and keeps a dark rim at the lower right.
    c.ellipse(cx - r, cy - r, 2 * r, 2 * r, shade(kLeaf, 5));
    c.ellipse(cx - r + 1, cy - r, 2 * r - 3, 2 * r - 3, shade(kLeaf, 8));
    c.ellipse(cx - r + 3, cy - r + 2, r, r - 1, shade(kLeaf, 11));
    for (int i = 0; i < r * 6; ++i) {
        int x = cx - r + d.roll(2 * r), y = cy - r + d.roll(2 * r);
        // Only pixels that still have one of the two leaf shades are changed. The dark rim, the
        // ground around the crown and specks already placed are left alone, so the outline stays
        // intact even though the rolls cover the whole square.
        if (c.at(x, y) == shade(kLeaf, 8)) c.set(x, y, shade(kLeaf, d.roll(2) ? 6 : 10));
        else if (c.at(x, y) == shade(kLeaf, 11)) c.set(x, y, shade(kLeaf, 13));
    }
}

// A tree two tiles tall: `top` is the upper tile (leaves over grass), else
// the lower one (the rest of the leaves, the trunk and its shadow).
void tree(Canvas& c, bool top) {
    // The whole tree is painted on a canvas two tiles high and one half is cut out. Both halves
    // come from the same seeds and strokes, so they fit together when one is placed above the
    // other.
    Canvas big(kT, 2 * kT);
    Canvas g(kT, kT);
    grass(g, 21, 2);
    big.paste(g, 0, 0);
    big.paste(g, 0, kT);
    big.ellipse(3, 30, 14, 6, shade(kGreen, 4));
    big.rect(8, 22, 4, 11, shade(kWood, 6));
    big.vline(8, 22, 11, shade(kWood, 9));
    big.vline(11, 22, 11, shade(kWood, 3));
    big.set(7, 32, shade(kWood, 4));
    big.set(12, 32, shade(kWood, 4));
    // The crown covers rows 5 to 22, so its last three rows fall in the lower tile. Painting it
    // after the trunk hides where the trunk begins.
    crown(big, 10, 14, 9, 40);
    c.paste(big.crop(0, top ? 0 : kT, kT, kT), 0, 0);
}

void pine(Canvas& c, bool top) {
    Canvas big(kT, 2 * kT);
    Canvas g(kT, kT);
    grass(g, 22, 2);
    big.paste(g, 0, 0);
    big.paste(g, 0, kT);
    big.ellipse(4, 32, 12, 5, shade(kGreen, 4));
    // Most of the trunk disappears under the lowest tier, which ends at row 31; rows 32 and 33
    // remain in view.
    big.rect(9, 28, 3, 6, shade(kWood, 5));
    // Tiers of needles, widening downwards.
    for (int tier = 0; tier < 4; ++tier) {
        // Tiers start at rows 2, 9, 16 and 23 and are 9 high, so each covers the last two rows of
        // the one above.
        int top_y = 2 + tier * 7, h = 9;
        for (int j = 0; j < h; ++j) {
            // Half the width of the row. The top tier grows from 1 to 3 (1 + 24 / 9), the lowest
            // from 4 to 9 (1 + 48 / 9 + 3), which gives 18 pixels and still fits the tile.
            int half = 1 + (j * (3 + tier)) / h + tier;
            big.hline(10 - half, top_y + j, 2 * half, shade(kLeaf, 4));
            big.hline(10 - half + 1, top_y + j, half, shade(kLeaf, 7));
            big.set(10 - half + 2, top_y + j, shade(kLeaf, 9));
        }
    }
    big.set(10, 1, shade(kLeaf, 9));
    c.paste(big.crop(0, top ? 0 : kT, kT, kT), 0, 0);
}

// A great oak two tiles wide and two tall; `part` 0-3 is top left, top
// right, bottom left, bottom right.
void oak(Canvas& c, int part) {
    Canvas big(2 * kT, 2 * kT);
    Canvas g(kT, kT);
    grass(g, 23, 2);
    // i % 2 is the column and i / 2 the row, the same order in which `part` is cut out at the end.
    for (int i = 0; i < 4; ++i) big.paste(g, (i % 2) * kT, (i / 2) * kT);
    big.ellipse(6, 30, 28, 9, shade(kGreen, 4));
    big.rect(16, 24, 8, 12, shade(kWood, 6));
    big.vline(17, 24, 12, shade(kWood, 9));
    big.vline(22, 24, 12, shade(kWood, 3));
    big.rect(14, 34, 3, 2, shade(kWood, 5));
    big.rect(23, 34, 3, 2, shade(kWood, 5));
    crown(big, 12, 15, 11, 41);
    crown(big, 28, 15, 11, 42);
    // The middle crown comes last and covers the inner edges of the other two, so the three read
    // as one tree.
    crown(big, 20, 11, 11, 43);
    c.paste(big.crop((part % 2) * kT, (part / 2) * kT, kT, kT), 0, 0);
}

// Woods so thick that walkers are hidden under them.
void canopy(Canvas& c) {
    c.rect(0, 0, kT, kT, shade(kLeaf, 4));
    static constexpr int kCrowns[][3] = {{3, 4, 6}, {14, 3, 6}, {9, 11, 6}, {0, 16, 5}, {19, 15, 5}, {10, 21, 5}, {20, 2, 5}, {-1, 3, 4}};
    // The crowns reach over the tile's edges to leave no straight border. The seed comes from the
    // centre, for example 50 + 3 + 4 = 57, and is different for each of the eight, so their leaves
    // do not repeat.
    for (const auto& k : kCrowns) crown(c, k[0], k[1], k[2], static_cast<uint32_t>(50 + k[0] + k[1]));
}

void rock(Canvas& c) {
    grass(c, 24, 2);
    // The shadow goes down before the stone, whose three layers then shrink towards the upper left
    // like those of a crown.
    c.ellipse(2, 12, 16, 6, shade(kGreen, 4));
    c.ellipse(2, 4, 16, 13, shade(kStone, 5));
    c.ellipse(3, 4, 13, 11, shade(kStone, 8));
    c.ellipse(5, 5, 7, 5, shade(kStone, 11));
    c.set(7, 6, shade(kStone, 14));
    c.set(12, 11, shade(kStone, 5));
    c.set(13, 12, shade(kStone, 5));
}

void bush(Canvas& c) {
    grass(c, 25, 1);
    c.ellipse(1, 11, 18, 7, shade(kGreen, 4));
    crown(c, 7, 9, 6, 60);
    crown(c, 13, 10, 6, 61);
    // The berries have to follow both crowns, which would otherwise paint over them.
    c.set(6, 8, shade(kRed, 10));
    c.set(13, 11, shade(kRed, 10));
    c.set(10, 13, shade(kRed, 9));
}

void stump(Canvas& c) {
    grass(c, 26, 2);
    c.ellipse(3, 11, 14, 6, shade(kGreen, 4));
    c.rect(5, 8, 10, 7, shade(kWood, 6));
    // The cut face is laid over the top of the trunk, so the straight upper edge of the rectangle
    // does not show.
    c.ellipse(5, 5, 10, 5, shade(kWood, 11));
    c.ellipse(7, 6, 6, 3, shade(kWood, 9));
    c.set(10, 7, shade(kWood, 6));
    c.vline(5, 8, 7, shade(kWood, 4));
    c.rect(3, 14, 3, 2, shade(kWood, 5));
}

void signpost(Canvas& c) {
    grass(c, 27, 2);
    c.ellipse(7, 16, 8, 3, shade(kGreen, 4));
    c.rect(9, 8, 2, 10, shade(kWood, 5));
    // The board covers the top of the post, and the two short strokes on it stand for writing.
    c.rect(3, 3, 14, 7, shade(kWood, 4));
    c.rect(4, 4, 12, 5, shade(kWood, 10));
    c.hline(5, 5, 8, shade(kWood, 5));
    c.hline(5, 7, 6, shade(kWood, 5));
    c.set(16, 6, shade(kWood, 4));
}

void well(Canvas& c) {
    grass(c, 28, 1);
    c.ellipse(1, 6, 18, 13, shade(kStone, 5));
    c.ellipse(2, 6, 16, 11, shade(kStone, 10));
    c.ellipse(5, 8, 10, 6, shade(kBlue, 1));
    c.ellipse(6, 10, 6, 3, shade(kWater, 4));
    // The roof frame and bucket rope.
    c.rect(2, 0, 2, 13, shade(kWood, 5));
    c.rect(16, 0, 2, 13, shade(kWood, 5));
    c.rect(1, 0, 18, 2, shade(kRoof, 7));
    c.vline(10, 2, 8, shade(kSand, 9));
    c.rect(9, 9, 3, 2, shade(kWood, 7));
}

void flower_bed(Canvas& c) {
    c.rect(0, 0, kT, kT, shade(kEarth, 6));
    // A regular pattern without Dice: each row gets 4 dark pixels, at x = 0, 5, 10, 15 in row 0
    // and 1, 6, 11, 16 in row 1. It repeats every 5 pixels, so it continues unbroken between
    // neighbouring beds.
    for (int y = 0; y < kT; ++y)
        for (int x = 0; x < kT; ++x)
            if ((x * 7 + y * 3) % 5 == 0) c.set(x, y, shade(kEarth, 5));
    flowers(c, 81, shade(kPink, 11), shade(kGold, 13), 6);
    flowers(c, 82, shade(kGold, 12), shade(kRed, 9), 4);
    c.rect(0, 0, kT, 1, shade(kStone, 9));
    c.rect(0, kT - 1, kT, 1, shade(kStone, 6));
}

void crops(Canvas& c) {
    c.rect(0, 0, kT, kT, shade(kEarth, 7));
    // Rows are 5 apart and plants 4 apart. Both divide 20, so the furrows and plants line up
    // across a field of several tiles.
    for (int y = 2; y < kT; y += 5) {
        c.hline(0, y + 2, kT, shade(kEarth, 5));
        for (int x = 1; x < kT; x += 4) {
            c.rect(x, y, 3, 2, shade(kGreen, 9));
            c.set(x + 1, y - 1, shade(kGreen, 11));
            c.set(x + 1, y + 1, shade(kGreen, 5));
        }
    }
}

void sand(Canvas& c) {
    Dice d(90);
    c.rect(0, 0, kT, kT, shade(kSand, 11));
    // The roll of 0 or 1 gives shade 9 or 13, two below or two above the base of 11.
    for (int i = 0; i < 40; ++i) c.set(d.roll(kT), d.roll(kT), shade(kSand, 9 + 4 * d.roll(2)));
}

void barrel(Canvas& c) {
    cobbles(c);
    c.ellipse(3, 14, 14, 5, shade(kStone, 3));
    c.rect(4, 5, 12, 11, shade(kWood, 7));
    // Rounds off the foot of the straight body in the same colour; the lid does the same at the
    // top.
    c.ellipse(4, 13, 12, 5, shade(kWood, 7));
    c.ellipse(4, 2, 12, 5, shade(kWood, 10));
    c.ellipse(6, 3, 8, 3, shade(kWood, 6));
    c.hline(4, 7, 12, shade(kGrey, 5));
    c.hline(4, 13, 12, shade(kGrey, 5));
    c.vline(6, 5, 11, shade(kWood, 9));
    c.vline(14, 5, 11, shade(kWood, 4));
}

void haystack(Canvas& c) {
    grass(c, 29, 1);
    c.ellipse(1, 13, 18, 6, shade(kGreen, 4));
    c.ellipse(1, 3, 18, 15, shade(kGold, 6));
    c.ellipse(2, 3, 15, 13, shade(kGold, 9));
    Dice d(30);
    for (int i = 0; i < 30; ++i) {
        int x = 3 + d.roll(13), y = 4 + d.roll(11);
        // Each straw is two pixels on a slant, its first pixel either light or dark.
        c.set(x, y, shade(kGold, d.roll(2) ? 12 : 6));
        c.set(x + 1, y + 1, shade(kGold, 11));
    }
}

void bench(Canvas& c) {
    grass(c, 31, 2);
    c.rect(2, 6, 16, 3, shade(kWood, 6));
    c.hline(2, 6, 16, shade(kWood, 10));
    c.rect(2, 10, 16, 4, shade(kWood, 8));
    c.hline(2, 10, 16, shade(kWood, 11));
    c.rect(3, 14, 2, 4, shade(kWood, 4));
    c.rect(15, 14, 2, 4, shade(kWood, 4));
    c.hline(2, 18, 16, shade(kGreen, 4));
}

void stall(Canvas& c, int ramp) {
    cobbles(c);
    // Four stripes 5 pixels wide, coloured and white by turns. A tile starts with colour and ends
    // with white, so the stripes stay in turn when stalls stand side by side.
    for (int x = 0; x < kT; x += 5) c.rect(x, 0, 5, 9, (x / 5) % 2 ? kWhite : shade(ramp, 9));
    // Must choose colours by the same test as the stripes, since each ellipse forms the scalloped
    // end of the stripe above it.
    for (int x = 0; x < kT; x += 5) c.ellipse(x, 7, 5, 4, (x / 5) % 2 ? kWhite : shade(ramp, 9));
    c.hline(0, 0, kT, shade(ramp, 5));
    c.rect(1, 11, 2, 9, shade(kWood, 5));
    c.rect(17, 11, 2, 9, shade(kWood, 5));
    c.rect(0, 14, kT, 4, shade(kWood, 8));
    c.hline(0, 14, kT, shade(kWood, 12));
    // Goods on the counter.
    c.ellipse(3, 12, 4, 3, shade(kRed, 9));
    c.ellipse(8, 12, 4, 3, shade(kGold, 11));
    c.ellipse(13, 12, 4, 3, shade(kGreen, 10));
}

void stone_post(Canvas& c) {
    grass(c, 32, 1);
    c.ellipse(2, 14, 16, 5, shade(kGreen, 4));
    c.rect(4, 2, 12, 15, shade(kStone, 6));
    c.rect(4, 2, 12, 3, shade(kStone, 11));
    c.rect(5, 5, 3, 11, shade(kStone, 9));
    c.hline(4, 9, 12, shade(kStone, 4));
    c.rect(3, 0, 14, 2, shade(kStone, 12));
    // Ivy on one side.
    c.rect(12, 6, 3, 8, shade(kLeaf, 8));
    c.set(13, 5, shade(kLeaf, 10));
    c.set(14, 14, shade(kLeaf, 6));
}

void gateway(Canvas& c) {
    // Mask 0 means no grass edge on any side. The tile gets no walls from tile_passability(), so
    // the gap between the posts is open to walkers.
    path(c, 0);
    for (int x : {0, 16}) {
        c.rect(x, 0, 4, kT, shade(kStone, 6));
        c.rect(x, 0, 4, 2, shade(kStone, 11));
        c.vline(x + (x == 0 ? 3 : 0), 0, kT, shade(kStone, 4));
    }
}

Canvas tile(int t) {
    Canvas c(kT, kT);
    // The families of consecutive numbers are handled before the switch. Here the distance from
    // kPath is itself the mask of grassy sides.
    if (t >= kPath && t < kPath + 16) {
        path(c, t - kPath);
        return c;
    }
    if (t >= kFence && t < kFence + 16) {
        grass(c, 6, 1);
        fence(c, t - kFence);
        return c;
    }
    if (t >= kAnimatedKinds && t < kWaterFrames) {
        // Kinds lie side by side and frames follow four numbers apart: offset 6 is kind 2 in frame
        // 1, the flowers leaning for the first time. The range must span no more than 16 numbers,
        // as the fountain has drops for frames 0 to 3 only.
        const int kind = (t - kAnimatedKinds) % 4, f = (t - kAnimatedKinds) / 4;
        switch (kind) {
            case 0: bog(c, f); break;
            case 1: fountain(c, f); break;
            case 2:
                grass(c, 7, 1);
                // Over the four frames the golden flowers sway 0, 1, 0, -1 and the pink ones the
                // opposite way. The seeds stay the same, so the stems do not move.
                flowers(c, 71, shade(kGold, 13), shade(kRoof, 9), 4, f == 1 ? 1 : f == 3 ? -1 : 0);
                flowers(c, 72, shade(kPink, 12), kWhite, 3, f == 1 ? -1 : f == 3 ? 1 : 0);
                break;
            default: lamp(c, f); break;
        }
        return c;
    }
    if (t >= kWaterFrames && t < kWaterFrames + 16 * kWaterFrameCount) {
        // The remainder is the mask of shores and the quotient the frame: offset 21 means mask 5
        // in frame 1.
        water(c, (t - kWaterFrames) % 16, (t - kWaterFrames) / 16);
        return c;
    }
    switch (t) {
        case kGrass: grass(c, 1, 0); break;
        case kGrassTufts: grass(c, 2, 4); break;
        case kTallGrass: tall_grass(c, 11); break;
        case kGrassDots: grass(c, 3, 2); flowers(c, 8, shade(kGold, 14), shade(kGold, 9), 2); break;
        case kFlowersRed: grass(c, 4, 1); flowers(c, 9, shade(kRed, 10), shade(kGold, 13), 5); break;
        case kFlowersWhite: grass(c, 5, 1); flowers(c, 10, kWhite, shade(kGold, 12), 5); break;
        case kRock: rock(c); break;
        case kBush: bush(c); break;
        case kStump: stump(c); break;
        case kSignpost: signpost(c); break;
        case kWell: well(c); break;
        case kCobbles: cobbles(c); break;
        case kBridge: bridge(c); break;
        case kFlowerBed: flower_bed(c); break;
        case kCrops: crops(c); break;
        case kSandTile: sand(c); break;
        case kBarrel: barrel(c); break;
        case kWallFace: wall_face(c); break;
        case kWallTop: wall_top(c); break;
        case kWallIvy:
            wall_face(c);
            for (int i = 0; i < 40; ++i) {
                // Every leaf has its own Dice. As 7 and 20 share no factor, y visits each row
                // exactly twice over the 40 turns.
                Dice d(static_cast<uint32_t>(i + 100));
                int x = d.roll(kT), y = (i * 7) % kT;
                // Keeps the leaves in a shape that narrows downwards: rows 0 to 3 accept any x,
                // while row 19 accepts just 8 to 12. Leaves outside it are skipped.
                if (std::abs(x - 10) + y / 2 < 12) c.set(x, y, shade(kLeaf, 6 + d.roll(6)));
            }
            break;
        case kGateway: gateway(c); break;
        case kHaystack: haystack(c); break;
        case kBench: bench(c); break;
        case kStallRed: stall(c, kRed); break;
        case kStallBlue: stall(c, kBlue); break;
        case kRoofLeft: roof(c, 0, true, false); break;
        case kRoofMiddle: roof(c, 1, true, false); break;
        case kRoofRight: roof(c, 2, true, false); break;
        case kRoofChimney: roof(c, 1, true, true); break;
        case kEaveLeft: roof(c, 0, false, false); break;
        case kEaveMiddle: roof(c, 1, false, false); break;
        case kEaveRight: roof(c, 2, false, false); break;
        case kHouseLeft: house_wall(c, 0); break;
        case kHouseWall: house_wall(c, 1); break;
        case kHouseWindow: house_wall(c, 2); break;
        case kHouseDoor: house_wall(c, 3); break;
        case kHouseRight: house_wall(c, 4); break;
        case kHouseSign: house_wall(c, 5); break;
        case kTreeTop: tree(c, true); break;
        case kTreeTrunk: tree(c, false); break;
        case kPineTop: pine(c, true); break;
        case kPineTrunk: pine(c, false); break;
        case kOakTopLeft: oak(c, 0); break;
        case kOakTopRight: oak(c, 1); break;
        case kOakLeft: oak(c, 2); break;
        case kOakRight: oak(c, 3); break;
        case kCanopy: canopy(c); break;
        case kStonePost: stone_post(c); break;
        // Numbers without a picture become black, so the set has no gaps.
        default: c.rect(0, 0, kT, kT, kBlack); break;
    }
    return c;
}

}  // namespace

std::vector<gamekit::Pixels> tileset_tiles() {
    std::vector<gamekit::Pixels> tiles;
    // The position in the vector is the tile number, so the tiles must be added in order. A tile
    // constant of 160 or more would not be drawn.
    for (int t = 0; t < 160; ++t) tiles.push_back(tile(t).pixels);
    return tiles;
}

gamekit::TileAnimation tile_animation() {
    gamekit::TileAnimation a;
    // Water: three frames a row apart, each shown for five map frames.
    gamekit::TileAnimPattern& w = a.patterns[0];
    w.start_tile = kWaterFrames;
    // ops and operands are read as pairs by position. The step of one row has to match the 16
    // numbers between water frames in tile(); three frames of five make a cycle of 15 map frames.
    w.ops = {5, 2, 5, 2, 5, 0, 0, 0, 0};
    w.operands = {5, 1, 5, 1, 5, 0, 0, 0, 0};
    // The bog, fountain, flowers and lamps: four frames four tiles apart.
    gamekit::TileAnimPattern& k = a.patterns[1];
    k.start_tile = kAnimatedKinds;
    // The step of 4 matches the spacing of the kinds in tile(). Each of the four frames is held
    // for 3, so the cycle lasts 12 map frames.
    k.ops = {5, 3, 5, 3, 5, 3, 5, 0, 0};
    k.operands = {3, 4, 3, 4, 3, 4, 3, 0, 0};
    return a;
}

// Gives the wall, harm and overhead bits of a tile number; 0 means it can be crossed freely.
int tile_passability(int tile) {
    using namespace gamekit;
    constexpr int kSolid = kNorthWall | kEastWall | kSouthWall | kWestWall;
    if (tile >= kWaterTile && tile < kWaterTile + 16) return kSolid;
    if (tile >= kFence && tile < kFence + 16) {
        // The mask is translated side by side into wall bits. A fence drawn on the north and west
        // closes those two sides and leaves the other two open; mask 0 closes none.
        int mask = tile - kFence, pass = 0;
        if (mask & kSideN) pass |= kNorthWall;
        if (mask & kSideE) pass |= kEastWall;
        if (mask & kSideS) pass |= kSouthWall;
        if (mask & kSideW) pass |= kWestWall;
        return pass;
    }
    switch (tile) {
        case kBogTile: return kHarm;
        case kSwayingFlowers: return 0;
        case kFountainTile:
        case kLampTile:
        case kRock:
        case kBush:
        case kStump:
        case kSignpost:
        case kWell:
        case kFlowerBed:
        case kBarrel:
        case kWallFace:
        case kWallTop:
        case kWallIvy:
        case kHaystack:
        case kBench:
        case kStallRed:
        case kStallBlue:
        // The lower row of a roof blocks the way like the walls, while the ridge row further down
        // is overhead. The trees are split likewise, into solid lower tiles and overhead tops.
        case kEaveLeft:
        case kEaveMiddle:
        case kEaveRight:
        case kHouseLeft:
        case kHouseWall:
        case kHouseWindow:
        case kHouseDoor:
        case kHouseRight:
        case kHouseSign:
        case kTreeTrunk:
        case kPineTrunk:
        case kOakLeft:
        case kOakRight:
        case kStonePost: return kSolid;
        case kBridge: return kEastWall | kWestWall;
        case kRoofLeft:
        case kRoofMiddle:
        case kRoofRight:
        case kRoofChimney:
        case kTreeTop:
        case kPineTop:
        case kOakTopLeft:
        case kOakTopRight:
        // Overhead tiles carry no wall bits, so a walker can pass behind a roof or a treetop.
        case kCanopy: return kOverheadTile;
        // Open ground such as grass, paths, cobbles, sand and crops ends up here, and so does a
        // new tile until it is given a case above.
        default: return 0;
    }
}

}  // namespace demo

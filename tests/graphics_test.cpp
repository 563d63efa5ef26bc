/*
 * Pins down the exact pixels, words and file bytes that the drawing, page, map, palette and
 * screenshot functions produce. Most tests draw on a fresh Video and compare part of a page with
 * rows of text, where '.' is colour 0 and a digit is that colour. Pages are 320 x 200 bytes,
 * numbered 0 to 3; the sprite helper goes through page 2, and map drawing takes its tiles from
 * page 3, so tests keep those free for that use. Sprites, maps and palette slots live in word
 * arrays owned by the test and handed to the calls.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "gamekit/graphics.hpp"
#include "platform/graphics.hpp"
#include "platform/video.hpp"
#include "platform/error_screen.hpp"
#include "test_util.hpp"
#include "video_helpers.hpp"

namespace {

using vn::Video;
using Rows = std::vector<std::string>;

// ---- pixels ----

TEST(Pixels, LinearPositionsAndPageBounds) {
    Video video;
    // Positions are linear: 10 * 320 + 325 is 3525, which is also 11 * 320 + 5, so an x past the
    // right edge runs on into the next row.
    vn::put_pixel(video, 325, 10, 7, 1);
    EXPECT_EQ(vn::page_memory(video, 1)[11 * 320 + 5], 7);
    EXPECT_EQ(vn::read_pixel(video, 325, 10, 1), 7);
    EXPECT_EQ(vn::read_pixel(video, 5, 11, 1), 7);
    EXPECT_EQ(video.current_page, 1);
    vn::put_pixel(video, 319, 199, 300, 2);  // colours are bytes
    // Only the low byte of a colour is kept: 300 - 256 = 44.
    EXPECT_EQ(vn::read_pixel(video, 319, 199, 2), 44);
    // None of these four may light a pixel. The first two lie at offsets 64000 and 64320, past the
    // last byte 63999. The third would be offset 1599, which is on the page, but a negative x is
    // dropped all the same. The fourth names a page that does not exist.
    vn::put_pixel(video, 0, 200, 1, 2);
    vn::put_pixel(video, 640, 199, 1, 2);
    vn::put_pixel(video, -1, 5, 1, 2);
    vn::put_pixel(video, 0, 0, 1, 4);
    EXPECT_EQ(vntest::lit_pixels(video, 2), 1);
    // Reads outside the page, or from a page that does not exist, give 0 instead of failing.
    EXPECT_EQ(vn::read_pixel(video, 0, 200, 2), 0);
    EXPECT_EQ(vn::read_pixel(video, 0, 0, -1), 0);
}

// ---- rectangles, in a 10 x 6 clip rectangle at (2, 2) ----

struct RectCase {
    int x, y, w, h;
    Rows expected;  // columns 0-13, rows 0-9 of the page
};

// Draws each case in colour 1 on page 0 of a new Video, so no case sees pixels of the one before.
// The function pointer lets fill_rect, fuzzy_rect and draw_box_outline, which share a signature,
// run through the same check.
void check_rects(const std::vector<RectCase>& cases,
                 void (*draw)(Video&, int, int, int, int, int, int), vn::ClipRect clip) {
    for (const RectCase& c : cases) {
        Video video;
        video.clip = clip;
        draw(video, c.x, c.y, c.w, c.h, 1, 0);
        EXPECT_EQ(vntest::region(video, 0, 0, 0, 14, 10), c.expected)
            << "x " << c.x << " y " << c.y << " w " << c.w << " h " << c.h;
        EXPECT_EQ(video.current_page, 0);
    }
}

// All four edges are inclusive: columns 2 to 11 and rows 2 to 7 may be drawn.
const vn::ClipRect kSmallClip{2, 2, 11, 7};
const Rows kEmpty(10, std::string(14, '.'));

TEST(Rectangles, FillRectIsClippedAndKeepsItsRightAndBottomEdges) {
    // The rectangle is cut to the clip, not moved: 5 x 4 at (0, 0) covers columns 0 to 4 and rows
    // 0 to 3, of which columns 2 to 4 and rows 2 to 3 remain. A width or height of zero or less
    // draws nothing.
    check_rects({
        {3, 3, 3, 2, {"..............", "..............", "..............", "...111........", "...111........",
                      "..............", "..............", "..............", "..............", ".............."}},
        {0, 0, 5, 4, {"..............", "..............", "..111.........", "..111.........", "..............",
                      "..............", "..............", "..............", "..............", ".............."}},
        {9, 6, 10, 10, {"..............", "..............", "..............", "..............", "..............",
                        "..............", ".........111..", ".........111..", "..............", ".............."}},
        {0, 0, 2, 5, kEmpty},   // ends left of the clip rectangle
        {12, 3, 4, 1, kEmpty},  // starts right of it
        {4, 4, 0, 3, kEmpty},
        {4, 4, 3, -1, kEmpty},
    }, vn::fill_rect, kSmallClip);
}

TEST(Rectangles, FillRectAtTheLeftPageEdge) {
    Video video;
    // Columns -5 to 4 are asked for and 0 to 4 drawn. Here nothing runs on into a neighbouring row
    // as it does with put_pixel, which the total of 10 lit pixels confirms after the second call.
    vn::fill_rect(video, -5, 0, 10, 1, 4, 0);
    EXPECT_EQ(vntest::region(video, 0, 0, 0, 8, 1), Rows{"44444..."});
    vn::fill_rect(video, 315, 199, 10, 10, 4, 0);
    EXPECT_EQ(vntest::region(video, 0, 312, 199, 8, 1), Rows{"...44444"});
    EXPECT_EQ(vntest::lit_pixels(video, 0), 10);
}

TEST(Rectangles, FuzzyRectChecksFromTheBottomRow) {
    // The pattern is tied to the bottom row, which fills the odd offsets from the left edge; the
    // row above it fills the even ones, and so on upwards. Changing the height by one therefore
    // swaps the pattern of the top row. Unlike fill_rect, a rectangle that starts left of or above
    // the clip is shifted inside, so even one lying wholly above it, at rows -6 to -4, is drawn.
    check_rects({
        // height 1: offsets 1, 3, 5 ...
        {3, 3, 6, 1, {"..............", "..............", "..............", "....1.1.1.....", "..............",
                      "..............", "..............", "..............", "..............", ".............."}},
        // height 2: top row 0, 2, 4 ..., bottom row 1, 3, 5 ...
        {3, 3, 5, 2, {"..............", "..............", "..............", "...1.1.1......", "....1.1.......",
                      "..............", "..............", "..............", "..............", ".............."}},
        // left of the clip: moved to the edge with its size kept, then trimmed
        {0, 3, 5, 2, {"..............", "..............", "..............", "..1.1.1.......", "...1.1........",
                      "..............", "..............", "..............", "..............", ".............."}},
        // above the clip: moved down keeping its height 3, then trimmed at the bottom
        {3, -6, 3, 3, {"..............", "..............", "....1.........", "...1.1........", "....1.........",
                       "..............", "..............", "..............", "..............", ".............."}},
        // clipped right and bottom first: 9..11 x 6..7, height 2
        {9, 6, 10, 10, {"..............", "..............", "..............", "..............", "..............",
                        "..............", ".........1.1..", "..........1...", "..............", ".............."}},
        {3, 3, 0, 4, kEmpty},
    }, vn::fuzzy_rect, kSmallClip);
}

// Rows of any width keep the check that counts from the bottom row: in row
// `row` of h the columns k with k mod 2 = (h - row) mod 2 are filled.
TEST(Rectangles, FuzzyRectWideRowsKeepTheirChecks) {
    struct Case {
        int x, width, height, drawn_width;
    };
    // The last case runs off the page: 100 columns from 260 on leave 60 up to column 319.
    for (const Case& c : std::vector<Case>{{3, 37, 3, 37}, {0, 320, 2, 320}, {1, 318, 5, 318}, {260, 100, 3, 60}}) {
        Video video;
        vn::fill_rect(video, 0, 0, 320, 200, 9, 0);
        vn::fuzzy_rect(video, c.x, 10, c.width, c.height, 4, 0);
        int wrong = 0;
        // Two rows above and below the rectangle are checked as well, so that a row too many is
        // noticed.
        for (int y = 8; y < 12 + c.height; ++y)
            for (int x = 0; x < 320; ++x) {
                const int row = y - 10, k = x - c.x;
                const bool inside = row >= 0 && row < c.height && k >= 0 && k < c.drawn_width;
                // For height 3 the rows 0, 1 and 2 give remainders 1, 0 and 1, so odd, even and
                // odd offsets are filled. The test of inside comes first, which keeps a negative k
                // out of the remainder.
                const int want = inside && k % 2 == (c.height - row) % 2 ? 4 : 9;
                wrong += vn::read_pixel(video, x, y, 0) != want;
            }
        EXPECT_EQ(wrong, 0) << c.x << " " << c.width << " x " << c.height;
    }
}

TEST(Rectangles, BoxOutline) {
    // A negative size counts the starting pixel too: from (7, 6) a width of -5 reaches back to
    // column 3 and a height of -4 up to row 3, the same box as in the first case. In the last case
    // the outline is closed along the clip edge, because clipping happens before the border is
    // drawn.
    check_rects({
        {3, 3, 5, 4, {"..............", "..............", "..............", "...11111......", "...1...1......",
                      "...1...1......", "...11111......", "..............", "..............", ".............."}},
        // negative sizes extend left and up from (7, 6)
        {7, 6, -5, -4, {"..............", "..............", "..............", "...11111......", "...1...1......",
                        "...1...1......", "...11111......", "..............", "..............", ".............."}},
        {4, 4, 3, 1, {"..............", "..............", "..............", "..............", "....111.......",
                      "..............", "..............", "..............", "..............", ".............."}},
        {4, 4, 1, 2, {"..............", "..............", "..............", "..............", "....1.........",
                      "....1.........", "..............", "..............", "..............", ".............."}},
        // clipped like fill_rect: the visible part is outlined
        {8, 5, 6, 6, {"..............", "..............", "..............", "..............", "..............",
                      "........1111..", "........1..1..", "........1111..", "..............", ".............."}},
    }, vn::draw_box_outline, kSmallClip);
}

TEST(Boxes, BorderOnTopAndLeftOfTheFillAndOutsideOnTheRightAndBottom) {
    // The keys are the colours found in the interface table. Style s takes its fill from entry 16
    // + 2s and its border from 17 + 2s, so style 1 uses entries 18 and 19 and style 15 entries 46
    // and 47.
    const std::vector<std::pair<int, char>> legend = {{18, 'f'}, {28, 'b'}, {242, 'F'}, {252, 'B'}};
    Video video;
    // The position is the middle of the box: left is 5 - 5 / 2 = 3 and top is 4 - 4 / 2 = 2. The
    // border makes it one pixel larger than its size each way, columns 3 to 8 and rows 2 to 6.
    vn::draw_box(video, vntest::kDefaultUi, 5, 4, 5, 4, 1, 0);  // left 3, top 2
    EXPECT_EQ(vntest::region(video, 0, 0, 0, 10, 8, legend),
              (Rows{"..........", "..........", "...bbbbbb.", "...bffffb.", "...bffffb.", "...bffffb.",
                    "...bbbbbb.", ".........."}));
    Video fuzzy;
    // A background of 9 shows which pixels the fuzzy fill leaves as they were.
    vn::fill_rect(fuzzy, 0, 0, 10, 8, 9, 0);
    // The fill is the pattern of a 5 x 4 fuzzy rectangle at (3, 2), whose top row and left column
    // the border then covers. This is why row 3 has its fill in columns 4 and 6 and row 4 in
    // columns 5 and 7.
    vn::draw_fuzzy_box(fuzzy, vntest::kDefaultUi, 5, 4, 5, 4, 15, 0);
    EXPECT_EQ(vntest::region(fuzzy, 0, 0, 0, 10, 8, legend),
              (Rows{"9999999999", "9999999999", "999BBBBBB9", "999BF9F9B9", "999B9F9FB9", "999BF9F9B9",
                    "999BBBBBB9", "9999999999"}));
}

TEST(Boxes, StylesOutsideTheTableReadAsColourZero) {
    // Style 16 would read entries 48 and 49, style -9 entries -2 and -1.
    for (int style : {16, -9}) {
        Video video;
        vn::fill_rect(video, 0, 0, 10, 10, 9, 0);
        vn::draw_box(video, vntest::kDefaultUi, 5, 5, 4, 4, style, 0);
        // The box is still drawn, 5 x 5 pixels from (3, 3), and replaces the 9s with colour 0; a
        // style outside the table does not skip the call.
        EXPECT_EQ(vntest::region(video, 0, 0, 0, 10, 10),
                  (Rows{"9999999999", "9999999999", "9999999999", "999.....99", "999.....99", "999.....99",
                        "999.....99", "999.....99", "9999999999", "9999999999"}))
            << style;
    }
}

// ---- sprites ----

// A sprite buffer made the way the game makes it: frame bytes of a sprite
// lump read into page memory and copied out with sprite_from_page.
std::vector<int32_t> sprite(Video& video, int w, int h, const gamekit::Pixels& pixels) {
    // The frame is packed two pixels to a byte and laid at row 2, column 10 of page 2, where the
    // sprite_from_page call below picks it up. What page 2 held there is overwritten.
    gamekit::Bytes bytes = gamekit::sprite_frame(w, h, pixels);
    auto page = vn::page_memory(video, 2);
    std::copy(bytes.begin(), bytes.end(), page.begin() + 640 + 10);
    // One spare word, then width, height and the data, four pixels to a word rounded up. The
    // sprite starts at index 1, which is what callers pass on. A 3 x 2 sprite has 6 pixels, so (6
    // + 3) / 4 = 2 data words and 5 words in all.
    std::vector<int32_t> buffer(3 + (w * h + 3) / 4, 0);
    vn::sprite_from_page(video, buffer, 1, 10, 2, w, h, 2);
    return buffer;
}

vn::PaletteSlots slot1_colours() {
    vn::PaletteSlots slots{};
    // A slot is eight words of two colours, low byte first, so slot 1 is words 8 to 15; for k = 0,
    // word 8 becomes 1 | (2 << 8). The offset 16 passed to the draw calls counts colours and so
    // lands on word 8. Mapping k to k + 1 makes a drawn colour 0 visible and keeps it apart from a
    // skipped pixel.
    for (int k = 0; k < 16; k += 2) slots[static_cast<std::size_t>(8 + k / 2)] = (k + 1) | ((k + 2) << 8);  // colour k -> k + 1
    return slots;
}

TEST(Sprites, FromPageStoresHeaderAndHighByteFirst) {
    Video video;
    auto page = vn::page_memory(video, 1);
    page[320 * 3 + 4] = 0x12;
    page[320 * 3 + 5] = 0x34;
    page[320 * 3 + 6] = 0xAB;
    // The -1s show which words the copy leaves alone: words 2 to 5 are written and word 6 keeps
    // its value.
    std::vector<int32_t> buffer(8, -1);
    vn::sprite_from_page(video, buffer, 2, 4, 3, 3, 2, 1);  // 3 x 2 = 6 pixels: 3 bytes
    EXPECT_EQ(buffer[2], 3);
    EXPECT_EQ(buffer[3], 2);
    EXPECT_EQ(buffer[4], 0x1234);
    // The odd last byte fills the high half of its word and the low half is 0. Words hold signed
    // 16-bit values, so 0xAB00 is stored as -21760.
    EXPECT_EQ(buffer[5], static_cast<int16_t>(0xAB00));
    EXPECT_EQ(buffer[6], -1);
    std::fill(page.begin(), page.end(), uint8_t{0});
    // The packed bytes go back to the page as they are, without being spread into pixels or passed
    // through a palette slot.
    vn::sprite_to_page(video, buffer, 2, 100, 0, 0);
    auto back = vn::page_memory(video, 0);
    EXPECT_EQ(back[100], 0x12);
    EXPECT_EQ(back[101], 0x34);
    EXPECT_EQ(back[102], 0xAB);
    EXPECT_EQ(back[103], 0);
    EXPECT_EQ(video.current_page, 0);
}

TEST(Sprites, ColoursThroughTheSlotAndTransparency) {
    Video video;
    // 3 x 2 rows: 0 1 2 / 3 0 15
    auto buffer = sprite(video, 3, 2, {0, 1, 2, 3, 0, 15});
    // Transparency goes by the sprite's own colour 0, not by the colour it maps to. In the left
    // copy those pixels keep the background 9, while in the right copy, drawn with the last
    // argument 0, they come out as 1.
    vn::PaletteSlots slots = slot1_colours();
    vn::fill_rect(video, 0, 0, 10, 5, 9, 0);
    vn::draw_sprite(video, buffer, 1, slots, 16, 1, 1, 0, 1);
    vn::draw_sprite(video, buffer, 1, slots, 16, 5, 1, 0, 0);
    const std::vector<std::pair<int, char>> legend = {{16, 'g'}};
    EXPECT_EQ(vntest::region(video, 0, 0, 0, 10, 4, legend),
              (Rows{"9999999999", "9923912399", "949g941g99", "9999999999"}));
}

TEST(Sprites, FlippedShowsTheRightHalfOnTheLeft) {
    Video video;
    gamekit::Pixels pixels(20 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 20; ++x) pixels[static_cast<std::size_t>(y * 20 + x)] = x < 10 ? 1 : 2;
    pixels[0] = 5;  // top-left corner marks the mirroring
    auto buffer = sprite(video, 20, 4, pixels);
    vn::PaletteSlots slots = slot1_colours();
    // The halves 1 and 2 map to 2 and 3, so the flipped sprite starts with ten 3s. The marked
    // corner, 5 mapped to 6, ends up at the right end of the top row.
    vn::draw_sprite_flipped(video, buffer, 1, slots, 16, 0, 0, 0, 0);
    EXPECT_EQ(vntest::region(video, 0, 0, 0, 20, 2), (Rows{"33333333332222222226", "33333333332222222222"}));
}

TEST(Sprites, ClippedAtEveryEdgeOfTheClipRectangle) {
    Video video;
    auto buffer = sprite(video, 4, 4, gamekit::Pixels(16, 1));
    vn::PaletteSlots slots = slot1_colours();
    video.clip = vn::ClipRect{2, 2, 8, 6};
    // The first four positions each leave one corner of the sprite visible. At (6, 0), for
    // example, columns 6 to 9 and rows 0 to 3 are cut to columns 6 to 8 and rows 2 to 3. The last
    // two miss the clip completely.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {6, 0}, {0, 5}, {6, 5}, {-100, 3}, {3, 300}})
        vn::draw_sprite(video, buffer, 1, slots, 16, x, y, 0, 0);
    EXPECT_EQ(vntest::region(video, 0, 0, 0, 11, 10),
              (Rows{"...........", "...........", "..22..222..", "..22..222..", "...........", "..22..222..",
                    "..22..222..", "...........", "...........", "..........."}));
}

TEST(Sprites, DamagedHeadersDrawOnlyInsideThePage) {
    Video video;
    vn::PaletteSlots slots = slot1_colours();
    std::vector<int32_t> huge = {32767, 32767, 0x1111};
    vn::draw_sprite(video, huge, 0, slots, 16, 0, 0, 0, 0);
    EXPECT_EQ(vn::read_pixel(video, 0, 0, 0), 2);  // the nibbles of the one data word
    // Sprite data runs down the columns: the four nibbles of the single word cover rows 0 to 3 of
    // column 0, and row 4 is already past the buffer.
    EXPECT_EQ(vn::read_pixel(video, 0, 3, 0), 2);
    EXPECT_EQ(vn::read_pixel(video, 0, 4, 0), 1);  // beyond the buffer: nibble 0
    // The size from the header is cut to the page, so the last pixel is reached and drawn with
    // nibble 0, which maps to colour 1.
    EXPECT_EQ(vn::read_pixel(video, 319, 199, 0), 1);
    std::vector<int32_t> negative = {-4, 4, 0x1111};
    Video other;
    vn::draw_sprite(other, negative, 0, slots, 16, 0, 0, 0, 0);
    // At index 2 the data word is taken as the width, and the height lies past the buffer and
    // reads as 0. At index 90 both do. Nothing is drawn in either case.
    vn::draw_sprite(other, negative, 2, slots, 16, 0, 0, 0, 0);
    vn::draw_sprite(other, negative, 90, slots, 16, 0, 0, 0, 0);
    EXPECT_EQ(vntest::lit_pixels(other, 0), 0);
}

// An expanded sprite draws exactly what draw_sprite draws, transparent or
// not, whole or cut at any edge of the clip rectangle.
TEST(Sprites, ExpandedPicturesDrawAsTheSpriteDoes) {
    struct Case {
        int w, h, x, y, transparent;
    };
    // Between them the positions cross each edge of the page: 305 + 20 passes the right edge, 190
    // + 20 the bottom, and (-7, -3) the left and the top. At x = -20 the sprite ends at column -1
    // and is not visible at all.
    const Case cases[] = {
        {20, 20, 30, 40, 1}, {20, 20, 30, 40, 0}, {20, 20, -7, -3, 1},  {20, 20, 305, 190, 1},
        {20, 20, 0, 2, 1},   {3, 2, 11, 7, 1},    {7, 5, 9, 5, 0},      {13, 20, 8, 6, 1},
        {20, 20, -20, 10, 1}, {20, 1, 100, 199, 1},
    };
    vn::PaletteSlots slots = slot1_colours();
    for (const Case& c : cases) {
        for (const vn::ClipRect clip : {vn::ClipRect{}, vn::ClipRect{10, 6, 40, 48}}) {
            Video direct, expanded;
            gamekit::Pixels pixels(static_cast<std::size_t>(c.w * c.h));
            // A mix of all sixteen colours, 0 among them, so that transparent and opaque drawing
            // give different results.
            for (std::size_t k = 0; k < pixels.size(); ++k) pixels[k] = static_cast<uint8_t>((k * 7 + k / 5) % 16);
            // Both draws share this buffer. Building it marks page 2 of direct, which does not
            // matter because page 0 is what gets compared.
            auto buffer = sprite(direct, c.w, c.h, pixels);
            for (Video* v : {&direct, &expanded}) {
                vn::fill_rect(*v, 0, 0, 320, 200, 9, 0);
                v->clip = clip;
            }
            vn::draw_sprite(direct, buffer, 1, slots, 16, c.x, c.y, 0, c.transparent);
            vn::SpritePicture picture;
            vn::expand_sprite(buffer, 1, slots, 16, c.transparent, picture);
            vn::draw_sprite_picture(expanded, picture, c.x, c.y, 0);
            const auto a = vn::page_memory(direct, 0), b = vn::page_memory(expanded, 0);
            EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin()))
                << c.w << " x " << c.h << " at " << c.x << ", " << c.y << " clip right " << clip.right;
            EXPECT_EQ(expanded.current_page, 0);
        }
    }
}

TEST(Sprites, PicturesOfSpritesLargerThanTwentyDrawNothing) {
    Video video;
    vn::PaletteSlots slots = slot1_colours();
    for (auto [w, h] : std::vector<std::pair<int, int>>{{21, 4}, {4, 21}, {0, 4}, {-3, 4}}) {
        // 21 x 4 is 84 pixels, or 21 words, so the 30 data words are enough and the size alone
        // keeps the sprite from being drawn. All nibbles are 1 and drawn opaque, so any pixel that
        // got through would be lit.
        std::vector<int32_t> buffer(2 + 30, 0x1111);
        buffer[0] = w;
        buffer[1] = h;
        vn::SpritePicture picture;
        vn::expand_sprite(buffer, 0, slots, 16, 0, picture);
        vn::draw_sprite_picture(video, picture, 0, 0, 0);
    }
    EXPECT_EQ(vntest::lit_pixels(video, 0), 0);
}

// ---- whole pages and page records ----

gamekit::Pixels pattern(int seed) {
    // One byte for each pixel of a 320 x 200 page. Neighbouring pixels differ and the repeat after
    // 251 does not line up with rows of 320 or with groups of four, so a pixel put in the wrong
    // plane or row shows. The seed tells pages apart.
    gamekit::Pixels p(64000);
    for (int i = 0; i < 64000; ++i) p[static_cast<std::size_t>(i)] = static_cast<uint8_t>((i * 31 + seed) % 251);
    return p;
}

TEST(Pages, PlanarRecordsInAndOut) {
    vntest::TempDir dir;
    gamekit::write_file("t.til", gamekit::planar_pages({pattern(1), pattern(2)}));
    Video video;
    // Arguments are the record in the file and then the page: the second record goes to page 3.
    vn::load_page(video, "t.til", 1, 3);
    auto p3 = vn::page_memory(video, 3);
    EXPECT_TRUE(std::equal(p3.begin(), p3.end(), pattern(2).begin()));
    EXPECT_EQ(video.current_page, 3);
    // pixel offset o is byte (o mod 4) x 16000 + o / 4 of the record
    gamekit::Bytes raw = gamekit::read_file("t.til");
    // Pixel 4006 has remainder 2 and quotient 1001 by 4, so it sits in the third plane of the
    // second record.
    EXPECT_EQ(raw[64000 + 2 * 16000 + 1001], p3[4006]);

    vn::page_memory(video, 0)[7] = 200;
    // Writing record 0 must replace just the first 64000 bytes. Pixel 7 goes to plane 3, byte 1,
    // while the size of the file and its second record stay as they were.
    vn::store_page(video, "t.til", 0, 0);
    raw = gamekit::read_file("t.til");
    ASSERT_EQ(raw.size(), 128000u);
    EXPECT_EQ(raw[3 * 16000 + 1], 200);
    EXPECT_EQ(raw[0], 0);
    gamekit::Bytes second = gamekit::planar_page(pattern(2));
    EXPECT_TRUE(std::equal(second.begin(), second.end(), raw.begin() + 64000));

    // beyond the end of the file the page reads zeros; a missing file changes nothing
    vn::load_page(video, "t.til", 5, 3);
    // Record 5 would begin at byte 320000 of a file of 128000. The page is cleared instead of
    // keeping its old picture.
    EXPECT_EQ(vntest::lit_pixels(video, 3), 0);
    vn::page_memory(video, 1)[9] = 4;
    vn::load_page(video, "missing.mxs", 0, 1);
    EXPECT_EQ(vn::page_memory(video, 1)[9], 4);
}

TEST(Pages, TilesetFromGamekitTiles) {
    vntest::TempDir dir;
    // 16 tiles of 20 pixels fill a row of 320, and 10 such rows fill the height of 200, which
    // makes 160 tiles a page.
    std::vector<gamekit::Pixels> tiles(160);
    for (int t = 0; t < 160; ++t) {
        tiles[static_cast<std::size_t>(t)].assign(400, static_cast<uint8_t>(t));
        tiles[static_cast<std::size_t>(t)][399] = 200;  // bottom-right corner
    }
    gamekit::write_file("g.til", gamekit::planar_pages({gamekit::tileset_page(tiles)}));
    Video video;
    vn::load_page(video, "g.til", 0, 3);
    // Tile 17 is the second tile of the second row, starting at (20, 20), so this reads (23, 24).
    // Tile 159 is the last one, and its corner is the last pixel of the page, (319, 199).
    EXPECT_EQ(vn::read_pixel(video, 17 * 20 % 320 + 3, (17 / 16) * 20 + 4, 3), 17);
    EXPECT_EQ(vn::read_pixel(video, 159 % 16 * 20 + 19, 159 / 16 * 20 + 19, 3), 200);
    EXPECT_EQ(vn::read_pixel(video, 159 % 16 * 20 + 18, 159 / 16 * 20 + 19, 3), 159);
}

TEST(Pages, TempPageRoundTrip) {
    vntest::TempDir dir;
    Video video;
    auto p = vn::page_memory(video, 3);
    gamekit::Pixels src = pattern(7);
    std::copy(src.begin(), src.end(), p.begin());
    vn::store_page(video, "temppage.tmp", 0, 3);
    // Clearing the page first means that the match below can come only from the file.
    std::fill(p.begin(), p.end(), uint8_t{0});
    vn::load_page(video, "temppage.tmp", 0, 3);
    EXPECT_TRUE(std::equal(p.begin(), p.end(), src.begin()));
}

TEST(Pages, RecordsLandAtARowOfPageMemory) {
    vntest::TempDir dir;
    // A frame of 400 pixels packs into 200 bytes and a set of eight into 1600, the record size
    // passed below.
    std::vector<gamekit::Pixels> frames(8, gamekit::Pixels(400, 3));
    gamekit::write_file("g.pt4", gamekit::sprite_sets(4, {frames, std::vector<gamekit::Pixels>(8, gamekit::Pixels(400, 5))}));
    Video video;
    // 1600 bytes are five page rows, so a record put at row 195 ends exactly at the last byte,
    // 63999. The bytes arrive packed: two pixels of colour 5 make 0x55.
    vn::load_record_to_page(video, "g.pt4", 1, 1600, 195, 2);
    auto p = vn::page_memory(video, 2);
    EXPECT_EQ(p[195 * 320], 0x55);
    EXPECT_EQ(p[63999], 0x55);
    EXPECT_EQ(p[195 * 320 - 1], 0);
    EXPECT_EQ(video.current_page, 2);
    // a record starting above the page keeps only its part inside
    vn::load_record_to_page(video, "g.pt4", 0, 1600, -2, 0);
    // Two rows, 640 bytes, fall above the page and 1600 - 640 = 960 remain; each is 0x33 and so
    // counts as lit.
    EXPECT_EQ(vntest::lit_pixels(video, 0), 960);
    // Saving as record 3 of a new file makes it four records long, and the gap before it reads as
    // zeros.
    vn::save_record_from_page(video, "copy.pt4", 3, 1600, 195, 2);
    gamekit::Bytes saved = gamekit::read_file("copy.pt4");
    ASSERT_EQ(saved.size(), 4u * 1600);
    EXPECT_EQ(saved[3 * 1600], 0x55);
    EXPECT_EQ(saved[0], 0);
}

// ---- tile maps ----

struct MapFixture {
    std::vector<int32_t> map, pass;
    // A map is its width, its height and then one byte a tile, two to a word and rounded up: 3 x 2
    // takes 2 + 3 words. set_map_data makes the video work on these vectors themselves, as the
    // checks on f.map after a write show, so the fixture has to stay alive while the map is in
    // use.
    MapFixture(int w, int h) : map(2 + (w * h + 1) / 2, 0), pass(2 + (w * h + 1) / 2, 0) {
        map[0] = pass[0] = w;
        map[1] = pass[1] = h;
    }
};

TEST(TileMaps, ByteAccessByTilePosition) {
    Video video;
    MapFixture f(3, 2);
    vn::set_map_data(video, f.map, f.pass, 0, 0);
    vn::write_map_tile(video, 1, 0, 200);
    vn::write_map_tile(video, 2, 0, 7);
    vn::write_map_tile(video, 0, 1, 9);
    // Tile (x, y) is byte y * width + x, low half of a word first. Tile (1, 0) is byte 1, the high
    // half of the first data word, and 200 << 8 is stored as the negative 16-bit value -14336.
    // Tiles (2, 0) and (0, 1) are bytes 2 and 3 and share the next word.
    EXPECT_EQ(f.map[2], static_cast<int16_t>(200 << 8));
    EXPECT_EQ(f.map[3], 7 | (9 << 8));
    EXPECT_EQ(vn::read_map_tile(video, 1, 0), 200);
    EXPECT_EQ(vn::read_map_tile(video, 0, 1), 9);
    vn::write_pass_tile(video, 2, 1, 128);
    EXPECT_EQ(vn::read_pass_tile(video, 2, 1), 128);
    // The pass tile at (2, 1) has its byte in the word of this index, but in the other array; the
    // map must not change.
    EXPECT_EQ(f.map[4], 0);
    // outside the array: 0 and dropped
    vn::write_map_tile(video, 0, 40, 1);
    EXPECT_EQ(vn::read_map_tile(video, 0, 40), 0);
    EXPECT_EQ(vn::read_map_tile(video, -7, 0), 0);
}

TEST(TileMaps, ReadBlockWrapsOrShowsTheOutsideTile) {
    Video video;
    MapFixture f(10, 3);
    vn::set_map_data(video, f.map, f.pass, 0, 0);
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 3; ++y) vn::write_map_tile(video, x, y, 10 * y + x + 1);
    // Bit 128 marks an overhead tile. 129 sets another bit as well, so the layer must be chosen by
    // that bit and not by the whole value.
    vn::write_pass_tile(video, 0, 0, 128);
    vn::write_pass_tile(video, 9, 2, 129);
    struct Case {
        int outside, x, y, layer, expected;
    };
    // With outside tile -1 the map repeats: (25, 4) on the 10 x 3 map becomes (5, 1), which holds
    // 10 + 5 + 1 = 16. With another outside tile that number is returned in any of the layers 0 to
    // 2. Layer 1 gives -1 for an overhead tile and layer 2 for one that is not, so that nothing is
    // drawn there.
    const std::vector<Case> cases = {
        {-1, 10, 0, 0, 1},   {-1, -1, 0, 0, 10},  {-1, 25, 4, 0, 16}, {-1, -11, -1, 0, 30},
        {-1, 10, 0, 1, -1},  {-1, 10, 0, 2, 1},   {-1, 1, 0, 1, 2},   {-1, 1, 0, 2, -1},
        {-1, -1, -1, 2, 30}, {0, 10, 0, 0, 0},    {0, -1, 0, 0, 0},   {0, 10, 0, 1, 0},
        {0, -1, 0, 2, 0},    {0, 0, 3, 2, 0},     {55, 0, -1, 1, 55}, {0, 0, 0, 1, -1},
        {0, 0, 0, 2, 1},     {0, 9, 2, 2, 30},    {0, 3, 1, 0, 14},   {0, 3, 1, 5, -1},
    };
    for (const Case& c : cases) {
        vn::set_outside_tile(video, c.outside);
        EXPECT_EQ(vn::read_block(video, c.x, c.y, c.layer), c.expected)
            << "outside " << c.outside << " at " << c.x << "," << c.y << " layer " << c.layer;
    }
    MapFixture empty(0, 0);
    vn::set_map_data(video, empty.map, empty.pass, 0, 0);
    vn::set_outside_tile(video, -1);
    // Wrapping has no size to divide by on an empty map, so the answer is -1, no tile.
    EXPECT_EQ(vn::read_block(video, 3, 3, 0), -1);
}

// Tile t of the tileset is filled with colour t + 1 and its top-left pixel
// with colour 255, so every drawn tile shows which tile it is and where it
// starts.
void tileset(Video& video) {
    // Tile colours run from 1 to 160, so neither the marker 255 nor an undrawn 0 can be taken for
    // a tile.
    auto p = vn::page_memory(video, 3);
    for (int t = 0; t < 160; ++t)
        for (int j = 0; j < 20; ++j)
            for (int i = 0; i < 20; ++i)
                p[static_cast<std::size_t>(((t / 16) * 20 + j) * 320 + (t % 16) * 20 + i)] =
                    static_cast<uint8_t>(i == 0 && j == 0 ? 255 : t + 1);
}

TEST(TileMaps, DrawMapPlacesTilesAndAnimates) {
    Video video;
    tileset(video);
    MapFixture f(4, 3);
    vn::set_map_data(video, f.map, f.pass, 0, 0);
    vn::write_map_tile(video, 0, 0, 3);
    // Tile numbers from 160 on are animated: 160 plus n shows tile n plus the first offset, and
    // 208 plus n shows tile n plus the second. They are set to 20 and 0 below.
    vn::write_map_tile(video, 1, 0, 165);  // A + 5
    vn::write_map_tile(video, 2, 0, 210);  // B + 2
    vn::write_map_tile(video, 3, 0, 3);
    vn::write_map_tile(video, 0, 1, 159);
    vn::write_pass_tile(video, 3, 0, 128);
    vn::set_anim_offsets(video, 20, 0);
    vn::set_outside_tile(video, 0);
    vn::draw_map(video, 5, 7, 0, 0);
    // map pixel (5, 7) at page (0, 0): tile (0, 0) starts at (-5, -7)
    EXPECT_EQ(vn::read_pixel(video, 0, 0, 0), 4);
    EXPECT_EQ(vn::read_pixel(video, 15, 13, 0), 255);  // tile (1, 1) starts here
    EXPECT_EQ(vn::read_pixel(video, 16, 12, 0), 26);    // 165 with A = 20 is tile 25
    EXPECT_EQ(vn::read_pixel(video, 36, 12, 0), 3);     // 210 with B = 0 is tile 2
    EXPECT_EQ(vn::read_pixel(video, 56, 12, 0), 4);
    EXPECT_EQ(vn::read_pixel(video, 0, 13, 0), 160);    // tile 159
    EXPECT_EQ(vn::read_pixel(video, 80, 0, 0), 1);      // outside the map: tile 0
    EXPECT_EQ(vn::read_pixel(video, 319, 199, 0), 1);
    // Drawing the map narrows the clip rectangle for its own use and has to put it back.
    EXPECT_EQ(video.clip.top, 0);

    // layer 1 skips overhead tiles, layer 2 draws only them
    Video layers;
    tileset(layers);
    vn::set_map_data(layers, f.map, f.pass, 0, 0);
    vn::set_outside_tile(layers, -1);
    // On a page still black, a 0 means that the layer left the pixel alone. Before layer 1 is
    // drawn the page is filled with 9 for the same reason.
    vn::draw_map(layers, 0, 0, 2, 0);
    EXPECT_EQ(vn::read_pixel(layers, 61, 1, 0), 4);
    EXPECT_EQ(vn::read_pixel(layers, 1, 1, 0), 0);
    EXPECT_EQ(vn::read_pixel(layers, 141, 1, 0), 4);  // wraps: column 7 is column 3
    vn::fill_rect(layers, 0, 0, 320, 200, 9, 0);
    vn::draw_map(layers, 0, 0, 1, 0);
    EXPECT_EQ(vn::read_pixel(layers, 61, 1, 0), 9);
    EXPECT_EQ(vn::read_pixel(layers, 1, 1, 0), 4);
}

TEST(TileMaps, ReservedRowsNegativeOriginAndTilesBeyondThePage) {
    Video video;
    tileset(video);
    MapFixture f(2, 2);
    vn::set_map_data(video, f.map, f.pass, 10, 20);
    vn::write_map_tile(video, 1, 1, 170);  // A + 10 = tile 170: beyond the page, reads 0
    // An offset of 160 turns the stored 170 into tile 170, while the tileset page ends with tile
    // 159.
    vn::set_anim_offsets(video, 160, 0);
    vn::set_outside_tile(video, 7);
    vn::fill_rect(video, 0, 0, 320, 200, 99, 0);
    vn::draw_map(video, -30, -25, 0, 0);
    // With 10 rows reserved above and 20 below, the map may use rows 10 to 179.
    EXPECT_EQ(vn::read_pixel(video, 0, 9, 0), 99);     // reserved top rows
    EXPECT_EQ(vn::read_pixel(video, 0, 180, 0), 99);   // reserved bottom rows
    EXPECT_EQ(vn::read_pixel(video, 0, 179, 0), 8);    // outside tile 7
    // the origin is (-30, -25): tile (0, 0) starts at page (30, 25)
    EXPECT_EQ(vn::read_pixel(video, 30, 25, 0), 255);
    EXPECT_EQ(vn::read_pixel(video, 29, 25, 0), 8);
    // Tile (1, 1) covers page pixels (50, 45) to (69, 64). It is painted in colour 0 and not
    // skipped, otherwise the 99 would still be there.
    EXPECT_EQ(vn::read_pixel(video, 50, 45, 0), 0);    // tile 170
    EXPECT_EQ(vn::read_pixel(video, 69, 64, 0), 0);
    EXPECT_EQ(video.clip.top, 0);
    EXPECT_EQ(video.clip.bottom, 199);
    // The tile cache made while drawing stays with the video until close_video releases it.
    EXPECT_TRUE(video.map_draw.cache_exists);
    vn::close_video(video);
    EXPECT_FALSE(video.map_draw.cache_exists);
}

// ---- palettes ----

TEST(Palettes, CurrentLayout) {
    vntest::TempDir dir;
    gamekit::Palette16 a{}, b{};
    for (int k = 0; k < 16; ++k) {
        a[static_cast<std::size_t>(k)] = k + 100;
        b[static_cast<std::size_t>(k)] = 255 - k;
    }
    gamekit::write_file("g.pal", gamekit::palettes16({a, b}));
    vn::PaletteSlots slots{};
    // The -1s on either side of the slot, words 23 and 32, show that loading writes its eight
    // words and no more.
    slots.fill(-1);
    vn::load_palette16("g", slots, 3, 1);
    // Masked because a word is signed: 255 | (254 << 8) does not fit a positive 16-bit value.
    EXPECT_EQ(slots[24] & 0xFFFF, 255 | (254 << 8));
    EXPECT_EQ(slots[31] & 0xFFFF, 241 | (240 << 8));
    EXPECT_EQ(slots[23], -1);
    EXPECT_EQ(slots[32], -1);
    vn::load_palette16("g", slots, 3, 2);  // beyond the last palette
    for (int k = 24; k < 32; ++k) EXPECT_EQ(slots[static_cast<std::size_t>(k)], 0);
    vn::load_palette16("g", slots, 0, 0);
    EXPECT_EQ(slots[0], 100 | (101 << 8));
    vn::load_palette16("g", slots, 0, -1);
    // A palette number below zero is treated like one past the end: the slot is filled with zeros.
    EXPECT_EQ(slots[0], 0);
    vn::load_palette16("g", slots, 57, 0);  // beyond the table
    vn::load_palette16("g", slots, 56, 0);  // only its first word is in the table
    // Slot 56 starts at word 56 * 8 = 448, the last of the table; slot 57 would start at 456, and
    // nothing of it is stored.
    EXPECT_EQ(slots[448], 100 | (101 << 8));
}

TEST(Palettes, OlderLayoutAndItsErrors) {
    vntest::TempDir dir;
    gamekit::Palette16 a{};
    for (int k = 0; k < 16; ++k) a[static_cast<std::size_t>(k)] = 2 * k;
    gamekit::write_file("g.pal", gamekit::palettes16_old({a, a}));
    std::vector<std::string> errors;
    auto old = vn::set_error_screen_handler([&](const std::string& m) { errors.push_back(m); });
    vn::PaletteSlots slots{};
    vn::load_palette16("g", slots, 1, 1);
    // The older layout gives the same slot words as the current one. A palette number past the end
    // again clears the slot without a message.
    EXPECT_EQ(slots[8], 0 | (2 << 8));
    EXPECT_EQ(slots[15], 28 | (30 << 8));
    vn::load_palette16("g", slots, 1, 2);
    EXPECT_EQ(slots[8], 0);
    EXPECT_TRUE(errors.empty());
    slots[16] = 5;
    vn::load_palette16("missing", slots, 2, 0);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "16-color palletes missing from missing");
    // A missing file is reported and leaves the slot as it was, unlike a missing palette within a
    // file, which clears it.
    EXPECT_EQ(slots[16], 5);
    vn::set_error_screen_handler(old);
}

TEST(Palettes, MasterPalette) {
    vntest::TempDir dir;
    std::vector<int> colours(768);
    for (int i = 0; i < 768; ++i) colours[static_cast<std::size_t>(i)] = i % 64;
    gamekit::Bytes lump = gamekit::master_palette(colours);
    // The last two bytes of the header are the length of the data, low byte first: 6 * 256 = 1536
    // bytes, two for each of the 768 words.
    EXPECT_EQ(gamekit::Bytes(lump.begin(), lump.begin() + 7), (gamekit::Bytes{0xFD, 0x0D, 0x9E, 0, 0, 0, 6}));
    gamekit::write_file("g.mas", lump);
    Video video;
    EXPECT_TRUE(vn::load_master_palette("g", video.master));
    EXPECT_EQ(video.master[767], 767 % 64);
    std::vector<std::string> errors;
    // The handler writes into the local list, so the previous handler is put back before that list
    // goes away.
    auto old = vn::set_error_screen_handler([&](const std::string& m) { errors.push_back(m); });
    EXPECT_FALSE(vn::load_master_palette("none", video.master));
    EXPECT_EQ(errors, std::vector<std::string>{"master palette missing from none"});
    // A failed load keeps the palette that was there before.
    EXPECT_EQ(video.master[767], 767 % 64);
    vn::set_error_screen_handler(old);
}

// ---- screenshots ----

uint32_t le32(const gamekit::Bytes& b, std::size_t at) {
    // The top byte is widened to unsigned first, since shifting a byte of 128 or more by 24 would
    // overflow an int. The caller makes sure that four bytes are there.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

TEST(Screenshots, ExactLayoutFromTheMasterPaletteEvenWhileFaded) {
    vntest::TempDir dir;
    Video video;
    vntest::open_headless(video);
    for (int i = 0; i < 256; ++i) {
        // The three channels follow different formulas, so a swap of red, green and blue in the
        // file cannot go unnoticed.
        video.master[static_cast<std::size_t>(3 * i)] = i % 64;
        video.master[static_cast<std::size_t>(3 * i + 1)] = (i / 4) % 64;
        video.master[static_cast<std::size_t>(3 * i + 2)] = 63 - i % 64;
    }
    vn::VirtualClock clock;
    // The colours on show are now black, while the master palette still has the real ones; the
    // file must be made from the latter.
    vn::fade_out(video, clock, 0, 0, 0);
    vn::fill_rect(video, 0, 0, 320, 1, 17, 1);     // top row
    vn::fill_rect(video, 0, 199, 320, 1, 200, 1);  // bottom row
    vn::put_pixel(video, 3, 100, 42, 1);
    std::string path = vn::save_screenshot(video, dir.file("quest.rpg"), 1);
    EXPECT_EQ(path, dir.file("quest0.bmp"));
    gamekit::Bytes b = gamekit::read_file(path);
    // 14 bytes of file header, 40 of picture header, 256 colours of 4 bytes and 64000 pixels: 54 +
    // 1024 + 64000 = 65078. The pixels therefore start at 1078.
    ASSERT_EQ(b.size(), 65078u);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(le32(b, 2), 65078u);
    EXPECT_EQ(le32(b, 6), 0u);
    EXPECT_EQ(le32(b, 10), 1078u);
    EXPECT_EQ(le32(b, 14), 40u);
    EXPECT_EQ(le32(b, 18), 320u);
    EXPECT_EQ(le32(b, 22), 200u);
    EXPECT_EQ(b[26] | (b[27] << 8), 1);
    EXPECT_EQ(b[28] | (b[29] << 8), 8);
    EXPECT_EQ(le32(b, 30), 0u);
    EXPECT_EQ(le32(b, 34), 64000u);
    EXPECT_EQ(le32(b, 38), 2834u);
    EXPECT_EQ(le32(b, 42), 2834u);
    EXPECT_EQ(le32(b, 46), 0u);
    EXPECT_EQ(le32(b, 50), 0u);
    for (int i = 0; i < 256; ++i) {
        std::size_t e = 54 + 4 * static_cast<std::size_t>(i);
        // Colour entries are stored as blue, green, red and a zero. Palette levels of 0 to 63 are
        // multiplied by 4, so 63 becomes 252 and not 255.
        EXPECT_EQ(b[e], 4 * (63 - i % 64));
        EXPECT_EQ(b[e + 1], 4 * ((i / 4) % 64));
        EXPECT_EQ(b[e + 2], 4 * (i % 64));
        EXPECT_EQ(b[e + 3], 0);
    }
    EXPECT_EQ(b[1078], 200);             // the bottom row comes first
    EXPECT_EQ(b[1078 + 319], 200);
    EXPECT_EQ(b[1078 + 199 * 320], 17);  // the top row last
    // Rows are stored from the bottom up, so page row 100 is file row 199 - 100 = 99.
    EXPECT_EQ(b[1078 + 99 * 320 + 3], 42);
    EXPECT_EQ(b[1078 + 100 * 320 + 3], 0);

    // quest0.bmp now exists, so the next free number is taken.
    EXPECT_EQ(vn::save_screenshot(video, dir.file("quest.rpg"), 1), dir.file("quest1.bmp"));
    // the harness writes the visible page the same way
    vn::show_page(video, 1);
    ASSERT_EQ(vn::write_shown_page(video, dir.file("shot.bmp")), 0);
    EXPECT_EQ(gamekit::read_file(dir.file("shot.bmp")), b);
}

TEST(Screenshots, NumbersRunOutAtNineHundredNinetyNine) {
    vntest::TempDir dir;
    for (int i = 0; i <= 999; ++i) gamekit::write_file(dir.file("q" + std::to_string(i) + ".bmp"), {});
    Video video;
    // With all numbers from 0 to 999 in use, the last name is written over; q998.bmp stays empty.
    EXPECT_EQ(vn::save_screenshot(video, dir.file("q.rpg"), 0), dir.file("q999.bmp"));
    EXPECT_EQ(gamekit::read_file(dir.file("q999.bmp")).size(), 65078u);
    EXPECT_EQ(gamekit::read_file(dir.file("q998.bmp")).size(), 0u);
}

TEST(Screenshots, ALinkInTheWayIsSkippedNotFollowed) {
    // A link at a screenshot's name, dangling or not, takes that number:
    // nothing is written where it points.
    vntest::TempDir dir;
    gamekit::write_file(dir.file("kept.txt"), {7});
    // The target made.bmp does not exist, so a plain check for existence that follows links would
    // call quest0.bmp free.
    ASSERT_EQ(symlink(dir.file("made.bmp").c_str(), dir.file("quest0.bmp").c_str()), 0);
    ASSERT_EQ(symlink(dir.file("kept.txt").c_str(), dir.file("quest1.bmp").c_str()), 0);
    Video video;
    vntest::open_headless(video);
    EXPECT_EQ(vn::save_screenshot(video, dir.file("quest.rpg"), 0), dir.file("quest2.bmp"));
    // symlink_status looks at the name itself without following a link, so this finds anything
    // that was created at the target.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir.file("made.bmp"))));
    EXPECT_EQ(gamekit::read_file(dir.file("kept.txt")), gamekit::Bytes{7});
    EXPECT_EQ(gamekit::read_file(dir.file("quest2.bmp")).size(), 65078u);

    // The harness's shot replaces a link at its path with the picture.
    EXPECT_EQ(vn::write_shown_page(video, dir.file("quest1.bmp")), 0);
    // The path now holds a file of its own, and the file the link used to point to keeps its
    // single byte.
    EXPECT_FALSE(std::filesystem::is_symlink(dir.file("quest1.bmp")));
    EXPECT_EQ(gamekit::read_file(dir.file("quest1.bmp")).size(), 65078u);
    EXPECT_EQ(gamekit::read_file(dir.file("kept.txt")), gamekit::Bytes{7});
}

TEST(Screenshots, UnderTheDataDirectoryWhenTheGameDirectoryIsNotWritable) {
    vntest::TempDir dir;
    // Copied into a string, because setenv may invalidate the text that getenv points to.
    std::string old = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    setenv("XDG_DATA_HOME", dir.file("data").c_str(), 1);
    Video video;
    // The directory "gone" is never created here, so nothing can be written beside the game. The
    // test does not create the data directory either; saving has to make it together with its
    // subdirectory.
    std::string path = vn::save_screenshot(video, dir.file("gone/quest.rpg"), 0);
    EXPECT_EQ(path, dir.file("data/vornavel/quest0.bmp"));
    EXPECT_EQ(gamekit::read_file(path).size(), 65078u);
    if (old.empty())
        unsetenv("XDG_DATA_HOME");
    else
        setenv("XDG_DATA_HOME", old.c_str(), 1);
}

}  // namespace

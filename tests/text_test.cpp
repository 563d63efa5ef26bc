/*
 * Checks text drawing, text placement, number formatting and fonts down to single pixels. The
 * drawing tests share one pattern: make a Video, give it a font and colours, print, then compare a
 * region of the page, written as one character per pixel, or the count of lit pixels. The font
 * made here has a frame-shaped 'X', so clipping at an edge shows exactly which rows and columns
 * survived. Outlined text is checked against the same picture built from plain prints, and font
 * tests cover the built-in glyphs, short arrays and a font lump loaded from disk.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "gamekit/graphics.hpp"
#include "platform/records.hpp"
#include "platform/text.hpp"
#include "platform/video.hpp"
#include "test_util.hpp"
#include "video_helpers.hpp"

namespace {

using vn::Video;
using Rows = std::vector<std::string>;

// A font whose glyph 'X' (88) is a frame with one diagonal pixel, so every
// visible row and column can be told apart; every other glyph is blank.
vn::Font test_font() {
    vn::Font f{};
    const uint8_t columns[8] = {0xFF, 0x81, 0x85, 0x81, 0x81, 0x81, 0x81, 0xFF};
    for (int k = 0; k < 8; ++k) {
        // A glyph takes four ints with two columns in each, the even column in the low byte and
        // the odd one in the next. Column 3 of 'X' is therefore in the high byte of int 4 * 88 +
        // 1. Bit r of a column is row r: 0x85 has bits 0, 2 and 7, which gives the frame's top and
        // bottom and the pixel at (2, 2).
        int32_t& w = f[static_cast<std::size_t>(4 * 88 + k / 2)];
        w |= k % 2 == 0 ? columns[k] : columns[k] << 8;
    }
    return f;
}

// The same glyph as a region of the page shows it in colour 1, where '.' is colour 0. It has 29
// lit pixels: 8 + 2 + 3 + 4 * 2 + 8.
const Rows kGlyph = {"11111111", "1......1", "1.1....1", "1......1", "1......1", "1......1", "1......1", "11111111"};

// Both ends are included, hence the + 1 on the end iterator.
Rows rows_of(const Rows& all, int first, int last) { return Rows(all.begin() + first, all.begin() + last + 1); }

TEST(PrintText, VisibleRowsAtTheTopAndBottomEdges) {
    struct Case {
        int y;
        int page_row;      // where the first visible row lands
        int first, last;   // glyph rows drawn
    };
    // At y -3 the glyph's rows 0-2 are above the page, so row 3 lands on page row 0. At y 195 only
    // rows 0-4 fit, on page rows 195-199.
    for (const Case& c : std::vector<Case>{{-3, 0, 3, 7}, {195, 195, 0, 4}, {-7, 0, 7, 7}, {192, 192, 0, 7}, {0, 0, 0, 7}}) {
        Video video;
        vn::set_font(video, test_font());
        vn::set_text_colours(video, 1, 0);
        vn::print_text(video, "X", 10, c.y, 2);
        int n = c.last - c.first + 1;
        EXPECT_EQ(vntest::region(video, 2, 10, c.page_row, 8, n), rows_of(kGlyph, c.first, c.last)) << "y " << c.y;
        int ones = 0;
        for (const std::string& r : rows_of(kGlyph, c.first, c.last)) ones += static_cast<int>(std::count(r.begin(), r.end(), '1'));
        // The region alone would miss pixels drawn elsewhere, so the whole page's count has to
        // match the visible rows too.
        EXPECT_EQ(vntest::lit_pixels(video, 2), ones) << "y " << c.y;
        EXPECT_EQ(video.current_page, 2);
    }
    // -8 and 200 are the nearest positions at which no row of an 8-pixel glyph touches the 200-row
    // page.
    for (int y : {-8, -100, 200, 250}) {
        Video video;
        vn::set_font(video, test_font());
        vn::print_text(video, "XXXX", 0, y, 0);
        EXPECT_EQ(vntest::lit_pixels(video, 0), 0) << y;
    }
}

TEST(PrintText, ColumnsAtTheLeftAndRightEdges) {
    Video video;
    vn::set_font(video, test_font());
    vn::set_text_colours(video, 1, 0);
    vn::print_text(video, "XX", -4, 0, 0);  // right half of the first character
    // The first character's columns 4-7 fill x 0-3 and the second character takes x 4-11, which
    // leaves x 12 blank.
    EXPECT_EQ(vntest::region(video, 0, 0, 0, 13, 3), (Rows{"111111111111.", "...11......1.", "...11.1....1."}));
    Video wide;
    vn::set_font(wide, test_font());
    vn::set_text_colours(wide, 1, 0);
    vn::print_text(wide, std::string(45, 'X'), 0, 10, 0);  // 40 characters fit
    EXPECT_EQ(vntest::lit_pixels(wide, 0), 40 * 29);
    EXPECT_EQ(vntest::region(wide, 0, 312, 10, 8, 1), Rows{"11111111"});
    EXPECT_EQ(vn::read_pixel(wide, 0, 19, 0), 0);  // nothing ran on into the next row
    Video edge;
    vn::set_font(edge, test_font());
    vn::set_text_colours(edge, 1, 0);
    vn::print_text(edge, "XX", 316, 0, 0);
    EXPECT_EQ(vntest::region(edge, 0, 316, 0, 4, 2), (Rows{"1111", "1..."}));
    EXPECT_EQ(vn::read_pixel(edge, 0, 1, 0), 0);
    // Columns 0-3 have 4 pixels in the top and bottom rows, 2 in the row with the diagonal pixel
    // and 1 in each of the other five: 4 + 4 + 2 + 5 = 15.
    EXPECT_EQ(vntest::lit_pixels(edge, 0), 15);  // columns 0-3 only
    vn::print_text(edge, "X", 320, 0, 0);
    EXPECT_EQ(vntest::lit_pixels(edge, 0), 15);
}

TEST(PrintText, BackgroundZeroLeavesThePage) {
    Video video;
    vn::set_font(video, test_font());
    vn::fill_rect(video, 0, 0, 30, 10, 9, 0);
    vn::set_text_colours(video, 1, 0);
    vn::print_text(video, " X", 0, 0, 0);
    // The space and the gaps inside the 'X' keep the 9s, since a background of 0 is not painted.
    EXPECT_EQ(vntest::region(video, 0, 0, 0, 16, 3), (Rows{"9999999911111111", "9999999919999991", "9999999919199991"}));
    vn::set_text_colours(video, 1, 5);
    vn::print_text(video, " X", 0, -4, 0);
    // Background 5 fills whole character cells, the space included. At y -4 only glyph rows 4-7
    // are visible, on page rows 0-3, so page row 4 still shows the first print.
    EXPECT_EQ(vntest::region(video, 0, 0, 0, 16, 5),
              (Rows{"5555555515555551", "5555555515555551", "5555555515555551", "5555555511111111", "9999999919999991"}));
}

TEST(PrintText, OutlinedLeavesTheColourAndNoBackground) {
    Video video;
    vn::set_font(video, test_font());
    vn::set_text_colours(video, 3, 4);
    std::array<int32_t, 48> ui = vntest::kDefaultUi;
    // Gives the outline a colour of its own, distinct from the text's 7 and the empty page's 0.
    ui[14] = 2;
    vn::print_outlined(video, ui, "X", 10, 10, 7, 0);
    EXPECT_EQ(video.text.foreground, 7);
    EXPECT_EQ(video.text.background, 0);
    // the outline copies at (x, y + 1), (x + 1, y), (x + 2, y + 1), (x + 1, y + 2), the text at (x + 1, y + 1)
    EXPECT_EQ(vn::read_pixel(video, 10, 11, 0), 2);
    EXPECT_EQ(vn::read_pixel(video, 11, 10, 0), 2);
    EXPECT_EQ(vn::read_pixel(video, 19, 18, 0), 2);
    EXPECT_EQ(vn::read_pixel(video, 18, 19, 0), 2);
    EXPECT_EQ(vn::read_pixel(video, 11, 11, 0), 7);
    EXPECT_EQ(vn::read_pixel(video, 18, 18, 0), 7);
    EXPECT_EQ(vn::read_pixel(video, 13, 13, 0), 7);  // the diagonal pixel
    EXPECT_EQ(vn::read_pixel(video, 12, 13, 0), 2);  // and its outline copies
    EXPECT_EQ(vn::read_pixel(video, 14, 13, 0), 2);
    EXPECT_EQ(vn::read_pixel(video, 13, 12, 0), 2);
    EXPECT_EQ(vn::read_pixel(video, 13, 14, 0), 2);
    // The copies are shifted along the axes only, so the corners of the surrounding square stay
    // untouched.
    EXPECT_EQ(vn::read_pixel(video, 10, 10, 0), 0);
    EXPECT_EQ(vn::read_pixel(video, 19, 19, 0), 0);
}

// Outlined text is, pixel for pixel, the text four times in interface
// colour 14 at (x, y + 1), (x + 1, y), (x + 2, y + 1), (x + 1, y + 2) and
// then once in its colour at (x + 1, y + 1), also where it runs off any
// edge of the page.
TEST(PrintText, OutlinedIsFourOutlineCopiesAndTheTextOnTop) {
    std::string every_code;
    for (int c = 0; c < 256; ++c) every_code += static_cast<char>(c);
    std::array<int32_t, 48> ui = vntest::kDefaultUi;
    ui[14] = 2;
    const std::pair<int, int> places[] = {{10, 10},   {-9, 5},   {-3, -4}, {0, 0},    {300, 192}, {316, 195},
                                          {318, -9},  {319, 199}, {320, 5}, {5, 200},  {-2047, 7}, {40, -10},
                                          {INT32_MAX, 5}, {INT32_MIN, 5}, {5, INT32_MAX}, {5, INT32_MIN}};
    // Codes 0-63 include the zero byte, which must be drawn like any other code and not end the
    // string.
    for (const std::string& text : {std::string("Hello, world"), every_code.substr(0, 64), every_code.substr(192)})
        for (const auto& [x, y] : places) {
            Video drawn, copies;
            for (Video* v : {&drawn, &copies}) {
                vn::set_font(*v, vn::builtin_font());
                // Both pages start with the same changing pattern, so a pixel wrongly painted or
                // skipped differs from its neighbours and shows in the comparison.
                for (int i = 0; i < 64000; ++i) vn::page_memory(*v, 0)[static_cast<std::size_t>(i)] = static_cast<uint8_t>(i * 7);
            }
            vn::print_outlined(drawn, ui, text, x, y, 9, 0);
            // Adding 1 or 2 to INT32_MAX would overflow int, so the sum is made in long long and
            // capped. The capped position is still far off the page.
            auto at = [](int v, int d) { return static_cast<int>(std::min<long long>(static_cast<long long>(v) + d, INT32_MAX)); };
            vn::set_text_colours(copies, 2, 0);
            vn::print_text(copies, text, x, at(y, 1), 0);
            vn::print_text(copies, text, at(x, 1), y, 0);
            vn::print_text(copies, text, at(x, 2), at(y, 1), 0);
            vn::print_text(copies, text, at(x, 1), at(y, 2), 0);
            vn::set_text_colours(copies, 9, 0);
            // Has to be the last print, because the text covers outline pixels where they overlap.
            vn::print_text(copies, text, at(x, 1), at(y, 1), 0);
            const auto a = vn::page_memory(drawn, 0), b = vn::page_memory(copies, 0);
            EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin())) << "at " << x << ", " << y;
        }
}

TEST(Text, CentreTextLimits) {
    struct Case {
        int length, centre, x;
    };
    // Half the text's width, 4 pixels a character, is taken from the centre, the result is raised
    // to at least 0, then lowered to at most 319 - 8 * length. So 10 characters on 300 give 260,
    // cut to 239. The upper limit wins: 45 characters on 160 give -20, then 0, then 319 - 360 =
    // -41.
    for (const Case& c : std::vector<Case>{{10, 160, 120}, {10, 10, 0}, {10, 300, 239}, {0, 160, 160}, {0, 400, 319},
                                           {39, 160, 4}, {40, 160, -1}, {45, 160, -41}, {45, 0, -41}}) {
        EXPECT_EQ(vn::centre_text_x(std::string(static_cast<std::size_t>(c.length), 'a'), c.centre), c.x)
            << c.length << " on " << c.centre;
    }
}

TEST(Text, FormatNumbers) {
    // A number that isn't negative gets a leading space where the minus sign would stand.
    const std::vector<std::pair<int32_t, std::string>> ints = {
        {0, " 0"}, {7, " 7"}, {-7, "-7"}, {-12, "-12"}, {2147483647, " 2147483647"}, {INT32_MIN, "-2147483648"}};
    for (const auto& [v, s] : ints) EXPECT_EQ(vn::format_int(v), s);
    // At most 15 significant digits are kept. 1e14 gets an exponent while 123456789012345, of the
    // same magnitude, is written in full, so size alone does not decide the form.
    const std::vector<std::pair<double, std::string>> reals = {
        {1.5, " 1.5"},   {2.0, " 2"},      {0.0, " 0"},     {-0.25, "-0.25"},
        {100.0, " 100"}, {1e20, " 1e+20"}, {0.1, " 0.1"},   {1.0 / 3, " 0.333333333333333"},
        {123456.789, " 123456.789"},       {-1e-7, "-1e-07"}, {1e14, " 1e+14"}, {123456789012345.0, " 123456789012345"},
        {2.0 / 3 * 1e21, " 6.66666666666667e+20"}};
    for (const auto& [v, s] : reals) EXPECT_EQ(vn::format_real(v), s) << v;
}

TEST(Font, BuiltInGlyphsAtTheListedCodes) {
    const vn::Font& f = vn::builtin_font();
    auto column = [&](int code, int k) {
        int32_t w = f[static_cast<std::size_t>(4 * code + k / 2)];
        return k % 2 == 0 ? (w & 0xFF) : ((w >> 8) & 0xFF);
    };
    // The columns of 'A' from left to right, with bit 0 as the top row: 120 is rows 3-6, and 19 is
    // rows 0, 1 and 4.
    const int a[8] = {120, 124, 22, 19, 22, 124, 120, 0};
    for (int k = 0; k < 8; ++k) EXPECT_EQ(column(65, k), a[k]);
    std::set<int> drawn;
    for (int c = 1; c <= 10; ++c) drawn.insert(c);
    for (int c = 24; c <= 27; ++c) drawn.insert(c);
    for (int c = 33; c <= 126; ++c) drawn.insert(c);
    for (int c = 128; c <= 167; ++c) drawn.insert(c);
    for (int c : {169, 170, 172, 173}) drawn.insert(c);
    std::set<std::vector<int>> shapes;
    for (int c = 0; c < 256; ++c) {
        std::vector<int> cols;
        int bits = 0;
        for (int k = 0; k < 8; ++k) {
            cols.push_back(column(c, k));
            bits |= column(c, k);
        }
        // Works both ways: a listed code must have pixels and an unlisted one must be blank.
        EXPECT_EQ(bits != 0, drawn.count(c) == 1) << "code " << c;
        if (c >= 33 && c <= 126) {
            // insert reports false in second when the same eight columns are already in the set.
            EXPECT_TRUE(shapes.insert(cols).second) << "code " << c << " repeats a glyph";
        }
    }
    // A fresh Video prints with the built-in font.
    Video video;
    vn::print_text(video, "A", 0, 0, 0);
    // Column 3 of 'A' is 19, with bit 0 set, and column 0 is 120, without it. The lit pixel also
    // shows that text starts out in colour 15.
    EXPECT_EQ(vn::read_pixel(video, 3, 0, 0), 15);
    EXPECT_EQ(vn::read_pixel(video, 0, 0, 0), 0);
}

TEST(Font, SetFontCopiesAndFillsShortArraysWithZero) {
    Video video;
    // 0x0101 sets bit 0 in both columns of an int. 'A' (65) is the last glyph the array covers, so
    // 'B' (66) must come out blank from the zero fill.
    std::vector<int32_t> partial(4 * 66, 0x0101);  // glyphs 0-65, every column row 0
    vn::set_font(video, partial);
    vn::print_text(video, "AB", 0, 0, 0);
    EXPECT_EQ(vntest::region(video, 0, 0, 0, 16, 2), (Rows{"ffffffff........", "................"}));
}

}  // namespace

namespace {

using vn::Video;
using Rows = std::vector<std::string>;

TEST(Font, GameFontLumpFromGamekit) {
    vntest::TempDir dir;
    gamekit::Glyphs glyphs{};
    // Each byte is a column, as in the packed font: 0x01 is the top row and 0x80 the bottom one.
    glyphs[66] = {0xFF, 0x01, 0, 0, 0, 0, 0, 0x80};  // 'B': a full column, a dot, a dot at the bottom
    // The bare name works because the TempDir above has made its directory the current one.
    gamekit::write_file("g.fnt", gamekit::font(glyphs));
    vn::Font font{};
    ASSERT_TRUE(vn::load_bsave_lump("g.fnt", font, "font missing from g"));
    Video video;
    vn::set_font(video, font);
    vn::set_text_colours(video, 3, 0);
    vn::print_text(video, "AB", 0, 0, 0);
    // 'A' has no pixels in this font, so the first eight columns stay empty and 'B' starts at x 8.
    EXPECT_EQ(vntest::region(video, 0, 0, 0, 16, 8),
              (Rows{"........33......", "........3.......", "........3.......", "........3.......", "........3.......",
                    "........3.......", "........3.......", "........3......3"}));
}

}  // namespace

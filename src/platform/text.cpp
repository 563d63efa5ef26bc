/*
 * Draws text in 8 x 8 pixel glyphs into page memory and turns numbers into text. The font is kept
 * in two forms: words of pixel columns, which print_text reads, and 64-bit glyphs by rows, which
 * set_font derives from them and print_outlined reads. So set_font has to run before text is
 * drawn, and again for each change of font. print_text goes pixel column by pixel column, while
 * print_outlined gathers the whole string into bit rows and paints eight pixels at once. Both clip
 * at the page edges and make the page they draw on the current one.
 */
#include "platform/text.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/video.hpp"
#include "platform/utility.hpp"

namespace vn {

namespace {

// The built-in font, drawn as glyph sheets: each block holds glyphs of
// consecutive codes from `first` on, side by side, eight rows of eight
// pixels each ('#' set). Codes not in any block are blank.
struct GlyphBlock {
    int first;
    const char* rows[8];
};

// Within a row string the glyphs are parted by one space, so glyph g starts at character 9 g. The
// codes have gaps between blocks, for instance 28 to 32 with the space among them, and the gaps
// rely on the font starting out as zeros.
constexpr GlyphBlock kGlyphs[] = {
    {1,  // 1 2 3 4 5 6 7 8
     {".#####.. .#####.. .##.##.. ...#.... ..###... ...#.... ........ ########",
      "#.....#. #######. #######. ..###... ..###... ..###... ........ ########",
      "#.#.#.#. ##.#.##. #######. .#####.. ##.#.##. .#####.. ..##.... ###..###",
      "#.....#. #######. #######. #######. #######. #######. .####... ##....##",
      "#.###.#. ##...##. .#####.. .#####.. ##.#.##. #######. .####... ##....##",
      "#.....#. #######. ..###... ..###... ...#.... ...#.... ..##.... ###..###",
      ".#####.. .#####.. ...#.... ...#.... ..###... ..###... ........ ########",
      "........ ........ ........ ........ ........ ........ ........ ########"}},
    {9,  // 9 10
     {"........ ########",
      ".####... ##....##",
      "##..##.. #..##..#",
      "#....#.. #.####.#",
      "#....#.. #.####.#",
      "##..##.. #..##..#",
      ".####... ##....##",
      "........ ########"}},
    {24,  // 24 25 26 27
     {"..##.... ..##.... ........ ........",
      ".####... ..##.... ...##... ..##....",
      "######.. ..##.... ....##.. .##.....",
      "..##.... ..##.... #######. #######.",
      "..##.... ######.. ....##.. .##.....",
      "..##.... .####... ...##... ..##....",
      "..##.... ..##.... ........ ........",
      "........ ........ ........ ........"}},
    {33,  // ! " # $ % & ' (
     {"..##.... .##.##.. .##.##.. ..##.... ........ ..###... ..##.... ...##...",
      ".####... .##.##.. .##.##.. .#####.. ##...##. .##.##.. ..##.... ..##....",
      ".####... .#..#... #######. ##...... ##..##.. ..###... .##..... .##.....",
      "..##.... ........ .##.##.. .####... ...##... .###.##. ........ .##.....",
      "..##.... ........ #######. ....##.. ..##.... ##.###.. ........ .##.....",
      "........ ........ .##.##.. #####... .##..##. ##..##.. ........ ..##....",
      "..##.... ........ .##.##.. ..##.... ##...##. .###.##. ........ ...##...",
      "........ ........ ........ ........ ........ ........ ........ ........"}},
    {41,  // ) * + , - . / 0
     {".##..... ........ ........ ........ ........ ........ .....##. .#####..",
      "..##.... .##.##.. ..##.... ........ ........ ........ ....##.. ##...##.",
      "...##... ..###... ..##.... ........ ........ ........ ...##... ##..###.",
      "...##... #######. ######.. ........ ######.. ........ ..##.... ##.####.",
      "...##... ..###... ..##.... ........ ........ ........ .##..... ####.##.",
      "..##.... .##.##.. ..##.... ..##.... ........ ..##.... ##...... ###..##.",
      ".##..... ........ ........ ..##.... ........ ..##.... #....... .#####..",
      "........ ........ ........ .##..... ........ ........ ........ ........"}},
    {49,  // 1 2 3 4 5 6 7 8
     {"..##.... .####... .####... ...###.. ######.. ..###... ######.. .####...",
      ".###.... ##..##.. ##..##.. ..####.. ##...... .##..... ##..##.. ##..##..",
      "..##.... ....##.. ....##.. .##.##.. #####... ##...... ....##.. ##..##..",
      "..##.... ..###... ..###... ##..##.. ....##.. #####... ...##... .####...",
      "..##.... .##..... ....##.. #######. ....##.. ##..##.. ..##.... ##..##..",
      "..##.... ##..##.. ##..##.. ....##.. ##..##.. ##..##.. ..##.... ##..##..",
      "######.. ######.. .####... ...####. .####... .####... ..##.... .####...",
      "........ ........ ........ ........ ........ ........ ........ ........"}},
    {57,  // 9 : ; < = > ? @
     {".####... ........ ........ ...##... ........ .##..... .####... .#####..",
      "##..##.. ..##.... ..##.... ..##.... ........ ..##.... ##..##.. ##...##.",
      "##..##.. ..##.... ..##.... .##..... ######.. ...##... ....##.. ##.####.",
      ".#####.. ........ ........ ##...... ........ ....##.. ...##... ##.####.",
      "....##.. ........ ........ .##..... ........ ...##... ..##.... ##.###..",
      "...##... ..##.... ..##.... ..##.... ######.. ..##.... ........ ##......",
      ".###.... ..##.... ..##.... ...##... ........ .##..... ..##.... .####...",
      "........ ........ .##..... ........ ........ ........ ........ ........"}},
    {65,  // A B C D E F G H
     {"...#.... ######.. ..####.. #####... #######. #######. ..####.. ##...##.",
      "..###... .##..##. .##..##. .##.##.. .##...#. .##...#. .##..##. ##...##.",
      ".##.##.. .##..##. ##...... .##..##. .##.#... .##.#... ##...... ##...##.",
      "##...##. .#####.. ##...... .##..##. .####... .####... ##...... #######.",
      "#######. .##..##. ##...... .##..##. .##.#... .##.#... ##..###. ##...##.",
      "##...##. .##..##. .##..##. .##.##.. .##...#. .##..... .##..##. ##...##.",
      "##...##. ######.. ..####.. #####... #######. ####.... ..###.#. ##...##.",
      "........ ........ ........ ........ ........ ........ ........ ........"}},
    {73,  // I J K L M N O P
     {".####... ...####. ###..##. ####.... ##...##. ##...##. ..###... ######..",
      "..##.... ....##.. .##..##. .##..... ###.###. ###..##. .##.##.. .##..##.",
      "..##.... ....##.. .##.##.. .##..... #######. ####.##. ##...##. .##..##.",
      "..##.... ....##.. .####... .##..... #######. ##.####. ##...##. .#####..",
      "..##.... ##..##.. .##.##.. .##...#. ##.#.##. ##..###. ##...##. .##.....",
      "..##.... ##..##.. .##..##. .##..##. ##...##. ##...##. .##.##.. .##.....",
      ".####... .####... ###..##. #######. ##...##. ##...##. ..###... ####....",
      "........ ........ ........ ........ ........ ........ ........ ........"}},
    {81,  // Q R S T U V W X
     {"..###... ######.. .#####.. ######.. ##...##. ##...##. ##...##. ##...##.",
      ".##.##.. .##..##. ##...##. #.##.#.. ##...##. ##...##. ##...##. ##...##.",
      "##...##. .##..##. ##...... ..##.... ##...##. ##...##. ##...##. .##.##..",
      "##...##. .#####.. .#####.. ..##.... ##...##. ##...##. ##.#.##. ..###...",
      "##.#.##. .##.##.. .....##. ..##.... ##...##. .##.##.. #######. .##.##..",
      ".##.##.. .##..##. ##...##. ..##.... ##...##. ..###... ###.###. ##...##.",
      "..##.##. ###..##. .#####.. .####... .#####.. ...#.... ##...##. ##...##.",
      "........ ........ ........ ........ ........ ........ ........ ........"}},
    {89,  // Y Z [ \ ] ^ _ `
     {"##..##.. #######. .####... ##...... .####... ...#.... ........ .##.....",
      "##..##.. ##...##. .##..... .##..... ...##... ..###... ........ ..##....",
      "##..##.. #...##.. .##..... ..##.... ...##... .##.##.. ........ ...##...",
      ".####... ...##... .##..... ...##... ...##... ##...##. ........ ........",
      "..##.... ..##..#. .##..... ....##.. ...##... ........ ........ ........",
      "..##.... .##..##. .##..... .....##. ...##... ........ ........ ........",
      ".####... #######. .####... ......#. .####... ........ ........ ........",
      "........ ........ ........ ........ ........ ........ #######. ........"}},
    {97,  // a b c d e f g h
     {"........ ###..... ........ ...###.. ........ ..###... ........ ###.....",
      "........ .##..... ........ ....##.. ........ .##.##.. ........ .##.....",
      ".####... .#####.. .####... .#####.. .####... .##..... .###.##. .##.##..",
      "....##.. .##..##. ##..##.. ##..##.. ##..##.. ####.... ##..##.. .###.##.",
      ".#####.. .##..##. ##...... ##..##.. ######.. .##..... ##..##.. .##..##.",
      "##..##.. .##..##. ##..##.. ##..##.. ##...... .##..... .#####.. .##..##.",
      ".###.##. ##.###.. .####... .###.##. .####... ####.... ....##.. ###..##.",
      "........ ........ ........ ........ ........ ........ #####... ........"}},
    {105,  // i j k l m n o p
     {"..##.... ....##.. ###..... .###.... ........ ........ ........ ........",
      "........ ........ .##..... ..##.... ........ ........ ........ ........",
      ".###.... ...###.. .##..##. ..##.... ##.##... #####... .####... ##.###..",
      "..##.... ....##.. .##.##.. ..##.... #######. ##..##.. ##..##.. .##..##.",
      "..##.... ....##.. .####... ..##.... ##.#.##. ##..##.. ##..##.. .##..##.",
      "..##.... ##..##.. .##.##.. ..##.... ##.#.##. ##..##.. ##..##.. .#####..",
      ".####... ##..##.. ###..##. .####... ##...##. ##..##.. .####... .##.....",
      "........ .####... ........ ........ ........ ........ ........ ####...."}},
    {113,  // q r s t u v w x
     {"........ ........ ........ ...#.... ........ ........ ........ ........",
      "........ ........ ........ ..##.... ........ ........ ........ ........",
      ".###.##. ##.###.. .#####.. .#####.. ##..##.. ##...##. ##...##. ##...##.",
      "##..##.. .###.##. ##...... ..##.... ##..##.. ##...##. ##.#.##. .##.##..",
      "##..##.. .##..... .####... ..##.... ##..##.. ##...##. ##.#.##. ..###...",
      ".#####.. .##..... ....##.. ..##.#.. ##..##.. .##.##.. #######. .##.##..",
      "....##.. ####.... #####... ...##... .###.##. ..###... .##.##.. ##...##.",
      "...####. ........ ........ ........ ........ ........ ........ ........"}},
    {121,  // y z { | } ~
     {"........ ........ ...###.. ..##.... ###..... .###.##.",
      "........ ........ ..##.... ..##.... ...##... ##.###..",
      "##..##.. ######.. ..##.... ..##.... ...##... ........",
      "##..##.. #..##... ###..... ..##.... ....###. ........",
      "##..##.. ..##.... ..##.... ..##.... ...##... ........",
      ".#####.. .##..#.. ..##.... ..##.... ...##... ........",
      "....##.. ######.. ...###.. ..##.... ###..... ........",
      "#####... ........ ........ ........ ........ ........"}},
    {128,  // 128 129 130 131 132 133 134 135
     {"..####.. .##.##.. ...##... ..##.... .##.##.. .##..... .####... ........",
      ".##..##. ........ ..##.... .#..#... ........ ..##.... .#..#... ........",
      "##...... ##..##.. .####... .####... .####... .####... .####... .####...",
      "##...... ##..##.. ##..##.. ....##.. ....##.. ....##.. ....##.. ##..##..",
      ".##..##. ##..##.. ######.. .#####.. .#####.. .#####.. .#####.. ##......",
      "..####.. ##..##.. ##...... ##..##.. ##..##.. ##..##.. ##..##.. .####...",
      "...##... .###.##. .####... .###.##. .###.##. .###.##. .###.##. ...##...",
      "..##.... ........ ........ ........ ........ ........ ........ ..##...."}},
    {136,  // 136 137 138 139 140 141 142 143
     {"..##.... .##.##.. .##..... .##.##.. ..##.... .##..... ##...##. ..###...",
      ".#..#... ........ ..##.... ........ .#..#... ..##.... ..###... ..#.#...",
      ".####... .####... .####... .###.... .###.... .###.... .##.##.. ..###...",
      "##..##.. ##..##.. ##..##.. ..##.... ..##.... ..##.... ##...##. .##.##..",
      "######.. ######.. ######.. ..##.... ..##.... ..##.... #######. #######.",
      "##...... ##...... ##...... ..##.... ..##.... ..##.... ##...##. ##...##.",
      ".####... .####... .####... .####... .####... .####... ##...##. ##...##.",
      "........ ........ ........ ........ ........ ........ ........ ........"}},
    {144,  // 144 145 146 147 148 149 150 151
     {"...##... ........ ..#####. ..##.... .##.##.. .##..... ..##.... .##.....",
      "#######. ........ .##.##.. .#..#... ........ ..##.... .#..#... ..##....",
      ".##..... ###.##.. ##..##.. .####... .####... .####... ##..##.. ##..##..",
      ".#####.. ...#.##. #######. ##..##.. ##..##.. ##..##.. ##..##.. ##..##..",
      ".##..... .######. ##..##.. ##..##.. ##..##.. ##..##.. ##..##.. ##..##..",
      ".##..... ##.#.... ##..##.. ##..##.. ##..##.. ##..##.. ##..##.. ##..##..",
      "#######. .##.###. ##..###. .####... .####... .####... .###.##. .###.##.",
      "........ ........ ........ ........ ........ ........ ........ ........"}},
    {152,  // 152 153 154 155 156 157 158 159
     {".##.##.. ##...##. ##...##. ..##.... ..###... ##..##.. #####... ...###..",
      "........ ..###... ........ .#####.. .##.##.. ##..##.. ##..##.. ..##....",
      "##..##.. .##.##.. ##...##. ##..##.. .##..... .####... ##..##.. ..##....",
      "##..##.. ##...##. ##...##. ##...... ####.... ######.. #####.#. .####...",
      "##..##.. ##...##. ##...##. ##..##.. .##..... ..##.... ##...### ..##....",
      ".#####.. .##.##.. ##...##. .#####.. ###..##. ######.. ##....#. ..##....",
      "....##.. ..###... .#####.. ..##.... ##.###.. ..##.... ##....## ##......",
      "#####... ........ ........ ........ ........ ........ ........ ........"}},
    {160,  // 160 161 162 163 164 165 166 167
     {"...##... ...##... ...##... ...##... .##.#... .##.#... .####... .####...",
      "..##.... ..##.... ..##.... ..##.... #.##.... #.##.... ....##.. ##..##..",
      ".####... .###.... .####... ##..##.. #####... ###..##. .#####.. ##..##..",
      "....##.. ..##.... ##..##.. ##..##.. ##..##.. ####.##. ##..##.. ##..##..",
      ".#####.. ..##.... ##..##.. ##..##.. ##..##.. ##.####. .#####.. .####...",
      "##..##.. ..##.... ##..##.. ##..##.. ##..##.. ##..###. ........ ........",
      ".###.##. .####... .####... .###.##. ##..##.. ##...##. ######.. ######..",
      "........ ........ ........ ........ ........ ........ ........ ........"}},
    {169,  // 169 170
     {"........ ........",
      "........ ........",
      "######.. ######..",
      "##...... ....##..",
      "##...... ....##..",
      "........ ........",
      "........ ........",
      "........ ........"}},
    {172,  // 172 173
     {"##...... ..##....",
      "##...#.. ........",
      "##..#... ..##....",
      "...#.... ..##....",
      "..#.##.. .####...",
      ".#.#.#.. .####...",
      "#..####. ..##....",
      ".....#.. ........"}},
};

Font make_builtin_font() {
    Font font{};
    for (const GlyphBlock& block : kGlyphs) {
        // Eight glyphs make a row of 8 x 8 + 7 = 71 characters, and (71 + 1) / 9 = 8; the added 1
        // stands for the space that the last glyph lacks. A single row is measured, so all eight
        // rows of a block must be equally long.
        int count = static_cast<int>((std::strlen(block.rows[0]) + 1) / 9);
        for (int g = 0; g < count; ++g) {
            int code = block.first + g;
            for (int k = 0; k < 8; ++k) {
                int column = 0;
                // Row r becomes bit r, the top row being the lowest bit. The left column of A
                // (code 65) is set in rows 3 to 6, which gives 0x78.
                for (int r = 0; r < 8; ++r)
                    if (block.rows[r][g * 9 + k] == '#') column |= 1 << r;
                // A code owns four words of two columns each, the even column in the low byte and
                // the odd one in the high byte. For A, columns 0 and 1 are 0x78 and 0x7C, so word
                // 260 becomes 0x7C78. Each pass replaces one byte and keeps the other.
                int32_t& word = font[static_cast<std::size_t>(4 * code + k / 2)];
                int bits = k % 2 == 0 ? ((word & 0xFF00) | column) : ((word & 0xFF) | (column << 8));
                // Both readers of the font, glyph_column and glyph_by_rows, use just the low 16
                // bits, so the sign has no effect on the pixels.
                word = sign_extend16(bits);
            }
        }
    }
    return font;
}

// Column k of a glyph with bit r for row r, undoing the packing of make_builtin_font. The code
// must be 0 or more and k from 0 to 7, as nothing is checked here.
int glyph_column(const Font& font, int code, int k) {
    int32_t word = font[static_cast<std::size_t>(4 * code + k / 2)];
    return k % 2 == 0 ? (word & 0xFF) : ((word >> 8) & 0xFF);
}

// Digits of a double: the shorter of the plain and the exponent form of its
// shortest representation with at most 15 significant digits.
std::string real_digits(double value) {
    // Infinities and NaN have no digits to take apart below, so printf's own words for them are
    // returned.
    if (!std::isfinite(value)) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%g", value);
        return buf;
    }
    // Negative zero equals 0.0 too and loses its sign here.
    if (value == 0.0) return "0";
    char buf[64];
    // One digit before the point and 14 after it make the 15 significant digits, already rounded.
    // 1234.5 gives 1.23450000000000e+03, from which the steps below take exponent 3 and, once the
    // trailing zeros are dropped, the digits 12345.
    std::snprintf(buf, sizeof buf, "%.14e", value);  // d.dddddddddddddde[+-]xx
    std::string s = buf;
    bool negative = s[0] == '-';
    // The sign is taken off so that the positions below count from the first digit, and it is put
    // back at the end.
    if (negative) s.erase(0, 1);
    std::size_t e = s.find('e');
    int exponent = std::atoi(s.c_str() + e + 1);
    // Joins the digit before the point with those between the point and the e, leaving the point
    // itself out.
    std::string digits = s.substr(0, 1) + s.substr(2, e - 2);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string plain;
    int n = static_cast<int>(digits.size());
    if (exponent >= 0) {
        // The point belongs after exponent + 1 digits. With no more digits than that, zeros fill
        // up to the point: digit 1 with exponent 3 gives 1000. Otherwise the point falls among the
        // digits: 12345 with exponent 3 gives 1234.5.
        if (exponent + 1 >= n)
            plain = digits + std::string(static_cast<std::size_t>(exponent + 1 - n), '0');
        else
            plain = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
                    digits.substr(static_cast<std::size_t>(exponent + 1));
    } else {
        // Below 1 the first digit stands -exponent places after the point, so one zero fewer goes
        // before it: 12 with exponent -4 gives three zeros and 0.00012.
        plain = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    char ebuf[16];
    // The exponent has at least two digits, which counts in the comparison of lengths: 1e+05 is
    // five characters long.
    std::snprintf(ebuf, sizeof ebuf, "e%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
    std::string expform = digits.substr(0, 1) + (n > 1 ? "." + digits.substr(1) : std::string()) + ebuf;
    // On equal length the plain form wins. 10000 and 1e+04 both take five characters, so 10000
    // stays, while 100000 is longer than 1e+05 and gives way to it.
    std::string best = expform.size() < plain.size() ? expform : plain;
    return negative ? "-" + best : best;
}

// ---- outlined text, a row of the page at a time ----

// A row of pixels as bits: bit 64 + X stands for page column X, so a row
// reaches columns -64 .. 383 and the columns beside the page hold what
// shifts bring onto it.
constexpr int kRowMargin = 64;
// With a page 320 wide this is (320 + 128) / 64 = 7 words: word 0 is the left margin, words 1 to 5
// are the page and word 6 is the right margin. The margin is exactly one word, so page columns
// start on a word boundary.
constexpr int kRowWords = (kPageWidth + 2 * kRowMargin) / 64;
using BitRow = std::array<uint64_t, kRowWords>;

// The 8 x 8 pixels of glyph `code`, bit 8 r + k for row r of column k.
uint64_t glyph_by_rows(const Font& font, int code) {
    // Each font word is cut to 16 bits before it is widened; otherwise the sign bits of a negative
    // word would spill over the columns that follow.
    uint64_t bits = 0;  // bit 8 k + r: the columns as the font holds them
    for (int w = 0; w < 4; ++w)
        bits |= static_cast<uint64_t>(static_cast<uint16_t>(font[static_cast<std::size_t>(4 * code + w)])) << (16 * w);
    // Rows and columns swap places.
    uint64_t t = (bits ^ (bits >> 7)) & 0x00AA00AA00AA00AAULL;
    // t marks the pairs of bits that differ, and flipping both bits of such a pair exchanges them.
    // This first step swaps bits 7 apart within 2 x 2 squares, so bit 1 (column 0, row 1) goes to
    // bit 8 (row 1, column 0).
    bits ^= t ^ (t << 7);
    t = (bits ^ (bits >> 14)) & 0x0000CCCC0000CCCCULL;
    // The same exchange for 2 x 2 squares within each 4 x 4 square, where partners lie 14 bits
    // apart.
    bits ^= t ^ (t << 14);
    t = (bits ^ (bits >> 28)) & 0x00000000F0F0F0F0ULL;
    // Last come the two 4 x 4 corners, 28 bits apart. The bottom pixel of the left column passes
    // through all three steps: bit 7 goes to 14, then 28, then 56, which is row 7, column 0.
    bits ^= t ^ (t << 28);
    return bits;
}

// Eight bits as eight bytes, 0xFF where a bit is set.
constexpr std::array<uint64_t, 256> kSpread = [] {
    // Bit k of the index fills byte k of the entry: index 5 has bits 0 and 2 set and gives
    // 0xFF00FF. outlined_row uses the entries as masks that pick whole pixels.
    std::array<uint64_t, 256> t{};
    for (int b = 0; b < 256; ++b)
        for (int k = 0; k < 8; ++k)
            if (b >> k & 1) t[static_cast<std::size_t>(b)] |= 0xFFULL << (8 * k);
    return t;
}();

// One page row of outlined text: with `above` the text's pixel row that
// lies one row up and `near` the rows level with it and two up, the row
// shows `above` moved one column right in colour `text`, and where that
// leaves it the outline: `above` as it is and moved two columns, `near`
// moved one. Eight columns at a time.
void outlined_row(uint8_t* line, const BitRow& above, const BitRow& near, uint8_t text, uint8_t edge) {
    // Multiplying by a number with 1 in each byte repeats the colour in all eight bytes: 0x2A
    // becomes 0x2A2A2A2A2A2A2A2A.
    const uint64_t text8 = text * 0x0101010101010101ULL, edge8 = edge * 0x0101010101010101ULL;
    for (int w = 0; w < kPageWidth / 64; ++w) {
        // Skips the left margin word. That also makes at - 1 a valid index for the first page
        // word.
        const auto at = static_cast<std::size_t>(w + kRowMargin / 64);
        const uint64_t a = above[at], a_left = above[at - 1], n = near[at], n_left = near[at - 1];
        // Higher bits are columns further right, so a left shift moves pixels to the right. Bit 63
        // of the word before comes in as bit 0, which carries a pixel over the border between two
        // words.
        uint64_t m = a << 1 | a_left >> 63;
        // Columns taken by the text are removed, so the outline never covers it. A lone pixel at
        // column X of above gives text at X + 1 and outline at X and X + 2; the same pixel in near
        // gives outline at X + 1. The outline thus touches a pixel on its four sides, not at its
        // corners.
        uint64_t r = (a | a << 2 | a_left >> 62 | n << 1 | n_left >> 63) & ~m;
        // Where neither text nor outline falls, 64 pixels are passed over without being read or
        // written.
        if ((m | r) == 0) continue;
        uint8_t* chunk = line + 64 * w;
        // The lowest byte of each mask covers the next eight columns; shifting both masks down
        // brings up the byte after it.
        for (int c = 0; c < 8; ++c, m >>= 8, r >>= 8, chunk += 8) {
            const uint64_t mm = kSpread[m & 0xFF], rr = kSpread[r & 0xFF];
            uint64_t pixels;
            // memcpy allows a chunk at any alignment. Byte 0 of the mask belongs to the leftmost
            // pixel, which matches memory order on a little-endian machine.
            std::memcpy(&pixels, chunk, 8);
            // m and r have no bit in common, so each pixel comes from exactly one source: the page
            // as it was, the text colour or the outline colour.
            pixels = (pixels & ~(mm | rr)) | (text8 & mm) | (edge8 & rr);
            std::memcpy(chunk, &pixels, 8);
        }
    }
}

}  // namespace

const Font& builtin_font() {
    // Built on the first call and kept until the program ends, so the reference stays valid.
    static const Font font = make_builtin_font();
    return font;
}

void set_font(Video& video, std::span<const int32_t> font) {
    // A font shorter than the table leaves its remaining glyphs blank, and words beyond the table
    // are ignored.
    for (std::size_t i = 0; i < video.text.font.size(); ++i) video.text.font[i] = i < font.size() ? font[i] : 0;
    // The row form has to be rebuilt whenever the words change. Without this step print_text would
    // show the new font and print_outlined still the old one.
    for (int c = 0; c < 256; ++c) video.text.glyph_rows[static_cast<std::size_t>(c)] = glyph_by_rows(video.text.font, c);
}

// A background of 0 or less means that print_text leaves the pixels around a glyph as they are.
// The values are stored whole and cut to their low byte when drawing.
void set_text_colours(Video& video, int foreground, int background) {
    video.text.foreground = foreground;
    video.text.background = background;
}

void print_text(Video& video, const std::string& text, int x, int y, int page) {
    std::span<uint8_t> p = page_memory(video, page);
    if (p.empty()) return;
    // The page becomes the current one even when the text turns out to lie wholly outside it.
    video.current_page = page;
    if (y <= -8 || y >= kPageHeight || x >= kPageWidth) return;
    int first_row = y < 0 ? -y : 0;
    // Limits the glyph rows to those on the page. With y = -3, first_row is 3 and the mask below
    // is 0xF8; with y two rows above the bottom edge, last_row is 1 and the mask is 0x03.
    int last_row = std::min(7, kPageHeight - 1 - y);
    uint8_t fg = static_cast<uint8_t>(video.text.foreground & 0xFF);
    // The test is on the whole value but the colour is its low byte, so 256 paints a background in
    // colour 0.
    bool paint_background = video.text.background > 0;
    uint8_t bg = static_cast<uint8_t>(video.text.background & 0xFF);
    // The rows of a column that lie on the page.
    const unsigned rows = (0xFFu >> (7 - last_row)) & (0xFFu << first_row);
    // Wider than int, so that counting columns cannot overflow. A start left of the page is
    // counted up column by column until it reaches column 0.
    long long cx = x;
    // As unsigned char, the codes from 128 up stay positive; a negative code would index before
    // the font.
    for (unsigned char code : text) {
        for (int k = 0; k < 8; ++k) {
            if (cx >= 0) {
                const unsigned column = static_cast<unsigned>(glyph_column(video.text.font, code, k));
                // Row r of this column is pixel top + 320 r (top itself may lie above the page).
                const long long top = static_cast<long long>(y) * kPageWidth + cx;
                // Only rows from first_row to last_row may be passed. They keep the index within
                // the page even where top is negative.
                auto pixel = [&](int r) -> uint8_t& { return p[static_cast<std::size_t>(top + r * kPageWidth)]; };
                if (paint_background) {
                    for (int r = first_row; r <= last_row; ++r) pixel(r) = (column >> r) & 1 ? fg : bg;
                } else {
                    // Only the set pixels of the glyph are drawn.
                    for (unsigned set = column & rows; set != 0; set &= set - 1) pixel(std::countr_zero(set)) = fg;
                }
            }
            // Text ends at the right edge, in the middle of a glyph if need be, and does not wrap
            // to the next line.
            if (++cx > kPageWidth - 1) return;
        }
    }
}

void print_outlined(Video& video, std::span<const int32_t> ui, const std::string& text, int x, int y, int colour,
                    int page) {
    // The four outline copies and the text over them are made a page row at
    // a time: with T(r) the text's pixel row r, row y + b of the page shows
    // T(b - 1) moved one column right in the text's colour and, where that
    // leaves it, the outline: T(b - 1) as it is and moved two columns,
    // T(b) and T(b - 2) moved one.
    constexpr int kRows = 10;
    // Entry 14 of the interface colours is the outline; a shorter table gives colour 0.
    const int outline = ui.size() > 14 ? ui[14] : 0;
    // The colours stay set after the call, so a later print_text draws in this colour without a
    // background. This happens even if the page has no memory.
    set_text_colours(video, colour, 0);
    std::span<uint8_t> p = page_memory(video, page);
    if (p.empty()) return;
    video.current_page = page;
    // The text's pixel rows, a byte a character from byte `first` on, then
    // moved `shift` bits into place: bit 64 + X for page column X.
    constexpr int kRowBytes = kRowWords * 8;
    const long long origin = static_cast<long long>(x) + kRowMargin;
    // Rounds down for negative origins too, where plain division would round towards zero. x = 10
    // gives origin 74, first 9 and shift 2; x = -70 gives origin -6, first -1 and again shift 2.
    // The shift therefore always lies between 0 and 7.
    const long long first = origin >= 0 ? origin / 8 : -((-origin + 7) / 8);
    const int shift = static_cast<int>(origin - 8 * first);
    std::array<std::array<uint8_t, kRowBytes>, 8> bytes{};
    bool any = false;
    // Characters that would fall before byte 0 or past the last byte are left out. Those lie so
    // far into the margins that neither the shift nor the outline could bring them onto the page.
    // When no character is left, begin is not below end and the loop does not run.
    const long long begin = std::max<long long>(0, -first);
    const long long end = std::min<long long>(static_cast<long long>(text.size()), kRowBytes - first);
    for (long long i = begin; i < end; ++i) {
        const uint64_t glyph = video.text.glyph_rows[static_cast<unsigned char>(text[static_cast<std::size_t>(i)])];
        // Blank glyphs add no bits. A string of nothing but blanks leaves any false, and the page
        // is not touched.
        if (glyph == 0) continue;
        any = true;
        for (int r = 0; r < 8; ++r)
            bytes[static_cast<std::size_t>(r)][static_cast<std::size_t>(first + i)] = static_cast<uint8_t>(glyph >> (8 * r));
    }
    if (!any) return;
    std::array<BitRow, kRows> rows{};  // T(b - 1) at index b; T(-1) and T(8) stay empty
    for (int r = 0; r < 8; ++r) {
        const uint8_t* row = bytes[static_cast<std::size_t>(r)].data();
        // Holds the unshifted word to the left, whose top bits move into the current one. It
        // starts at 0 because nothing lies left of the margin.
        uint64_t before = 0;
        for (int w = 0; w < kRowWords; ++w) {
            uint64_t word;
            std::memcpy(&word, row + 8 * w, 8);
            // With shift 2, the two highest bits of the word before become the two lowest of this
            // one. Shift 0 is handled apart, since shifting a 64-bit value by 64 is undefined.
            rows[static_cast<std::size_t>(r + 1)][static_cast<std::size_t>(w)] =
                word << shift | (shift > 0 ? before >> (64 - shift) : 0);
            before = word;
        }
    }
    const uint8_t fg = static_cast<uint8_t>(colour & 0xFF);
    const uint8_t edge = static_cast<uint8_t>(outline & 0xFF);
    // Ten page rows: the eight of the text, moved one down, with an outline row above and below.
    // At b = 0 only T(0) counts, as the outline over the text; at b = 9 only T(7), as the outline
    // under it.
    for (int b = 0; b < kRows; ++b) {
        const long long row = static_cast<long long>(y) + b;
        // Each page row is clipped by itself, so text partly above or below the page still shows
        // the rest.
        if (row < 0 || row >= kPageHeight) continue;
        BitRow near{};
        for (std::size_t w = 0; w < near.size(); ++w)
            near[w] = (b + 1 < kRows ? rows[static_cast<std::size_t>(b + 1)][w] : 0) |
                      (b > 0 ? rows[static_cast<std::size_t>(b - 1)][w] : 0);
        outlined_row(&p[static_cast<std::size_t>(row * kPageWidth)], rows[static_cast<std::size_t>(b)], near, fg, edge);
    }
}

// Half of a length of 8-pixel characters is 4 pixels each: 10 characters around 160 start at 120.
// The right limit is applied last and wins over the left one. Four characters around 310 would
// start at 294 and are moved to 287, while 40 characters start at -1, although the step before had
// set 0.
int centre_text_x(const std::string& text, int centre) {
    long long length = static_cast<long long>(text.size());
    long long x = centre - 4 * length;
    if (x < 0) x = 0;
    if (x > 319 - 8 * length) x = 319 - 8 * length;
    return static_cast<int>(std::clamp<long long>(x, INT32_MIN, INT32_MAX));
}

// A number of 0 or more gets a space where the minus sign would stand: 5 becomes a space and 5,
// while -5 stays as it is.
std::string format_int(int32_t value) {
    std::string digits = std::to_string(value);
    return value >= 0 ? " " + digits : digits;
}

std::string format_real(double value) {
    std::string digits = real_digits(value);
    // NaN fails every comparison, so it is tested by itself to get the leading space. Negative
    // zero passes value >= 0 and comes out as a space and 0.
    return value >= 0 || std::isnan(value) ? " " + digits : digits;
}

// An entry outside the table, negative ones included, gives colour 0 instead of reading past the
// span.
int interface_colour(std::span<const int32_t> ui, int entry) {
    return entry >= 0 && static_cast<std::size_t>(entry) < ui.size() ? ui[static_cast<std::size_t>(entry)] : 0;
}

}  // namespace vn

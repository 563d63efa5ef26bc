#pragma once
// Text in one monospaced 8 x 8 font, and numbers turned into text.
//
// A font is 1024 words: glyph c at words 4c to 4c + 3, column k of the glyph
// in the low byte of word 4c + k/2 for even k and the high byte for odd k;
// bit r of a column is the pixel in row r (row 0 at the top).
#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace vn {

struct Video;

constexpr int kFontWords = 1024;
using Font = std::array<int32_t, kFontWords>;

struct TextState {
    Font font{};          // the current font (a copy)
    // Glyph c of the font with bit 8 r + k for its pixel in row r of column
    // k, as outlined text draws it; set_font keeps it with the font.
    std::array<uint64_t, 256> glyph_rows{};
    int foreground = 15;
    int background = 0;   // 0: unset glyph pixels are left alone
};

// The program's own font, used until a game's font is loaded.
const Font& builtin_font();

// Makes a font array current (words beyond the array read as 0).
void set_font(Video& video, std::span<const int32_t> font);
void set_text_colours(Video& video, int foreground, int background);
// Draws the text with the first character's top-left corner at (x, y),
// limited by the page edges only. Each byte is one character code.
void print_text(Video& video, const std::string& text, int x, int y, int page);
// Entry `entry` of a colour table; outside the table it reads 0.
int interface_colour(std::span<const int32_t> ui, int entry);
// Outlined text: four times in interface colour 14 of `ui`, then once in
// `colour`; the text colours stay (colour, 0).
void print_outlined(Video& video, std::span<const int32_t> ui, const std::string& text, int x, int y, int colour,
                    int page);
// The x that centres the text on column centre, limited to 0 .. 319 - 8 x len
// (the upper limit wins).
int centre_text_x(const std::string& text, int centre);
// Decimal digits; a value of 0 or more gets one leading space.
std::string format_int(int32_t value);
// Shortest form with at most 15 significant digits, no trailing point, the
// same leading space.
std::string format_real(double value);

}  // namespace vn

#pragma once
// Writers for the game's pictures: master palettes, 16-colour palettes,
// sprite sets, tilesets, backdrops and fonts, each made from plain pixel
// arrays.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "gamekit/gamekit.hpp"

namespace gamekit {

// Palette indices, row-major (a page is 320 x 200, a tile 20 x 20).
using Pixels = std::vector<uint8_t>;
// Sixteen master colour indices.
using Palette16 = std::array<int, 16>;

// ".mas": a BSAVE file of 768 words (red, green, blue 0-63 of colours 0-255),
// header FD 0D 9E 00 00 00 06.
Bytes master_palette(std::span<const int> colours);

// ".pal" in the current layout: header record (4444, last palette number),
// then one 16-byte record per palette.
Bytes palettes16(const std::vector<Palette16>& palettes);
// ".pal" in the older layout: one BSAVE file of all palettes back to back.
Bytes palettes16_old(const std::vector<Palette16>& palettes);

// One frame: w x h / 2 bytes, column-major, two pixels a byte, the first in
// the high nibble. Pixels (row-major, w x h, values 0-15) beyond the array
// are 0.
Bytes sprite_frame(int width, int height, const Pixels& pixels);
// ".pt0"-".pt6": one record per set, each set a list of row-major frames of
// the kind's size; missing frames are 0.
Bytes sprite_sets(int kind, const std::vector<std::vector<Pixels>>& sets);

// A page (64000 row-major pixels) in the four-plane layout of ".til", ".mxs"
// and "temppage.tmp".
Bytes planar_page(const Pixels& page);
// Several such pages as a record file (tilesets, backdrops).
Bytes planar_pages(const std::vector<Pixels>& pages);
// A tileset page: tile t (20 x 20 row-major pixels) at x = (t mod 16) x 20,
// y = (t div 16) x 20.
Pixels tileset_page(const std::vector<Pixels>& tiles);

// ".fnt": a BSAVE file of 1024 words from 256 glyphs of 8 column bytes
// (bit r of column k is the pixel in row r).
using Glyphs = std::array<std::array<uint8_t, 8>, 256>;
Bytes font(const Glyphs& glyphs);

}  // namespace gamekit

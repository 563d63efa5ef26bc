#pragma once
// A game ready for map mode, made of pictures whose every pixel follows a
// formula, so that a test can compute the screen it expects: a tileset of
// solid tiles (the upper half with a corner mark), walkabout sets whose
// colours name the set and the frame (with transparent edges and a hole),
// sixteen-colour palettes that move every sprite colour somewhere else, a
// master palette of distinct colours and the program's own font.
#include <vector>

#include "gamekit/gamekit.hpp"
#include "gamekit/graphics.hpp"

namespace gamekit {

constexpr int kMarkedPalettes = 40;
constexpr int kMarkedWalkabouts = 40;

// Tile t (0-159): colour 16 + t; tiles 80 and up have a mark of colour 1
// where x + y < 3 (their top-left corner).
int marked_tile_pixel(int tile, int x, int y);
Pixels marked_tileset();

// Frame f (0-7) of walkabout set s: sprite colour 0 (transparent) outside
// columns 3-16 and rows 1-18 and in the hole of columns and rows 8-11; the
// head (rows 1-4) in colour 1 + (s + f) mod 15, the body in colour
// 1 + (3s + 7f + 4) mod 15.
int marked_walkabout_pixel(int set, int frame, int x, int y);
Bytes marked_walkabouts();

// Palette p turns sprite colour v into master colour 176 + (7p + v) mod 80.
int marked_palette_colour(int palette, int v);

// 768 components: no two colours alike, colour 0 black.
std::vector<int> marked_master_palette();

// The program's own font as a ".fnt" lump.
Bytes builtin_font_lump();

// A game that starts at once (title screen and load menu skipped, so
// leaving the game ends the program) on map 0 at tile (x, y), with the
// pictures above (".til" record 0, ".pt4", ".pal", ".mas", ".fnt") and one
// hero, definition 0, "Hero", walking with set 0 and palette 0, 30 HP.
// The maps are the test's to add.
Kit map_mode_kit(int start_x, int start_y);

}  // namespace gamekit

/*
 * Draws test pictures from formulas and assembles them into a Kit that lacks only its maps. Each
 * formula is a function for a single pixel or colour, and the builders loop over it, so a test
 * that calls the same function gets the values that went into the lumps. A change to a formula
 * therefore reaches both the picture and the expected result.
 */
#include "gamekit/map_game.hpp"

#include "gamekit/party.hpp"
#include "platform/text.hpp"

namespace gamekit {

// Unmarked pixels use colours 16 to 175, below the range that marked_palette_colour gives to
// sprites, so tiles and walkabouts never share a colour.
int marked_tile_pixel(int tile, int x, int y) {
    if (tile >= 80 && x + y < 3) return 1;
    return 16 + tile;
}

Pixels marked_tileset() {
    std::vector<Pixels> tiles;
    for (int t = 0; t < 160; ++t) {
        Pixels tile(400);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) tile[static_cast<std::size_t>(y * 20 + x)] = static_cast<uint8_t>(marked_tile_pixel(t, x, y));
        tiles.push_back(tile);
    }
    return tileset_page(tiles);
}

int marked_walkabout_pixel(int set, int frame, int x, int y) {
    // Edges and hole are decided first, since 0 means transparent. The colours below start from 1,
    // so the rest of the figure is always opaque. Set 2, frame 3 has head colour 1 + 5 = 6 and
    // body colour 1 + 31 mod 15 = 2.
    if (x < 3 || x > 16 || y < 1 || y > 18) return 0;
    if (x >= 8 && x <= 11 && y >= 8 && y <= 11) return 0;
    if (y <= 4) return 1 + (set + frame) % 15;
    return 1 + (3 * set + 7 * frame + 4) % 15;
}

Bytes marked_walkabouts() {
    std::vector<std::vector<Pixels>> sets;
    for (int s = 0; s < kMarkedWalkabouts; ++s) {
        std::vector<Pixels> frames;
        for (int f = 0; f < 8; ++f) {
            Pixels p(400);
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 20; ++x)
                    p[static_cast<std::size_t>(y * 20 + x)] = static_cast<uint8_t>(marked_walkabout_pixel(s, f, x, y));
            frames.push_back(p);
        }
        sets.push_back(frames);
    }
    // Kind 4 has to agree with the ".pt4" name under which map_mode_kit adds these bytes.
    return sprite_sets(4, sets);
}

// Results stay within 176 to 255. As 7 and 80 have no common factor, the 40 palettes all start at
// different colours; palette 1 turns colour 3 into 186.
int marked_palette_colour(int palette, int v) { return 176 + (7 * palette + v) % 80; }

std::vector<int> marked_master_palette() {
    std::vector<int> c(768);
    // Bits 0-2 of the index give red, 3-5 green and 6-7 blue: no two alike.
    for (int i = 0; i < 256; ++i) {
        // The factors 9 and 21 stretch 0-7 and 0-3 over the full 0-63 range. Index 200 gives red
        // 0, green 9, blue 63.
        c[static_cast<std::size_t>(3 * i)] = (i & 7) * 9;
        c[static_cast<std::size_t>(3 * i + 1)] = ((i >> 3) & 7) * 9;
        c[static_cast<std::size_t>(3 * i + 2)] = (i >> 6) * 21;
    }
    return c;
}

Bytes builtin_font_lump() {
    Glyphs glyphs{};
    const vn::Font& f = vn::builtin_font();
    // Each character takes four font entries of two columns, the even column in the low byte:
    // column 5 of character 1 is the high byte of entry 6.
    for (std::size_t c = 0; c < 256; ++c)
        for (std::size_t k = 0; k < 8; ++k)
            glyphs[c][k] = static_cast<uint8_t>((f[4 * c + k / 2] >> (8 * (k % 2))) & 0xFF);
    return font(glyphs);
}

Kit map_mode_kit(int start_x, int start_y) {
    Kit kit("quest");
    kit.add_game(".mas", master_palette(marked_master_palette()));
    kit.add_game(".fnt", builtin_font_lump());
    std::vector<Palette16> palettes;
    for (int p = 0; p < kMarkedPalettes; ++p) {
        Palette16 colours{};
        for (int v = 0; v < 16; ++v) colours[static_cast<std::size_t>(v)] = marked_palette_colour(p, v);
        palettes.push_back(colours);
    }
    kit.add_game(".pal", palettes16(palettes));
    kit.add_game(".pt4", marked_walkabouts());
    // The tileset is a single page, so the lump holds one 64000-byte record, number 0.
    kit.add_game(".til", planar_page(marked_tileset()));
    Hero hero;
    hero.name = "Hero";
    hero.stat(0, 30, 300);
    kit.add_game(".dt0", hero_lump({hero}));
    kit.gen(101) = (1 << 11) | (1 << 12);
    // Words 102 to 104 hold the starting place: tile x, tile y and map number.
    kit.gen(102) = start_x;
    kit.gen(103) = start_y;
    kit.gen(104) = 0;
    return kit;
}

}  // namespace gamekit

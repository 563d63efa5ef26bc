// Seeds of the picture targets: backdrops and tilesets, sprite sets of
// every kind, and sixteen-colour palettes in both layouts.
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "gamekit/graphics.hpp"
#include "platform/graphics.hpp"
#include "seeds.hpp"

using gamekit::Bytes;
using gamekit::Pixels;
using seeds::Seeds;

namespace {

// A page is 320 by 200 pixels, and the pixel at column x, row y is x * seed + y, wrapped to a
// byte. With seed 3, offset 650 is column 10, row 2, giving 32; offset 319 gives 957, kept as 189.
Pixels page_pattern(int seed) {
    Pixels p(64000);
    for (int o = 0; o < 64000; ++o) p[static_cast<std::size_t>(o)] = static_cast<uint8_t>((o % 320) * seed + (o / 320));
    return p;
}

// Takes the bytes by value, so the caller's lump stays whole for its other seeds. The minimum
// keeps resize from padding a short lump with zeros: a size past the end returns it unchanged.
Bytes cut(Bytes bytes, std::size_t size) {
    bytes.resize(std::min(size, bytes.size()));
    return bytes;
}

Seeds page_seeds() {
    std::vector<Pixels> tiles;
    // 160 tiles of 400 pixels fill the 64000 of a page exactly. Each tile has one colour of its
    // own, from 16 to 175, so a misplaced tile shows.
    for (int t = 0; t < 160; ++t) tiles.push_back(Pixels(400, static_cast<uint8_t>(t + 16)));
    // Two different pages, so that the cut at 64000 + 32000 + 7 = 96007 bytes ends inside the
    // second while the first is complete.
    Bytes two = gamekit::planar_pages({page_pattern(1), page_pattern(3)});
    return {
        {"backdrops.mxs", two},
        {"tileset.til", gamekit::planar_page(gamekit::tileset_page(tiles))},
        {"one_and_a_half.mxs", cut(two, 64000 + 32000 + 7)},
        {"half_plane.til", cut(two, 8001)},
        {"empty.mxs", {}},
    };
}

// A frame of the kind's size whose pixels use every sprite colour.
Pixels frame_pattern(const vn::SpriteKind& k, int f) {
    // Colours move on by one a column, two a row and one a frame: x 5, y 6, frame 1 gives 18 % 16
    // = 2.
    Pixels p(static_cast<std::size_t>(k.width * k.height));
    for (int y = 0; y < k.height; ++y)
        for (int x = 0; x < k.width; ++x)
            p[static_cast<std::size_t>(y * k.width + x)] = static_cast<uint8_t>((x + 2 * y + f) % 16);
    return p;
}

// The kind indexes the table unchecked, so it must be a valid one. Set s starts its pattern s
// frames on, which makes neighbouring sets differ: frame 0 of set 2 looks like frame 2 of set 0.
Bytes sprite_lump(int kind, int sets) {
    const vn::SpriteKind& k = vn::kSpriteKinds[static_cast<std::size_t>(kind)];
    std::vector<std::vector<Pixels>> all;
    for (int s = 0; s < sets; ++s) {
        std::vector<Pixels> frames;
        for (int f = 0; f < k.frames; ++f) frames.push_back(frame_pattern(k, f + s));
        all.push_back(frames);
    }
    return gamekit::sprite_sets(kind, all);
}

// The eight bytes the sprite target reads first: kind, record, row + 28,
// x / 3, y / 3, flags (1 transparent, 2 short buffer), palette slot, clip.
Bytes sprite_seed(int kind, int record, int row, int x, int y, int flags, int slot, int clip, const Bytes& lump) {
    // Each value is narrowed to one byte, so the row must lie in -28 to 227 to survive the added
    // 28. Division drops the remainder, and negatives wrap: x = 310 is stored as 103, x = -12 as
    // 252.
    const int header[] = {kind, record, row + 28, x / 3, y / 3, flags, slot, clip};
    Bytes out(std::size(header) + lump.size());
    for (std::size_t k = 0; k < std::size(header); ++k) out[k] = static_cast<uint8_t>(header[k]);
    std::copy(lump.begin(), lump.end(), out.begin() + static_cast<std::ptrdiff_t>(std::size(header)));
    return out;
}

Seeds sprite_seeds() {
    Seeds out;
    const char* names[] = {"hero_battle", "small_enemy", "medium_enemy", "large_enemy",
                           "walkabout",   "weapon",      "attack"};
    // One plain seed a kind, using the middle of three sets. Kind 5, for example, gets row 100, x
    // 150, y 100, the transparent flag and palette slot 35.
    for (int kind = 0; kind < 7; ++kind)
        out.push_back(
            {std::string(names[kind]) + ".pt" + std::to_string(kind),
             sprite_seed(kind, 1, kind * 20, 30 * kind, 20 * kind, kind % 2, kind * 7, 0, sprite_lump(kind, 3))});
    // 36 sets make 35 the last record, which npc_row asks for; the two seeds after it share the
    // lump.
    Bytes walkabouts = sprite_lump(4, 36);
    out.push_back({"npc_row.pt4", sprite_seed(4, 35, 195, -12, 190, 1, 39, 1, walkabouts)});
    out.push_back({"above_page.pt4", sprite_seed(4, 2, -3, 310, -9, 3, 3, 3, walkabouts)});
    out.push_back({"below_page.pt4", sprite_seed(4, 7, 198, 150, 95, 1, 20, 0, walkabouts)});
    // 227 is the largest row the header can hold, as 227 + 28 = 255.
    out.push_back({"past_page.pt2", sprite_seed(2, 1, 227, -40, 170, 0, 45, 3, sprite_lump(2, 2))});
    out.push_back({"crossed_clip.pt3", sprite_seed(3, 0, 150, 0, 0, 0, 57, 2, sprite_lump(3, 1))});
    out.push_back({"cut_set.pt0", sprite_seed(0, 0, 16, 100, 100, 1, 40, 1, cut(sprite_lump(0, 1), 3001))});
    // Record -1 goes into its byte as 255, far beyond the two sets stored.
    out.push_back({"negative_record.pt6", sprite_seed(6, -1, 144, 90, 60, 2, 53, 0, sprite_lump(6, 2))});
    out.push_back({"empty.pt5", sprite_seed(5, 0, 156, 0, 0, 0, 52, 0, {})});
    return out;
}

std::vector<gamekit::Palette16> palettes(int count) {
    std::vector<gamekit::Palette16> out;
    for (int p = 0; p < count; ++p) {
        gamekit::Palette16 pal{};
        // The remainder keeps each entry within a byte: entry 15 of palette 4 is (148 + 195) % 256
        // = 87.
        for (int v = 0; v < 16; ++v) pal[static_cast<std::size_t>(v)] = (p * 37 + v * 13) % 256;
        out.push_back(pal);
    }
    return out;
}

Seeds palette_seeds() {
    Bytes current = gamekit::palettes16(palettes(5));
    Bytes old = gamekit::palettes16_old(palettes(5));
    // A copy, because the undamaged bytes are still needed for old.pal and old_cut.pal.
    Bytes old_bad_marker = old;
    old_bad_marker[0] = 0;
    Bytes overclaimed = current;
    overclaimed[2] = 200;  // the header's last palette beyond the records stored
    return {
        {"current.pal", current},
        {"old.pal", old},
        {"many_old.pal", gamekit::palettes16_old(palettes(300))},
        {"old_bad_marker.pal", old_bad_marker},
        {"old_cut.pal", cut(old, 40)},
        {"overclaimed.pal", overclaimed},
        {"header_only.pal", cut(current, 16)},
        {"empty.pal", {}},
    };
}

// The builders have internal linkage, so these objects are what ties them to their target names.
const seeds::Register page_set("fuzz_pages", page_seeds);
const seeds::Register sprite_set("fuzz_sprites", sprite_seeds);
const seeds::Register palette_set("fuzz_palettes", palette_seeds);

}  // namespace

// Seeds of the map-frame target: map packs for map 5 with overhead tiles,
// animated ranges and their patterns, NPCs of every definition and beyond,
// each edge mode, doors, vehicles and encounter zones, and damaged sizes.
#include "gamekit/formations.hpp"
#include "gamekit/map.hpp"
#include "gamekit/vehicles.hpp"
#include "map_pack.hpp"
#include "seeds.hpp"

using gamekit::Bytes;
using mappack::pack;
using seeds::Seeds;

namespace {

// Record 5 of a lump of `record_bytes` records.
Bytes record5(const std::vector<int>& words, std::size_t record_bytes) {
    // The words must fill record_bytes exactly for the last record to be complete: 20 words for 40
    // bytes, 300 for 600.
    Bytes out(5 * record_bytes, 0);
    Bytes w = gamekit::words_to_bytes(words);
    out.insert(out.end(), w.begin(), w.end());
    return out;
}

// The edge argument is 0 to crop at the border, 1 to wrap and 2 to show the outside tile. Word 19
// holds two values, the second starting at bit 3, so 4 | (1 << 3) is stored as 12.
Bytes map_record(int edge, int outside, int layering, int suspend, int options, int backdrop_and_facing) {
    std::vector<int> g(20, 0);
    g[4] = 30;  // the name for 30 frames
    g[5] = edge;
    g[6] = outside;
    g[11] = -6;  // walkabouts drawn higher
    g[16] = layering;
    g[17] = suspend;
    g[18] = options;
    g[19] = backdrop_and_facing;
    return record5(g, 40);
}

// The length byte is independent of the text, so name_record("long", 200) claims 200 characters in
// a record of 80 bytes. The final resize pads the record with zeros and would cut a name longer
// than 79.
Bytes name_record(const std::string& name, int length) {
    Bytes out(5 * 80, 0);
    out.push_back(static_cast<uint8_t>(length));
    out.insert(out.end(), name.begin(), name.end());
    out.resize(6 * 80, 0);
    return out;
}

// Pattern 0 walks right and back with waits, pattern 1 moves by rows past
// the tileset's end and tests a tag.
Bytes tile_animation() {
    // Each pattern takes 20 words: two leading ones, nine operations and nine arguments. Pattern 0
    // starts at word 0 and pattern 1 at word 20.
    std::vector<int> w(40, 0);
    w[0] = 150;
    // Operation 3 moves right by its argument, 4 moves back and 5 waits. The steps 4 + 4 - 8 add
    // up to 0, so the pattern ends where it began.
    const int ops0[9] = {3, 5, 3, 5, 4, 5, 0, 0, 0}, args0[9] = {4, 1, 4, 2, 8, 1, 0, 0, 0};
    w[20] = 20;
    // Three moves of 9 rows go 27 away and operation 1 with 27 undoes them. The closing steps use
    // 32767 to push the position to its extremes.
    const int ops1[9] = {2, 2, 2, 6, 1, 5, 9, 3, 4}, args1[9] = {9, 9, 9, -5, 27, 1, 0, 32767, 32767};
    // Operations and arguments are stored as separate columns, so step i of pattern 0 is split
    // between words 2 + i and 11 + i.
    for (int i = 0; i < 9; ++i) {
        w[static_cast<std::size_t>(2 + i)] = ops0[i];
        w[static_cast<std::size_t>(11 + i)] = args0[i];
        w[static_cast<std::size_t>(22 + i)] = ops1[i];
        w[static_cast<std::size_t>(31 + i)] = args1[i];
    }
    return gamekit::words_to_bytes(w);
}

Seeds map_frame_seeds() {
    gamekit::Grid tiles(24, 15);
    gamekit::Grid pass(24, 15);
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 24; ++x) {
            // The tile number wraps at 256: at x = 23, y = 14 it is 253 + 98 = 351, stored as 95.
            tiles.at(x, y) = (x * 11 + y * 7) % 256;
            // Overhead tiles form every fourth diagonal and win over walls where both rules match,
            // as at (0, 0). At (5, 0) the sum is no multiple of 4, so that tile gets the east
            // wall.
            pass.at(x, y) = (x + y) % 4 == 0 ? gamekit::kOverheadTile : (x % 5 == 0 ? gamekit::kEastWall : 0);
        }
    std::vector<gamekit::NpcDefinition> kinds;
    // The placements filled below use ids 0 to 39, four more than there are definitions. Their
    // positions repeat after 120 tiles, so the 300 NPCs stand two or three to a tile there.
    std::vector<gamekit::NpcPlacement> placed;
    for (int d = 0; d < 36; ++d) {
        gamekit::NpcDefinition k;
        k.picture = d;
        k.palette = d * 3;
        k.movement = d % 9;
        k.speed = d % 6;
        k.activation = d % 3;
        k.item = d % 4;
        // 0 is no vehicle and 1 to 4 stand for the four records built below, so here no NPC refers
        // past that lump.
        k.vehicle = d % 5;
        kinds.push_back(k);
    }
    // Every definition, then ids past the last one, scattered over the map.
    for (int i = 0; i < 300; ++i) placed.push_back({(i * 7) % 24, (i * 3) % 15, i % 40, i % 6 - 1, i % 5});
    Bytes t = gamekit::grid_lump(tiles);
    Bytes p = gamekit::grid_lump(pass);
    Bytes e = gamekit::grid_lump(gamekit::Grid(24, 15, 1));
    Bytes l = gamekit::npc_locations_lump(placed);
    Bytes n = gamekit::npc_definitions_lump(kinds);
    Bytes tap = tile_animation();
    Bytes name = name_record("Overhead Town", 13);

    // Used for all three layers of a wrapping map, where a step in any direction leads back to the
    // same tile.
    Bytes tiny = gamekit::grid_lump(gamekit::Grid(1, 1, 200));
    // The size fields claim 32767 by 32767 while two tile bytes follow, so trusting them means
    // reading or allocating far too much.
    Bytes huge = {0xFD, 0, 0, 0, 0, 8, 0, 0xFF, 0x7F, 0xFF, 0x7F, 1, 1};
    Bytes zero = {0xFD, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 1, 1};
    // 0xFFF6 is -10 as a signed 16-bit word, beside a valid height of 5. Read as unsigned it would
    // be 65526.
    Bytes negative = {0xFD, 0, 0, 0, 0, 8, 0, 0xF6, 0xFF, 0x05, 0x00, 1, 1};

    // Flying vehicles that walk off ahead or step off, one that shows the
    // leader, one that passes walls; links from every door back to map 5.
    std::vector<gamekit::Vehicle> vehicles(4);
    vehicles[0].elevation = 12;
    vehicles[0].options = gamekit::kDismountForward | gamekit::kDismountAhead | gamekit::kUsesDoors;
    vehicles[0].use_action = 0;
    vehicles[1].elevation = 5;
    vehicles[1].options = gamekit::kDismountForward | gamekit::kShowsLeader | gamekit::kNoShadow;
    vehicles[1].use_action = 0;
    vehicles[2].options = gamekit::kPassesWalls | gamekit::kShowsParty;
    vehicles[2].speed = 10;
    vehicles[3].elevation = 2000;
    vehicles[3].encounters = 2;
    Bytes veh = gamekit::vehicle_lump(vehicles);
    Bytes efs = gamekit::formation_sets({{160, {2, 3}}, {30, {gamekit::kEmptySlot, 6}}});
    std::vector<gamekit::Doorlink> links;
    // The links form a ring, with door 5 leading back to door 0. Link 3 alone has a tag condition,
    // so it differs from its neighbours in when it applies.
    for (int d = 0; d < 6; ++d) links.push_back({d, (d + 1) % 6, 5, d == 3 ? 1 : 0, 0});
    Bytes dl = gamekit::doorlinks_lump(links);
    std::vector<int> door_words(300, 0);
    for (int d = 0; d < 6; ++d) {
        door_words[static_cast<std::size_t>(d)] = (d * 7) % 24;
        // Doors are stored one row below their tile, hence the + 1. Door 2 is on tile (14, 6) and
        // stored as 14 and 7.
        door_words[static_cast<std::size_t>(100 + d)] = (d * 3) % 15 + 1;
        door_words[static_cast<std::size_t>(200 + d)] = 1;
    }
    Bytes dox = record5(door_words, 600);
    // Lumps are matched by position, so {} keeps the later ones in place and a shorter list drops
    // the tail. The first three seeds share their lumps and differ in the map record alone: edge
    // mode, layering and the packed last word.
    return {
        {"crop_npcs_first.bin", pack({t, p, e, l, n, dl, map_record(0, 0, 0, 0, 2, 0), name, dox, tap, veh, efs})},
        {"wrap_heroes_first.bin",
         pack({t, p, e, l, n, dl, map_record(1, 0, 1, 0, 2, 4 | (1 << 3)), name, dox, tap, veh, efs})},
        {"flying_high.bin", pack({t, p, e, l, n, dl, map_record(1, 0, 0, 0, 2, 3 << 3), name, dox, tap, veh, efs})},
        {"outside_tile_no_overhead.bin",
         pack({t, p, e, l, n, {}, map_record(2, 170, 0, 256, 0, 6), name_record("long", 200), {}, tap})},
        {"backdrop.bin", pack({t, p, e, l, n, {}, map_record(0, 0, 0, 0, 0, 1), name, {}, tap})},
        {"one_tile_wrap.bin", pack({tiny, tiny, tiny, l, n, {}, map_record(1, 0, 0, 0, 2, 0), {}, {}, tap})},
        {"huge_size.bin", pack({huge, huge, {}, l, n, {}, map_record(1, 0, 0, 0, 0, 0)})},
        {"zero_size.bin", pack({zero, zero, zero, {}, {}, {}, map_record(2, 5, 0, 0, 0, 0)})},
        {"negative_width.bin", pack({negative, negative, {}, l, {}, {}, map_record(1, 0, 1, 0, 2, 0)})},
        {"nothing.bin", pack({})},
    };
}

const seeds::Register map_frame_set("fuzz_map_frame", map_frame_seeds);

}  // namespace

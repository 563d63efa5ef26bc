/*
 * Builds map packs for the map fuzz target: tile, wall and foe grids, NPCs, links, general data,
 * doors, vehicles and formation sets, in that order. Helpers make the vehicle and formation set
 * lumps, and map_seeds makes the rest. Two large seeds share the same room and NPCs, but the
 * second swaps in damaged links, vehicles and sets. The others are small maps or bare size
 * headers. Lumps go by position, so {} stands for a missing one and later ones may be dropped.
 */
#include "gamekit/formations.hpp"
#include "gamekit/map.hpp"
#include "gamekit/vehicles.hpp"
#include "map_pack.hpp"
#include "seeds.hpp"

using gamekit::Bytes;
using mappack::pack;
using seeds::Seeds;

namespace {

// Vehicles of every kind: flying ones, ones that walk off ahead, terrain
// rules, key actions, and numbers far out of range.
Bytes vehicles() {
    // Fields not set below keep the defaults of gamekit::Vehicle, so a record shows just what it
    // is meant to exercise.
    std::vector<gamekit::Vehicle> v(6);
    v[0].speed = 3;
    v[0].elevation = 9;
    v[0].options = gamekit::kDismountForward | gamekit::kDismountAhead | gamekit::kUsesDoors | gamekit::kStepOnNpcs;
    v[0].use_action = 0;
    v[0].board_action = -4;
    v[0].dismount_action = 3;
    v[0].riding_tag = 20;
    v[1].options = gamekit::kPassesWalls | gamekit::kDismountForward | gamekit::kShowsLeader;
    v[1].wall_ignoring = 1;
    v[1].blocking = 2;
    v[1].dismount_terrain = 7;
    v[1].encounters = 3;
    v[1].menu_action = 6;
    v[2].speed = 32767;
    v[2].elevation = -32768;
    v[2].encounters = 32767;
    v[2].riding_tag = 32767;
    v[2].board_terrain = 8;
    v[3].speed = -5;
    v[3].elevation = 32767;
    v[3].use_action = 0;
    v[3].dismount_terrain = 5;
    v[4].encounters = -1;
    // As a bit set, -1 turns every option on at once, including ones that contradict each other.
    v[4].options = -1;
    v[5].speed = 0;
    v[5].use_action = -2;
    v[5].menu_action = -1;
    return gamekit::vehicle_lump(v);
}

// Formation sets: frequent ones, empty ones, a lone formation, damaged
// slots and frequencies.
Bytes formation_sets() {
    // Seven empty slots come before formation 3, so a pick has to pass over the gaps to reach it.
    std::vector<int> lone(7, gamekit::kEmptySlot);
    lone.push_back(3);
    return gamekit::formation_sets({{200, {0, 1, 2}}, {159, lone}, {300, {}}, {-500, {-7, 32766}}, {0, {5}}});
}

Seeds map_seeds() {
    gamekit::Grid tiles(16, 10, 1);
    gamekit::Grid walls(16, 10, 0);
    walls.at(3, 3) = gamekit::kNorthWall | gamekit::kHarm;
    // This grid is 4 by 2 while the map is 16 by 10, so the sizes of the layers in small_map.bin
    // disagree.
    gamekit::Grid foes(4, 2, 1);
    gamekit::NpcDefinition walker;
    walker.movement = 2;
    Bytes t = gamekit::grid_lump(tiles);
    // NPCs of every movement type, activation and push value on a wrapping
    // map with walls, harm tiles, doors and links.
    gamekit::Grid room(12, 9, 2);
    gamekit::Grid room_pass(12, 9, 0);
    // Row 4 has a south wall along its whole width, with harm added at x = 0, 3, 6 and 9.
    for (int x = 0; x < 12; ++x) room_pass.at(x, 4) = gamekit::kSouthWall | (x % 3 == 0 ? gamekit::kHarm : 0);
    std::vector<gamekit::NpcDefinition> kinds;
    std::vector<gamekit::NpcPlacement> placed;
    // 9 and 4 share no factor, so 36 definitions pair every movement type with every textbox
    // number once. Facing and activation repeat every 3 and so are tied to movement: movement 4
    // comes with activation 1 each time.
    for (int d = 0; d < 36; ++d) {
        gamekit::NpcDefinition k;
        k.movement = d % 9;
        k.speed = std::vector<int>{3, 4, 5, 0, 20, 7}[static_cast<std::size_t>(d % 6)];
        k.textbox = d % 4;
        k.facing = d % 3;
        k.item = d % 5;
        k.push = d % 8;
        k.activation = d % 3;
        // Every seventh definition gets a negative tag, from -2 at d = 0 to -37 at d = 35.
        k.appear_tag1 = d % 7 == 0 ? -(d + 2) : 0;
        k.one_time = d % 5;
        k.vehicle = d % 8;  // none, vehicles 0-5, and one past the lump
        kinds.push_back(k);
        // x repeats every 12 and y every 9, so the pair repeats after 36 and no two NPCs share a
        // tile. NPC 13 stands at x = 1, y = 65 % 9 = 2.
        placed.push_back({d % 12, (d * 5) % 9, d, d % 4, d % 4});
    }
    // The third number is the destination map, so -3 and 32767 lead nowhere. Door numbers 99 and
    // 500 are the last of the 100 doors a record holds and one far beyond it.
    std::vector<gamekit::Doorlink> links = {{0, 1, 5, 0, 0}, {1, 0, 5, -3, 0}, {0, 99, 5, 1, 0}, {2, 500, 5, 0, 0},
                                            {3, 1, -3, 0, 0}, {4, 0, 32767, 0, 0}};
    std::vector<int> general(20, 0);
    general[5] = 1;   // edge mode: wrap
    general[9] = 3;   // harm damage
    general[10] = 4;  // harm flash
    general[14] = 2;  // each-step script
    // Map 5 is read from the sixth record, so five blank ones of 40 bytes come first. The 20
    // general words fill exactly one record.
    Bytes map_record(5 * 40, 0);
    Bytes g = gamekit::words_to_bytes(general);
    map_record.insert(map_record.end(), g.begin(), g.end());
    // The words form three columns of 100: x, y and a mark set to 1 for the doors in use. Door 0
    // thus fills words 0, 100 and 200 with 3, 2 and 1, which puts it on tile row 1.
    std::vector<int> door_words(300, 0);
    // Doors 0-4 as stored (y is the tile row + 1): on the map, at NPCs'
    // places and far off it.
    const int door_tiles[5][2] = {{3, 2}, {1, 6}, {5, 1}, {-4, 32767}, {11, 9}};
    for (int d = 0; d < 5; ++d) {
        door_words[static_cast<std::size_t>(d)] = door_tiles[d][0];
        door_words[static_cast<std::size_t>(100 + d)] = door_tiles[d][1];
        door_words[static_cast<std::size_t>(200 + d)] = 1;
    }
    // 300 words are 600 bytes, so the records of maps 0 to 4 take 5 * 600 bytes of zeros.
    Bytes door_record(5 * 600, 0);
    Bytes dw = gamekit::words_to_bytes(door_words);
    door_record.insert(door_record.end(), dw.begin(), dw.end());
    // Built once, because the damaged seed takes its first 41 bytes through two iterators, which
    // must point into the same object.
    const Bytes all_vehicles = vehicles();
    // The hand-written link lump states 6 bytes of data but has 5. huge_size.bin claims 32767 by
    // 32767 tiles over two tile bytes, and zero_size.bin claims none over the same two.
    return {
        {"npcs_of_every_kind.bin",
         pack({gamekit::grid_lump(room), gamekit::grid_lump(room_pass), gamekit::grid_lump(gamekit::Grid(12, 9, 1)),
               gamekit::npc_locations_lump(placed), gamekit::npc_definitions_lump(kinds),
               gamekit::doorlinks_lump(links), map_record, {}, door_record, {}, all_vehicles, formation_sets()})},
        {"damaged_vehicles_sets_and_links.bin",
         pack({gamekit::grid_lump(room), gamekit::grid_lump(room_pass), gamekit::grid_lump(gamekit::Grid(12, 9, 4)),
               gamekit::npc_locations_lump(placed), gamekit::npc_definitions_lump(kinds),
               Bytes{0xFD, 0, 0, 0, 0, 6, 0, 0, 0, 2, 0, 5}, map_record, {}, door_record, {},
               Bytes(all_vehicles.begin(), all_vehicles.begin() + 41), Bytes{0xFF, 0x7F, 1}})},
        {"small_map.bin", pack({t, gamekit::grid_lump(walls), gamekit::grid_lump(foes), {},
                                gamekit::npc_definitions_lump({walker, walker}), {}})},
        {"huge_size.bin", pack({Bytes{0xFD, 0, 0, 0, 0, 8, 0, 0xFF, 0x7F, 0xFF, 0x7F, 1, 1}})},
        {"zero_size.bin", pack({Bytes{0xFD, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 1, 1}})},
        {"no_lumps.bin", pack({})},
    };
}

const seeds::Register map_set("fuzz_map", map_seeds);

}  // namespace

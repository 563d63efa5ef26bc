#include "gamekit/map.hpp"
#include "map_pack.hpp"
#include "seeds.hpp"

using gamekit::Bytes;
using mappack::pack;
using seeds::Seeds;

namespace {

Seeds map_seeds() {
    gamekit::Grid tiles(16, 10, 1);
    gamekit::Grid walls(16, 10, 0);
    walls.at(3, 3) = gamekit::kNorthWall | gamekit::kHarm;
    gamekit::Grid foes(4, 2, 1);
    gamekit::NpcDefinition walker;
    walker.movement = 2;
    Bytes t = gamekit::grid_lump(tiles);
    // NPCs of every movement type, activation and push value on a wrapping
    // map with walls, harm tiles, doors and links.
    gamekit::Grid room(12, 9, 2);
    gamekit::Grid room_pass(12, 9, 0);
    for (int x = 0; x < 12; ++x) room_pass.at(x, 4) = gamekit::kSouthWall | (x % 3 == 0 ? gamekit::kHarm : 0);
    std::vector<gamekit::NpcDefinition> kinds;
    std::vector<gamekit::NpcPlacement> placed;
    for (int d = 0; d < 36; ++d) {
        gamekit::NpcDefinition k;
        k.movement = d % 9;
        k.speed = std::vector<int>{3, 4, 5, 0, 20, 7}[static_cast<std::size_t>(d % 6)];
        k.textbox = d % 4;
        k.facing = d % 3;
        k.item = d % 5;
        k.push = d % 8;
        k.activation = d % 3;
        k.appear_tag1 = d % 7 == 0 ? -(d + 2) : 0;
        k.one_time = d % 5;
        kinds.push_back(k);
        placed.push_back({d % 12, (d * 5) % 9, d, d % 4, d % 4});
    }
    std::vector<gamekit::Doorlink> links = {{0, 1, 5, 0, 0}, {1, 0, 5, -3, 0}};
    std::vector<int> general(20, 0);
    general[5] = 1;   // edge mode: wrap
    general[9] = 3;   // harm damage
    general[10] = 4;  // harm flash
    general[14] = 2;  // each-step script
    Bytes map_record(5 * 40, 0);
    Bytes g = gamekit::words_to_bytes(general);
    map_record.insert(map_record.end(), g.begin(), g.end());
    std::vector<int> door_words(300, 0);
    door_words[0] = 3;
    door_words[100] = 2;
    door_words[200] = 1;
    Bytes door_record(5 * 600, 0);
    Bytes dw = gamekit::words_to_bytes(door_words);
    door_record.insert(door_record.end(), dw.begin(), dw.end());
    return {
        {"npcs_of_every_kind.bin",
         pack({gamekit::grid_lump(room), gamekit::grid_lump(room_pass), gamekit::grid_lump(gamekit::Grid(12, 9, 1)),
               gamekit::npc_locations_lump(placed), gamekit::npc_definitions_lump(kinds),
               gamekit::doorlinks_lump(links), map_record, {}, door_record, {}})},
        {"small_map.bin", pack({t, gamekit::grid_lump(walls), gamekit::grid_lump(foes), {},
                                gamekit::npc_definitions_lump({walker, walker}), {}})},
        {"huge_size.bin", pack({Bytes{0xFD, 0, 0, 0, 0, 8, 0, 0xFF, 0x7F, 0xFF, 0x7F, 1, 1}})},
        {"zero_size.bin", pack({Bytes{0xFD, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 1, 1}})},
        {"no_lumps.bin", pack({})},
    };
}

const seeds::Register map_set("fuzz_map", map_seeds);

}  // namespace

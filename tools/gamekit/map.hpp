#pragma once
// gamekit writers for maps: the shared map lumps (".map", ".mn", ".dox",
// ".tap") and every per-map lump (tile map, passability, foemap, NPC
// locations, NPC definitions, doorlinks).
#include <array>
#include <string>
#include <vector>

#include "gamekit/gamekit.hpp"

namespace gamekit {

// Passability bits.
constexpr int kNorthWall = 1, kEastWall = 2, kSouthWall = 4, kWestWall = 8;
constexpr int kTerrainA = 16, kTerrainB = 32, kHarm = 64, kOverheadTile = 128;

// One map layer (tiles, passability or foemap): one byte per tile. The
// drawing layers come from these: every tile in the layer under the
// walkabouts, and those whose passability has kOverheadTile again above
// them.
struct Grid {
    int width = 0;
    int height = 0;
    std::vector<int> cells;  // x + y * width

    Grid() = default;
    Grid(int w, int h, int fill = 0);
    int& at(int x, int y);
    int at(int x, int y) const;
};

// The BSAVE lump of a layer: width, height, then the bytes two to a word.
Bytes grid_lump(const Grid& grid);

// An NPC definition, field by field (15 words).
struct NpcDefinition {
    int picture = 0;
    int palette = 0;
    int movement = 0;  // 0 still .. 8 walk in place
    int speed = 4;     // stored as given (3 means 10 to the player)
    int textbox = 0;
    int facing = 0;    // 0 face the leader, 1 and turn back, 2 keep
    int item = 0;      // item number + 1
    int push = 0;      // 0 none .. 7 left only
    int activation = 0;  // 0 use key, 1 touch, 2 step on
    int appear_tag1 = 0;
    int appear_tag2 = 0;
    int one_time = 0;
    int script = 0;
    int script_argument = 0;
    int vehicle = 0;   // vehicle number + 1
};

// An NPC placed on the map at a tile, of definition `definition` (from 0).
struct NpcPlacement {
    int x = 0;
    int y = 0;
    int definition = 0;
    int direction = 2;
    int frame = 0;
};

struct Door {
    int x = 0;
    int y = 0;  // tile row (stored as y + 1)
    bool exists = true;
};

struct Doorlink {
    int source_door = -1;
    int dest_door = 0;
    int dest_map = 0;
    int tag1 = 0;
    int tag2 = 0;
};

// One tile-animation pattern: start tile, freeze condition, nine
// operations with their operands.
struct TileAnimPattern {
    int start_tile = 0;
    int freeze = 0;
    std::array<int, 9> ops{};
    std::array<int, 9> operands{};
};

struct TileAnimation {
    int tileset = 0;
    std::array<TileAnimPattern, 2> patterns{};
};

struct MapDefinition {
    int number = 0;
    std::array<int, 20> general{};  // the ".map" record
    std::string name;
    Grid tiles;
    Grid pass;  // left empty: all 0 at the size of the tiles
    Grid foes;  // left empty: all 0 at the size of the tiles
    std::vector<NpcPlacement> npcs;  // up to 300
    std::vector<NpcDefinition> definitions;  // up to 36
    std::vector<Door> doors;  // door i is doors[i], up to 100
    std::vector<Doorlink> doorlinks;  // up to 200
};

// The archive name of a per-map lump: archinym + ".t07" for maps 0..99,
// "123.t" for maps 100 and up.
std::string map_lump(const std::string& archinym, int map, char letter);

Bytes npc_definitions_lump(const std::vector<NpcDefinition>& definitions);
Bytes npc_locations_lump(const std::vector<NpcPlacement>& npcs);
Bytes doorlinks_lump(const std::vector<Doorlink>& links);

// Adds the maps: their records in the shared lumps (replacing those lumps)
// and their per-map lumps.
void add_maps(Kit& kit, const std::vector<MapDefinition>& maps);
// Adds ".tap" with the patterns of the tilesets given (others all 0).
void add_tile_animations(Kit& kit, const std::vector<TileAnimation>& animations);

}  // namespace gamekit

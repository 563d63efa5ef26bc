#pragma once
// The current map: its general data, name, doors, tile and passability
// layers, NPC definitions and instances, tile-animation patterns, doorlinks
// and the open foemap file, with the loaders of every map lump.
//
// A damaged map is made safe as it is loaded: the width and height of a
// layer are kept at 1 or more and width x height inside the layer array,
// and every reader below gives 0 outside the data.
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/graphics.hpp"
#include "core/general_data.hpp"

namespace vn {

struct GameFiles;

// Tiles are kTileSize (graphics.hpp) pixels square.
constexpr int kMapNpcs = 300;         // instances 0..299 are used
constexpr int kNpcDefinitions = 36;   // definitions 0..35 are used
constexpr int kNpcDefinitionWords = 15;
constexpr int kDoors = 100;
constexpr int kDoorlinks = 200;
constexpr int kDoorlinkWords = 1000;
constexpr int kMaxMapTiles = 32002;   // 2 header words + tiles two to a word in 16003
constexpr int kMapNameLength = 39;

// Words of the general map data (".map").
enum MapWord : int {
    kMapTileset = 0,
    kMapMusic = 1,
    kMapMinimap = 2,
    kMapSaving = 3,
    kMapNameFrames = 4,
    kMapEdgeMode = 5,
    kMapOutsideTile = 6,
    kMapAutorunScript = 7,
    kMapAutorunArgument = 8,
    kMapHarmDamage = 9,
    kMapHarmFlash = 10,
    kMapWalkaboutOffset = 11,
    kMapAfterBattleScript = 12,
    kMapRandomBattleScript = 13,
    kMapEachStepScript = 14,
    kMapOnKeyScript = 15,
    kMapLayering = 16,
};

enum EdgeMode : int { kEdgeCrop = 0, kEdgeWrap = 1, kEdgeOutsideTile = 2 };

// Words of an NPC definition.
enum NpcWord : int {
    kNpcPicture = 0,
    kNpcPalette = 1,
    kNpcMovement = 2,
    kNpcSpeed = 3,
    kNpcTextbox = 4,
    kNpcFacing = 5,
    kNpcItem = 6,
    kNpcPushability = 7,
    kNpcActivation = 8,
    kNpcAppearTag1 = 9,
    kNpcAppearTag2 = 10,
    kNpcOneTime = 11,
    kNpcScript = 12,
    kNpcScriptArgument = 13,
    kNpcVehicle = 14,
};

enum NpcMovement : int {
    kMoveStill = 0,
    kMoveWander = 1,
    kMovePace = 2,
    kMoveTurnRight = 3,
    kMoveTurnLeft = 4,
    kMoveTurnRandom = 5,
    kMoveChase = 6,
    kMoveFlee = 7,
    kMoveInPlace = 8,
};

enum NpcActivation : int { kActivateUse = 0, kActivateTouch = 1, kActivateStepOn = 2 };

// Passability bits.
enum PassBit : int {
    kWallNorth = 1,
    kWallEast = 2,
    kWallSouth = 4,
    kWallWest = 8,
    kTerrainA = 16,
    kTerrainB = 32,
    kHarmTile = 64,
    kOverhead = 128,
};

// A tile layer (tile map or passability map): word 0 width, word 1 height,
// then one byte per tile, row by row, two to a word (low byte first).
using TileLayer = std::array<int32_t, limits::kTileMapWords>;

// The layer's width and height, each at least 1 and width x height at most
// kMaxMapTiles, whatever the header words hold.
int layer_width(const TileLayer& layer);
int layer_height(const TileLayer& layer);
// Byte access by tile position: 0 outside the layer; writes outside are
// dropped. The value written is kept to its low 8 bits.
int read_layer_tile(const TileLayer& layer, int x, int y);
void write_layer_tile(TileLayer& layer, int x, int y, int value);
// Rewrites the header words so that they hold the limits above.
void sanitize_layer_size(TileLayer& layer);

// Starts a step of one tile in direction 0 up, 1 right, 2 down, 3 left
// (wrapped into 0-3) for a walker whose pixels still to go are x_go and
// y_go.
void start_step(int32_t& x_go, int32_t& y_go, int direction);

// One placed NPC. Positions are map pixels; "to go" counts the pixels of the
// step still to move: x_go > 0 moves left (west), y_go > 0 moves up (north).
struct NpcInstance {
    int32_t x = 0;
    int32_t y = 0;
    int32_t x_go = 0;
    int32_t y_go = 0;
    int32_t id = 0;  // definition + 1; 0 empty slot; negative hidden by its tags
    int32_t direction = 0;
    int32_t frame = 0;  // walk counter 0..3
    int32_t extra1 = 0;
    int32_t extra2 = 0;
};

// The NPC instances of the current map and the state of an interaction.
struct Npcs {
    std::array<NpcInstance, limits::kNpcInstances> instances{};
    int talking = -1;         // instance being interacted with, or -1
    int saved_direction = 0;  // its direction before it turned to the leader
    int point_x = 0;          // the map pixel the use key targets
    int point_y = 0;
};

// The open foemap file of the current map (shared so that MapState stays a
// plain copyable value; closed when the last holder lets go).
struct Foemap {
    std::shared_ptr<std::FILE> file;
};

struct MapState {
    std::array<int32_t, limits::kMapGeneralWords> general{};
    std::string name;
    TileLayer tiles{};
    TileLayer pass{};
    // 100 door x, 100 door y (stored as tile y + 1), 7 words of door bits.
    std::array<int32_t, limits::kDoorWords> doors{};
    std::array<int32_t, limits::kNpcDefinitionWords> npc_definitions{};
    // Two patterns of 20 words.
    std::array<int32_t, limits::kTileAnimWords> tile_animation{};
    // Five arrays of 200: source door, destination door, destination map,
    // tag condition 1, tag condition 2.
    std::array<int32_t, kDoorlinkWords> doorlinks{};
    Foemap foemap;
    Npcs npcs;
};

// ---- lump names ------------------------------------------------------------

// The per-map lump of letter `letter` ('t', 'p', 'e', 'l', 'n', 'd') for
// map `map`: prefix + ".t07" for maps 0..99, workspace + "/123.t" for maps
// 100 and up (and for a negative number, which names no real map).
std::string map_lump_name(const GameFiles& files, int map, char letter);

// ---- loaders -----------------------------------------------------------------

// Record `map` of ".map" into words 0..19 (a missing lump or record reads as
// zeros; word 20 is left alone).
void load_map_general(const GameFiles& files, int map, MapState& state);
// Record `map` of ".mn": the name, cut to 39 characters.
std::string read_map_name(const GameFiles& files, int map);
void load_map_name(const GameFiles& files, int map, MapState& state);
// Record `map` of ".dox"; a game whose file-format version (general data
// word 95) is below 2 has no doors.
void load_doors(const GameFiles& files, int map, const GeneralData& gen, MapState& state);
// Record `tileset` of ".tap" (40 words, two patterns).
void load_tile_animation(const GameFiles& files, int tileset, MapState& state);
// The "t" and "p" lumps; "Oh no! Map" n " tilemap is missing" /
// " passabilitymap is missing" when missing or not BSAVE files.
void load_tile_map(const GameFiles& files, int map, MapState& state);
void load_passability_map(const GameFiles& files, int map, MapState& state);
// Closes the previous foemap and opens the "e" lump; when it is missing the
// error screen says "Oh no! Map" n " foemap is missing" and the previous
// file stays open and in use.
void open_foemap(const GameFiles& files, int map, MapState& state);
void close_foemap(MapState& state);
// The foemap byte of tile (x, y): formation set + 1, 0 for none, for tiles
// outside the map and for bytes past the end of the file.
int read_foemap(const MapState& state, int x, int y);
// The "l" lump into the 300 instances: x = tile x * 20, y = tile y * 20 - 20,
// nothing to go; id, direction and walk counter as stored. A missing lump
// gives empty slots.
void load_npc_locations(const GameFiles& files, int map, MapState& state);
// The "n" lump (up to 1501 words); a stored speed of 3 becomes 10.
// "Oh no! Map" n " NPC definitions are missing".
void load_npc_definitions(const GameFiles& files, int map, MapState& state);
// A stored NPC speed of 3 walks at 10 pixels a frame.
void widen_npc_speeds(MapState& state);
// The "d" lump (1000 words); "Oh no! Map" n " doorlinks missing".
void load_doorlinks(const GameFiles& files, int map, MapState& state);

// ---- readers -------------------------------------------------------------------

int map_word(const MapState& state, int word);
// The map's width and height in tiles (from the tile map, at least 1).
int map_width(const MapState& state);
int map_height(const MapState& state);
int edge_mode(const MapState& state);
// Passability byte of tile (x, y); 0 outside the map.
int read_passability(const MapState& state, int x, int y);

// Word `word` of NPC definition `definition` (0..35); 0 outside.
int npc_word(const MapState& state, int definition, int word);
// Word `word` of the definition of an NPC id (|id| - 1); 0 for empty slots
// and ids above 36.
int npc_id_word(const MapState& state, int id, int word);

// Door i: whether it exists, its tile x and its tile y (stored y - 1).
bool door_exists(const MapState& state, int door);
int door_x(const MapState& state, int door);
int door_y(const MapState& state, int door);

// value modulo n (n > 0) with a result in 0..n - 1; 0 when n is 0 or less.
constexpr int wrap_into(int value, int n) { return n <= 0 ? 0 : ((value % n) + n) % n; }
// A direction or walk counter brought into 0..3.
constexpr int wrap4(int value) { return wrap_into(value, 4); }
// The tile of a map pixel position (rounded toward minus infinity).
constexpr int tile_of(int pixel) {
    return pixel >= 0 ? pixel / kTileSize
                      : static_cast<int>(-((-static_cast<long long>(pixel) + kTileSize - 1) / kTileSize));
}
// The walkabout frame (0..7) shown for a direction and walk counter.
constexpr int walkabout_frame(int direction, int walk_counter) {
    return wrap4(direction) * 2 + wrap4(walk_counter) / 2;
}

}  // namespace vn

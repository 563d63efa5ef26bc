/*
 * Loads the lumps of a map into MapState and reads single values back out of it. Most loaders fill
 * arrays, while the foemap stays an open file that is read one byte at a time. Tile layers pack
 * two tiles into a word, and their size words are limited after loading and again on access, so an
 * index from the header stays inside the array. The width and height of the tile map serve as the
 * size of the map, also for finding foemap bytes, so the tile map must be loaded before the foemap
 * is read.
 */
#include "map/map_data.hpp"

#include <span>
#include <vector>

#include "platform/game_files.hpp"
#include "platform/records.hpp"
#include "platform/error_screen.hpp"

namespace vn {

namespace {

constexpr int kGeneralRecordBytes = 40;
constexpr int kNameRecordBytes = 80;
constexpr int kDoorRecordBytes = 600;
constexpr int kTileAnimRecordBytes = 80;
constexpr int kBsaveHeader = 7;
// Tile bytes of the foemap start at file offset 7 + 4 = 11.
constexpr int kFoemapDataOffset = kBsaveHeader + 4;

std::string oh_no(int map, const char* what) { return "Oh no! Map" + std::to_string(map) + what; }

}  // namespace

// ---- layers ------------------------------------------------------------------

int layer_width(const TileLayer& layer) { return clamp(layer[0], 1, kMaxMapTiles); }

// The width is limited first and the height then gives way: a header of 300 x 300 becomes 300 x
// 106, since 32002 / 300 is 106 in whole numbers.
int layer_height(const TileLayer& layer) { return clamp(layer[1], 1, kMaxMapTiles / layer_width(layer)); }

int read_layer_tile(const TileLayer& layer, int x, int y) {
    int w = layer_width(layer);
    if (x < 0 || y < 0 || x >= w || y >= layer_height(layer)) return 0;
    // In a layer 5 tiles wide, tile (2, 1) has index 7: word 2 + 3 = 5, high byte because 7 is
    // odd.
    int i = x + y * w;
    int32_t word = layer[static_cast<std::size_t>(2 + i / 2)];
    return i % 2 == 0 ? (word & 0xFF) : ((word >> 8) & 0xFF);
}

void write_layer_tile(TileLayer& layer, int x, int y, int value) {
    int w = layer_width(layer);
    if (x < 0 || y < 0 || x >= w || y >= layer_height(layer)) return;
    int i = x + y * w;
    int32_t& word = layer[static_cast<std::size_t>(2 + i / 2)];
    if (i % 2 == 0)
        word = sign_extend16((word & 0xFF00) | (value & 0xFF));
    else
        word = sign_extend16((word & 0xFF) | ((value & 0xFF) << 8));
}

void sanitize_layer_size(TileLayer& layer) {
    int w = layer_width(layer);
    int h = layer_height(layer);
    layer[0] = w;
    layer[1] = h;
}

// ---- lump names ----------------------------------------------------------------

std::string map_lump_name(const GameFiles& files, int map, char letter) {
    if (map >= 0 && map <= 99) {
        std::string digits = std::to_string(map);
        if (digits.size() < 2) digits = "0" + digits;
        return files.prefix + "." + letter + digits;
    }
    return files.workspace + "/" + std::to_string(map) + "." + letter;
}

// ---- loaders -------------------------------------------------------------------

void load_map_general(const GameFiles& files, int map, MapState& state) {
    // Covers 20 words, two bytes each; clearing and loading both go through this span, so later
    // words keep their values.
    std::span<int32_t> words(state.general.data(), kGeneralRecordBytes / 2);
    for (int32_t& w : words) w = 0;
    load_record(files.prefix + ".map", map, words, kGeneralRecordBytes);
}

std::string read_map_name(const GameFiles& files, int map) {
    std::array<uint8_t, kNameRecordBytes> bytes{};
    load_record_bytes(files.prefix + ".mn", map, bytes, 0, kNameRecordBytes);
    // The first byte is the length and the text follows it. The limit of 39 also keeps a damaged
    // length from reading past the 80-byte buffer.
    int length = smaller(bytes[0], kMapNameLength);
    return std::string(reinterpret_cast<const char*>(bytes.data() + 1), static_cast<std::size_t>(length));
}

void load_map_name(const GameFiles& files, int map, MapState& state) { state.name = read_map_name(files, map); }

void load_doors(const GameFiles& files, int map, const GeneralData& gen, MapState& state) {
    state.doors.fill(0);
    // The doors were cleared above, so an older game ends with none rather than those of the map
    // before.
    if (gen[kGenVersion] < 2) return;
    std::array<int32_t, kDoorRecordBytes / 2> words{};
    load_record(files.prefix + ".dox", map, words, kDoorRecordBytes);
    // The record holds 100 x words, 100 y words and 100 flag words, and the flags are packed into
    // bits from word 200 on. Door 17 comes from words 17, 117 and 217; a flag other than 1 counts
    // as no door.
    for (int i = 0; i < kDoors; ++i) {
        state.doors[static_cast<std::size_t>(i)] = words[static_cast<std::size_t>(i)];
        state.doors[static_cast<std::size_t>(kDoors + i)] = words[static_cast<std::size_t>(kDoors + i)];
        set_bit(state.doors, 2 * kDoors, i, words[static_cast<std::size_t>(2 * kDoors + i)] == 1 ? 1 : 0);
    }
}

void load_tile_animation(const GameFiles& files, int tileset, MapState& state) {
    state.tile_animation.fill(0);
    load_record(files.prefix + ".tap", tileset, state.tile_animation, kTileAnimRecordBytes);
}

void load_tile_map(const GameFiles& files, int map, MapState& state) {
    load_bsave_lump(map_lump_name(files, map, 't'), state.tiles, oh_no(map, " tilemap is missing"));
    sanitize_layer_size(state.tiles);
}

void load_passability_map(const GameFiles& files, int map, MapState& state) {
    load_bsave_lump(map_lump_name(files, map, 'p'), state.pass, oh_no(map, " passabilitymap is missing"));
    // This layer is limited by its own header, not by the tile map's size; tiles beyond it read as
    // 0, without walls.
    sanitize_layer_size(state.pass);
}

void open_foemap(const GameFiles& files, int map, MapState& state) {
    std::FILE* f = std::fopen(map_lump_name(files, map, 'e').c_str(), "rb");
    if (!f) {
        show_error_screen(oh_no(map, " foemap is missing"));
        return;
    }
    // Assigning only drops this state's hold on the previous file; a copied MapState may still
    // hold it open.
    state.foemap.file = std::shared_ptr<std::FILE>(f, &std::fclose);
}

void close_foemap(MapState& state) { state.foemap.file.reset(); }

int read_foemap(const MapState& state, int x, int y) {
    std::FILE* f = state.foemap.file.get();
    if (!f || x < 0 || y < 0 || x >= map_width(state) || y >= map_height(state)) return 0;
    // Tile (3, 2) of a map 40 tiles wide is at byte 11 + 2 * 40 + 3 = 94. Copies of the state
    // share one file position, so each read seeks first.
    long offset = kFoemapDataOffset + static_cast<long>(y) * map_width(state) + x;
    if (std::fseek(f, offset, SEEK_SET) != 0) return 0;
    int c = std::fgetc(f);
    return c == EOF ? 0 : c;
}

void load_npc_locations(const GameFiles& files, int map, MapState& state) {
    constexpr int kWords = 5 * kMapNpcs;
    // Zeroed at the start, so bytes that are not read leave id 0, an empty slot.
    std::vector<uint8_t> bytes(kBsaveHeader + 2 * kWords, 0);
    load_record_bytes(map_lump_name(files, map, 'l'), 0, bytes, 0, static_cast<int>(bytes.size()));
    auto word = [&](int n) {
        // Words are stored low byte first after the 7-byte header: word 604, the id of instance 4,
        // is at byte 7 + 1208 = 1215.
        std::size_t at = kBsaveHeader + 2 * static_cast<std::size_t>(n);
        return sign_extend16(bytes[at] | (bytes[at + 1] << 8));
    };
    for (int i = 0; i < kMapNpcs; ++i) {
        NpcInstance& npc = state.npcs.instances[static_cast<std::size_t>(i)];
        // Clears the pixels still to go and the extra words, which the lump does not supply and
        // which could be left from another map.
        npc = NpcInstance{};
        npc.x = word(i) * kTileSize;
        // Stored rows count one more than map rows: a stored 5 gives 5 * 20 - 20 = 80 pixels,
        // which is row 4.
        npc.y = word(kMapNpcs + i) * kTileSize - kTileSize;
        npc.id = word(2 * kMapNpcs + i);
        npc.direction = word(3 * kMapNpcs + i);
        npc.frame = word(4 * kMapNpcs + i);
    }
}

void load_npc_definitions(const GameFiles& files, int map, MapState& state) {
    load_bsave_lump(map_lump_name(files, map, 'n'), state.npc_definitions,
                    oh_no(map, " NPC definitions are missing"));
    widen_npc_speeds(state);
}

// Definitions lie 15 words apart, so the speed of definition 2 is word 33. Running this twice does
// no harm, as 10 is not changed again.
void widen_npc_speeds(MapState& state) {
    for (int d = 0; d < kNpcDefinitions; ++d) {
        int32_t& speed = state.npc_definitions[static_cast<std::size_t>(d * kNpcDefinitionWords + kNpcSpeed)];
        if (speed == 3) speed = 10;
    }
}

void start_step(int32_t& x_go, int32_t& y_go, int direction) {
    // The C++ remainder keeps the sign, so -1 % 4 is -1; adding 4 and wrapping again gives 3,
    // left. Only the axis of the direction is written, and pixels still to go on the other axis
    // remain.
    switch (((direction % 4) + 4) % 4) {
        case 0: y_go = kTileSize; break;
        case 1: x_go = -kTileSize; break;
        case 2: y_go = -kTileSize; break;
        default: x_go = kTileSize; break;
    }
}

// The links stay in the state until the next load, so use_door loads those of the map being left
// before it reads them.
void load_doorlinks(const GameFiles& files, int map, MapState& state) {
    load_bsave_lump(map_lump_name(files, map, 'd'), state.doorlinks, oh_no(map, " doorlinks missing"));
}

// ---- readers ---------------------------------------------------------------------

int map_word(const MapState& state, int word) {
    if (word < 0 || word >= limits::kMapGeneralWords) return 0;
    return state.general[static_cast<std::size_t>(word)];
}

int map_width(const MapState& state) { return layer_width(state.tiles); }
int map_height(const MapState& state) { return layer_height(state.tiles); }
int edge_mode(const MapState& state) { return state.general[kMapEdgeMode]; }

int read_passability(const MapState& state, int x, int y) { return read_layer_tile(state.pass, x, y); }

int npc_word(const MapState& state, int definition, int word) {
    if (definition < 0 || definition >= kNpcDefinitions || word < 0 || word >= kNpcDefinitionWords) return 0;
    return state.npc_definitions[static_cast<std::size_t>(definition * kNpcDefinitionWords + word)];
}

int npc_id_word(const MapState& state, int id, int word) {
    // Ids 5 and -5 both give definition 4, and id 0 gives -1, which the range check turns away.
    // The 64-bit type is needed because the lowest int has no positive counterpart in 32 bits.
    long long definition = (id < 0 ? -static_cast<long long>(id) : id) - 1;
    if (definition < 0 || definition >= kNpcDefinitions) return 0;
    return npc_word(state, static_cast<int>(definition), word);
}

bool door_exists(const MapState& state, int door) {
    if (door < 0 || door >= kDoors) return false;
    // The door bits follow the 200 position words, so door 17 is bit 17 counted from word 200.
    return read_bit(state.doors, 2 * kDoors, door) == 1;
}

int door_x(const MapState& state, int door) {
    if (door < 0 || door >= kDoors) return 0;
    return state.doors[static_cast<std::size_t>(door)];
}

int door_y(const MapState& state, int door) {
    if (door < 0 || door >= kDoors) return 0;
    // The stored row is one too high. A cleared entry therefore gives -1, while a door number
    // outside the table gives 0.
    return state.doors[static_cast<std::size_t>(kDoors + door)] - 1;
}

}  // namespace vn

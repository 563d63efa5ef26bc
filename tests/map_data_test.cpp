/*
 * Unpacks small gamekit maps into a temporary directory, reads them back through the map loaders
 * and checks what arrives in a MapState. The sample map derives its tiles and foes from their
 * coordinates, so an expected value can be worked out from the position alone. load_all runs the
 * loaders in an order where later ones can use the general data read first. The failure tests
 * write a good game, then remove, shorten or overwrite single lumps, and an ErrorRecorder collects
 * the messages that loading gives. The damaged sizes are also walked over by a party and an NPC,
 * since movement depends on the sizes the loaders leave behind.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "game_fixture.hpp"
#include "game/game.hpp"
#include "gamekit/map.hpp"
#include "map/map_data.hpp"
#include "map/npc.hpp"
#include "map/party_movement.hpp"
#include "platform/records.hpp"
#include "platform/error_screen.hpp"
#include "test_util.hpp"

using namespace vn;
using gamekit::Bytes;
using vntest::ErrorRecorder;

namespace {

// The last field is the prefix of the lumps all named after the game: "/ws" gives "/ws/game" and
// so "/ws/game.t07". Maps from 100 on use the workspace directory instead, as in "/ws/123.t".
GameFiles files_in(const std::string& workspace) { return GameFiles{"", workspace, "game", workspace + "/game"}; }

// A 10 x 5 map with tile (x, y) = x + 10 * y + base, a wall pattern, an
// encounter zone, NPCs and doors.
gamekit::MapDefinition sample_map(int number, int base) {
    gamekit::MapDefinition m;
    m.number = number;
    m.general[kMapTileset] = 2;
    m.general[kMapEdgeMode] = 1;
    m.general[kMapHarmDamage] = 7;
    m.name = "Map " + std::to_string(number);
    m.tiles = gamekit::Grid(10, 5);
    m.pass = gamekit::Grid(10, 5);
    m.foes = gamekit::Grid(10, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 10; ++x) {
            m.tiles.at(x, y) = x + 10 * y + base;
            // A checkerboard of two different bits: (1, 0) has the odd sum 1 and is overhead, (1,
            // 1) has the even sum 2 and gets a north wall. Reading a neighbouring tile by mistake
            // therefore gives the wrong bit.
            m.pass.at(x, y) = (x + y) % 2 == 0 ? gamekit::kNorthWall : gamekit::kOverheadTile;
            // No row holds 0, so a 0 read back can only come from outside the map or from data
            // that is not there.
            m.foes.at(x, y) = y + 1;
        }
    gamekit::NpcDefinition fast;
    fast.speed = 3;
    fast.movement = 2;
    gamekit::NpcDefinition slow;
    slow.speed = 4;
    m.definitions = {fast, slow};
    // Each entry is tile x, tile y, definition, direction and frame. The first NPC is loaded as
    // pixel (60, 40) with id 1, one more than its definition 0.
    m.npcs = {{3, 2, 0, 1, 2}, {9, 0, 1, 3, 0}};
    // The flag says whether the door exists; door 1 keeps a position but must still be reported as
    // absent.
    m.doors = {{4, 0, true}, {5, 4, false}, {6, 3, true}};
    return m;
}

void write_game(const gamekit::Kit& kit, const std::string& dir) { kit.write_directory(dir); }

// The general data has to come first: the tile animation is chosen by state.general[kMapTileset],
// which would otherwise hold the number of an earlier map or nothing. Doors also need the game's
// general data, because its version decides whether there are any.
void load_all(const GameFiles& files, int map, const GeneralData& gen, MapState& state) {
    load_map_general(files, map, state);
    load_map_name(files, map, state);
    load_tile_animation(files, state.general[kMapTileset], state);
    load_tile_map(files, map, state);
    load_passability_map(files, map, state);
    open_foemap(files, map, state);
    load_doors(files, map, gen, state);
    load_npc_locations(files, map, state);
    load_npc_definitions(files, map, state);
}

}  // namespace

TEST(MapData, LumpNames) {
    GameFiles files = files_in("/ws");
    struct Case {
        int map;
        char letter;
        std::string name;
    };
    // 99 is the last map named by a two-digit suffix and 100 the first with a file name of its
    // own, so the pairs around that limit matter most.
    for (const Case& c : std::vector<Case>{{7, 't', "/ws/game.t07"},
                                           {7, 'p', "/ws/game.p07"},
                                           {0, 'e', "/ws/game.e00"},
                                           {99, 'd', "/ws/game.d99"},
                                           {123, 't', "/ws/123.t"},
                                           {123, 'n', "/ws/123.n"},
                                           {100, 'l', "/ws/100.l"}})
        EXPECT_EQ(map_lump_name(files, c.map, c.letter), c.name) << c.map << c.letter;
    // gamekit writes the files the loaders look for, so both sides have to build the same names or
    // every other test here would find its lumps missing.
    EXPECT_EQ(gamekit::map_lump("game", 7, 't'), "game.t07");
    EXPECT_EQ(gamekit::map_lump("game", 123, 't'), "123.t");
}

TEST(MapData, LoadsMapsBelowAndAbove100) {
    vntest::TempDir dir;
    gamekit::Kit kit;
    // The second map's tiles start at 100 instead of 0, so loading the wrong map's tilemap cannot
    // pass unnoticed.
    gamekit::add_maps(kit, {sample_map(7, 0), sample_map(123, 100)});
    gamekit::TileAnimation anim;
    anim.tileset = 2;
    // Each pattern takes 20 words: start tile, freeze tag, nine operations, nine operands. Pattern
    // 1 thus has its start tile in word 20, its first operation in word 22 and its first operand
    // in word 31, which are the words checked below.
    anim.patterns[0].start_tile = 48;
    anim.patterns[1].start_tile = 96;
    anim.patterns[1].ops[0] = 3;
    anim.patterns[1].operands[0] = 1;
    gamekit::add_tile_animations(kit, {anim});
    write_game(kit, dir.path());
    ASSERT_TRUE(file_exists(dir.file("game.t07")));
    ASSERT_TRUE(file_exists(dir.file("123.t")));

    GeneralData gen;
    // The door table is read for this version; with version 1 the loader leaves no doors at all.
    gen[kGenVersion] = 6;
    for (int map : {7, 123}) {
        SCOPED_TRACE(map);
        ErrorRecorder errors;
        // A fresh state for each map, so nothing seen for map 123 can be left over from map 7.
        MapState state;
        load_all(files_in(dir.path()), map, gen, state);
        EXPECT_TRUE(errors.messages.empty());
        int base = map == 7 ? 0 : 100;
        EXPECT_EQ(state.name, "Map " + std::to_string(map));
        EXPECT_EQ(map_word(state, kMapHarmDamage), 7);
        EXPECT_EQ(edge_mode(state), kEdgeWrap);
        EXPECT_EQ(map_width(state), 10);
        EXPECT_EQ(map_height(state), 5);
        EXPECT_EQ(read_layer_tile(state.tiles, 0, 0), base);
        // Tile (7, 3) is 7 + 10 * 3 = 37 above the map's base.
        EXPECT_EQ(read_layer_tile(state.tiles, 7, 3), base + 37);
        EXPECT_EQ(read_passability(state, 1, 0), kOverhead);
        EXPECT_EQ(read_passability(state, 1, 1), kWallNorth);
        EXPECT_EQ(read_foemap(state, 2, 4), 5);
        EXPECT_EQ(state.tile_animation[0], 48);
        EXPECT_EQ(state.tile_animation[20], 96);
        EXPECT_EQ(state.tile_animation[22], 3);
        EXPECT_EQ(state.tile_animation[31], 1);

        // NPC positions in pixels; the stored speed 3 means 10, 4 stays 4.
        const NpcInstance& a = state.npcs.instances[0];
        EXPECT_EQ(a.x, 60);
        EXPECT_EQ(a.y, 40);
        EXPECT_EQ(a.id, 1);
        EXPECT_EQ(a.direction, 1);
        EXPECT_EQ(a.frame, 2);
        EXPECT_EQ(a.x_go, 0);
        EXPECT_EQ(state.npcs.instances[1].x, 180);
        EXPECT_EQ(state.npcs.instances[1].y, 0);
        // The map has two NPCs, and id 0 marks the slots after them as empty.
        EXPECT_EQ(state.npcs.instances[2].id, 0);
        EXPECT_EQ(npc_word(state, 0, kNpcSpeed), 10);
        EXPECT_EQ(npc_word(state, 1, kNpcSpeed), 4);
        EXPECT_EQ(npc_word(state, 0, kNpcMovement), 2);

        // A door stored at y = 1 is on tile row 0.
        EXPECT_TRUE(door_exists(state, 0));
        EXPECT_EQ(door_x(state, 0), 4);
        // Word 100 is door 0's y as stored, one more than its row; door_y takes the 1 off again.
        EXPECT_EQ(state.doors[100], 1);
        EXPECT_EQ(door_y(state, 0), 0);
        EXPECT_FALSE(door_exists(state, 1));
        EXPECT_TRUE(door_exists(state, 2));
        EXPECT_EQ(door_y(state, 2), 3);
        EXPECT_FALSE(door_exists(state, 3));
    }
}

TEST(MapData, OldGamesHaveNoDoorsAndNamesAreCut) {
    vntest::TempDir dir;
    gamekit::Kit kit;
    gamekit::MapDefinition m = sample_map(0, 0);
    m.name = std::string(50, 'n');
    gamekit::add_maps(kit, {m});
    write_game(kit, dir.path());
    GeneralData gen;
    gen[kGenVersion] = 1;
    MapState state;
    // Filled with a value that is not 0, so the zeros below show that the loader clears the table
    // and does not just leave it alone.
    state.doors.fill(9);
    load_doors(files_in(dir.path()), 0, gen, state);
    EXPECT_FALSE(door_exists(state, 0));
    EXPECT_EQ(state.doors[0], 0);
    load_map_name(files_in(dir.path()), 0, state);
    EXPECT_EQ(state.name, std::string(39, 'n'));
    // A map past the end of the shared lumps reads as zeros.
    state.general.fill(5);
    load_map_general(files_in(dir.path()), 4, state);
    EXPECT_EQ(state.general[0], 0);
    EXPECT_EQ(state.general[19], 0);
    load_map_name(files_in(dir.path()), 4, state);
    EXPECT_EQ(state.name, "");
}

TEST(MapData, FoemapShorterThanTheMapReadsZero) {
    vntest::TempDir dir;
    gamekit::Kit kit;
    gamekit::add_maps(kit, {sample_map(3, 0)});
    write_game(kit, dir.path());
    MapState state;
    // Before any map the foemap reads as 0.
    EXPECT_EQ(read_foemap(state, 0, 0), 0);
    // Cut the foemap after its first two rows.
    Bytes e = gamekit::read_file(dir.file("game.e03"));
    // 7 bytes of BSAVE header and 4 of width and height come before the tiles, then 20 bytes keep
    // two rows of ten.
    e.resize(11 + 20);
    gamekit::write_file(dir.file("game.e03"), e);
    GeneralData gen;
    load_all(files_in(dir.path()), 3, gen, state);
    // The last byte kept, at index 9 + 10 = 19, holds row 1's value 2. The next read, (0, 2), is
    // the first one past the cut.
    EXPECT_EQ(read_foemap(state, 9, 1), 2);
    EXPECT_EQ(read_foemap(state, 0, 2), 0);
    EXPECT_EQ(read_foemap(state, 9, 4), 0);
    EXPECT_EQ(read_foemap(state, -1, 0), 0);
    // Column 10 needs its own check: taken as an index it would land on the first tile of row 1,
    // which is in the file and holds 2.
    EXPECT_EQ(read_foemap(state, 10, 0), 0);
}

TEST(MapData, MissingLumpsShowTheirMessagesAndKeepThePreviousData) {
    struct Case {
        int map;
        std::string lump;
        std::string message;
    };
    const std::vector<Case> cases = {
        {7, "game.t07", "Oh no! Map7 tilemap is missing"},
        {7, "game.p07", "Oh no! Map7 passabilitymap is missing"},
        {7, "game.e07", "Oh no! Map7 foemap is missing"},
        {7, "game.n07", "Oh no! Map7 NPC definitions are missing"},
        {123, "123.t", "Oh no! Map123 tilemap is missing"},
        {123, "123.d", "Oh no! Map123 doorlinks missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lump);
        vntest::TempDir dir;
        gamekit::Kit kit;
        gamekit::MapDefinition m = sample_map(c.map, 0);
        // One link is enough to prove the table survives: its third value, 5, ends up in word 400,
        // which is checked after the failed load.
        m.doorlinks = {{0, 2, 5, 0, 0}};
        gamekit::add_maps(kit, {m});
        write_game(kit, dir.path());
        GameFiles files = files_in(dir.path());
        GeneralData gen;
        MapState state;
        {
            // The first load has to succeed without a message. The block ends this recorder before
            // the next one starts, so the two never overlap.
            ErrorRecorder quiet;
            load_all(files, c.map, gen, state);
            load_doorlinks(files, c.map, state);
            ASSERT_TRUE(quiet.messages.empty());
        }
        std::remove(dir.file(c.lump).c_str());
        ErrorRecorder errors;
        load_all(files, c.map, gen, state);
        load_doorlinks(files, c.map, state);
        // Comparing the whole list shows both that the missing lump is reported once and that the
        // other loaders still run without complaint. Those reload equal values from disk, so only
        // the removed lump's data tests that old contents are kept.
        ASSERT_EQ(errors.messages, std::vector<std::string>{c.message});
        // Whatever was loaded before stays.
        EXPECT_EQ(read_layer_tile(state.tiles, 7, 3), 37);
        EXPECT_EQ(read_passability(state, 1, 1), kWallNorth);
        EXPECT_EQ(read_foemap(state, 2, 4), 5);
        EXPECT_EQ(npc_word(state, 0, kNpcSpeed), 10);
        EXPECT_EQ(state.doorlinks[400], 5);
    }
}

TEST(MapData, MissingNpcLocationsGiveEmptySlots) {
    vntest::TempDir dir;
    gamekit::Kit kit;
    gamekit::add_maps(kit, {sample_map(2, 0)});
    write_game(kit, dir.path());
    std::remove(dir.file("game.l02").c_str());
    ErrorRecorder errors;
    MapState state;
    // An old id in the slot shows the difference from the other lumps: missing locations give no
    // message and empty the slots instead of keeping them.
    state.npcs.instances[0].id = 4;
    load_npc_locations(files_in(dir.path()), 2, state);
    EXPECT_TRUE(errors.messages.empty());
    EXPECT_EQ(state.npcs.instances[0].id, 0);
}

TEST(MapData, NotABsaveFileShowsTheMessageAndReadsOn) {
    vntest::TempDir dir;
    gamekit::Kit kit;
    gamekit::add_maps(kit, {sample_map(4, 0)});
    write_game(kit, dir.path());
    Bytes t = gamekit::read_file(dir.file("game.t04"));
    // The first byte is the marker of a BSAVE file. Without it the message appears, yet the tiles
    // behind the header are still read: (3, 1) gives 13.
    t[0] = 0;
    gamekit::write_file(dir.file("game.t04"), t);
    ErrorRecorder errors;
    MapState state;
    load_tile_map(files_in(dir.path()), 4, state);
    EXPECT_EQ(errors.messages, std::vector<std::string>{"Oh no! Map4 tilemap is missing"});
    EXPECT_EQ(read_layer_tile(state.tiles, 3, 1), 13);
}

// Damaged layers keep a size of at least 1 x 1 that fits the array, and the
// movement code runs on them without reading outside anything.
TEST(MapData, DamagedMapsStayInsideTheirArrays) {
    struct Case {
        int width, height;
        int data_bytes;  // bytes of tile data actually present
        int want_width, want_height;
    };
    // The expected width lies between 1 and 32002, and the height between 1 and what is left of
    // 32002 tiles. With width 200 that leaves 32002 / 200 = 160 rows; with width 32002 it leaves
    // one.
    const std::vector<Case> cases = {
        {0, 0, 0, 1, 1},           {-5, 3, 8, 1, 3},          {3, -2, 8, 3, 1},
        {32767, 1, 100, 32002, 1}, {200, 200, 100, 200, 160}, {1, 32767, 50, 1, 32002},
        {100, 100, 10, 100, 100},  {32767, 32767, 4, 32002, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        vntest::TempDir dir;
        std::vector<int> words = {c.width, c.height};
        for (int i = 0; i < c.data_bytes / 2; ++i) words.push_back(0x4F4F);
        Bytes lump = gamekit::bsave(words);
        // The header claims more data than the lump holds.
        lump[5] = 0xFF;
        lump[6] = 0x7F;
        gamekit::write_file(dir.file("game.t01"), lump);
        gamekit::write_file(dir.file("game.p01"), lump);
        gamekit::write_file(dir.file("game.e01"), lump);
        ErrorRecorder errors;
        vntest::OwnGame own;
        Game* game = &own.game;
        MapState& state = game->map;
        GameFiles files = files_in(dir.path());
        load_tile_map(files, 1, state);
        load_passability_map(files, 1, state);
        open_foemap(files, 1, state);
        EXPECT_EQ(map_width(state), c.want_width);
        EXPECT_EQ(map_height(state), c.want_height);
        // The corrected size is also written back to the first two words of the layer, so code
        // that reads them directly sees the same limits.
        EXPECT_EQ(state.tiles[0], c.want_width);
        EXPECT_EQ(state.tiles[1], c.want_height);
        EXPECT_LE(map_width(state) * map_height(state), kMaxMapTiles);
        int w = map_width(state), h = map_height(state);
        EXPECT_EQ(read_layer_tile(state.tiles, w, 0), 0);
        EXPECT_EQ(read_layer_tile(state.tiles, 0, h), 0);
        EXPECT_EQ(read_foemap(state, w, 0), 0);
        EXPECT_EQ(read_foemap(state, 0, h), 0);
        // (w, h) lies just outside the corner and (w - 1, h - 1) is the last tile inside; only the
        // second write is read back.
        write_layer_tile(state.tiles, w, h, 9);
        write_layer_tile(state.tiles, w - 1, h - 1, 9);
        EXPECT_EQ(read_layer_tile(state.tiles, w - 1, h - 1), 9);

        // Walk a party and an NPC over it in every edge mode.
        for (int edge : {0, 1, 2}) {
            state.general[kMapEdgeMode] = edge;
            PartyMovement& party = game->movement;
            party = PartyMovement{};
            // The party starts on the last tile, where a step right or down meets the edge at
            // once, and the NPC starts at (0, 0).
            party.trail[0] = {(w - 1) * 20, (h - 1) * 20, 1, 0};
            gather_trail(party);
            state.npcs.instances[0] = NpcInstance{0, 0, 0, 0, 1, 3, 0, 0, 0};
            state.npc_definitions[kNpcMovement] = kMoveChase;
            state.npc_definitions[kNpcSpeed] = 7;
            Rng rng(1);
            for (int f = 0; f < 40; ++f) {
                HeroStep& lead = party.heroes[0];
                // A new step may begin only when the last one is used up. Directions go round 0
                // up, 1 right, 2 down, 3 left, and the distance has the opposite sign to the
                // travel: right is x_go -20, up is y_go 20.
                if (lead.x_go == 0 && lead.y_go == 0) {
                    party.trail[0].direction = f % 4;
                    if (f % 2) lead.x_go = f % 4 == 1 ? -20 : 20;
                    else lead.y_go = f % 4 == 0 ? 20 : -20;
                }
                move_party(*game, Riding{}, false, PartyHooks{}, NpcHooks{});
                move_npcs(*game, Riding{}, rng, NpcHooks{});
                EXPECT_GE(party.trail[0].x, 0);
                // For a map 32002 tiles wide this limit is 640040 pixels, far beyond a 16-bit
                // number.
                EXPECT_LT(party.trail[0].x, w * 20);
                EXPECT_GE(state.npcs.instances[0].y, 0);
                EXPECT_LT(state.npcs.instances[0].y, h * 20);
            }
        }
    }
}

TEST(MapData, DamagedNpcFieldsIndexNothingOutside) {
    MapState state;
    state.npc_definitions[35 * 15 + kNpcTextbox] = 12;
    // Id 37 would index this word, so a result of 0 for it below proves the range check. Ids count
    // from 1 and a negative id means the same definition, which is why 36 and -36 both find the
    // 12.
    state.npc_definitions[36 * 15 + kNpcTextbox] = 99;  // word beyond the 36 definitions
    EXPECT_EQ(npc_id_word(state, 36, kNpcTextbox), 12);
    EXPECT_EQ(npc_id_word(state, -36, kNpcTextbox), 12);
    EXPECT_EQ(npc_id_word(state, 37, kNpcTextbox), 0);
    EXPECT_EQ(npc_id_word(state, 32767, kNpcTextbox), 0);
    EXPECT_EQ(npc_id_word(state, -32768, kNpcTextbox), 0);
    EXPECT_EQ(npc_id_word(state, 0, kNpcTextbox), 0);
    // A definition has words 0 to 14; word 15 would already belong to the next definition.
    EXPECT_EQ(npc_word(state, 0, 15), 0);
    struct Frame {
        int direction, counter, frame;
    };
    // The frame is direction * 2 + counter / 2 with only the two lowest bits of each taken: -1
    // counts as direction 3 and gives 6, while 5 and 6 count as 1 and 2 and give 2 + 1 = 3.
    for (const Frame& f : std::vector<Frame>{{0, 0, 0}, {3, 3, 7}, {2, 1, 4}, {-1, 0, 6}, {5, 6, 3}, {-32768, -1, 1},
                                             {32767, 32767, 7}})
        EXPECT_EQ(walkabout_frame(f.direction, f.counter), f.frame) << f.direction << " " << f.counter;
}

// The built demo game read back through the player's own loaders: what
// start-up loads, the songs, the two maps with their doors and NPCs, the
// passability of every tile, the tile animation, the heroes, the items and
// the scripts.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>

#include "game_fixture.hpp"
#include "demo/art.hpp"
#include "demo/demo_game.hpp"
#include "demo/maps.hpp"
#include "demo/music.hpp"
#include "demo/scripts.hpp"
#include "demo/sprites.hpp"
#include "demo/tiles.hpp"
#include "game/game.hpp"
#include "gamekit/audio.hpp"
#include "gamekit/gamekit.hpp"
#include "gamekit/script.hpp"
#include "map/map_data.hpp"
#include "map/map_draw.hpp"
#include "world/party.hpp"
#include "platform/audio.hpp"
#include "platform/bam.hpp"
#include "platform/text.hpp"
#include "core/archive.hpp"
#include "platform/error_screen.hpp"
#include "game/game_data.hpp"
#include "script/interpreter.hpp"
#include "script/script_memory.hpp"
#include "test_util.hpp"

namespace {

// The demo archive unpacked as start-up unpacks it; error screens are
// collected instead of shown.
class DemoLumps : public ::testing::Test {
protected:
    // The steps build on each other: the archinym is read from the unpacked workspace, and the
    // lump prefix that the loaders take is made from the archinym.
    void SetUp() override {
        ws_ = dir_.file("playing.tmp");
        std::filesystem::create_directories(ws_);
        vn::unlump_archive(VORNAVEL_BUILD_DIR "/demo/demo.rpg", "", ws_ + "/");
        files_.game_path = VORNAVEL_BUILD_DIR "/demo/demo.rpg";
        files_.workspace = ws_;
        files_.archinym = vn::read_archinym(ws_, files_.game_path);
        files_.prefix = vn::lump_prefix(ws_, files_.archinym);
    }
    // Any error screen recorded during a test fails it, even if its own checks passed. The message
    // is streamed only on failure, so front() is not reached on an empty list.
    void TearDown() override {
        EXPECT_TRUE(errors_.messages.empty()) << errors_.messages.front();
    }

    // The map as map preparation loads it.
    std::unique_ptr<vn::MapState> load_map(int n) {
        auto map = std::make_unique<vn::MapState>();
        // The general data is loaded afresh for each map because load_doors takes it as an
        // argument.
        vn::GeneralData gen;
        vn::load_general_data(files_.prefix, gen, "");
        // Must come before the tile animation, whose tileset number is read from the map's general
        // words.
        vn::load_map_general(files_, n, *map);
        vn::load_map_name(files_, n, *map);
        vn::load_tile_animation(files_, vn::map_word(*map, vn::kMapTileset), *map);
        vn::load_tile_map(files_, n, *map);
        vn::load_passability_map(files_, n, *map);
        vn::load_doors(files_, n, gen, *map);
        vn::load_npc_locations(files_, n, *map);
        vn::load_npc_definitions(files_, n, *map);
        vn::load_doorlinks(files_, n, *map);
        return map;
    }

    vntest::TempDir dir_{"demolumps"};
    std::string ws_;
    vn::GameFiles files_;
    vntest::ErrorRecorder errors_;
};

TEST_F(DemoLumps, StartUpFindsPaletteFontGeneralDataAndName) {
    vntest::OwnGame own;
    vn::Game* game = &own.game;
    // load_game_data gets nothing but the game, so the paths have to be in place before the call.
    game->files = files_;
    vn::load_game_data(*game);
    std::vector<int> colours = demo::master_colours();
    // Compares as many values as master_colours returns; anything the player's palette holds
    // beyond them is not looked at.
    EXPECT_TRUE(std::equal(colours.begin(), colours.end(), game->video.master.begin()));
    EXPECT_EQ(game->font, vn::builtin_font());
    const vn::GeneralData& gen = game->gen;
    EXPECT_EQ(gen[0], demo::kFieldMap);
    // Song numbers are stored one higher than the song's own number, here as in the maps' music
    // word.
    EXPECT_EQ(gen[2], demo::kTitleSong + 1);
    EXPECT_EQ(gen[95], 6);  // a current version: no warning screen
    EXPECT_EQ(gen[96], demo::kStartGold);
    EXPECT_EQ(gen[102], demo::kStartX);
    EXPECT_EQ(gen[103], demo::kStartY);
    EXPECT_EQ(gen[104], demo::kTownMap);
    EXPECT_TRUE(gen.option(vn::kOptCaterpillar));
    EXPECT_EQ(vn::game_window_title(files_), demo::kLongName);
    for (int n = 0; n < demo::kSongCount; ++n) EXPECT_EQ(vn::song_name(ws_, n), demo::song_names()[static_cast<std::size_t>(n)]);
}

// The notes a MIDI file starts on each channel, in order.
std::map<int, std::vector<int>> notes_by_channel(const std::string& path) {
    // Gives an empty map if the file cannot be parsed, which then shows up as a wrong channel
    // count in the caller.
    int division = 0;
    std::vector<gamekit::MidiEvent> events;
    std::map<int, std::vector<int>> out;
    if (!gamekit::read_midi(gamekit::read_file(path), division, events)) return out;
    // A note starts with a status byte from 0x90 to 0x9F, whose low four bits are the channel:
    // 0x93, 60, 100 adds note 60 to channel 3. A velocity of 0 is skipped because MIDI uses it to
    // end a note.
    for (const gamekit::MidiEvent& e : events)
        if (e.data.size() == 3 && (e.data[0] & 0xF0) == 0x90 && e.data[2] > 0) out[e.data[0] & 0x0F].push_back(e.data[1]);
    return out;
}

// The note numbers of a voice in written order, the whole sequence repeated `times` times: notes
// 60, 62 with times 2 give 60, 62, 60, 62. Lengths are not compared, only pitches and their order.
std::vector<int> voice_notes(const demo::Voice& v, int times = 1) {
    std::vector<int> out;
    for (int i = 0; i < times; ++i)
        for (const demo::Note& n : demo::parse_voice(v.notes)) out.push_back(n.note);
    return out;
}

TEST_F(DemoLumps, SongsPlayTheComposedVoices) {
    // The MIDI songs as written; the BAM song through the player's
    // converter, its section played twice.
    struct Case {
        demo::Song song;
        std::string file;
        int times;
    };
    for (const Case& c : {Case{demo::kTitleSong, "song0.mid", 1}, Case{demo::kFieldSong, "song2.mid", 1},
                          Case{demo::kTownSong, "song1.mid", 2}}) {
        std::string path = ws_ + "/" + c.file;
        // The town song's song1.mid is written here by the converter, so this has to run before
        // the notes are read from that path.
        if (c.song == demo::kTownSong) {
            ASSERT_TRUE(vn::convert_bam(ws_ + "/song1.bam", path));
        }
        std::map<int, std::vector<int>> played = notes_by_channel(path);
        const std::vector<demo::Voice>& voices = demo::song_voices(c.song);
        // The comparison below looks only at channels that have a voice; the equal count is what
        // catches an extra channel that sounds without one.
        ASSERT_EQ(played.size(), voices.size()) << c.file;
        for (const demo::Voice& v : voices) EXPECT_EQ(played[v.channel], voice_notes(v, c.times)) << c.file;
    }
}

TEST_F(DemoLumps, TownAndMeadowsLoadWithTheirEdgesDoorsAndNames) {
    auto town = load_map(demo::kTownMap);
    auto field = load_map(demo::kFieldMap);
    EXPECT_EQ(town->name, "Willowby");
    EXPECT_EQ(vn::map_width(*town), 32);
    EXPECT_EQ(vn::map_height(*town), 24);
    EXPECT_EQ(vn::edge_mode(*town), vn::kEdgeCrop);
    EXPECT_EQ(vn::map_word(*town, vn::kMapMusic), demo::kTownSong + 1);
    EXPECT_EQ(field->name, "The Greenwold Meadows");
    EXPECT_EQ(vn::map_width(*field), 48);
    EXPECT_EQ(vn::map_height(*field), 32);
    EXPECT_EQ(vn::edge_mode(*field), vn::kEdgeWrap);
    EXPECT_EQ(vn::map_word(*field, vn::kMapMusic), demo::kFieldSong + 1);
    for (const vn::MapState* m : {town.get(), field.get()}) {
        EXPECT_GT(vn::map_word(*m, vn::kMapNameFrames), 0);
        EXPECT_EQ(vn::map_word(*m, vn::kMapHarmDamage), demo::kBogDamage);
    }
    // The town gate and the gate in the meadows lead to each other.
    ASSERT_TRUE(vn::door_exists(*town, 0));
    EXPECT_EQ(vn::door_x(*town, 0), demo::kGateX);
    EXPECT_EQ(vn::door_y(*town, 0), demo::kGateY);
    ASSERT_TRUE(vn::door_exists(*field, 0));
    EXPECT_EQ(vn::door_x(*field, 0), demo::kFieldGateX);
    EXPECT_EQ(vn::door_y(*field, 0), demo::kFieldGateY);
    // Entries 0, 200 and 400 together describe the map's first door link: door 0 on both sides,
    // and in the last entry the number of the map it leads to.
    EXPECT_EQ((std::array<int32_t, 3>{town->doorlinks[0], town->doorlinks[200], town->doorlinks[400]}),
              (std::array<int32_t, 3>{0, 0, demo::kFieldMap}));
    EXPECT_EQ((std::array<int32_t, 3>{field->doorlinks[0], field->doorlinks[200], field->doorlinks[400]}),
              (std::array<int32_t, 3>{0, 0, demo::kTownMap}));
    // The ring road runs on across the meadows' seam.
    for (int x : {0, 47}) {
        // The path tiles are 16 in a row from kPath, and their place in the row is a set of side
        // bits. With the east and west bits clear the road is open on both sides, so columns 47
        // and 0, which meet when the map wraps, join up.
        int t = vn::read_layer_tile(field->tiles, x, 16) - demo::kPath;
        EXPECT_TRUE(t >= 0 && t < 16 && !(t & demo::kSideE) && !(t & demo::kSideW)) << x;
    }
}

TEST_F(DemoLumps, EveryTileHasThePassabilityOfItsKind) {
    constexpr int kSolid = vn::kWallNorth | vn::kWallEast | vn::kWallSouth | vn::kWallWest;
    // Both maps are checked tile by tile against a rule for the tile's kind, so a tile placed with
    // the wrong walls is reported with its map and position.
    for (int n : {demo::kTownMap, demo::kFieldMap}) {
        auto map = load_map(n);
        for (int y = 0; y < vn::map_height(*map); ++y)
            for (int x = 0; x < vn::map_width(*map); ++x) {
                int t = vn::read_layer_tile(map->tiles, x, y), p = vn::read_passability(*map, x, y);
                // Stays -1 for a kind that has no rule here, and such a tile is not checked. Where
                // there is a rule, the passability must match exactly, so an extra bit fails too.
                int expected = -1;
                // Water takes 16 tile numbers in a row, and every one of them must be solid.
                if (t >= demo::kWaterTile && t < demo::kWaterTile + 16) expected = kSolid;
                if (t == demo::kTreeTrunk || t == demo::kHouseDoor || t == demo::kWallTop) expected = kSolid;
                if (t == demo::kBogTile) expected = vn::kHarmTile;
                if (t == demo::kTreeTop || t == demo::kRoofMiddle || t == demo::kPineTop || t == demo::kOakTopLeft)
                    expected = vn::kOverhead;
                // Walls on the east and west only: the bridge is crossed from north to south, and
                // nobody can step off its sides into the stream.
                if (t == demo::kBridge) expected = vn::kWallEast | vn::kWallWest;
                if (expected >= 0) {
                    EXPECT_EQ(p, expected) << "map " << n << " tile " << x << "," << y;
                }
            }
    }
    // The town is walled in but for its gate, and the garden is fenced but
    // for the crate's opening.
    auto town = load_map(demo::kTownMap);
    // Walks along the top row (0) and the bottom row (23) of the 24 rows. In the bottom row the
    // gate's tile must have no bits at all, since the gate that blocks it is an NPC and not a
    // wall.
    for (int x = 0; x < 32; ++x) {
        EXPECT_EQ(vn::read_passability(*town, x, 0), kSolid);
        EXPECT_EQ(vn::read_passability(*town, x, 23), x == demo::kGateX ? 0 : kSolid);
    }
    // Each of these checks looks at one side of a tile and ignores its other bits. The crate's
    // tile is open to the west, while the tiles above and below it are closed there, so the garden
    // is entered only by pushing the crate on.
    EXPECT_EQ(vn::read_passability(*town, demo::kCrateX, demo::kCrateY) & vn::kWallWest, 0);
    EXPECT_NE(vn::read_passability(*town, demo::kCrateX, demo::kCrateY - 1) & vn::kWallWest, 0);
    EXPECT_NE(vn::read_passability(*town, demo::kCrateX, demo::kCrateY + 1) & vn::kWallWest, 0);
    EXPECT_NE(vn::read_passability(*town, demo::kChestX, demo::kChestY) & vn::kWallNorth, 0);
}

TEST_F(DemoLumps, TownFolkAndThingsBehaveAsDesigned) {
    auto town = load_map(demo::kTownMap);
    // Takes a definition number counted from 0; the placed instances below carry that number plus
    // one as their id.
    auto word = [&](int def, int w) { return vn::npc_word(*town, def, w); };
    EXPECT_EQ(word(demo::kNpcCrate, vn::kNpcPushability), 1);
    EXPECT_GE(word(demo::kNpcCrate, vn::kNpcSpeed), 1);
    // Item numbers are stored plus one, like the song numbers.
    EXPECT_EQ(word(demo::kNpcChest, vn::kNpcItem), demo::kOldKey + 1);
    EXPECT_EQ(word(demo::kNpcChest, vn::kNpcOneTime), demo::kChestUse);
    // The sign of an appearance tag chooses the condition: the open chest shows once its tag is
    // set, while the gate, with a negative tag, shows only until the party has the key.
    EXPECT_EQ(word(demo::kNpcOpenChest, vn::kNpcAppearTag1), demo::kTagChestOpened);
    EXPECT_EQ(word(demo::kNpcGate, vn::kNpcAppearTag1), -demo::kTagHasKey);
    EXPECT_EQ(word(demo::kNpcCoin, vn::kNpcActivation), vn::kActivateStepOn);
    EXPECT_EQ(word(demo::kNpcCoin, vn::kNpcItem), demo::kSilverCoin + 1);
    EXPECT_EQ(word(demo::kNpcCoin, vn::kNpcOneTime), demo::kCoinUse);
    // The crate stands in the garden's opening, the chest in its corner.
    auto placed = [&](int def, int tx, int ty) {
        // Instances stand at pixel positions, 20 to a tile, so tile (3, 2) is looked for at x 60,
        // y 40.
        for (const vn::NpcInstance& n : town->npcs.instances)
            if (n.id == def + 1 && n.x == tx * 20 && n.y == ty * 20) return true;
        return false;
    };
    EXPECT_TRUE(placed(demo::kNpcCrate, demo::kCrateX, demo::kCrateY));
    EXPECT_TRUE(placed(demo::kNpcChest, demo::kChestX, demo::kChestY));
    EXPECT_TRUE(placed(demo::kNpcGate, demo::kGateX, demo::kGateY));
    // Between them, the two maps show every way an NPC can move.
    auto field = load_map(demo::kFieldMap);
    // The set is compared as a whole: a movement type from 0 to 8 that no NPC uses fails the test,
    // and so does a type outside that range. Instances with an id of 0 or less are passed over.
    std::set<int> movements;
    for (const vn::MapState* m : {town.get(), field.get()})
        for (const vn::NpcInstance& n : m->npcs.instances)
            if (n.id > 0) movements.insert(vn::npc_id_word(*m, n.id, vn::kNpcMovement));
    EXPECT_EQ(movements, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(DemoLumps, WaterAndBogAnimateThroughTheirFrames) {
    auto town = load_map(demo::kTownMap);
    // Both patterns start from zeroed state; one call to step_tile_animation moves them on by one
    // frame.
    vn::TileAnimationState anim{};
    vn::Tags tags;
    std::set<int> water, kinds;
    // A map tile of an animated range shows the pattern's start tile plus
    // its offset plus the tile's place in the range.
    for (int frame = 0; frame < 40; ++frame) {
        vn::step_tile_animation(anim, town->tile_animation, tags);
        // Pattern 0 covers map tiles from 160 and has its start tile in entry 0; pattern 1 covers
        // those from 208, with its start tile in entry 20. The second water tile is used, so the
        // expected tiles are 1, 17 and 33 past kWaterFrames: place 1 plus offsets 0, 16 and 32.
        water.insert(town->tile_animation[0] + anim[0].offset + (demo::kWaterTile + 1 - 160));
        kinds.insert(town->tile_animation[20] + anim[1].offset + (demo::kBogTile - 208));
    }
    // The sets show that each frame turns up within the 40 steps and that no other tile does; the
    // order of the frames is not checked here.
    EXPECT_EQ(water, (std::set<int>{demo::kWaterFrames + 1, demo::kWaterFrames + 17, demo::kWaterFrames + 33}));
    EXPECT_EQ(kinds, (std::set<int>{demo::kAnimatedKinds, demo::kAnimatedKinds + 4, demo::kAnimatedKinds + 8,
                                    demo::kAnimatedKinds + 12}));
}

TEST_F(DemoLumps, HeroesAndItemsHaveTheirNamesAndPictures) {
    // All four heroes join the same party, so a hero who overwrote an earlier slot's data while
    // being added would not be noticed: each slot is read right after it is filled.
    vn::Party party;
    const char* names[] = {"Ash", "Bree", "Corin", "Dara"};
    const int pictures[] = {demo::kAsh, demo::kBree, demo::kCorin, demo::kDara};
    for (int h = 0; h < demo::kHeroCount; ++h) {
        // The hero's number is passed counted from 1, the party slot from 0.
        EXPECT_FALSE(vn::add_hero(party, files_.prefix, h + 1, h));  // no naming asked
        // The equipment slot holds the item number plus one, whereas item_name below takes the
        // plain number.
        EXPECT_EQ(party.hero_equipment[static_cast<std::size_t>(h)][0], demo::kWoodSword + 1);
        EXPECT_EQ(party.hero_names[static_cast<std::size_t>(h)], names[h]);
        // Picture and palette are both expected to be the hero's walkabout number, so each hero is
        // drawn in the palette made for that picture.
        EXPECT_EQ(party.hero_stats[static_cast<std::size_t>(h)][vn::kMaximum][vn::kStatPictures], pictures[h]);
        EXPECT_EQ(party.hero_stats[static_cast<std::size_t>(h)][vn::kMaximum][vn::kStatPalettes], pictures[h]);
        EXPECT_EQ(party.hero_stats[static_cast<std::size_t>(h)][vn::kCurrent][vn::kStatLevel], 1);
    }
    EXPECT_EQ(vn::item_name(files_.prefix, demo::kWoodSword), "Wood Swd");
    EXPECT_EQ(vn::item_name(files_.prefix, demo::kOldKey), "Old Key");
    EXPECT_EQ(vn::item_name(files_.prefix, demo::kSilverCoin), "Silver");
    EXPECT_EQ(vn::item_name(files_.prefix, demo::kApple), "Apple");
}

}  // namespace

TEST_F(DemoLumps, TheBakerCountsHerCustomersInAScript) {
    // The script package is an archive of its own inside the game, so it needs a second unpacking
    // before 1.vsx exists in the workspace.
    vn::unlump_archive(files_.prefix + ".vsp", "", ws_ + "/");
    // Compared byte for byte with a fresh assembly of the first demo script, so a stale or altered
    // build is caught.
    EXPECT_EQ(gamekit::read_file(ws_ + "/1.vsx"), gamekit::assemble_scripts(demo::demo_scripts()).at(0).vsx);
    std::unique_ptr<vn::MapState> town = load_map(demo::kTownMap);
    EXPECT_EQ(vn::npc_word(*town, demo::kNpcBaker, vn::kNpcScript), demo::kBakerScript);

    // One game serves both customers, because the count lives in its global variables; a new game
    // for each round would start the count again.
    vntest::OwnGame own;
    own.game.files = files_;
    vn::VirtualClock clock;
    const vn::InterpreterHooks hooks;
    for (int customer = 1; customer <= 2; ++customer) {
        // run_script only starts the baker's script; interpret then carries it out. The count is
        // therefore read after interpret, and must be 1 after the first customer and 2 after the
        // second.
        ASSERT_EQ(vn::run_script(own.game, hooks.error, demo::kBakerScript, 0, true, "NPC"), vn::kStarted);
        vn::interpret(own.game, clock, hooks);
        EXPECT_EQ(own.game.tags.globals[demo::kBakerCustomers], customer);
    }
}

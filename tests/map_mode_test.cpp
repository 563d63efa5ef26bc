// Map mode inside the test process: tile animation, walkabout placement,
// the map name, the map screen's scale, map preparation, the frame and its
// timing, the debugging keys and the word editor's number rule, and the
// new game and reset of the title loop.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/map_loop.hpp"
#include "alloc_count.hpp"
#include "game/game.hpp"
#include "gamekit/map.hpp"
#include "gamekit/map_game.hpp"
#include "gamekit/party.hpp"
#include "map_fixture.hpp"
#include "map/map_draw.hpp"
#include "map/map_entry.hpp"
#include "map/map_mode.hpp"
#include "map_picture.hpp"
#include "platform/video.hpp"
#include "game/game_data.hpp"
#include "game/game_run.hpp"
#include "test_util.hpp"

using namespace vn;
using vntest::FakeInput;

namespace {

using vntest::MapFixture;
using vntest::kit_with;
using vntest::plain_map;

// Builds a 41-word record in which only pattern 0 is filled: the freeze tag in word 1, operations
// from word 2 and operands from word 11. The start tile and the whole second pattern stay 0, and a
// freeze tag of 0 leaves the pattern running. Shorter lists are padded with 0, the operation that
// ends a pattern.
std::array<int32_t, 41> patterns(std::array<int, 9> ops, std::array<int, 9> operands, int freeze = 0) {
    std::array<int32_t, 41> w{};
    w[1] = freeze;
    for (int i = 0; i < 9; ++i) {
        w[static_cast<std::size_t>(2 + i)] = ops[static_cast<std::size_t>(i)];
        w[static_cast<std::size_t>(11 + i)] = operands[static_cast<std::size_t>(i)];
    }
    return w;
}

}  // namespace

TEST(TileAnimation, PatternsStepByTheirOperations) {
    struct Case {
        const char* what;
        std::array<int32_t, 41> record;
        int frames;
        int offset;  // of pattern 0 afterwards
        int step;
    };
    // Tag 7 is on and tag 9 stays off, so the same test operation can be made to hold or to fail
    // by its operand.
    Tags tags;
    set_tag(tags, 7, true);
    // Operations are 1 up, 2 down, 3 right, 4 left, 5 wait and 6 tag test; a row is 16 tiles. In
    // the row case, frame one goes down 2 rows to 32 and waits, frame two goes up one to 16 and
    // waits, leaving step 4. Without a wait a frame stops after ten operations, so nine slots of
    // right-moves wrap round and end at offset 10, step 1. A failed tag test puts both offset and
    // step back to 0.
    const Case cases[] = {
        {"only ends never move", patterns({0, 0, 0, 0, 0, 0, 0, 0, 0}, {}), 5, 0, 0},
        {"ten right-moves a frame, nine slots", patterns({3, 3, 3, 3, 3, 3, 3, 3, 3}, {1, 1, 1, 1, 1, 1, 1, 1, 1}), 1, 10, 1},
        {"and on the next frame", patterns({3, 3, 3, 3, 3, 3, 3, 3, 3}, {1, 1, 1, 1, 1, 1, 1, 1, 1}), 2, 20, 2},
        {"down and up move by rows", patterns({2, 5, 1, 5, 2, 5}, {2, 1, 1, 1, 0, 1}), 2, 16, 4},
        {"a wait of 3 holds three frames", patterns({3, 5, 3, 5}, {1, 3, 1, 1}), 3, 1, 2},
        {"then goes on", patterns({3, 5, 3, 5}, {1, 3, 1, 1}), 4, 2, 4},
        {"a left then a wait", patterns({4, 5}, {2, 1}), 1, -2, 2},
        {"a frozen pattern does nothing", patterns({3, 5}, {1, 1}, 7), 3, 0, 0},
        {"a tag test that holds goes on", patterns({3, 6, 5}, {1, 7, 1}), 1, 1, 3},
        {"one that fails starts again", patterns({3, 6, 5}, {1, 9, 1}), 1, 0, 0},
        {"unknown operations are skipped", patterns({9, 3, 5}, {4, 2, 1}), 1, 2, 3},
    };
    for (const Case& c : cases) {
        // The state carries offset, step and wait from frame to frame, so each case needs its own;
        // cases that look one frame further replay from the start.
        TileAnimationState state{};
        for (int f = 0; f < c.frames; ++f) step_tile_animation(state, c.record, tags);
        EXPECT_EQ(state[0].offset, c.offset) << c.what;
        EXPECT_EQ(state[0].step, c.step) << c.what;
    }
}

TEST(TileAnimation, TheSecondPatternRunsFromWord20) {
    std::array<int32_t, 41> w{};
    // Words 22 and 23 are pattern 1's first two operations and 31 and 32 their operands: right 6,
    // then wait 1. The wait ends the frame, or the move would be repeated.
    w[22] = 3;
    w[31] = 6;
    w[23] = 5;
    w[32] = 1;
    TileAnimationState state{};
    step_tile_animation(state, w, Tags{});
    // Pattern 0 has only end operations in this record, so any movement here would mean the two
    // patterns share words.
    EXPECT_EQ(state[0].offset, 0);
    EXPECT_EQ(state[1].offset, 6);
}

TEST(WalkaboutPlacement, NearTheViewOrOneMapSizeAway) {
    struct Case {
        int edge;
        int x, y;
        bool drawn;
        int sx, sy;
    };
    // A 10 x 8 map (200 x 160 pixels) seen from camera (160, 40).
    const Case cases[] = {
        {0, 200, 100, true, 40, 60},
        {0, 140, 20, true, -20, -20},     // the top-left corner of the margin
        {0, 500, 240, true, 340, 200},    // the bottom-right corner
        {0, 139, 100, false, 0, 0},
        {0, 0, 100, false, 0, 0},         // a crop map has no copies
        {1, 0, 100, true, 40, 60},        // one map width on
        {1, 480, 100, true, 320, 60},     // itself before any copy
        {1, 520, 100, true, 160, 60},     // one map width back
        {1, 40, 220, true, 80, 180},      // one map width on
        {1, 40, 300, true, 80, 100},      // one map width on and one height up
        {2, 0, 100, false, 0, 0},
    };
    for (const Case& c : cases) {
        MapState map;
        // The first two words of the tile layer are the map's size, which sets how far away the
        // copies are.
        map.tiles[0] = 10;
        map.tiles[1] = 8;
        map.general[kMapEdgeMode] = c.edge;
        int sx = 0, sy = 0;
        bool drawn = walkabout_screen_position(Camera{160, 40}, map, c.x, c.y, sx, sy);
        EXPECT_EQ(drawn, c.drawn) << c.edge << " " << c.x << "," << c.y;
        // The position is compared only when something is drawn; otherwise the outputs carry no
        // meaning here.
        if (drawn) {
            EXPECT_EQ(std::make_pair(sx, sy), std::make_pair(c.sx, c.sy)) << c.x << "," << c.y;
        }
    }
}

TEST(MapScreen, ScaleByTheMapsSize) {
    struct Case {
        int w, h, z;
    };
    // The scale is the largest up to 5 with both w * z below 320 and h * z below 200, and at least
    // 1. The limits are strict: 64 columns at 5 would be exactly 320, so they get 4, and 40 rows
    // at 5 would be exactly 200, so 63 x 40 gets 4 while 63 x 39 gets 5.
    const Case cases[] = {{20, 15, 5}, {100, 30, 3}, {64, 10, 4}, {63, 39, 5}, {63, 40, 4}, {159, 99, 2},
                          {160, 10, 1}, {400, 10, 1}, {105, 65, 3}, {79, 49, 4}};
    for (const Case& c : cases) EXPECT_EQ(map_screen_scale(c.w, c.h), c.z) << c.w << " x " << c.h;
}

TEST(MapScreen, AWideMapShowsItsMiddleColumns) {
    gamekit::MapDefinition m = plain_map(400, 10);
    // Every row is alike and neighbouring columns differ, so the colour of one pixel tells which
    // column is shown there, whatever the row.
    for (int x = 0; x < 400; ++x)
        for (int y = 0; y < 10; ++y) m.tiles.at(x, y) = x % 80;
    MapFixture f(kit_with(m));
    f.start();
    f.frame();
    // The map screen has its own loop and nothing can press a key while the call runs, so the key
    // that closes it must be down beforehand.
    f.keys->press(kScanSpace);
    show_map_screen(f.game, f.clock, 0, 0, f.game.map.tile_animation);
    // One pixel a tile from x -40: page column c shows tile column c + 40.
    Video& v = f.game.video;
    // Centring puts the left edge at 160 - 400 / 2 = -40. Row 96 lies inside the ten rows the map
    // takes around the middle of the screen.
    for (int c : {0, 1, 159, 319}) EXPECT_EQ(read_pixel(v, c, 96, v.visible_page), 16 + (c + 40) % 80) << c;
    // The closing Space must not stay behind as a use press, or the next map frame would also act
    // on whatever stands before the leader.
    EXPECT_EQ(f.game.input.controls[kControlUse], 0);
}

TEST(MapName, ShownWhileItsTimerRunsAndOnlyWithinMapWord4) {
    struct Case {
        int word4;
        int timer;  // at the first frame
        int shown;  // frames with the name drawn
    };
    // A timer above map word 4 is dropped at once. Counting 9 down instead would reach 5 in the
    // fifth of the six frames and show the name twice, so the third case expects 0.
    const Case cases[] = {{3, 3, 3}, {0, 0, 0}, {5, 9, 0}, {5, 2, 2}};
    for (const Case& c : cases) {
        gamekit::MapDefinition m = plain_map(16, 10);
        m.general[kMapNameFrames] = c.word4;
        m.name = "Town";
        MapFixture f(kit_with(m));
        f.start();
        // Entering the map sets the timer from map word 4; the next line replaces it to reach
        // combinations that entry alone does not give.
        EXPECT_EQ(f.game.map_mode.view.name_timer, c.word4);
        f.game.map_mode.view.name_timer = c.timer;
        int shown = 0;
        for (int i = 0; i < 6; ++i) {
            // Drawing comes before the timer is advanced, so a timer of 3 shows the name in three
            // frames, not two.
            draw_map_mode_frame(f.game, 1);
            advance_map_view(f.game);
            bool lit = false;
            // The name is recognised by its text colour anywhere in pixel row 183, which avoids
            // depending on where its letters begin.
            for (int x = 0; x < 320 && !lit; ++x)
                lit = read_pixel(f.game.video, x, 183, 1) == interface_colour(f.game.interface.colours, kUiText);
            shown += lit;
        }
        EXPECT_EQ(shown, c.shown) << c.word4 << " " << c.timer;
        EXPECT_EQ(f.game.map_mode.view.name_timer, 0);
    }
}

TEST(MapDrawing, CaterpillarHeroesInOrderOfYTheLeaderOnTopOfATie) {
    gamekit::Kit kit = kit_with(plain_map(16, 10));
    // Without this option the followers would not be drawn behind the leader.
    kit.gen(101) |= 1 << kOptCaterpillar;
    std::vector<gamekit::Hero> heroes(4);
    for (int h = 0; h < 4; ++h) {
        // A picture and a palette of its own for each hero make every pixel tell which hero was
        // drawn last.
        heroes[static_cast<std::size_t>(h)].walk_picture = 10 + h;
        heroes[static_cast<std::size_t>(h)].walk_palette = 20 + h;
    }
    kit.add_game(".dt0", gamekit::hero_lump(heroes));
    MapFixture f(kit);
    f.start();
    Game& g = f.game;
    // Slot 0 is filled by the new game, so the loop adds the other three. Heroes are passed as
    // number plus one, since 0 stands for an empty slot.
    for (int h = 1; h < 4; ++h) add_hero(g.party, g.files.prefix, h + 1, h);
    // The pictures loaded at the start belong to a party of one, so they have to be loaded again
    // for the heroes just added.
    load_party_walkabouts(g.video, g.party, g.files.prefix, g.interface.colours);
    // Heroes 0 and 1 tie, hero 2 is lowest and hero 3 highest. Each hero k is placed by trail
    // entry 5 * k, so only four entries matter for the picture.
    const int ys[4] = {100, 100, 105, 95};
    for (int k = 0; k < 4; ++k) g.movement.trail[static_cast<std::size_t>(k * 5)] = TrailEntry{100, ys[k], 2, 0};
    draw_map_mode_frame(g, 1);
    // The colour hero k's frame 4 gives sprite pixel (x, y) drawn at (100, ys[k]).
    auto colour = [&](int k, int px, int py) {
        // The map fills the screen exactly, so the camera is at (0, 0) and map pixels equal screen
        // pixels. Frame 4 is direction 2 with the walk counter at 0.
        return gamekit::marked_palette_colour(20 + k, gamekit::marked_walkabout_pixel(10 + k, 4, px - 100, py - ys[k]));
    };
    // At row 110 all four sprites overlap. Row 102 lies above hero 2, leaving the tie between
    // heroes 0 and 1 to decide, and row 97 is covered by hero 3 alone.
    EXPECT_EQ(read_pixel(g.video, 105, 110, 1), colour(2, 105, 110));  // the lowest on top
    EXPECT_EQ(read_pixel(g.video, 105, 102, 1), colour(0, 105, 102));  // the leader over hero 1
    EXPECT_EQ(read_pixel(g.video, 105, 97, 1), colour(3, 105, 97));    // the highest underneath, seen above the others
}

// The frame shows page 2 and the palette slots as they are when it is
// drawn: a walkabout set loaded over an NPC's, and then a new palette for
// it, show in the very next frame.
TEST(MapDrawing, WalkaboutsFollowPageTwoAndThePalettes) {
    gamekit::MapDefinition m = plain_map(16, 10);
    gamekit::NpcDefinition def;
    def.picture = 3;
    def.palette = 5;
    m.definitions = {def};
    m.npcs.push_back({8, 6, 0, 1, 0});
    MapFixture f(kit_with(m));
    f.start();
    Game& g = f.game;
    const NpcInstance& npc = g.map.npcs.instances[0];
    // The sample point is sprite pixel (5, 10), moved from map to screen by taking off the camera;
    // the map's walkabout offset shifts the sprite vertically and has to be included.
    const int x = npc.x - g.movement.camera.x + 5;
    const int y = npc.y + map_word(g.map, kMapWalkaboutOffset) - g.movement.camera.y + 10;
    const int frame = walkabout_frame(npc.direction, npc.frame);
    auto colour = [&](int set, int palette) {
        return gamekit::marked_palette_colour(palette, gamekit::marked_walkabout_pixel(set, frame, 5, 10));
    };
    // The chosen pixel must differ between the sets and palettes compared, or the checks below
    // would pass even if the old picture were still drawn.
    ASSERT_NE(colour(3, 5), colour(7, 5));
    ASSERT_NE(colour(7, 5), colour(7, 9));
    draw_map_mode_frame(g, 1);
    EXPECT_EQ(read_pixel(g.video, x, y, 1), colour(3, 5));
    // Only the pixels on the walkabout page change here, not the NPC or its definition, so a
    // picture kept aside at map entry would show the old set.
    load_record_to_page(g.video, g.files.prefix + ".pt4", 7, kWalkaboutSetBytes, kNpcWalkaboutRow, kWalkaboutPage);
    draw_map_mode_frame(g, 1);
    EXPECT_EQ(read_pixel(g.video, x, y, 1), colour(7, 5));
    // The slot keeps its number and gets other colours, so this separates the palette from the
    // sprite data replaced above.
    load_palette16(g.files.prefix, g.video.palettes, kNpcPaletteSlot, 9);
    draw_map_mode_frame(g, 1);
    EXPECT_EQ(read_pixel(g.video, x, y, 1), colour(7, 9));
    // Loading onto the walkabout page and drawing from it leave page 1 as the current page.
    EXPECT_EQ(g.video.current_page, 1);
}

TEST(MapEntry, NewEntryLoadsTheMapAndItsMusicAndGathersTheParty) {
    gamekit::MapDefinition m = plain_map(12, 8);
    m.number = 3;
    m.general[kMapMusic] = 5;
    m.general[kMapNameFrames] = 20;
    m.general[kMapEdgeMode] = 2;
    m.general[kMapOutsideTile] = 44;
    gamekit::NpcDefinition d;
    d.speed = 3;
    m.definitions = {d};
    m.npcs = {{4, 3, 0, 1, 0}};
    gamekit::Kit kit = gamekit::map_mode_kit(6, 5);
    gamekit::add_maps(kit, {m});
    MapFixture f(kit);
    Game& g = f.game;
    new_game_setup(g);
    // A leftover entry unlike the start position proves that entry overwrites the whole trail and
    // not just the leader's place.
    g.movement.trail[3] = TrailEntry{1, 2, 3, 4};
    g.map_mode.entry.current_map = 3;
    prepare_map(g);
    EXPECT_EQ(map_width(g.map), 12);
    EXPECT_EQ(g.map_mode.view.name_timer, 20);
    // The map stores its song one higher than the song number, so 5 plays song 4.
    EXPECT_EQ(g.audio.current_song, 4);
    EXPECT_EQ(g.video.map_draw.outside_tile, 44);
    EXPECT_EQ(g.map.npcs.instances[0].x, 80);
    EXPECT_EQ(g.map.npcs.instances[0].y, 60);
    EXPECT_EQ(npc_word(g.map, 0, kNpcSpeed), 10);
    EXPECT_EQ(g.map.npcs.talking, -1);
    // Start tile (6, 5) is pixel (120, 100). Every entry has to hold it, since followers read
    // their positions from further back in the trail.
    for (const TrailEntry& e : g.movement.trail) {
        EXPECT_EQ(e.x, 120);
        EXPECT_EQ(e.y, 100);
        EXPECT_EQ(e.direction, 2);
        EXPECT_EQ(e.height, 0);
    }

    // Back from a battle: NPCs, the caterpillar and the name timer stay.
    g.map.npcs.instances[0].x = 100;
    // These values differ from what a new entry would set (80, 20 and 120), so finding them again
    // proves they were kept.
    g.map_mode.view.name_timer = 2;
    g.movement.trail[5].x = 7;
    g.map_mode.entry.from_battle = true;
    prepare_map(g);
    EXPECT_EQ(g.map.npcs.instances[0].x, 100);
    EXPECT_EQ(g.map_mode.view.name_timer, 2);
    EXPECT_EQ(g.movement.trail[5].x, 7);
    // The mark is used up by this entry; left set, the next map would be entered as if from a
    // battle as well.
    EXPECT_FALSE(g.map_mode.entry.from_battle);

    // From a save: the caterpillar is rebuilt between the heroes.
    g.movement.trail[5] = TrailEntry{140, 100, 1, 0};
    // A step half done when the game was saved. Entry from a save drops the distance and restores
    // the default speed, so the leader stands still on (120, 100).
    g.movement.heroes[0] = HeroStep{10, 20, 0, 0, false};
    g.map_mode.entry.from_save = true;
    prepare_map(g);
    // Entry 5 belongs to the second hero, at x 140. The entries between are filled in from the
    // leader at 120 towards it, the first of them 5 pixels along.
    EXPECT_EQ(g.movement.trail[1].x, 125);
    EXPECT_EQ(g.movement.trail[0].x, 120);
    EXPECT_EQ(g.movement.heroes[0].x_go, 0);
    EXPECT_EQ(g.movement.heroes[0].speed, kDefaultHeroSpeed);
}

TEST(MapEntry, WrapAndCropMapsReadAroundTheEdges) {
    for (int edge : {0, 1}) {
        gamekit::MapDefinition m = plain_map(16, 10);
        m.general[kMapEdgeMode] = edge;
        MapFixture f(kit_with(m));
        f.start();
        // -1 means no fixed outside tile. Only edge mode 2 uses the map's own tile there, as the
        // 44 in the test above shows.
        EXPECT_EQ(f.game.video.map_draw.outside_tile, -1) << edge;
    }
}

TEST(MapModeFrame, TakesFiftyFiveMillisecondsAndTheDelayKeysChangeIt) {
    MapFixture f(kit_with(plain_map(16, 10)));
    f.start();
    f.frame();  // the fade-in
    auto frame_ms = [&] {
        double t = f.clock.now();
        f.frame();
        // The virtual clock counts in fractions of a second; adding a half rounds to the nearest
        // millisecond, so small floating-point errors cannot turn 55 into 54.
        return static_cast<int>((f.clock.now() - t) * 1000 + 0.5);
    };
    for (int i = 0; i < 50; ++i) ASSERT_EQ(frame_ms(), 55) << "frame " << i;

    f.keys->press(kScanCtrl);
    f.tap(kScanKpPlus);
    // The first press raises the delay from 80 to 81, and the displayed text keeps a leading space
    // before the number.
    EXPECT_EQ(f.game.flow.frame_delay, 81);
    EXPECT_EQ(f.game.map_mode.view.displayed_value, " 81");
    // From 81 the limit is 79 presses away, so the last 21 of these must have no effect. The 200
    // presses down likewise exceed the 150 needed to get from 160 to 10.
    for (int i = 0; i < 100; ++i) f.tap(kScanKpPlus);
    EXPECT_EQ(f.game.flow.frame_delay, 160);
    // Time passes in steps of 55 ms, as many as fit in the delay: 160 gives two steps, the default
    // 80 gives one and 10 gives none.
    EXPECT_EQ(frame_ms(), 110);
    for (int i = 0; i < 200; ++i) f.tap(kScanKpMinus);
    EXPECT_EQ(f.game.flow.frame_delay, 10);
    EXPECT_EQ(f.game.map_mode.view.displayed_value, " 10");
    EXPECT_EQ(frame_ms(), 0);
    f.keys->release(kScanCtrl);
    // The same key without Ctrl must leave the delay alone.
    f.tap(kScanKpPlus);
    EXPECT_EQ(f.game.flow.frame_delay, 10);
}

TEST(MapModeFrame, AllocatesNothing) {
    gamekit::MapDefinition m = plain_map(16, 10);
    // The timer outlasts the two frames before counting and the thirty counted ones, so the name
    // is drawn in each of them.
    m.general[kMapNameFrames] = 50;
    // At 31 characters this is beyond the short strings that common libraries store in place, so
    // copying the name during a frame would be counted.
    m.name = "A name long enough for the heap";
    gamekit::NpcDefinition walker;
    walker.movement = 1;
    m.definitions = {walker};
    // Forty walkers fill the top two rows and half of the third, giving NPC movement and drawing
    // enough work for an allocation to show up.
    for (int i = 0; i < 40; ++i) m.npcs.push_back({i % 16, i / 16, 0, 2, 0});
    MapFixture f(kit_with(m, 5, 5));
    f.start();
    // The fade-in and the first frame of walking come before the count, which then covers only
    // steady play.
    f.frame();
    f.keys->press(kScanRight);
    f.frame();
    vntest::start_counting_allocations();
    for (int i = 0; i < 30; ++i) f.frame();
    EXPECT_EQ(vntest::stop_counting_allocations(), 0u);
}

TEST(MapModeFrame, ArrowsInOrderUpDownLeftRightAndNotBetweenTiles) {
    gamekit::MapDefinition m = plain_map(16, 10);
    MapFixture f(kit_with(m, 5, 5));
    f.start();
    f.frame();
    f.keys->press(kScanRight);
    f.keys->press(kScanDown);
    f.frame();
    const PartyMovement& p = f.game.movement;
    // Both arrows are down, and down is looked at before right, so it alone decides the step. The
    // other axis stays where it was.
    EXPECT_EQ(p.trail[0].direction, 2);
    EXPECT_EQ(p.trail[0].y, 104);
    f.keys->release(kScanDown);
    f.frame();  // between tiles: the step goes on downward
    EXPECT_EQ(p.trail[0].x, 100);
    EXPECT_EQ(p.trail[0].y, 108);
    // A step of 20 pixels at speed 4 takes five frames: 104 and 108 are done, and these three
    // bring 112, 116 and 120. Only then is the held right arrow looked at.
    for (int i = 0; i < 3; ++i) f.frame();
    EXPECT_EQ(p.trail[0].y, 120);
    f.frame();  // on the tile: right now
    EXPECT_EQ(p.trail[0].direction, 1);
    EXPECT_EQ(p.trail[0].x, 104);
}

TEST(MapModeFrame, UseActivatesTheNpcInFrontGivingItsItemOnce) {
    gamekit::MapDefinition m = plain_map(16, 10);
    gamekit::NpcDefinition giver;
    giver.item = 3;  // item 2
    // A one-time number of 4 is recorded as tag 1004, which is checked after the use.
    giver.one_time = 4;
    gamekit::NpcDefinition beside;
    beside.item = 5;
    m.definitions = {giver, beside};
    m.npcs = {{5, 6, 0, 0, 0}, {6, 5, 1, 0, 0}};  // below the leader, and beside it
    MapFixture f(kit_with(m, 5, 5));
    f.start();
    f.frame();
    f.tap(kScanSpace);  // the leader faces down at the first NPC
    // count_item takes the item in the form the NPC stores it, one more than its number.
    EXPECT_EQ(count_item(f.game.party, 3), 1);
    EXPECT_EQ(read_tag(f.game.tags, 1004), 1);
    EXPECT_LT(f.game.map.npcs.instances[0].id, 0);  // used once: gone
    f.frame();
    f.tap(kScanSpace);
    // The second press finds nobody in front: the giver is gone and the other NPC stands beside
    // the leader, who still faces down. Both item counts therefore stay as they were.
    EXPECT_EQ(count_item(f.game.party, 3), 1);
    EXPECT_EQ(count_item(f.game.party, 5), 0);
    EXPECT_GT(f.game.map.npcs.instances[1].id, 0);
}

// A map with a harm tile just below the start (5, 5), the leader starting
// the step down onto it.
struct HarmTileFixture : MapFixture {
    // The kit is built by a static function because the base needs it before there is an object to
    // call a member on. The body then runs the fade-in frame and presses down, so the next frame()
    // is the first of the step.
    HarmTileFixture(int damage, int flash) : MapFixture(kit(damage, flash)) {
        start();
        frame();
        keys->press(kScanDown);
    }
    static gamekit::Kit kit(int damage, int flash) {
        gamekit::MapDefinition m = plain_map(16, 10);
        m.general[kMapHarmDamage] = damage;
        m.general[kMapHarmFlash] = flash;
        // The wall layer needs its own grid of the map's size before a tile can be marked in it;
        // plain_map sets up only the tiles.
        m.pass = gamekit::Grid(16, 10);
        m.pass.at(5, 6) = gamekit::kHarm;
        return kit_with(m, 5, 5);
    }
};

TEST(MapModeFrame, HarmTilesKillThePartyAndTheScreenTurnsRed) {
    // A damage of 100 is more than the hero has, so the hit points stop at 0 and the frame reports
    // the end of play. The limit of 20 in the loop keeps a living party from running the test
    // forever.
    HarmTileFixture f(100, 0);
    int frames = 0;
    while (f.frame() && frames < 20) ++frames;
    EXPECT_EQ(frames, 4);  // the fifth frame arrives on the harm tile
    EXPECT_EQ(f.game.flow.death, 1);
    EXPECT_EQ(f.game.party.hero_stats[0][kCurrent][kStatHp], 0);
    EXPECT_EQ(f.game.video.packed[0], 63u);  // faded to red
}

// A harm tile's flash is the whole of the next frame shown, and the frame
// after it shows the map again.
TEST(MapModeFrame, HarmFlashFillsOneShownFrame) {
    // Only the low byte of the flash value can be a colour: 0x1F4 fills the page with 0xF4.
    HarmTileFixture f(1, 0x1F4);
    for (int i = 0; i < 4; ++i) f.frame();
    // Letting go before the last frame of the step keeps the leader from starting another one
    // after the arrival.
    f.keys->release(kScanDown);
    auto flashed = [&f] {
        std::span<const uint8_t> shown = page_memory(f.game.video, f.game.video.visible_page);
        // 64000 is every pixel of the 320 x 200 page, so a flash drawn beneath the map or the
        // party would not count.
        return std::count(shown.begin(), shown.end(), uint8_t{0xF4}) == 64000;
    };
    EXPECT_FALSE(flashed());
    f.frame();  // arrives on the harm tile
    EXPECT_TRUE(flashed());
    f.frame();
    EXPECT_FALSE(flashed());
}

TEST(MapDebugKeys, TableOfEffects) {
    gamekit::MapDefinition m = plain_map(16, 10);
    // The name's limit has to be at least the 15 frames of the debugging messages, or they would
    // not be shown.
    m.general[kMapNameFrames] = 20;
    m.name = "Start";
    MapFixture f(kit_with(m, 5, 5));
    f.start();
    f.frame();
    Game& g = f.game;

    f.tap(kScanF7);
    EXPECT_TRUE(g.gen.option(kOptLevelUpCompat));
    EXPECT_EQ(g.map.name, "levelup bug enabled");
    EXPECT_EQ(g.map_mode.view.name_timer, 13);  // 15, two frames shown
    f.tap(kScanF7);
    EXPECT_EQ(g.map.name, "levelup bug disabled");

    f.tap(kScanF11);
    EXPECT_TRUE(g.map_mode.walk_through_walls);

    // Any mode other than following will do; F5 first returns to the leader and only moves on to
    // another hero when already following.
    g.gen[kGenCameraMode] = 3;
    f.tap(kScanF5);  // follow the leader
    EXPECT_EQ(g.gen[kGenCameraMode], 0);
    EXPECT_EQ(g.gen[kGenCameraArg1], 0);
    f.tap(kScanF5);  // then the next visible hero
    // The argument is the trail index of the hero followed, five entries a hero. The next three
    // presses go through 10 and 15 and back to 0.
    EXPECT_EQ(g.gen[kGenCameraArg1], 5);
    for (int i = 0; i < 3; ++i) f.tap(kScanF5);
    EXPECT_EQ(g.gen[kGenCameraArg1], 0);

    f.tap(kScanF4);
    EXPECT_TRUE(g.tags.display.on);
    f.tap(kScanF4);

    const int camera_y = g.movement.camera.y;
    f.keys->press(kScanF6);  // with up: one 5-pixel pan step a frame
    f.keys->press(kScanUp);
    for (int i = 0; i < 3; ++i) f.frame();
    f.keys->release(kScanF6);
    f.keys->release(kScanUp);
    // Three frames with the keys held move the camera by two pan steps of 5 pixels.
    EXPECT_EQ(g.movement.camera.y, camera_y - 10);
    EXPECT_EQ(g.gen[kGenCameraMode], 2);
    // Goes back to following the leader, so the pan does not carry on into the checks below.
    f.tap(kScanF5);

    // Puts the leader between tiles by hand. Snapping takes x 107 to the tile edge at 100 and also
    // clears the distance left, or the leader would walk on from there.
    g.movement.trail[0].x = 107;
    g.movement.heroes[0].x_go = 13;
    f.keys->press(kScanGrave);
    f.tap(kScanF1);  // with ` held: snap to the tile
    f.keys->release(kScanGrave);
    EXPECT_EQ(g.movement.trail[0].x, 100);
    EXPECT_EQ(g.movement.heroes[0].x_go, 0);

    g.gen[kGenOptions] |= 1 << kOptNoDebugKeys;
    f.tap(kScanF11);
    // With debugging keys turned off F11 is ignored; had it worked, it would have switched this
    // back to false.
    EXPECT_TRUE(g.map_mode.walk_through_walls);
}

TEST(MapDebugKeys, LevelUpMessageNeedsFifteenNameFrames) {
    gamekit::MapDefinition m = plain_map(16, 10);
    // One less than the 15 frames the message asks for, so its timer is above map word 4 and the
    // message is dropped.
    m.general[kMapNameFrames] = 14;
    MapFixture f(kit_with(m));
    f.start();
    f.frame();
    f.tap(kScanF7);
    EXPECT_EQ(f.game.map_mode.view.name_timer, 0);
}

TEST(WordEditor, NumberRule) {
    struct Case {
        const char* what;
        std::vector<int> held;     // down before the frame
        std::vector<int> pressed;  // newly pressed in the frame
        int value, low, high;
        int clipboard;
        int want;
        int want_clipboard;
    };
    const int shift = kScanLeftShift, ctrl = kScanCtrl;
    // Digits go onto the absolute value and the sign is put back: -12 and 0 give -120, and -5000
    // and 9 would give -50009, which stops at -32767. Results are limited to low and high, so 12
    // and 3 give 104, while arrow steps wrap to the other end. In the Shift+Delete case both keys
    // are already held, so copying there needs no new press.
    const Case cases[] = {
        {"right steps", {}, {kScanRight}, 5, 0, 104, 0, 6, 0},
        {"and wraps", {}, {kScanRight}, 104, 0, 104, 0, 0, 0},
        {"left wraps", {}, {kScanLeft}, 0, 0, 20, 0, 20, 0},
        {"a digit is appended", {}, {kScan3}, 12, 0, 104, 0, 104, 0},  // 123, clamped
        {"to the absolute value", {}, {kScan0}, -12, -32768, 32767, 0, -120, 0},
        {"up to 32767", {}, {kScan9}, 5000, -32768, 32767, 0, 32767, 0},
        {"keeping the sign", {}, {kScan9}, -5000, -32768, 32767, 0, -32767, 0},
        {"backspace removes one", {}, {kScanBackspace}, -123, -32768, 32767, 0, -12, 0},
        {"minus flips the sign", {}, {kScanMinus}, 7, -32768, 32767, 0, -7, 0},
        {"keypad plus too", {}, {kScanKpPlus}, -7, -32768, 32767, 0, 7, 0},
        {"not without negatives", {}, {kScanMinus}, 7, 0, 104, 0, 7, 0},
        {"ctrl insert copies", {ctrl}, {kScanInsert}, 9, -32768, 32767, 0, 9, 9},
        {"shift delete copies", {shift, kScanDelete}, {}, 9, -32768, 32767, 0, 9, 9},
        {"ctrl c copies", {ctrl}, {kScanC}, 9, -32768, 32767, 0, 9, 9},
        {"shift insert pastes", {shift}, {kScanInsert}, 9, -32768, 32767, 44, 44, 44},
        {"ctrl v pastes", {ctrl}, {kScanV}, 9, -32768, 32767, 44, 44, 44},
        {"a paste is clamped", {ctrl}, {kScanV}, 9, 0, 20, 44, 20, 44},
    };
    MapFixture f(kit_with(plain_map(16, 10)));
    for (const Case& c : cases) {
        for (int k : c.held) f.keys->press(k);
        // The first update turns the held keys into old presses, and the second then sees only the
        // others as new. Pressing them all together would make Ctrl or Shift a new press too.
        update_keys(f.game.input);
        for (int k : c.pressed) f.keys->press(k);
        update_keys(f.game.input);
        int clipboard = c.clipboard;
        EXPECT_EQ(edit_number(f.game.input, c.value, c.low, c.high, clipboard), c.want) << c.what;
        EXPECT_EQ(clipboard, c.want_clipboard) << c.what;
        for (int k : c.held) f.keys->release(k);
        for (int k : c.pressed) f.keys->release(k);
        // One input is shared by all cases, so the releases must be taken in before the next case
        // presses its own keys.
        update_keys(f.game.input);
    }
}

TEST(TitleLoop, ANewGameReadsTheTagTablesSoTagsFollowTheParty) {
    gamekit::Kit kit = kit_with(plain_map(16, 10));
    gamekit::Hero leader;
    leader.name = "Ash";
    leader.tags = {10, 11, 12, 13};  // in party, alive, leader, active
    gamekit::Item key;
    key.name = "Key";
    key.tags = {20, 21, 22, 23};  // have, in inventory, equipped, equipped in the active party
    kit.add_game(".dt0", gamekit::hero_lump({leader}));
    kit.add_game(".itm", gamekit::item_lump({gamekit::Item{}, key}));  // item 0 is the default weapon
    MapFixture f(kit);
    f.start();
    Game& g = f.game;
    for (int tag : {10, 12, 13}) EXPECT_EQ(read_tag(g.tags, tag), 1) << tag;
    EXPECT_EQ(read_tag(g.tags, 20), 0);
    int item = 2;  // item 1, the key
    get_item(g.party, g.files.prefix, item, 1);
    // get_item is not given the tags, so a new item changes the inventory alone until this call
    // carries it over to the tags.
    refresh_item_tags(g.party, g.tags);
    EXPECT_EQ(read_tag(g.tags, 20), 1);
    EXPECT_EQ(read_tag(g.tags, 21), 1);
}

TEST(TitleLoop, NewGameSetupAndReset) {
    gamekit::Kit kit = kit_with(plain_map(16, 10), 7, 3);
    // The party's starting gold, read again from disk after the reset below.
    kit.gen(96) = 250;
    MapFixture f(kit);
    Game& g = f.game;
    // Leftovers from an earlier game: setup must free the slot and put the speed back even for a
    // hero who is not in the party.
    g.party.inventory[4].used = true;
    g.movement.heroes[2].speed = 10;
    new_game_setup(g);
    EXPECT_EQ(g.party.gold, 250);
    EXPECT_FALSE(g.party.inventory[4].used);
    EXPECT_EQ(g.movement.heroes[2].speed, 4);
    // Start tile (7, 3) is pixel (140, 60); the fourth hero's trail entry shows that the whole
    // trail was gathered there.
    EXPECT_EQ(g.movement.trail[15].x, 140);
    EXPECT_EQ(g.movement.trail[15].y, 60);
    EXPECT_EQ(g.movement.trail[15].direction, 2);

    f.start();
    g.gen[kGenStartGold] = 1;
    // Tags lie 16 to a word: 2000 is in word 125 and 2040 in word 127, on the two sides of where
    // clearing stops.
    set_tag(g.tags, 2000, true);
    set_tag(g.tags, 2040, true);
    g.tags.globals[1024] = 5;
    g.map_mode.view.displayed_value = " 9";
    g.video.master[3] = 1;
    reset_game_state(g);
    EXPECT_EQ(g.gen[kGenStartGold], 250);  // read again
    // Reset leaves the party with nothing even though the general data again holds 250; it is
    // new_game_setup that pays out the starting gold.
    EXPECT_EQ(g.party.gold, 0);
    EXPECT_EQ(g.party.party_heroes[0], 0);
    EXPECT_EQ(read_tag(g.tags, 2000), 0);
    EXPECT_EQ(read_tag(g.tags, 2040), 1);  // tag word 127 is not cleared
    EXPECT_EQ(g.tags.globals[1024], 0);
    EXPECT_EQ(g.map.npcs.instances[0].id, 0);
    EXPECT_EQ(g.movement.trail[0].x, 0);
    EXPECT_EQ(g.map_mode.view.displayed_value, "");
    // The changed colour is replaced by the one in the game's master palette, so palette changes
    // made during play do not reach the next game.
    EXPECT_EQ(g.video.master[3], gamekit::marked_master_palette()[3]);
}

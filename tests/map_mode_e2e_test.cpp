// Map mode played by the built player on gamekit games with scripted input:
// shots of the screen compared with the pictures the map and the marked
// walkabouts must give.
//
// The games skip the title screen and the load menu, so map mode's first
// frame takes snapshot 0 and frame k takes snapshot k; a shot at snapshot
// s shows what frame s - 1 drew.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gamekit/map.hpp"
#include "gamekit/map_game.hpp"
#include "map/map_data.hpp"
#include "map_picture.hpp"
#include "world/interface.hpp"
#include "platform/video.hpp"
#include "player_run.hpp"
#include "test_util.hpp"

namespace {

namespace fs = std::filesystem;
using gamekit::MapDefinition;
using vntest::ExpectedScreen;

struct Player : vntest::ScriptedGame {
    Player() : ScriptedGame("mapmode") {}
};

gamekit::NpcDefinition npc_picture(int picture, int palette) {
    gamekit::NpcDefinition d;
    d.picture = picture;
    d.palette = palette;
    return d;
}

// A map of w x h tiles, tile (x, y) = tile(x, y), everything else 0.
template <typename F>
MapDefinition make_map(int w, int h, F tile) {
    MapDefinition m;
    m.tiles = gamekit::Grid(w, h);
    m.pass = gamekit::Grid(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) m.tiles.at(x, y) = tile(x, y);
    return m;
}

// NPC definition d is drawn with sprite set d's picture and palette slot 4 + d.
void expect_npc(ExpectedScreen& e, const MapDefinition& m, int sx, int sy, int definition, int direction, int frame) {
    const gamekit::NpcDefinition& d = m.definitions[static_cast<std::size_t>(definition)];
    e.walkabout(sx, sy, d.picture, direction * 2 + frame / 2, d.palette);
}

// The hero walks with set 0, palette 0.
void expect_leader(ExpectedScreen& e, int sx, int sy, int direction, int frame) {
    e.walkabout(sx, sy, 0, direction * 2 + frame / 2, 0);
}

TEST(MapModeScreen, CropMapFollowsTheLeaderWhoFacesWalksAndTalks) {
    MapDefinition m = make_map(30, 20, [](int x, int y) { return (x * 7 + y * 13) % 160; });
    m.definitions = {npc_picture(5, 3), npc_picture(7, 9)};
    m.npcs = {{22, 13, 0, 1, 0}, {18, 11, 1, 3, 2}, {21, 12, 0, 2, 1}};
    gamekit::Kit kit = gamekit::map_mode_kit(20, 12);
    gamekit::add_maps(kit, {m});
    Player p;
    p.play(kit,
           "2 shot start.bmp\n"
           "3 tap right\n"   // the NPC on the right blocks the step; the leader faces it
           "5 tap enter\n"   // and talks to it: it turns to face the leader
           "7 shot talked.bmp\n"
           "8 down down\n"   // one tile down, five frames at speed 4
           "13 up down\n"
           "20 shot walked.bmp\n");

    // Leader at (400, 240): the camera at (250, 150), inside the limits.
    ExpectedScreen start;
    start.map(m, 250, 150, 1, -1);
    expect_npc(start, m, 440 - 250, 260 - 150, 0, 1, 0);
    expect_npc(start, m, 360 - 250, 220 - 150, 1, 3, 2);
    expect_npc(start, m, 420 - 250, 240 - 150, 0, 2, 1);
    expect_leader(start, 150, 90, 2, 0);
    vntest::expect_shot(p.shot("start.bmp"), start);

    ExpectedScreen talked;
    talked.map(m, 250, 150, 1, -1);
    expect_npc(talked, m, 190, 110, 0, 1, 0);
    expect_npc(talked, m, 110, 70, 1, 3, 2);
    expect_npc(talked, m, 170, 90, 0, 3, 1);
    expect_leader(talked, 150, 90, 1, 0);
    vntest::expect_shot(p.shot("talked.bmp"), talked);

    // Five frames of walking: the walk counter is at 1, the camera 20 lower.
    ExpectedScreen walked;
    walked.map(m, 250, 170, 1, -1);
    expect_npc(walked, m, 190, 90, 0, 1, 0);
    expect_npc(walked, m, 110, 50, 1, 3, 2);
    expect_npc(walked, m, 170, 70, 0, 3, 1);
    expect_leader(walked, 150, 90, 2, 1);
    vntest::expect_shot(p.shot("walked.bmp"), walked);
}

TEST(MapModeScreen, WrappingMapRepeatsTilesAndShowsWalkaboutsAcrossTheSeam) {
    MapDefinition m = make_map(20, 12, [](int x, int y) { return (x + 20 * y) % 160; });
    m.general[vn::kMapEdgeMode] = 1;
    m.definitions = {npc_picture(3, 11)};
    m.npcs = {{1, 6, 0, 2, 0}, {10, 11, 0, 0, 0}, {5, 2, 0, 1, 2}};
    gamekit::Kit kit = gamekit::map_mode_kit(18, 6);
    gamekit::add_maps(kit, {m});
    Player p;
    p.play(kit, "2 shot wrap.bmp\n");

    // Leader at (360, 120): the camera (210, 30) is not limited on a
    // wrapping map, and the screen runs over the seam at map x 400.
    ExpectedScreen e;
    e.map(m, 210, 30, 1, -1);
    expect_npc(e, m, 420 - 210, 120 - 30, 0, 2, 0);  // tile x 1, one map width on
    expect_npc(e, m, 200 - 210, 220 - 30, 0, 0, 0);  // itself, near the left edge
    expect_npc(e, m, 500 - 210, 40 - 30, 0, 1, 2);   // tile x 5, one map width on
    expect_leader(e, 150, 90, 2, 0);
    vntest::expect_shot(p.shot("wrap.bmp"), e);
}

TEST(MapModeScreen, FixedOutsideTileSurroundsASmallMap) {
    MapDefinition m = make_map(10, 6, [](int x, int y) { return 20 + x + y; });
    m.general[vn::kMapEdgeMode] = 2;
    m.general[vn::kMapOutsideTile] = 85;
    m.definitions = {npc_picture(9, 2)};
    m.npcs = {{0, 0, 0, 2, 0}};
    gamekit::Kit kit = gamekit::map_mode_kit(2, 2);
    gamekit::add_maps(kit, {m});
    Player p;
    p.play(kit, "2 shot outside.bmp\n");

    ExpectedScreen e;
    e.map(m, 40 - 150, 40 - 90, 1, 85);
    expect_npc(e, m, 110, 50, 0, 2, 0);
    expect_leader(e, 150, 90, 2, 0);
    vntest::expect_shot(p.shot("outside.bmp"), e);
}

TEST(MapModeScreen, OverheadTilesCoverWalkaboutsUntilSuspendedInTheWordEditor) {
    MapDefinition m = make_map(16, 10, [](int x, int y) { return (x + y) % 2 == 0 ? 30 : 95; });
    m.pass.at(5, 5) = gamekit::kOverheadTile;
    m.pass.at(7, 5) = gamekit::kOverheadTile;
    m.pass.at(7, 6) = gamekit::kOverheadTile;
    m.definitions = {npc_picture(4, 6)};
    m.npcs = {{7, 5, 0, 2, 0}};
    gamekit::Kit kit = gamekit::map_mode_kit(5, 5);
    gamekit::add_maps(kit, {m});
    Player p;
    // F8 opens the editor on the general data: word 44, its bits row, bit 8.
    p.play(kit,
           "2 shot covered.bmp\n"
           "4 tap f8\n"
           "8 tap 4\n10 tap 4\n12 tap down\n14 tap down\n16 tap 8\n"
           "17 shot editor.bmp\n"
           "18 tap esc\n"
           "24 shot uncovered.bmp\n");

    // A 16 x 10 crop map: the camera stays at (0, 0).
    ExpectedScreen covered;
    covered.map(m, 0, 0, 1, -1);
    expect_npc(covered, m, 140, 100, 0, 2, 0);
    expect_leader(covered, 100, 100, 2, 0);
    covered.map(m, 0, 0, 2, -1);
    vntest::expect_shot(p.shot("covered.bmp"), covered);

    ExpectedScreen uncovered;
    uncovered.map(m, 0, 0, 0, -1);
    expect_npc(uncovered, m, 140, 100, 0, 2, 0);
    expect_leader(uncovered, 100, 100, 2, 0);
    vntest::expect_shot(p.shot("uncovered.bmp"), uncovered);
}

TEST(MapModeScreen, AnimatedTilesStepEveryFrame) {
    // Row 0 of range 0 (pattern 0: right, right, right, left 3, one frame
    // each), row 1 of range 1 (pattern 1: wait 2, down, wait 2, up).
    MapDefinition m = make_map(16, 10, [](int x, int y) { return y == 0 ? 160 + x % 3 : y == 1 ? 208 + x % 2 : 0; });
    gamekit::TileAnimation anim;
    anim.patterns[0].start_tile = 10;
    anim.patterns[0].ops = {3, 5, 3, 5, 3, 5, 4, 5, 0};
    anim.patterns[0].operands = {1, 1, 1, 1, 1, 1, 3, 1, 0};
    anim.patterns[1].start_tile = 100;
    anim.patterns[1].ops = {5, 2, 5, 1, 0, 0, 0, 0, 0};
    anim.patterns[1].operands = {2, 1, 2, 1, 0, 0, 0, 0, 0};
    gamekit::Kit kit = gamekit::map_mode_kit(8, 8);
    gamekit::add_maps(kit, {m});
    gamekit::add_tile_animations(kit, {anim});
    std::string script;
    for (int s = 1; s <= 9; ++s) script += std::to_string(s) + " shot anim" + std::to_string(s) + ".bmp\n";
    Player p;
    p.play(kit, script);

    // The offsets each frame draws with: those its predecessor reached.
    const int a[9] = {0, 1, 2, 3, 0, 1, 2, 3, 0};
    const int b[9] = {0, 0, 0, 16, 16, 0, 0, 16, 16};
    for (int f = 0; f < 9; ++f) {
        ExpectedScreen e;
        e.map(m, 0, 0, 1, -1, 10 + a[f], 100 + b[f]);
        SCOPED_TRACE("frame " + std::to_string(f));
        vntest::expect_shot(p.shot("anim" + std::to_string(f + 1) + ".bmp"), e, 0, 39);
    }
}

TEST(MapModeScreen, LayeringOrderChangesInTheMapWordEditor) {
    MapDefinition m = make_map(16, 10, [](int, int) { return 40; });
    m.definitions = {npc_picture(6, 20)};
    m.npcs = {{5, 5, 0, 1, 0}};
    gamekit::Kit kit = gamekit::map_mode_kit(5, 5);
    gamekit::add_maps(kit, {m});
    Player p;
    // F9 opens the editor on the map data: word 16 = 1 puts the heroes first.
    p.play(kit,
           "2 shot npcs_first.bmp\n"
           "4 tap f9\n"
           "8 tap 1\n10 tap 6\n12 tap down\n14 tap 1\n16 tap esc\n"
           "22 shot heroes_first.bmp\n");

    ExpectedScreen npcs_first;
    npcs_first.map(m, 0, 0, 1, -1);
    expect_npc(npcs_first, m, 100, 100, 0, 1, 0);
    expect_leader(npcs_first, 100, 100, 2, 0);
    vntest::expect_shot(p.shot("npcs_first.bmp"), npcs_first);

    ExpectedScreen heroes_first;
    heroes_first.map(m, 0, 0, 1, -1);
    expect_leader(heroes_first, 100, 100, 2, 0);
    expect_npc(heroes_first, m, 100, 100, 0, 1, 0);
    vntest::expect_shot(p.shot("heroes_first.bmp"), heroes_first);
}

TEST(MapModeScreen, MapScreenShowsTheWholeMapAndTheBlinkingLeader) {
    // 20 x 15 tiles: 5 pixels a tile from (110, 65); solid tiles, so every
    // sampled pixel has the tile's colour.
    MapDefinition m = make_map(20, 15, [](int x, int y) { return 20 + (x + 2 * y) % 40; });
    gamekit::Kit kit = gamekit::map_mode_kit(3, 4);
    gamekit::add_maps(kit, {m});
    Player p;
    p.play(kit,
           "2 shot map.bmp\n"
           "4 tap f1\n"
           "7 shot lit.bmp\n8 shot dark.bmp\n"
           "9 tap esc\n"
           "12 shot back.bmp\n");

    ExpectedScreen map;
    map.map(m, 0, 0, 1, -1);
    expect_leader(map, 60, 80, 2, 0);
    vntest::expect_shot(p.shot("map.bmp"), map);
    vntest::expect_shot(p.shot("back.bmp"), map);

    // The boxes over the map as the drawing primitives make them.
    vn::Video video;
    std::copy(map.page.begin(), map.page.end(), vn::page_memory(video, 0).begin());
    const auto& ui = vn::kDefaultInterfaceColours;
    vn::draw_fuzzy_box(video, ui, 160, 100, 304, 184, 1, 0);
    vn::draw_box(video, ui, 159, 99, 23, 18, 15, 0);
    ExpectedScreen boxed;
    std::copy(vn::page_memory(video, 0).begin(), vn::page_memory(video, 0).end(), boxed.page.begin());
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 20; ++x)
            for (int k = 0; k < 25; ++k) boxed.put(110 + x * 5 + k % 5, 65 + y * 5 + k / 5, 16 + m.tiles.at(x, y));
    ExpectedScreen lit = boxed, dark = boxed;
    for (int k = 0; k < 25; ++k) {
        lit.put(125 + k % 5, 85 + k / 5, ui[3]);
        dark.put(125 + k % 5, 85 + k / 5, ui[0]);
    }
    vntest::expect_shot(p.shot("lit.bmp"), lit);
    vntest::expect_shot(p.shot("dark.bmp"), dark);
}

}  // namespace

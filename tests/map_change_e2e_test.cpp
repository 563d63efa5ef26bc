// Doors and vehicles played by the built player on gamekit games with
// scripted input: shots of the screen compared with the pictures the maps
// and the marked walkabouts must give.
//
// The games skip the title screen and the load menu, so map mode's first
// frame takes snapshot 0 and frame k takes snapshot k; a shot at snapshot
// s shows what frame s - 1 drew.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "gamekit/map.hpp"
#include "gamekit/map_game.hpp"
#include "gamekit/vehicles.hpp"
#include "map_picture.hpp"
#include "player_run.hpp"
#include "test_util.hpp"
#include "world/interface.hpp"

namespace {

namespace fs = std::filesystem;
using gamekit::MapDefinition;
using vntest::ExpectedScreen;

struct Player : vntest::ScriptedGame {
    Player() : ScriptedGame("mapchange") {}
};

template <typename F>
MapDefinition make_map(int number, int w, int h, F tile) {
    MapDefinition m;
    m.number = number;
    m.tiles = gamekit::Grid(w, h);
    m.pass = gamekit::Grid(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) m.tiles.at(x, y) = tile(x, y);
    return m;
}

// A town of 30 x 20 tiles with the vehicle (NPC definition 0: picture 7,
// palette 3) below the start (10, 8).
MapDefinition vehicle_town() {
    MapDefinition m = make_map(0, 30, 20, [](int x, int y) { return (x * 7 + y * 13) % 160; });
    gamekit::NpcDefinition boat;
    boat.picture = 7;
    boat.palette = 3;
    boat.facing = 2;
    boat.vehicle = 1;
    m.definitions = {boat};
    m.npcs = {{10, 9, 0, 2, 0}};
    return m;
}

int shadow_colour() {
    vn::InterfaceData ui;
    vn::load_default_colours(ui);
    return vn::interface_colour(ui.colours, vn::kUiShadow);
}

}  // namespace

TEST(MapChangeScreen, SteppingOnADoorShowsTheDestinationMapAroundItsDoor) {
    MapDefinition town = make_map(0, 16, 10, [](int x, int y) { return (x * 7 + y * 13) % 160; });
    town.doors = {{5, 6}};
    town.doorlinks = {{0, 0, 1, 0, 0}};
    MapDefinition field = make_map(1, 30, 20, [](int x, int y) { return (x * 3 + y * 11) % 160; });
    field.doors = {{20, 12}};
    gamekit::Kit kit = gamekit::map_mode_kit(5, 5);
    gamekit::add_maps(kit, {town, field});
    Player p;
    p.play(kit,
           "1 down down\n"  // one step down onto the door, arriving in frame 5
           "4 up down\n"
           "8 shot door.bmp\n");  // faded in at the end of frame 6

    // The leader on the destination door at (400, 240), the camera at
    // (250, 150); five frames of walking left the walk counter at 1.
    ExpectedScreen e;
    e.map(field, 250, 150, 1, -1);
    e.walkabout(150, 90, 0, 2 * 2 + 0, 0);
    vntest::expect_shot(p.shot("door.bmp"), e);
}

TEST(MapChangeScreen, TheVehicleCarriesThePartyInTheLeadersPlaceUntilItIsLeft) {
    gamekit::Kit kit = gamekit::map_mode_kit(10, 8);
    gamekit::add_maps(kit, {vehicle_town()});
    gamekit::Vehicle v;
    v.speed = 5;
    kit.add_game(".veh", gamekit::vehicle_lump({v}));
    Player p;
    p.play(kit,
           "1 tap enter\n"  // the leader faces the vehicle below: boarding
           "5 down right\n"  // two tiles right at 5 pixels a frame
           "12 up right\n"
           "15 shot riding.bmp\n"
           "16 tap enter\n"  // the use key dismounts
           "19 shot left.bmp\n");
    const MapDefinition m = vehicle_town();

    // Riding at (240, 180), camera (90, 90): the party is hidden and the
    // vehicle faces right with the leader's walk counter (10 frames moved).
    ExpectedScreen riding;
    riding.map(m, 90, 90, 1, -1);
    riding.walkabout(150, 90, 7, 1 * 2 + 1, 3);
    vntest::expect_shot(p.shot("riding.bmp"), riding);

    // Left: the vehicle stands where it was left and the leader on it.
    ExpectedScreen left;
    left.map(m, 90, 90, 1, -1);
    left.walkabout(150, 90, 7, 1 * 2 + 1, 3);
    left.walkabout(150, 90, 0, 1 * 2 + 1, 0);
    vntest::expect_shot(p.shot("left.bmp"), left);
}

TEST(MapChangeScreen, AFlyingVehicleIsDrawnAtItsHeightOverItsShadow) {
    gamekit::Kit kit = gamekit::map_mode_kit(10, 8);
    gamekit::add_maps(kit, {vehicle_town()});
    gamekit::Vehicle v;
    v.speed = 5;
    v.elevation = 10;
    kit.add_game(".veh", gamekit::vehicle_lump({v}));
    Player p;
    p.play(kit,
           "1 tap enter\n"
           "5 down right\n"
           "12 up right\n"
           "15 shot flying.bmp\n");
    const MapDefinition m = vehicle_town();

    ExpectedScreen e;
    e.map(m, 90, 90, 1, -1);
    const int shadow = shadow_colour();
    for (int y = 103; y < 108; ++y)
        for (int x = 156; x < 164; ++x) e.put(x, y, shadow);
    for (int y = 104; y < 107; ++y)
        for (int x = 155; x < 165; ++x) e.put(x, y, shadow);
    e.walkabout(150, 80, 7, 1 * 2 + 1, 3);
    vntest::expect_shot(p.shot("flying.bmp"), e);
}

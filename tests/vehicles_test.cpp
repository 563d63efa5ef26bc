// Vehicles in map mode: boarding from an NPC on its terrain, riding at the
// vehicle's speed with its terrain rules and riding tag, the use and menu
// keys, flying up and coming down, dismounting (onto the tile in front,
// across a wrapping map's edge) and the forced dismount.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alloc_count.hpp"
#include "game/game_hooks.hpp"
#include "gamekit/map.hpp"
#include "gamekit/textbox.hpp"
#include "gamekit/vehicles.hpp"
#include "map/vehicles.hpp"
#include "map_fixture.hpp"
#include "platform/scan_codes.hpp"
#include "script/textbox.hpp"
#include "world/tags.hpp"

using namespace vn;
using vntest::MapFixture;

namespace {

using Calls = std::vector<std::string>;
// The tag number given to the test vehicles; it must read 1 from the start of boarding and 0 once
// the party is off.
constexpr int kRidingTag = 40;

// A map of 16 x 10 with the vehicle (NPC instance 0, definition 0) on the
// tile right of the start (5, 5), or of `start_x` when given.
gamekit::MapDefinition vehicle_map(int edge = kEdgeCrop, int start_x = 5) {
    gamekit::MapDefinition m = vntest::plain_map(16, 10);
    m.general[kMapEdgeMode] = edge;
    m.pass = gamekit::Grid(16, 10);
    gamekit::NpcDefinition boat;
    boat.picture = 7;
    boat.palette = 3;
    boat.facing = 2;
    boat.vehicle = 1;  // vehicle record 0
    m.definitions = {boat};
    m.npcs = {{start_x + 1, 5, 0, 2, 0}};
    return m;
}

// Starts a game with the vehicle beside the leader and with recording hooks, so boxes, scripts and
// menus appear as text in `calls` instead of running.
struct VehicleFixture : MapFixture {
    // `x` must be the same column that vehicle_map was given as start_x, or the vehicle is not on
    // the tile to the leader's right.
    explicit VehicleFixture(const gamekit::Vehicle& v, const gamekit::MapDefinition& m = vehicle_map(), int x = 5)
        : MapFixture(kit(v, m, x)) {
        record_hooks();
        start();
        frame();
    }
    static gamekit::Kit kit(const gamekit::Vehicle& v, const gamekit::MapDefinition& m, int x) {
        gamekit::Kit kit = vntest::kit_with(m, x, 5);
        kit.add_game(".veh", gamekit::vehicle_lump({v}));
        return kit;
    }
    // The leader turns right to the vehicle (the step is blocked by it),
    // uses it, and walks onto it at 10 pixels a frame.
    void board() {
        tap(kScanRight);
        tap(kScanEnter);
        // The walk has already covered its 20 pixels after the Enter tap; this frame ends the
        // boarding state. With an elevation set, it is also the first frame of the rise.
        frame();
    }
    int height() const { return game.movement.trail[0].height; }
    const NpcInstance& vehicle_npc() const { return game.map.npcs.instances[0]; }
};

// The vehicle the tests start from: no elevation, so it stays on the ground, and a menu key that
// does nothing (-2).
gamekit::Vehicle ground_vehicle() {
    gamekit::Vehicle v;
    v.speed = 5;
    v.riding_tag = kRidingTag;
    v.use_action = 0;  // dismount
    v.menu_action = -2;
    return v;
}

}  // namespace

TEST(Vehicles, BoardingWalksOntoTheVehicleWhichThenCarriesThePartyAtItsSpeed) {
    gamekit::Vehicle v = ground_vehicle();
    // For boarding and dismounting a positive action is a textbox and a negative one a script,
    // unlike the key actions, where a positive number is a script.
    v.board_action = 3;
    VehicleFixture f(v);
    f.tap(kScanRight);
    f.tap(kScanEnter);
    // Riding is already true while the party is still walking on, so code that needs a finished
    // boarding has to look at the transition too.
    EXPECT_TRUE(riding(f.game.vehicle));
    EXPECT_TRUE(transition(f.game.vehicle, kBoarding));
    EXPECT_EQ(f.leader().x, 120);  // 10 pixels a frame
    EXPECT_EQ(read_tag(f.game.tags, kRidingTag), 1);
    f.frame();
    EXPECT_FALSE(in_transition(f.game.vehicle));
    EXPECT_EQ(f.calls, (Calls{"textbox 3"}));
    EXPECT_EQ(f.game.movement.heroes[0].speed, 5);

    // A tile takes four frames at 5 pixels a frame; the vehicle goes along
    // in the leader's place and direction.
    f.keys->press(kScanDown);
    f.frames(4);
    f.keys->release(kScanDown);
    EXPECT_EQ(f.leader().y, 120);
    EXPECT_EQ(f.game.movement.heroes[0].y_go, 0);
    EXPECT_EQ(f.vehicle_npc().x, 120);
    EXPECT_EQ(f.vehicle_npc().y, 120);
    EXPECT_EQ(f.vehicle_npc().direction, 2);
}

TEST(Vehicles, TheBoardingBoxIsAGameTextbox) {
    gamekit::Vehicle v = ground_vehicle();
    v.board_action = 1;
    // The kit is built without the fixture because its recording hooks would only note the box;
    // the real hooks are connected below so that one opens.
    gamekit::Kit kit = VehicleFixture::kit(v, vehicle_map(), 5);
    gamekit::Textbox box;
    box.lines[0] = "All aboard!";
    // Box 0 is a blank filler, which makes "All aboard!" number 1, the number in board_action.
    kit.add_game(".say", gamekit::textbox_lump({gamekit::Textbox{}, box}));
    kit.gen(39) = 1;
    MapFixture f(kit);
    connect_map_hooks(f.game, f.clock);
    f.start();
    f.frame();
    f.tap(kScanRight);
    f.tap(kScanEnter);
    // The box waits for the boarding walk to end, so it opens one frame after the tap.
    EXPECT_FALSE(textbox_open(f.game.textbox));
    f.frame();
    EXPECT_TRUE(textbox_open(f.game.textbox));
    EXPECT_EQ(f.game.textbox.number, 1);
    EXPECT_EQ(f.game.map.npcs.talking, -1);
}

// The terrain tested is that of the tile the leader boards from, not the vehicle's. The codes are
// rules rather than bit masks: 3 wants A and B together, while 4 is content with B alone.
TEST(Vehicles, BoardingOnlyFromTheBoardingTerrain) {
    struct Case {
        const char* what;
        int terrain;
        int ground;  // passability of the leader's tile
        bool boards;
    };
    const Case cases[] = {
        {"any ground by default", 0, 0, true},
        {"terrain A from A", 1, gamekit::kTerrainA, true},
        {"terrain A not from plain ground", 1, 0, false},
        {"B not from A", 2, gamekit::kTerrainA, false},
        {"A and B from both", 3, gamekit::kTerrainA | gamekit::kTerrainB, true},
        {"A or B from B", 4, gamekit::kTerrainB, true},
        {"not A from A", 5, gamekit::kTerrainA, false},
        {"not B from A", 6, gamekit::kTerrainA, true},
        {"neither from B", 7, gamekit::kTerrainB, false},
        {"any terrain", 8, gamekit::kTerrainB, true},
        {"an unknown type as the default", 9, 0, true},
    };
    for (const Case& c : cases) {
        gamekit::Vehicle v = ground_vehicle();
        v.board_terrain = c.terrain;
        gamekit::MapDefinition m = vehicle_map();
        m.pass.at(5, 5) = c.ground;
        VehicleFixture f(v, m);
        f.board();
        EXPECT_EQ(riding(f.game.vehicle), c.boards) << c.what;
        // A refused party has not moved from tile 5 (100); one that boards stands on tile 6 (120).
        EXPECT_EQ(f.leader().x, c.boards ? 120 : 100) << c.what;
    }
}

// The party boards at tile 6 and tries three steps right. An east wall on tile 7 stops it from
// leaving that tile, and terrain B on tile 9 stops it from entering, so the tile reached tells
// which test applied. With walls ignored on terrain A it leaves tile 7 but still halts at 8.
TEST(Vehicles, TerrainBlocksOrLetsTheVehiclePass) {
    struct Case {
        const char* what;
        int options;
        int wall_ignoring;
        int ground7;  // passability of tile (7, 5); tile (9, 5) is terrain B
        int reached;  // the tile x after three steps right from (6, 5)
    };
    const Case cases[] = {
        {"a wall stops the vehicle", 0, 0, gamekit::kEastWall, 7},
        {"a vehicle that passes walls passes blocking terrain too", gamekit::kPassesWalls, 0, gamekit::kEastWall,
         9},
        {"no walls tested on wall-ignoring terrain", 0, 1, gamekit::kEastWall | gamekit::kTerrainA, 8},
        {"walls are tested elsewhere", 0, 1, gamekit::kEastWall, 7},
        {"a step into blocking terrain is blocked", 0, 0, 0, 8},
    };
    for (const Case& c : cases) {
        gamekit::Vehicle v = ground_vehicle();
        v.options = c.options;
        v.wall_ignoring = c.wall_ignoring;
        v.blocking = 2;
        gamekit::MapDefinition m = vehicle_map();
        m.pass.at(7, 5) = c.ground7;
        m.pass.at(9, 5) = gamekit::kTerrainB;
        VehicleFixture f(v, m);
        f.board();
        f.keys->press(kScanRight);
        // Three tiles at four frames each, as 20 pixels at speed 5 take four frames.
        f.frames(4 * 3);
        f.keys->release(kScanRight);
        // Lets a step still under way finish, so the position is compared on a whole tile.
        f.frames(4);
        EXPECT_EQ(f.leader().x, c.reached * 20) << c.what;
    }
}

TEST(Vehicles, TheUseKeyDismountsAGroundVehicleOntoItsTerrain) {
    gamekit::Vehicle v = ground_vehicle();
    v.dismount_action = -6;
    VehicleFixture f(v);
    f.board();
    // Zeroed so that the check for at least 40 proves that dismounting itself raised the counter.
    f.game.encounters.step_counter = 0;
    f.tap(kScanEnter);
    EXPECT_FALSE(riding(f.game.vehicle));
    // The negative dismount action -6 ran as script 6.
    EXPECT_EQ(f.calls, (Calls{"vehicle 6 ()"}));
    EXPECT_EQ(read_tag(f.game.tags, kRidingTag), 0);
    // The walking speed is back in place of the vehicle's 5.
    EXPECT_EQ(f.game.movement.heroes[0].speed, 4);
    EXPECT_GE(f.game.encounters.step_counter, 40);
    // The party walks again, and the vehicle stays where it was left.
    f.walk(kScanDown, 1);
    EXPECT_EQ(f.leader().y, 120);
    EXPECT_EQ(f.vehicle_npc().x, 120);
    EXPECT_EQ(f.vehicle_npc().y, 100);

    // Onto ground of the wrong terrain the party stays on board.
    v.dismount_terrain = 1;
    // The vehicle stands on ground without terrain A, which dismount_terrain 1 asks for. A ground
    // vehicle has no height to regain, so the refusal leaves no transition behind.
    VehicleFixture g(v);
    g.board();
    g.tap(kScanEnter);
    EXPECT_TRUE(riding(g.game.vehicle));
    EXPECT_FALSE(in_transition(g.game.vehicle));
}

TEST(Vehicles, AFlyingVehicleRisesAndComesDownByHalfTheWayLeft) {
    gamekit::Vehicle v = ground_vehicle();
    v.elevation = 10;
    VehicleFixture f(v);
    // The steps of board() are written out because its last frame would already rise by 4, and
    // that height belongs in the list.
    f.tap(kScanRight);
    f.tap(kScanEnter);
    std::vector<int> up;
    // From 0 to 10: half of 10 is 5, held to 4; half of 6 is 3, giving 7; half of 3 rounds to 2,
    // giving 9; the last pixel is the minimum of 1. The fifth frame shows that it stops there.
    for (int i = 0; i < 5; ++i) {
        f.frame();
        up.push_back(f.height());
    }
    // Half of what is left to the elevation, rounded, at least 1 and at
    // most 4 pixels a frame.
    EXPECT_EQ(up, (std::vector<int>{4, 7, 9, 10, 10}));
    EXPECT_FALSE(in_transition(f.game.vehicle));
    // The height has to reach the trail entries behind the leader's as well, here 5, 10 and 15, or
    // the rest of the party would not be at the vehicle's height.
    for (int k = 1; k < 4; ++k) EXPECT_EQ(f.game.movement.trail[static_cast<std::size_t>(k * 5)].height, 10);

    // Coming down, the same rule measured from the elevation: slow at first.
    f.keys->press(kScanEnter);
    f.frame();
    f.keys->release(kScanEnter);
    std::vector<int> down;
    // Riding ends in the same frame as height 0, so the list closes with a single 0. The limit of
    // 20 keeps a descent that never lands from looping forever.
    while (riding(f.game.vehicle) && down.size() < 20) {
        f.frame();
        down.push_back(f.height());
    }
    // The steps are 1, 1, 1, 2, 2 and 3. At height 5 the distance from the elevation is 5, and its
    // half, 2.5, counts as 2; at height 3 the half of 7 would allow 4, but only 3 pixels are left.
    EXPECT_EQ(down, (std::vector<int>{9, 8, 7, 5, 3, 0}));
}

// The ground is judged at the bottom of the descent, not when the key is pressed, so the vehicle
// goes all the way down before it climbs back.
TEST(Vehicles, AFlyingVehicleOverTheWrongGroundRisesAgain) {
    gamekit::Vehicle v = ground_vehicle();
    v.elevation = 4;
    v.dismount_terrain = 1;
    VehicleFixture f(v);
    f.board();
    f.frames(3);
    ASSERT_EQ(f.height(), 4);
    f.keys->press(kScanEnter);
    f.frame();
    f.keys->release(kScanEnter);
    int lowest = 4;
    // Twelve frames leave room for the whole trip: about four down from height 4 and three up
    // again.
    for (int i = 0; i < 12; ++i) {
        f.frame();
        lowest = smaller(lowest, f.height());
    }
    // Without this a vehicle that ignored the key would pass too, since it also ends at height 4
    // with the party aboard.
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(f.height(), 4);
    EXPECT_TRUE(riding(f.game.vehicle));
    EXPECT_FALSE(in_transition(f.game.vehicle));
}

TEST(Vehicles, TheUseAndMenuKeysDoWhatTheVehicleSays) {
    // Key actions: a positive number is a script, 0 dismounts, -1 opens the main menu and -2 does
    // nothing. With both keys down the menu key wins, unless its action is -2, in which case the
    // use key's action runs.
    struct Case {
        const char* what;
        int use, menu;
        std::vector<int> keys;
        Calls calls;
    };
    const Case cases[] = {
        {"a script on the use key", 5, -2, {kScanEnter}, {"vehicle 5 ()"}},
        {"the main menu on the menu key", 0, -1, {kScanEsc}, {"menu"}},
        {"the menu on the use key", -1, -2, {kScanEnter}, {"menu"}},
        {"nothing", -2, -2, {kScanEnter, kScanEsc}, {}},
        {"both keys at once: the menu key's action", 5, 7, {kScanEnter, kScanEsc}, {"vehicle 7 ()"}},
        {"the menu key's nothing leaves the use key's", 5, -2, {kScanEnter, kScanEsc}, {"vehicle 5 ()"}},
    };
    for (const Case& c : cases) {
        gamekit::Vehicle v = ground_vehicle();
        v.use_action = c.use;
        v.menu_action = c.menu;
        VehicleFixture f(v);
        f.board();
        for (int k : c.keys) f.keys->press(k);
        f.frame();
        for (int k : c.keys) f.keys->release(k);
        f.frame();
        // The whole list is compared, so an action that ran twice would fail as well.
        EXPECT_EQ(f.calls, c.calls) << c.what;
        EXPECT_TRUE(riding(f.game.vehicle)) << c.what;
    }
}

TEST(Vehicles, DismountingForwardTakesAStepOffTheVehicle) {
    gamekit::Vehicle v = ground_vehicle();
    v.options = gamekit::kDismountForward;
    VehicleFixture f(v);
    f.board();
    f.tap(kScanEnter);  // the dismount check, then a walk onto the tile it stands on
    EXPECT_TRUE(transition(f.game.vehicle, kDismountFinishing));
    // The step off covers 20 pixels at walking speed 4, five frames in all: this one, in which
    // riding ends, and the four below.
    f.frame();
    EXPECT_FALSE(riding(f.game.vehicle));
    f.frames(4);
    EXPECT_EQ(f.leader().x, 140);
    EXPECT_EQ(f.vehicle_npc().x, 120);
}

// The vehicle waits on column 15, the last of the map, so the tile in front is column 0 on a
// wrapping map and does not exist on a cropped one.
TEST(Vehicles, DismountingAheadWalksOntoTheTileInFrontAcrossTheEdge) {
    struct Case {
        const char* what;
        int edge;
        int terrain_ahead;  // passability of tile (0, 5)
        bool off;           // the party got off
        int x;              // the leader's tile afterwards
    };
    const Case cases[] = {
        {"a wrapping map: across the edge", kEdgeWrap, gamekit::kTerrainA, true, 0},
        {"the terrain in front is the one tested", kEdgeWrap, 0, false, 15},
        {"a cropped map: off onto the vehicle's own tile", kEdgeCrop, 0, true, 15},
    };
    for (const Case& c : cases) {
        gamekit::Vehicle v = ground_vehicle();
        v.options = gamekit::kDismountForward | gamekit::kDismountAhead;
        // Only the wrapping cases ask for terrain A. The vehicle's own tile lacks it, so getting
        // off there proves that the tile in front was tested.
        v.dismount_terrain = c.edge == kEdgeWrap ? 1 : 0;
        gamekit::MapDefinition m = vehicle_map(c.edge, 14);
        m.pass.at(0, 5) = c.terrain_ahead;
        VehicleFixture f(v, m, 14);
        f.board();
        ASSERT_EQ(f.leader().x, 300) << c.what;
        f.tap(kScanEnter);
        f.frames(6);
        EXPECT_EQ(!riding(f.game.vehicle), c.off) << c.what;
        EXPECT_EQ(f.leader().x, c.x * 20) << c.what;
        // The vehicle stays on column 15 whether the party left it or not.
        EXPECT_EQ(f.vehicle_npc().x, 300) << c.what;
    }
}

TEST(Vehicles, AForcedDismountEndsRidingAtOnce) {
    gamekit::Vehicle v = ground_vehicle();
    v.elevation = 8;
    v.options = gamekit::kDismountForward;
    v.dismount_action = 4;
    VehicleFixture f(v);
    f.board();
    // Brings the vehicle to its full height of 8, so the dismount is forced in the air.
    f.frames(4);
    f.game.encounters.step_counter = 0;
    force_dismount(f.game);
    // No frame has run since the call: riding, tag, speed and height all change inside
    // force_dismount, without a descent.
    EXPECT_FALSE(riding(f.game.vehicle));
    EXPECT_EQ(f.calls, (Calls{"textbox 4"}));
    EXPECT_EQ(read_tag(f.game.tags, kRidingTag), 0);
    EXPECT_EQ(f.game.movement.heroes[0].speed, 4);
    // The distance still to go, negative for a step to the right; the leader is still at 120 and
    // walks in the frames that follow.
    EXPECT_EQ(f.game.movement.heroes[0].x_go, -20);  // a step forward
    // The whole trail is gathered on the vehicle's tile at height 0, so no party member is left in
    // the air or strung out behind.
    for (const TrailEntry& e : f.game.movement.trail) {
        EXPECT_EQ(e.x, 120);
        EXPECT_EQ(e.height, 0);
    }
    EXPECT_GE(f.game.encounters.step_counter, 40);
    // Without a vehicle it does nothing.
    f.calls.clear();
    force_dismount(f.game);
    EXPECT_TRUE(f.calls.empty());
}

TEST(Vehicles, RidingAFlyingVehicleAllocatesNothing) {
    gamekit::Vehicle v = ground_vehicle();
    v.elevation = 10;
    gamekit::MapDefinition m = vehicle_map(kEdgeWrap);
    gamekit::NpcDefinition walker;
    walker.movement = 1;
    m.definitions.push_back(walker);
    // Sixteen walkers fill row 8, sixteen row 9, and the last eight share the first tiles of row
    // 8. They start well below row 5, where the vehicle flies, and give the frames many moving
    // NPCs to handle.
    for (int i = 0; i < 40; ++i) m.npcs.push_back({i % 16, 8 + i / 16 % 2, 1, 2, 0});
    VehicleFixture f(v, m);
    f.board();
    f.keys->press(kScanRight);
    // The height is 4 after boarding and 9 after these two frames, so the counted frames take in
    // the end of the rise as well as level flight.
    f.frames(2);
    vntest::start_counting_allocations();
    f.frames(30);
    EXPECT_EQ(vntest::stop_counting_allocations(), 0u);
    EXPECT_TRUE(riding(f.game.vehicle));
    EXPECT_EQ(f.height(), 10);
}

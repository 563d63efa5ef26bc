// Doors and map changes in map mode: which doorlink a door follows, where
// the party arrives, the fades, the entry script of each kind of entry, a
// door under the start, forced doors, doors while riding and missing
// doorlinks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamekit/map.hpp"
#include "gamekit/textbox.hpp"
#include "gamekit/vehicles.hpp"
#include "map/doors.hpp"
#include "map/map_entry.hpp"
#include "map/vehicles.hpp"
#include "map_fixture.hpp"
#include "platform/scan_codes.hpp"
#include "script/textbox.hpp"
#include "world/tags.hpp"

using namespace vn;
using vntest::MapFixture;
using vntest::plain_map;

namespace {

using Calls = std::vector<std::string>;

// Map 0: the party starts at (5, 5) above door 0 at (5, 6); door 1 at
// (12, 2). Map 1 has doors at (3, 3) and (8, 4), map 2 at (10, 2) and
// (2, 7); each map's autorun script is 10 + its number with argument
// 20 + its number.
std::vector<gamekit::MapDefinition> three_maps(const std::vector<gamekit::Doorlink>& links) {
    std::vector<gamekit::MapDefinition> maps;
    const std::vector<std::vector<gamekit::Door>> doors = {
        {{5, 6}, {12, 2}}, {{3, 3}, {8, 4}}, {{10, 2}, {2, 7}}};
    for (int n = 0; n < 3; ++n) {
        gamekit::MapDefinition m = plain_map(16, 10, n);
        m.doors = doors[static_cast<std::size_t>(n)];
        m.general[kMapAutorunScript] = 10 + n;
        m.general[kMapAutorunArgument] = 20 + n;
        maps.push_back(m);
    }
    maps[0].doorlinks = links;
    return maps;
}

struct DoorFixture : MapFixture {
    explicit DoorFixture(const std::vector<gamekit::Doorlink>& links, int x = 5, int y = 5)
        : MapFixture(kit(links, x, y)) {
        record_hooks();
    }
    static gamekit::Kit kit(const std::vector<gamekit::Doorlink>& links, int x, int y) {
        return vntest::kit_with(three_maps(links), x, y);
    }
};

// A vehicle at 5 pixels a frame, 6 pixels up, that may use doors (or
// not), ridden from NPC instance 5.
void ride(Game& game, bool doors, int dismount_action = 0) {
    VehicleState& v = game.vehicle;
    v = VehicleState{};
    v.words[kVehicleRiding] = -1;
    v.words[kVehicleInstance] = 5;
    v.words[kVehicleOldSpeed] = 4;
    v.words[kVehicleSpeed] = 5;
    v.words[kVehicleElevation] = 6;
    v.words[kVehicleOptions] = doors ? 1 << kVehicleUsesDoors : 0;
    v.words[kVehicleDismountAction] = dismount_action;
    game.movement.heroes[0].speed = 5;
}

}  // namespace

TEST(Doors, TheFirstLinkWhoseTwoConditionsHoldIsFollowed) {
    struct Case {
        const char* what;
        std::vector<gamekit::Doorlink> links;
        int map, x, y;  // where the party is afterwards (tiles)
    };
    const Case cases[] = {
        {"a link with a false first condition is passed over",
         {{0, 1, 1, 5, 0}, {0, 0, 2, 0, 0}}, 2, 10, 2},
        {"so is one with a false second condition", {{0, 1, 1, 0, 6}, {0, 1, 2, 0, 0}}, 2, 2, 7},
        {"a negative condition holds while its tag is off", {{0, 1, 1, -5, 0}, {0, 0, 2, 0, 0}}, 1, 8, 4},
        {"condition 1 never holds", {{0, 1, 1, 1, 0}, {0, 0, 1, 0, -1}}, 1, 3, 3},
        {"links of other doors are not taken", {{1, 0, 1, 0, 0}, {0, 1, 2, 0, 0}}, 2, 2, 7},
        {"only false links: the party stays on the door", {{0, 1, 1, 5, 0}, {0, 0, 2, 0, 6}}, 0, 5, 6},
    };
    for (const Case& c : cases) {
        DoorFixture f(c.links);
        f.start();
        f.frame();
        f.walk(kScanDown, 1);
        EXPECT_EQ(f.game.map_mode.entry.current_map, c.map) << c.what;
        EXPECT_EQ(f.leader().x, c.x * 20) << c.what;
        EXPECT_EQ(f.leader().y, c.y * 20) << c.what;
        const Calls want = c.map == 0 ? Calls{"map 10 (20)"}
                                      : Calls{"map 10 (20)", "map 1" + std::to_string(c.map) + " (2" +
                                                                  std::to_string(c.map) + ")"};
        EXPECT_EQ(f.calls, want) << c.what;
    }
}

TEST(Doors, TheNewMapFadesInAFrameLaterWithTheCounterDrawnAnew) {
    DoorFixture f({{0, 1, 1}});
    f.start();
    f.frame();
    ASSERT_TRUE(f.game.video.faded_in);
    f.game.encounters.step_counter = 0;
    f.keys->press(kScanDown);
    f.frames(4);
    f.keys->release(kScanDown);
    f.frame();  // the arrival: faded out, the map changed
    EXPECT_EQ(f.game.map_mode.entry.current_map, 1);
    EXPECT_FALSE(f.game.video.faded_in);
    EXPECT_EQ(f.game.flow.fade_in_countdown, 1);
    EXPECT_GE(f.game.encounters.step_counter, 40);
    EXPECT_LE(f.game.encounters.step_counter, 159);
    f.frame();
    EXPECT_TRUE(f.game.video.faded_in);
    // The whole caterpillar stands on the destination door.
    for (const TrailEntry& e : f.game.movement.trail) EXPECT_EQ(e.x, 160);
}

TEST(Doors, ADoorToTheSameMapReloadsItsNpcsRunsItsScriptAgainAndKeepsTheVehicle) {
    std::vector<gamekit::MapDefinition> maps = three_maps({{0, 1, 0}});
    gamekit::NpcDefinition still;
    maps[0].definitions = {still};
    maps[0].npcs = {{9, 8, 0, 2, 0}};
    MapFixture f(vntest::kit_with(maps, 5, 5));
    f.record_hooks();
    f.start();
    f.frame();
    f.game.map.npcs.instances[0].x = 0;
    ride(f.game, true);
    f.walk(kScanDown, 1);
    EXPECT_EQ(f.game.map_mode.entry.current_map, 0);
    EXPECT_EQ(f.leader().x, 240);
    EXPECT_EQ(f.leader().y, 40);
    EXPECT_EQ(f.calls, (Calls{"map 10 (20)", "map 10 (20)"}));
    EXPECT_EQ(f.game.map.npcs.instances[0].x, 180);  // back where the map puts it
    EXPECT_TRUE(riding(f.game.vehicle));
    for (int k = 0; k < 4; ++k) EXPECT_EQ(f.game.movement.trail[static_cast<std::size_t>(k * 5)].height, 6);
    EXPECT_EQ(f.game.movement.heroes[0].speed, 5);
}

TEST(Doors, ADoorToAnotherMapLeavesTheVehicle) {
    DoorFixture f({{0, 0, 1}});
    f.start();
    f.frame();
    ride(f.game, true, -7);
    set_tag(f.game.tags, 30, true);
    f.game.vehicle.words[kVehicleRidingTag] = 30;
    f.walk(kScanDown, 1);
    EXPECT_EQ(f.game.map_mode.entry.current_map, 1);
    EXPECT_FALSE(riding(f.game.vehicle));
    EXPECT_EQ(read_tag(f.game.tags, 30), 0);
    EXPECT_EQ(f.game.movement.heroes[0].speed, 4);
    EXPECT_EQ(f.calls, (Calls{"map 10 (20)", "dismount 7 ()", "map 11 (21)"}));
}

TEST(Doors, WhileRidingOnlyAVehicleThatMayUseDoorsTakesThem) {
    for (bool doors : {false, true}) {
        DoorFixture f({{0, 0, 1}});
        f.start();
        f.frame();
        ride(f.game, doors);
        f.walk(kScanDown, 1);
        EXPECT_EQ(f.game.map_mode.entry.current_map, doors ? 1 : 0) << doors;
    }
}

TEST(Doors, ADoorUnderTheStartIsTakenAtOnce) {
    DoorFixture f({{0, 1, 2}}, 5, 6);
    f.start();
    EXPECT_EQ(f.game.map_mode.entry.current_map, 2);
    EXPECT_EQ(f.leader().x, 40);
    EXPECT_EQ(f.leader().y, 140);
    EXPECT_EQ(f.calls, (Calls{"map 10 (20)", "map 12 (22)"}));
}

TEST(Doors, TwoDoorsOnOneTileTheLowerNumberIsUsed) {
    std::vector<gamekit::MapDefinition> maps = three_maps({{1, 0, 1}, {2, 0, 2}});
    maps[0].doors = {{0, 0, false}, {5, 6}, {5, 6}};
    MapFixture f(vntest::kit_with(maps, 5, 5));
    f.start();
    f.frame();
    f.walk(kScanDown, 1);
    EXPECT_EQ(f.game.map_mode.entry.current_map, 1);
}

TEST(Doors, AForcedDoorIsTakenWhereverThePartyStands) {
    std::vector<gamekit::MapDefinition> maps = three_maps({{1, 1, 2}});
    maps[2].foes = gamekit::Grid(16, 10);
    maps[2].foes.at(6, 6) = 1;
    MapFixture f(vntest::kit_with(maps, 5, 5));
    f.start();
    f.frame();
    ride(f.game, false);
    force_door(f.game, f.clock, 1);
    EXPECT_EQ(f.game.map_mode.entry.current_map, 2);
    EXPECT_EQ(f.leader().x, 40);
    EXPECT_EQ(f.game.map_mode.entry.forced_door, 0);

    // A door that does not exist stays pending (away from the doors of the
    // map); without a map change the step counts for encounters.
    f.game.movement.trail[0].x = 120;
    f.game.movement.trail[0].y = 120;
    f.game.flow.fade_in_countdown = 0;
    f.game.encounters.step_counter = 50;
    f.game.encounter_frequency[0] = 7;
    force_door(f.game, f.clock, 5);
    EXPECT_EQ(f.game.map_mode.entry.forced_door, 6);
    EXPECT_EQ(f.game.map_mode.entry.current_map, 2);
    EXPECT_EQ(f.game.encounters.step_counter, 43);
}

TEST(Doors, ATextboxsDoorIsTakenWhenTheBoxIsDismissed) {
    std::vector<gamekit::MapDefinition> maps = three_maps({{1, 0, 2}});
    gamekit::NpcDefinition talker;
    talker.textbox = 1;
    maps[0].definitions = {talker};
    maps[0].npcs = {{5, 6, 0, 0, 0}};
    gamekit::Kit kit = vntest::kit_with(maps, 5, 5);
    gamekit::Textbox box;
    box.lines[0] = "Through here.";
    box.door_tag = -1;
    box.door = 1;
    kit.add_game(".say", gamekit::textbox_lump({gamekit::Textbox{}, box}));
    kit.gen(39) = 1;
    MapFixture f(kit);
    f.start();
    f.frame();
    f.tap(kScanEnter);  // the leader faces the NPC below: its box opens
    ASSERT_TRUE(textbox_open(f.game.textbox));
    f.frames(kBoxRevealFrames);
    EXPECT_EQ(f.game.map_mode.entry.current_map, 0);
    f.tap(kScanEnter);
    EXPECT_FALSE(textbox_open(f.game.textbox));
    EXPECT_EQ(f.game.map_mode.entry.current_map, 2);
    EXPECT_EQ(f.leader().x, 200);
    EXPECT_EQ(f.leader().y, 40);
}

TEST(Doors, MissingDoorlinksShowTheErrorScreenAndTheOldLinksAreTried) {
    gamekit::Kit kit = DoorFixture::kit({{0, 1, 1}}, 5, 5);
    kit.remove(gamekit::map_lump("quest", 0, 'd'));
    MapFixture f(kit);
    f.record_hooks();
    f.start();
    f.frame();
    vntest::ErrorRecorder errors;
    f.walk(kScanDown, 1);
    EXPECT_EQ(errors.messages, std::vector<std::string>{"Oh no! Map0 doorlinks missing"});
    // Nothing was ever loaded: link 0 of the empty links leads door 0 to
    // door 0 of map 0.
    EXPECT_EQ(f.game.map_mode.entry.current_map, 0);
    EXPECT_EQ(f.calls, (Calls{"map 10 (20)", "map 10 (20)"}));
}

TEST(MapEntry, EachKindOfEntryStartsItsScript) {
    std::vector<gamekit::MapDefinition> maps = three_maps({});
    maps[1].general[kMapAfterBattleScript] = 40;
    gamekit::NpcDefinition still;
    maps[1].definitions = {still};
    maps[1].npcs = {{9, 8, 0, 2, 0}};
    MapFixture f(vntest::kit_with(maps, 5, 5));
    f.record_hooks();
    Game& g = f.game;
    g.map_mode.entry.current_map = 1;
    prepare_map(g);
    EXPECT_EQ(f.calls, Calls{"map 11 (21)"});

    // Back from a battle: the after-battle script with the result, the
    // NPCs where they stood and the vehicle kept.
    g.map.npcs.instances[0].x = 60;
    ride(g, false);
    return_from_battle(g, 0);
    EXPECT_EQ(f.calls.back(), "afterbattle 40 (0)");
    EXPECT_EQ(g.map.npcs.instances[0].x, 60);
    EXPECT_TRUE(riding(g.vehicle));

    // A saved game keeps the vehicle too, at its height.
    enter_saved_map(g);
    EXPECT_EQ(f.calls.back(), "map 11 (21)");
    EXPECT_TRUE(riding(g.vehicle));
    EXPECT_EQ(g.movement.trail[5].height, 6);

    // A teleport is a fresh entry: the vehicle is left, the counter drawn.
    g.encounters.step_counter = 0;
    g.map_mode.entry.current_map = 2;
    teleport_to_map(g);
    EXPECT_EQ(f.calls.back(), "map 12 (22)");
    EXPECT_FALSE(riding(g.vehicle));
    EXPECT_GE(g.encounters.step_counter, 40);
    // Without a script nothing is started.
    vntest::ErrorRecorder missing_map;
    f.calls.clear();
    g.map_mode.entry.current_map = 3;
    prepare_map(g);
    EXPECT_TRUE(f.calls.empty());
}

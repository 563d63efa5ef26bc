// Random encounters: the step counter's draw and count, choosing a
// formation from a set, and the encounter in map mode: the random-battle
// script with the formation and the zone, the battle as after any battle,
// and never with frequency 0, on zone 0, without a step, while suspended,
// or from an empty set.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gamekit/formations.hpp"
#include "gamekit/map.hpp"
#include "map/encounters.hpp"
#include "map/vehicles.hpp"
#include "map_fixture.hpp"
#include "platform/random.hpp"
#include "platform/scan_codes.hpp"

using namespace vn;
using vntest::MapFixture;

namespace {

using Calls = std::vector<std::string>;
constexpr int kSlots = 20;

SetFormations set_of(const std::vector<int>& slots) {
    SetFormations set{};
    for (std::size_t k = 0; k < slots.size(); ++k) set[k] = slots[k];
    return set;
}

// A map of 16 x 10 whose foemap puts zone 1 on row 6 below the start
// (5, 5), zone 2 on row 4 above it, and zone 3 on column 6; the sets: zone
// 1 frequency 200 with formation 4 in slot 7, zone 2 frequency 0, zone 3
// frequency 200 without formations.
struct EncounterFixture : MapFixture {
    explicit EncounterFixture(int random_battle_script = 9, int frequency1 = 200) : MapFixture(kit(random_battle_script, frequency1)) {
        record_hooks();
        start();
        frame();
    }
    static gamekit::Kit kit(int script, int frequency1) {
        gamekit::MapDefinition m = vntest::plain_map(16, 10);
        m.general[kMapRandomBattleScript] = script;
        m.general[kMapAfterBattleScript] = 12;
        m.foes = gamekit::Grid(16, 10);
        for (int x = 0; x < 16; ++x) {
            m.foes.at(x, 6) = 1;
            m.foes.at(x, 4) = 2;
        }
        for (int y = 0; y < 10; ++y) m.foes.at(6, y) = 3;
        gamekit::Kit kit = vntest::kit_with(m, 5, 5);
        std::vector<int> slots(7, gamekit::kEmptySlot);
        slots.push_back(4);
        kit.add_game(".efs", gamekit::formation_sets({{frequency1, slots}, {0, {1, 2}}, {200, {}}}));
        return kit;
    }
};

}  // namespace

TEST(Encounters, TheStepCounterIsDrawnFrom40To159) {
    vntest::OwnGame own;
    int low = 1000, high = -1;
    for (int i = 0; i < 5000; ++i) {
        reset_step_counter(own.game);
        low = std::min(low, own.game.encounters.step_counter);
        high = std::max(high, own.game.encounters.step_counter);
    }
    EXPECT_EQ(low, 40);
    EXPECT_EQ(high, 159);
}

TEST(Encounters, AFormationIsChosenSomeSlotsOnPassingEmptyOnes) {
    Rng rng(7);
    int rotation = 0;
    // The only formation, in slot 7, is always the one.
    for (int i = 0; i < 50; ++i) ASSERT_EQ(choose_formation(set_of({0, 0, 0, 0, 0, 0, 0, 5}), rotation, rng), 4);
    EXPECT_EQ(rotation, 7);
    EXPECT_EQ(choose_formation(set_of({}), rotation, rng), -1);
    EXPECT_EQ(choose_formation(set_of({-3, 0, -1}), rotation, rng), -1);
    // With every slot filled, 1 to 23 slots on from the last choice: every
    // slot comes next some time.
    std::vector<int> all;
    for (int k = 0; k < kSlots; ++k) all.push_back(k + 1);
    std::vector<bool> seen(kSlots, false);
    for (int i = 0; i < 2000; ++i) {
        const int before = rotation;
        ASSERT_EQ(choose_formation(set_of(all), rotation, rng), rotation);
        seen[static_cast<std::size_t>((rotation - before + kSlots) % kSlots)] = true;
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), kSlots);
}

TEST(Encounters, StepsOnAZoneCountItsFrequency) {
    EncounterFixture f(9, 30);
    Game& g = f.game;
    g.encounters.step_counter = 100;
    f.walk(kScanDown, 1);  // onto zone 1
    EXPECT_EQ(g.encounters.step_counter, 70);
    f.frames(20);  // standing still counts nothing
    EXPECT_EQ(g.encounters.step_counter, 70);
    f.walk(kScanRight, 1);  // (6, 6): zone 3 (200) takes it to 0, its set is empty
    EXPECT_TRUE(f.calls.empty());
    EXPECT_GE(g.encounters.step_counter, 40);  // drawn anew
}

TEST(Encounters, TheRandomBattleScriptGetsTheFormationAndTheZone) {
    EncounterFixture f;
    f.walk(kScanDown, 1);
    EXPECT_EQ(f.calls, (Calls{"rand-battle 9 (4, 1)"}));
    EXPECT_GE(f.game.encounters.step_counter, 40);
    // A frequency of 159 or more: the first step after every reset.
    f.walk(kScanUp, 1);
    f.walk(kScanDown, 1);
    EXPECT_EQ(f.calls.size(), 2u);
}

TEST(Encounters, NeverWithFrequency0OnZone0OrWhileSuspended) {
    EncounterFixture f;
    Game& g = f.game;
    g.encounters.step_counter = 1;
    f.walk(kScanUp, 1);  // zone 2: frequency 0
    f.walk(kScanDown, 1);  // zone 0
    EXPECT_TRUE(f.calls.empty());
    EXPECT_EQ(g.encounters.step_counter, 1);

    // A counter at 0 on zone 0 waits for the next zone tile, which starts
    // the encounter at once unless a script suspended encounters.
    g.encounters.step_counter = 0;
    f.frames(5);
    EXPECT_TRUE(f.calls.empty());
    g.gen[kGenSuspend] |= 1 << kSuspendRandomEnemies;
    f.walk(kScanDown, 1);
    f.frames(5);
    EXPECT_TRUE(f.calls.empty());
    g.gen[kGenSuspend] &= ~(1 << kSuspendRandomEnemies);
    f.frame();
    EXPECT_EQ(f.calls, (Calls{"rand-battle 9 (4, 1)"}));
}

TEST(Encounters, TheRiddenVehicleChoosesTheZone) {
    struct Case {
        const char* what;
        int setting;
        Calls calls;
    };
    const Case cases[] = {
        {"the map's foemap", 0, {"rand-battle 9 (4, 1)"}},
        {"no encounters", -1, {}},
        {"a zone of its own", 3, {}},  // zone 3's set is empty
    };
    for (const Case& c : cases) {
        EncounterFixture f;
        VehicleState& v = f.game.vehicle;
        v.words[kVehicleRiding] = -1;
        v.words[kVehicleInstance] = 5;
        v.words[kVehicleSpeed] = 4;
        v.words[kVehicleEncounters] = c.setting;
        f.game.movement.heroes[0].speed = 4;
        f.game.encounters.step_counter = 0;
        f.walk(kScanDown, 1);
        EXPECT_EQ(f.calls, c.calls) << c.what;
        EXPECT_EQ(f.game.encounters.step_counter > 0, c.setting >= 0) << c.what;
    }
}

TEST(Encounters, WithoutAScriptTheFormationIsFoughtAndTheMapEnteredAsAfterABattle) {
    EncounterFixture f(0);
    f.battle_result = 1;
    f.walk(kScanDown, 1);
    EXPECT_EQ(f.calls, (Calls{"battle 4", "afterbattle 12 (1)"}));
    EXPECT_EQ(f.game.flow.fade_in_countdown, 1);  // 2, one frame shown
    EXPECT_GE(f.game.encounters.step_counter, 40);

    // Until battles exist there is no battle to call: nothing starts.
    EncounterFixture g(0);
    g.game.hooks.run_battle = nullptr;
    g.walk(kScanDown, 1);
    EXPECT_TRUE(g.calls.empty());
    EXPECT_EQ(g.game.flow.fade_in_countdown, 0);
    EXPECT_GE(g.game.encounters.step_counter, 40);
}

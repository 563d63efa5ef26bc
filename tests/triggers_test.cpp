// Scripts started by game events, run in map mode inside the test process
// with the game's own hooks: what each script is given shows in the
// globals it sets.
#include <gtest/gtest.h>

#include <string>

#include "core/general_data.hpp"
#include "gamekit/script.hpp"
#include "gamekit/textbox.hpp"
#include "map/map_data.hpp"
#include "map_fixture.hpp"
#include "platform/scan_codes.hpp"
#include "script/textbox.hpp"

namespace {

using namespace vn;
using vntest::MapFixture;

// A new game on `map` (the leader at tile 2, 2) with `scripts` in the
// workspace and general data words set by `gen`.
struct TriggerGame {
    MapFixture f;

    TriggerGame(const gamekit::MapDefinition& map, const std::string& scripts,
                std::initializer_list<std::pair<int, int>> gen = {})
        : TriggerGame(kit(map, gen), scripts) {}
    TriggerGame(gamekit::Kit game, const std::string& scripts) : f(std::move(game)) {
        gamekit::write_scripts(f.dir.path(), scripts);
        connect_map_hooks(f.game, f.clock);
        f.start();
    }
    static gamekit::Kit kit(const gamekit::MapDefinition& map, std::initializer_list<std::pair<int, int>> gen) {
        gamekit::Kit k = vntest::kit_with(map);
        for (const auto& [word, value] : gen) k.gen(word) = value;
        return k;
    }
    int leader_tile_x() const { return f.leader().x / 20; }
    int32_t global(int n) const { return f.game.tags.globals[static_cast<std::size_t>(n)]; }
    // The error box of a failed start is dismissed by the next key.
    void answer_error_boxes() {
        f.keys->on_pump = [this] {
            f.keys->press(kScanSpace);
            f.keys->release(kScanSpace);
        };
    }
};

gamekit::MapDefinition map_with(std::initializer_list<std::pair<int, int>> words) {
    gamekit::MapDefinition m = vntest::plain_map(12, 8);
    for (const auto& [word, value] : words) m.general[static_cast<std::size_t>(word)] = value;
    return m;
}

// Each script writes its mark into global 8 as a decimal digit after the
// marks of the scripts that ran before it.
std::string marking_script(int number, int mark) {
    return "(script " + std::to_string(number) + " (set (global 8) (add (mul (global 8) 10) " + std::to_string(mark) +
           ")))";
}

TEST(ScriptTriggers, EventsOfOneFrameRunLastFiredFirstWithTheirArguments) {
    // A new game fires "newgame", then the map's entry script, then the
    // arrival step's "eachstep": the each-step script runs first.
    TriggerGame t(map_with({{kMapAutorunScript, 11}, {kMapAutorunArgument, 44}, {kMapEachStepScript, 12}}),
                  marking_script(10, 1) + "(script 11 :locals 1 :args 1 (do (set (global 9) (local 0))" +
                      " (set (global 8) (add (mul (global 8) 10) 2))))" +
                      "(script 12 :locals 3 :args 3 (do (set (global 1) (local 0)) (set (global 2) (local 1))" +
                      " (set (global 8) (add (mul (global 8) 10) 3))))",
                  {{kGenNewGameScript, 10}});
    t.f.frame();
    EXPECT_EQ(t.global(8), 321);
    EXPECT_EQ(t.global(9), 44);
    EXPECT_EQ(t.global(1), 2);
    EXPECT_EQ(t.global(2), 2);
}

TEST(ScriptTriggers, NegativeScriptNumbersStartNothing) {
    TriggerGame t(map_with({{kMapAutorunScript, -11}, {kMapEachStepScript, -12}, {kMapOnKeyScript, -12}}),
                  marking_script(10, 1) + marking_script(11, 2) + marking_script(12, 3),
                  {{kGenNewGameScript, -10}});
    t.f.keys->press(kScanA);
    t.f.frames(3);
    t.f.walk(kScanRight, 1);
    EXPECT_EQ(t.global(8), 0);
    EXPECT_EQ(t.f.game.scripts.current, -1);
}

TEST(ScriptTriggers, AnEachStepScriptStillWaitingIsNotRestartedByLaterSteps) {
    TriggerGame t(map_with({{kMapEachStepScript, 1}}),
                  "(script 1 :locals 3 :args 3 (do (inc (global 4) 1) (set (global 1) (local 0))"
                  " (set (global 2) (local 1)) (set (global 3) (local 2)) (wait 10)))");
    t.f.frames(12);  // the map entry's arrival started it once; it has ended
    ASSERT_EQ(t.global(4), 1);
    ASSERT_EQ(t.f.game.scripts.current, -1);
    t.f.walk(kScanRight, 3);
    EXPECT_EQ(t.leader_tile_x(), 5);
    EXPECT_EQ(t.global(4), 2);
    EXPECT_EQ(t.global(1), 3);
    EXPECT_EQ(t.global(2), 2);
    EXPECT_EQ(t.global(3), 1);  // facing right
}

TEST(ScriptTriggers, OnKeyRunsInItsFrameAndNotAgainWhileItWaitsForAKey) {
    TriggerGame t(map_with({{kMapOnKeyScript, 2}}), "(script 2 (do (inc (global 5) 1) (wait-for-key 99)))");
    t.f.frame();
    ASSERT_EQ(t.global(5), 0);
    t.f.keys->press(kScanA);
    t.f.frame();
    EXPECT_EQ(t.global(5), 1);  // started and run in the frame of the key
    t.f.frames(5);              // held: the script waits for a new key
    EXPECT_EQ(t.global(5), 1);
    t.f.keys->release(kScanA);
    t.f.frame();
    t.f.tap(kScanA);  // ends the wait in the frame where on-key is not due
    EXPECT_EQ(t.global(5), 1);
    EXPECT_EQ(t.f.game.scripts.current, -1);
    t.f.tap(kScanA);
    EXPECT_EQ(t.global(5), 2);
}

TEST(ScriptTriggers, OnKeyWaitsWhileAnotherScriptWaitsForAKey) {
    TriggerGame t(map_with({{kMapAutorunScript, 11}, {kMapOnKeyScript, 2}}),
                  "(script 11 (do (wait-for-key 99) (set (global 6) 1)))"
                  "(script 2 (inc (global 5) 1))");
    t.f.frame();  // the entry script waits for a key
    t.f.keys->press(kScanA);
    t.f.frame();  // the key ends the wait: on-key was not due before it
    EXPECT_EQ(t.global(6), 1);
    EXPECT_EQ(t.global(5), 0);
    t.f.frame();  // still held, nothing waits
    EXPECT_EQ(t.global(5), 1);
}

TEST(ScriptTriggers, AnNpcScriptGetsItsArgumentAndTheNpcReference) {
    gamekit::MapDefinition m = map_with({});
    gamekit::NpcDefinition far;
    gamekit::NpcDefinition toucher;
    toucher.activation = 1;
    toucher.script = 3;
    toucher.script_argument = 7;
    m.definitions = {far, toucher};
    m.npcs = {{9, 6, 0}, {3, 2, 1}};
    TriggerGame t(m, "(script 3 :locals 2 :args 2 (do (set (global 6) (local 0)) (set (global 7) (local 1))))");
    t.f.walk(kScanRight, 1);
    t.f.frame();
    EXPECT_EQ(t.global(6), 7);
    EXPECT_EQ(t.global(7), -2);  // instance 1
}

// Two NPCs touched from the leader's tile: one whose box starts script 5
// in its place, one whose box is followed by script 6.
gamekit::MapDefinition textbox_map() {
    gamekit::MapDefinition m = map_with({});
    gamekit::NpcDefinition instead;
    instead.activation = 1;
    instead.textbox = 1;
    gamekit::NpcDefinition after = instead;
    after.textbox = 2;
    m.definitions = {instead, after};
    m.npcs = {{3, 2, 0}, {2, 4, 1}};
    return m;
}

TEST(ScriptTriggers, TextboxesStartTheirScriptsInsteadOfABoxAndAfterOne) {
    gamekit::Kit kit = TriggerGame::kit(textbox_map(), {});
    std::vector<gamekit::Textbox> boxes(3);
    boxes[1].redirect_tag = -1;  // always
    boxes[1].redirect = -5;
    boxes[2].lines[0] = "Hello";
    boxes[2].after_tag = -1;
    boxes[2].after = -6;
    kit.add_game(".say", gamekit::textbox_lump(boxes));
    kit.gen(kGenMaxTextbox) = 2;
    TriggerGame t(std::move(kit), "(script 5 (set (global 1) 5)) (script 6 (set (global 2) 6))");
    t.f.walk(kScanRight, 1);
    t.f.frame();
    EXPECT_EQ(t.global(1), 5);
    EXPECT_FALSE(textbox_open(t.f.game.textbox));
    t.f.walk(kScanDown, 2);
    EXPECT_TRUE(textbox_open(t.f.game.textbox));
    t.f.frames(8);  // its lines appear
    EXPECT_EQ(t.global(2), 0);
    t.f.tap(kScanSpace);
    t.f.frame();
    EXPECT_FALSE(textbox_open(t.f.game.textbox));
    EXPECT_EQ(t.global(2), 6);
}

TEST(ScriptTriggers, ADeathScriptThatStartsCancelsTheDeath) {
    TriggerGame t(map_with({}), "(script 20 (set (global 10) 1))", {{kGenDeathScript, 20}});
    t.f.frame();
    t.f.game.flow.death = 1;
    EXPECT_TRUE(t.f.frame());
    EXPECT_EQ(t.f.game.flow.death, 0);
    t.f.frame();
    EXPECT_EQ(t.global(10), 1);
}

TEST(ScriptTriggers, ADeathScriptThatFailsToLoadLeavesThePartyDead) {
    TriggerGame t(map_with({}), "(script 20 (set (global 10) 1))", {{kGenDeathScript, 21}});
    t.f.frame();
    t.answer_error_boxes();
    t.f.game.flow.death = 1;
    EXPECT_FALSE(t.f.frame());
    EXPECT_EQ(t.f.game.flow.death, 1);
}

}  // namespace

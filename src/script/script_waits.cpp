/*
 * Answers, for a script that is waiting, whether it may go on. The command number stored in the
 * row selects the condition, which is read afresh from the game's movement, camera, textbox or
 * input at each call. Nearly all tests leave the game unchanged; the frame countdown alters the
 * row, and a wait for any key may write scriptret. Waits that cannot be carried out end at once,
 * so that a bad argument does not hold a script forever.
 */
#include "script/script_waits.hpp"

#include <string>

#include "platform/input.hpp"
#include "platform/text.hpp"
#include "script/interpreter.hpp"
#include "script/script_commands.hpp"
#include "script/script_game.hpp"
#include "script/textbox.hpp"

namespace vn {

namespace {

constexpr int kControls = 6;
constexpr int kHighestScanCode = 127;

bool moving(int32_t x_go, int32_t y_go) { return x_go != 0 || y_go != 0; }

bool hero_moving(const MapGame& game, int hero) {
    const HeroStep& step = game.movement.heroes[static_cast<std::size_t>(hero)];
    return moving(step.x_go, step.y_go);
}

bool npc_moving(const MapGame& game, int instance) {
    const NpcInstance& npc = game.map.npcs.instances[static_cast<std::size_t>(instance)];
    return moving(npc.x_go, npc.y_go);
}

bool camera_busy(const GeneralData& gen) {
    return gen[kGenCameraMode] == 2 || gen[kGenCameraMode] == 3;
}

bool everything_still(const MapGame& game) {
    for (int hero = 0; hero < kVisibleHeroes; ++hero)
        if (hero_moving(game, hero)) return false;
    // NPC instance 0 counts only while NPCs are suspended; no other instance is looked at.
    if (game.gen.suspended(kSuspendNpcs) && npc_moving(game, 0)) return false;
    return !camera_busy(game.gen);
}

// A value of exactly 1 does not end a wait, though it is enough to make the on-key script due.
bool newly_pressed(const Input& in, int scan) { return key_value(in, scan) > 1; }
bool control_newly_pressed(const Input& in, int control) {
    return in.controls[static_cast<std::size_t>(control)] > 1;
}

// The key a control is read from: the first of its control keys.
int control_key(const Input& in, int control) {
    // The key list is indexed differently from the controls: the first four match, the last two
    // have their own positions.
    static constexpr int kFirstKey[kControls] = {0, 1, 2, 3, kKeyForUse, kKeyForCancel};
    return in.control_keys[static_cast<std::size_t>(kFirstKey[control])];
}

// A wait for one control, or for any key: its code goes to scriptret, the
// highest scan code newly pressed, or else the key of the highest control.
bool key_wait_ended(const Input& in, int control, int32_t& scriptret) {
    // A wait for one control leaves scriptret alone; a control outside 0 to 5 means any key.
    if (control >= 0 && control < kControls) return control_newly_pressed(in, control);
    // Searching downward makes the highest code win: with 30 and 57 both newly pressed, scriptret
    // becomes 57. Controls are consulted only if no scan code qualifies.
    for (int scan = kHighestScanCode; scan >= 1; --scan)
        if (newly_pressed(in, scan)) {
            scriptret = scan;
            return true;
        }
    for (int c = kControls - 1; c >= 0; --c)
        if (control_newly_pressed(in, c)) {
            scriptret = control_key(in, c);
            return true;
        }
    return false;
}

void show(const InterpreterHooks& hooks, const std::string& message) {
    if (hooks.error) hooks.error(message);
}

}  // namespace

bool wait_ended(ScriptGame& game, const InterpreterHooks& hooks, ScriptRow& row) {
    switch (row.value) {
        // Counts calls, so it must be tested once per frame. An argument of 3 gives false, false,
        // true; 0 or less is over at the first test.
        case kCmdWait: return --row.wait_arg < 1;
        case kCmdWaitForAll: return everything_still(game);
        case kCmdWaitForHero:
            if (row.wait_arg >= 0 && row.wait_arg < kVisibleHeroes) return !hero_moving(game, row.wait_arg);
            show(hooks, "waiting for nonexistant hero" + format_int(row.wait_arg));
            return true;
        case kCmdWaitForNpc: {
            // The reference is resolved at each test, so the wait also ends when it stops naming
            // an instance. Reference -5 is instance 4, shown or not.
            int instance = npc_reference_instance(game.map, row.wait_arg);
            return instance < 0 || !npc_moving(game, instance);
        }
        case kCmdWaitForKey: return key_wait_ended(game.input, row.wait_arg, game.interpreter.scriptret);
        case kCmdUseDoor:
        case kCmdFight:
        case kCmdUseNpc:
        // These waits last only until the first test.
        case kCmdTeleport: return true;
        case kCmdWaitForCamera: return !camera_busy(game.gen);
        case kCmdWaitForTextbox:
            // With box advance suspended, advance_textbox ignores the use key, so waiting for the
            // player to close the box could go on without end.
            return !textbox_open(game.textbox) || game.gen.suspended(kSuspendBoxAdvance);
        case kCmdWaitForScanCode: return newly_pressed(game.input, row.wait_arg);
        case kCmdGameOver:
        // Never over by this test: the script stays at the command.
        case kCmdLoadMenu: return false;
        default:
            show(hooks, "illegal wait substate" + format_int(row.value));
            return true;
    }
}

}  // namespace vn

/*
 * Turns game events into script starts and decides whether a key press should count as such an
 * event. A start goes through run_script and then fills in the arguments.
 */
#include "script/script_triggers.hpp"

#include "platform/input.hpp"
#include "script/interpreter.hpp"
#include "script/script_code.hpp"
#include "script/script_commands.hpp"
#include "script/script_game.hpp"
#include "script/script_memory.hpp"

namespace vn {

namespace {

constexpr int kControls = 6;
constexpr int kHighestScanCode = 127;

bool any_key_down(const Input& in) {
    for (int c = 0; c < kControls; ++c)
        if (in.controls[static_cast<std::size_t>(c)] != 0) return true;
    // Any value above 0 counts here, whereas a script's wait for a key needs more than 1.
    for (int scan = 1; scan <= kHighestScanCode; ++scan)
        if (key_value(in, scan) > 0) return true;
    return false;
}

bool newest_waits_for_key(const ScriptMemory& memory) {
    if (memory.current < 0) return false;
    const ScriptRow& row = memory.rows[static_cast<std::size_t>(memory.current)];
    // The row's value names a waited-for command only while its state is kStateWait.
    return row.state == kStateWait && row.value == kCmdWaitForKey;
}

}  // namespace

int start_triggered_script(ScriptGame& game, const ScriptErrorBox& error, int id, std::string_view trigger,
                           std::span<const int32_t> args) {
    if (id < 1) return kNotStarted;
    const int result = run_script(game, error, id, game.scripts.current + 1, true, trigger);
    // Without this return, a script already running would have its locals overwritten by the
    // event's arguments.
    if (result != kStarted) return result;
    for (std::size_t i = 0; i < args.size(); ++i) set_script_argument(game.scripts, static_cast<int>(i), args[i]);
    return result;
}

ScriptErrorBox script_error_box(World& world, Clock& clock) {
    // Holds references, so world and clock must outlive the returned function.
    return [&world, &clock](const std::string& message) { script_error(world, clock, message); };
}

bool on_key_due(const ScriptGame& game) {
    return any_key_down(game.input) && !newest_waits_for_key(game.scripts);
}

}  // namespace vn

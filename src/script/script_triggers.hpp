#pragma once
// Scripts started by game events: a new game, entering a map, a step, a
// key, an NPC, a textbox, a vehicle, a random encounter, the party's death.
// Each event starts its script the same way: loaded if needed, placed on
// top of the running scripts (which wait until it ends) and given the
// event's arguments.
#include <cstdint>
#include <span>
#include <string_view>

#include "world/tags.hpp"

namespace vn {

struct ScriptGame;
struct World;
class Clock;

// Starts script `id` for the event named `trigger` above the running
// scripts, then gives it `args` as its arguments 0, 1, ... A number below 1
// starts nothing. Returns what `run_script` does: kStarted, kNotStarted
// (failed to load, the error box shown) or kAlreadyRunning (the very
// script is the one running now, which goes on undisturbed).
int start_triggered_script(ScriptGame& game, const ScriptErrorBox& error, int id, std::string_view trigger,
                           std::span<const int32_t> args = {});

// The script error box on the game's screen, waiting for a key.
ScriptErrorBox script_error_box(World& world, Clock& clock);

// Whether the map's on-key script is due this frame: any of the six
// controls is non-zero or a key with scan code 1-127 is down or was
// pressed, and the newest running script is not waiting for a key.
bool on_key_due(const ScriptGame& game);

}  // namespace vn

#pragma once
// Map mode: the main loop of a game. Each frame reads the controls, reacts
// to the player's keys, moves the party and the NPCs, handles the
// debugging keys and death, draws the frame, shows it and waits out the
// frame's time (the frame delay rounded down to a multiple of 55 ms).
#include <cstdint>
#include <span>
#include <string>

#include "map/map_draw.hpp"
#include "map/map_entry.hpp"
#include "map/npc.hpp"
#include "platform/records.hpp"

namespace vn {

struct MapGame;
struct Input;
class Clock;

constexpr int kMinFrameDelay = 10;
constexpr int kMaxFrameDelay = 160;
constexpr int kNameMessageFrames = 15;

// The script debug display, switched by F10: off, on, and stepping (the
// display drawn at every pass of the interpreter, which then waits for a
// key).
enum ScriptDebugMode : int { kScriptDebugOff = 0, kScriptDebugOn = 1, kScriptDebugStep = 2 };
constexpr int kScriptDebugModes = 3;

// What map mode owns besides the map and the party.
struct MapMode {
    MapView view;
    MapEntry entry;
    // The frame timer of map mode and of the screens it opens.
    FrameTimer timer;
    int flash = 0;  // flips every frame
    bool walk_through_walls = false;  // debugging: no wall tests for the party
    int script_debug = kScriptDebugOff;
};

// The steps of a map-mode frame that map mode itself owns, each named as
// the frame runs it (the frame is put together above, where the scripts,
// textboxes and battles it also runs are known).

// While no textbox is open (hooks.textbox_open), no fade-in is pending, the
// player is not suspended, no vehicle is boarding, flying up or down or
// being left, and the leader stands on a tile: a held arrow key starts the
// leader's next step; otherwise a new use press activates the NPC in front
// of the leader (not while riding: the use key is the vehicle's).
void party_control(MapGame& game, const NpcHooks& hooks);
// The party's movement step with the map's layers bound, carried by the
// ridden vehicle; arrivals check the doors and count encounter steps.
void move_party_step(MapGame& game, Clock& clock, const NpcHooks& hooks);
// The party's death: without a death script the screen fades to red.
void death_check(MapGame& game, Clock& clock);
// The frame just drawn is shown; the fade-in that a new map asked for
// comes at the end of its frame, a countdown of more frames runs down.
void show_map_frame(MapGame& game, Clock& clock);

// The debugging keys of one frame (the caller skips them when general data
// word 101 bit 8 is set); the map screen does not open over a textbox.
void map_debug_keys(MapGame& game, Clock& clock, bool textbox_open);

// The word editor: a full-screen loop at the frame speed over `words`
// (word numbers 0 .. size - 1), shown with `caption`, until ESC.
void word_editor(MapGame& game, Clock& clock, std::span<int32_t> words, const std::string& caption);

// One frame of the editor's number rule on `value` within low .. high:
// left and right step it with wrap-around, digits are appended and
// backspace removes one (limited to 32767, the sign kept), "-", "=",
// keypad minus and plus flip the sign when low is negative, and the
// copy and paste keys use `clipboard`; the result is clamped to the range.
int edit_number(const Input& in, int value, int low, int high, int& clipboard);

}  // namespace vn

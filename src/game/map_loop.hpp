#pragma once
// Map mode's frame: its steps in the order the main loop runs them.
namespace vn {

struct Game;
struct TextboxHooks;
class Clock;

// One frame of map mode, steps in order. Returns false, before the pages
// are swapped, when the party has died or a quit was requested.
bool map_mode_frame(Game& game, Clock& clock);

// Frames until the death flag is 1 or the quit request is above 0.
void run_map_mode(Game& game, Clock& clock);

// The party movement step with the game's hooks: walls, NPCs (whose
// textboxes open and vehicles are boarded), harm tiles (a party killed by
// them sets the death flag), arrivals (doors, encounter steps) and the
// camera.
void step_party(Game& game, Clock& clock);

// What textbox effects hand on: a box's door is taken at once and its
// scripts start above the running ones. Battles, shops and the inn are not
// here yet, so those effects do nothing.
TextboxHooks textbox_hooks(Game& game, Clock& clock);

// The frame on `page`: the map, the open textbox over it, then the map
// name and the other overlays, and the script debug display when it is on.
void draw_map_mode_frame(const Game& game, int page);

}  // namespace vn

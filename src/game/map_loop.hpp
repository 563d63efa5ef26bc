#pragma once
// Map mode's frame: its steps in the order the main loop runs them.
namespace vn {

struct Game;
class Clock;

// One frame of map mode, steps in order. Returns false, before the pages
// are swapped, when the party has died or a quit was requested.
bool map_mode_frame(Game& game, Clock& clock);

// Frames until the death flag is 1 or the quit request is above 0.
void run_map_mode(Game& game, Clock& clock);

}  // namespace vn

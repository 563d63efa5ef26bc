#pragma once
// The map hooks filled with the parts of the game above map mode, for each
// game state (a restart makes a new one).
namespace vn {

struct Game;
class Clock;

// Encounters read their formation sets from the battle records; a
// vehicle's boxes are shown as textboxes are.
void connect_map_hooks(Game& game, Clock& clock);

}  // namespace vn

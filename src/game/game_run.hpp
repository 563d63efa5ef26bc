#pragma once
// The title loop: one pass per game played, from the title screen to the
// end of map mode and the reset of the game state.
namespace vn {

struct Game;
class Clock;

// Title screen (unless skipped), a new game on the starting map with hero
// definition 0 as the leader, map mode until the party dies or a quit is
// requested, the reset, and again. Returns when the title loop is left:
// quit on the title screen, or a game ended with the title screen skipped
// (general data word 101 bit 11) and either the load menu skipped too
// (bit 12) or a quit request of 2. The caller then ends the program or
// shows the browser again.
void run_title_loop(Game& game, Clock& clock);

// The inventory emptied, gold = general data word 96, all four heroes
// walking at speed 4 and the whole caterpillar at the starting tile
// (words 102, 103) facing down.
void new_game_setup(Game& game);

// A new game from the cleared pages to map mode's first frame: hero
// definition 0 joins as the leader, the current map is prepared, the hero
// and item tag tables are read and the tags follow the party, and the
// party takes one step with a forced arrival check (a door under the start
// is taken at once).
void start_new_game(Game& game, Clock& clock);

// Everything a game changed back to its start: the current map, the
// leader's place, the step counter, the camera, gold, the displayed value,
// no textbox, no vehicle; the general data and master palette read again;
// NPCs, tag words 0-126, the party, inventory and globals cleared.
void reset_game_state(Game& game);

}  // namespace vn

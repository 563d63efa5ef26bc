#pragma once
// Entering a map: the current map's lumps loaded and the party, the NPCs,
// the vehicle, the pictures, the music and the map's entry script settled
// for the kind of entry (a new game, a door to another map or to the same
// one, a teleport, a return from battle, a saved game).
namespace vn {

struct MapGame;

// Which map is current, how it is being entered, and the door to take.
// The entry flags are cleared once the map is prepared.
struct MapEntry {
    int current_map = 0;
    bool from_battle = false;  // NPCs, caterpillar and name timer stay as they were
    bool from_save = false;    // the caterpillar is rebuilt from the saved hero positions
    bool same_map = false;     // a door to the map the party is on: a ridden vehicle stays
    int battle_result = 0;     // what the battle returned (the after-battle script's argument)
    // Door number + 1 to take at the next door check wherever the party
    // stands; 0 none.
    int forced_door = 0;
};

// Loads and settles the current map (game.map_mode.entry.current_map):
// general data and name, tile animation, tile, passability and foemap
// lumps, doors; unless returning from battle the name timer, NPC locations
// and definitions; NPC visibility; a ridden vehicle left unless the entry
// keeps it (same map, battle, saved game); the caterpillar; the riding
// heights and speed of a kept vehicle; walkabouts; page 3; the outside
// tile; no talking NPC; the map's music; hero and item tags; then the
// entry script: "afterbattle" with the battle's result after a battle,
// otherwise the map's autorun script "map" with its argument.
void prepare_map(MapGame& game);

// The map entered again after a battle that returned `result`.
void return_from_battle(MapGame& game, int result);
// The saved game's map entered with the positions and vehicle it saved.
void enter_saved_map(MapGame& game);
// The current map entered afresh after a script moved the party there,
// the step counter drawn anew.
void teleport_to_map(MapGame& game);

}  // namespace vn

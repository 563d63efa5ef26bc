#pragma once
// Entering a map: the current map's lumps loaded and the party, the NPCs,
// the pictures, the music and the map name settled for the kind of entry.
namespace vn {

struct MapGame;

// Which map is current and how it is being entered. The flags are cleared
// once the map is prepared.
struct MapEntry {
    int current_map = 0;
    bool from_battle = false;  // NPCs, caterpillar and name timer stay as they were
    bool from_save = false;    // the caterpillar is rebuilt from the saved hero positions
};

// Loads and settles the current map (game.map_mode.entry.current_map):
// general data and name, tile animation, tile, passability and foemap
// lumps, doors; unless returning from battle the name timer, NPC locations
// and definitions; NPC visibility; the caterpillar; walkabouts; page 3; the
// outside tile; no talking NPC; the map's music; hero and item tags.
void prepare_map(MapGame& game);

}  // namespace vn

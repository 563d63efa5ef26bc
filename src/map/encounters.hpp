#pragma once
// Random encounters: every tile of the foemap names a formation set (its
// zone) or none. A step counter, drawn at random, goes down by the zone's
// encounter frequency on every step onto a tile, and once it is 0 on a zone
// tile a formation of the zone's set is chosen and fought, or handed to the
// map's random-battle script instead.
#include <cstdint>
#include <span>

namespace vn {

struct MapGame;
struct Rng;

struct Encounters {
    int step_counter = 0;  // never below 0
    // The formation slot (0-19) chosen last; it goes on from game to game.
    int rotation = 0;
};

// The step counter drawn anew: 40 to 159.
void reset_step_counter(MapGame& game);

// The zone of the leader's tile: its foemap byte, or while riding a vehicle
// whose encounter setting is above 0, that setting.
int encounter_zone(const MapGame& game);

// A step onto a tile of zone z >= 1 takes the zone's frequency off the
// counter (not below 0).
void count_encounter_step(MapGame& game);

// Chooses a formation from a set's slots (formation number + 1 each, 0 an
// empty slot): a random count of slots on from the last one chosen
// (`rotation`), skipping empty ones. -1 for a set without formations.
int choose_formation(std::span<const int32_t> slots, int& rotation, Rng& rng);

// The frame's encounter check: once the counter is 0 on a zone tile (and
// encounters are not suspended, nor switched off by the ridden vehicle) a
// formation of the zone's set (read through the game's hook) is chosen;
// the map's random-battle script is
// started with the formation and the zone, or else the formation is fought
// and the map entered again as after a battle. A set without formations
// starts nothing. The counter is drawn anew.
void check_random_encounter(MapGame& game);

}  // namespace vn

#pragma once
// The game state as map mode sees it: the game-wide state with the current
// map and its NPCs, the party's movement and camera, and map mode's own.
#include <array>
#include <cstdint>

#include "map/map_data.hpp"
#include "map/map_mode.hpp"
#include "map/party_movement.hpp"
#include "world/world.hpp"

namespace vn {

struct MapGame : World {
    using World::World;

    MapState map;
    PartyMovement movement;
    MapMode map_mode;
    // Word 0 of each formation-set record, read once when a game is loaded.
    std::array<int32_t, limits::kFormationSets> encounter_frequency{};
};

}  // namespace vn

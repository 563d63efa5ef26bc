#pragma once
// The game state as map mode sees it: the game-wide state with the current
// map and its NPCs, the party's movement and camera, the ridden vehicle,
// the encounter counter, map mode's own, and the hooks that map events
// reach the game above through.
#include <array>
#include <cstdint>

#include "map/encounters.hpp"
#include "map/map_data.hpp"
#include "map/map_hooks.hpp"
#include "map/map_mode.hpp"
#include "map/party_movement.hpp"
#include "map/vehicles.hpp"
#include "world/world.hpp"

namespace vn {

struct MapGame : World {
    using World::World;

    MapState map;
    PartyMovement movement;
    MapMode map_mode;
    VehicleState vehicle;
    Encounters encounters;
    MapHooks hooks;
    // Word 0 of each formation-set record, read once when a game is loaded.
    std::array<int32_t, limits::kFormationSets> encounter_frequency{};
};

}  // namespace vn

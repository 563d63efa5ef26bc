#pragma once
// The party on the map: the caterpillar trail that the heroes follow, the
// step of each visible hero, the per-frame movement step with its walls,
// NPC obstruction and pushing, harm tiles and arrival checks, and the
// camera.
//
// A step is started by setting a hero's pixels to go to 20 and ends when
// they reach 0. Each frame moves at most the pixels still to go, so a speed
// that does not divide 20 still ends every step on its tile; a speed of 0 or
// below cancels the step and the hero stays where it is.
#include <array>
#include <cstdint>
#include <functional>

#include "map/map_data.hpp"
#include "core/general_data.hpp"

namespace vn {

struct MapGame;
struct NpcHooks;

constexpr int kTrailEntries = 16;
constexpr int kVisibleHeroes = 4;
constexpr int kDefaultHeroSpeed = 4;

struct TrailEntry {
    int32_t x = 0;
    int32_t y = 0;
    int32_t direction = 0;
    int32_t height = 0;  // pixels the walkabout is raised (flying vehicles)
};

// Visible hero k stands at trail entry k * 5.
struct HeroStep {
    int32_t speed = kDefaultHeroSpeed;
    int32_t x_go = 0;  // > 0 moving left, < 0 moving right
    int32_t y_go = 0;  // > 0 moving up, < 0 moving down
    int32_t frame = 0;  // walk frame 0..3
    bool moved = false;  // moved in the current frame
};

struct Camera {
    int32_t x = 0;
    int32_t y = 0;
};

struct PartyMovement {
    std::array<TrailEntry, kTrailEntries> trail{};
    std::array<HeroStep, kVisibleHeroes> heroes{};
    // Makes the next movement step run the arrival checks without movement.
    bool forced_arrival = false;
    Camera camera;
};

// What the movement steps need to know of a ridden vehicle; all off when
// the party walks.
struct Riding {
    bool riding = false;
    int instance = -1;                    // the vehicle's NPC instance
    bool in_transition = false;           // boarding, rising, descending or dismounting
    bool boarding_or_dismounting = false; // the vehicle NPC is not carried with the leader
    bool passes_walls = false;            // vehicle option bit 0
    bool step_on_activates = false;       // vehicle option bit 2
    int wall_ignoring_terrain = 0;        // vehicle word 17
    int blocking_terrain = 0;             // vehicle word 18
};

// What the movement step hands to parts of the game that are not part of
// this module. An empty hook means that part does nothing.
struct PartyHooks {
    // The door check at an arrival of the leader.
    std::function<void()> check_doors;
    // Count a step for random encounters.
    std::function<void()> count_encounter_step;
    // Run the map's each-step script with the leader's tile and direction.
    std::function<void(int script, int tile_x, int tile_y, int direction)> run_each_step_script;
};

// A vehicle terrain test of type t (1..8) on a passability byte; any other
// type gives `default_value`.
bool terrain_test(int type, int passability, bool default_value);

// Clears x_go or y_go when a wall blocks the step starting on tile
// (tile_x, tile_y), or, with a blocking terrain type (0 when not riding),
// when the neighbour is of that terrain. Only a to-go value that is a
// non-zero multiple of 20 (a step not yet started) is tested. Returns
// whether anything was blocked.
bool map_wall_test(const MapState& map, int tile_x, int tile_y, int32_t& x_go, int32_t& y_go,
                   int blocking_terrain = 0);

// Whether two walkers are heading for the same tile (wrapping maps compare
// tiles modulo the map's size).
bool same_destination(const MapState& map, int ax, int ay, int ax_go, int ay_go, int bx, int by, int bx_go,
                      int by_go);

// Whether two positions are next to each other (within `distance` on a
// wrapping map, measured around the seam).
bool is_adjacent(const MapState& map, int ax, int ay, int bx, int by, int distance);

// Wrap mode: wraps x and y into the map and returns false. Other modes:
// clamps them onto the map's tiles, clearing the to-go value of a clamped
// axis, and returns whether anything was clamped.
bool keep_in_map(const MapState& map, int32_t& x, int32_t& y, int32_t& x_go, int32_t& y_go);

// Places the trail entries between the heroes evenly (after loading a
// saved game or resuming the caterpillar).
void rebuild_trail(PartyMovement& party);

// All 16 trail entries at the leader's position and direction, heights 0
// (entering a map).
void gather_trail(PartyMovement& party);

// The per-frame movement step of the party (game.movement) on the current
// map: walls, NPCs in the way (pushing them, touch activation), the
// caterpillar, harm tiles (HP of the active party, the flash on the visible
// page, the death flag in game.program), the arrival checks and the camera.
void move_party(MapGame& game, const Riding& riding, bool walk_through_walls, const PartyHooks& hooks,
                const NpcHooks& npc_hooks);

// Recomputes the camera by its mode (general data words 45..49).
void update_camera(PartyMovement& party, GeneralData& gen, const MapState& map);

}  // namespace vn

/*
 * Moves the party from one door to another. The door comes from the leader's tile or from
 * entry.forced_door, which holds the door number + 1 so that 0 can mean none. check_doors settles
 * on one door, and use_door follows the first link whose tags hold. On the way the destination's
 * doors replace the current ones in the shared map state, and the leader is placed from them
 * before prepare_map runs.
 */
#include "map/doors.hpp"

#include "map/encounters.hpp"
#include "map/map_entry.hpp"
#include "map/map_game.hpp"
#include "map/vehicles.hpp"
#include "platform/video.hpp"
#include "world/tags.hpp"

namespace vn {

namespace {

constexpr int kDoorFadeIn = 2;

// Word `field` (0 source door, 1 destination door, 2 destination map,
// 3 and 4 the tag conditions) of doorlink `link`.
int link_word(const MapState& map, int link, int field) {
    // The table is stored field by field, not link by link: field 3 of link 5 is word 3 * 200 + 5
    // = 605.
    return map.doorlinks[static_cast<std::size_t>(field * kDoorlinks + link)];
}

}  // namespace

void check_doors(MapGame& game, Clock& clock) {
    MapEntry& entry = game.map_mode.entry;
    if (riding(game.vehicle) && !vehicle_option(game.vehicle, kVehicleUsesDoors) && entry.forced_door == 0) return;
    const TrailEntry& leader = game.movement.trail[0];
    for (int d = 0; d < kDoors; ++d) {
        if (!door_exists(game.map, d)) continue;
        const bool under_leader = door_x(game.map, d) == tile_of(leader.x) && door_y(game.map, d) == tile_of(leader.y);
        if (entry.forced_door == d + 1 || under_leader) {
            // Cleared before the door is used, so a forced door that has no matching link is not
            // tried again at the next check.
            entry.forced_door = 0;
            use_door(game, clock, d);
            return;
        }
    }
}

bool use_door(MapGame& game, Clock& clock, int door) {
    MapEntry& entry = game.map_mode.entry;
    MapState& map = game.map;
    entry.same_map = false;
    const int from = entry.current_map;
    load_doorlinks(game.files, from, map);
    for (int i = 0; i < kDoorlinks; ++i) {
        if (link_word(map, i, 0) != door || !check_tag(game.tags, link_word(map, i, 3), true) ||
            !check_tag(game.tags, link_word(map, i, 4), true))
            continue;
        const int destination = link_word(map, i, 2);
        const int arrival = link_word(map, i, 1);
        entry.current_map = destination;
        // The arrival door is numbered in the destination map, so its doors must be loaded before
        // the leader's position can be worked out.
        load_doors(game.files, destination, game.gen, map);
        TrailEntry& leader = game.movement.trail[0];
        leader.x = door_x(map, arrival) * kTileSize;
        leader.y = door_y(map, arrival) * kTileSize;
        fade_out(game.video, clock, 0, 0, 0);
        game.flow.fade_in_countdown = kDoorFadeIn;
        entry.from_battle = false;
        entry.same_map = destination == from;
        prepare_map(game);
        reset_step_counter(game);
        return true;
    }
    return false;
}

void force_door(MapGame& game, Clock& clock, int door) {
    game.map_mode.entry.forced_door = door + 1;
    check_doors(game, clock);
    // Going through a door sets this countdown to 2 and draws the step counter anew, so no step is
    // counted on top.
    if (game.flow.fade_in_countdown != 0) return;
    count_encounter_step(game);
    update_camera(game.movement, game.gen, game.map);
}

}  // namespace vn

#include "map/vehicles.hpp"

#include <cmath>
#include <span>

#include "map/encounters.hpp"
#include "map/map_game.hpp"
#include "map/npc.hpp"
#include "platform/records.hpp"
#include "world/controls.hpp"
#include "world/party.hpp"
#include "world/tags.hpp"

namespace vn {

namespace {

constexpr int kBoardingSpeed = 10;
constexpr int kTransitionBits = 0x3F;

// Speeds read from game data: a stored 3 walks at 10 pixels a frame.
int widened_speed(int speed) { return speed == 3 ? 10 : speed; }

int32_t& word(VehicleState& v, int w) { return v.words[static_cast<std::size_t>(w)]; }

void set_transition(VehicleState& v, int bit) { word(v, kVehicleTransitions) |= 1 << bit; }
void clear_transition(VehicleState& v, int bit) { word(v, kVehicleTransitions) &= ~(1 << bit); }

int sign(long long v) { return (v > 0) - (v < 0); }

void stop(HeroStep& hero) {
    hero.x_go = 0;
    hero.y_go = 0;
}

void stop_heroes(PartyMovement& party) {
    for (HeroStep& hero : party.heroes) stop(hero);
}

// A boarding or dismount action word as a step result: textbox n, script -n.
int box_or_script(int action) { return action > 0 ? action + 1 : action; }

void set_riding_tag(MapGame& game, bool on) {
    const int tag = vehicle_word(game.vehicle, kVehicleRidingTag);
    if (tag >= 2) set_tag(game.tags, tag, on);
}

// The pixels from `from` to `to` on one axis of `size` pixels, the short
// way around when the map wraps.
long long offset_to(long long from, long long to, long long size, bool wrap) {
    long long d = to - from;
    if (wrap && size > 0) {
        d %= size;
        if (2 * d > size) d -= size;
        if (2 * d < -size) d += size;
    }
    return d;
}

// Walks each hero of an occupied slot toward (x, y) one tile step at a
// time; a hero within its speed (at least 4) of the target on an axis is
// put on it. On a wrapping map each goes the short way round. True when
// every occupied slot's hero stands on the target.
bool walk_to_point(MapGame& game, int x, int y) {
    PartyMovement& party = game.movement;
    const MapState& map = game.map;
    const bool wrap = edge_mode(map) == kEdgeWrap;
    const long long width = static_cast<long long>(map_width(map)) * kTileSize;
    const long long height = static_cast<long long>(map_height(map)) * kTileSize;
    bool arrived = true;
    for (int k = 0; k < kVisibleHeroes; ++k) {
        if (game.party.party_heroes[static_cast<std::size_t>(k)] == 0) continue;
        TrailEntry& at = party.trail[static_cast<std::size_t>(k * 5)];
        HeroStep& hero = party.heroes[static_cast<std::size_t>(k)];
        const int near = larger(hero.speed, 4);
        long long dx = offset_to(at.x, x, width, wrap);
        long long dy = offset_to(at.y, y, height, wrap);
        if (std::llabs(dx) < near) {
            at.x = x;
            dx = 0;
            stop(hero);
        }
        if (std::llabs(dy) < near) {
            at.y = y;
            dy = 0;
            stop(hero);
        }
        // A positive x to go walks left, toward smaller x.
        if (dx != 0 && hero.x_go == 0) hero.x_go = -kTileSize * sign(dx);
        if (dy != 0 && hero.y_go == 0) hero.y_go = -kTileSize * sign(dy);
        if (dx != 0 || dy != 0) arrived = false;
    }
    return arrived;
}

// Heights of the visible heroes move toward the elevation (rising) or
// toward 0 (coming down), by half the distance left to the elevation,
// at least 1 and at most 4 pixels a frame. True when all four are there.
bool change_heights(PartyMovement& party, int elevation, bool rising) {
    bool done = true;
    for (int k = 0; k < kVisibleHeroes; ++k) {
        int32_t& height = party.trail[static_cast<std::size_t>(k * 5)].height;
        if (rising ? height >= elevation : height <= 0) continue;
        const int n = static_cast<int>(std::nearbyint((elevation - height) / 2.0));
        const int step = larger(1, smaller(4, n));
        height += rising ? step : -step;
        if (rising ? height < elevation : height > 0) done = false;
    }
    return done;
}

// The boarding walk is over: the party rides at the vehicle's speed and
// rises when the vehicle flies.
int finish_boarding(MapGame& game) {
    VehicleState& v = game.vehicle;
    clear_transition(v, kBoarding);
    game.movement.heroes[0].speed = widened_speed(vehicle_word(v, kVehicleSpeed));
    stop_heroes(game.movement);
    if (vehicle_word(v, kVehicleElevation) != 0) set_transition(v, kRising);
    return box_or_script(vehicle_word(v, kVehicleBoardAction));
}

// The party leaves the vehicle where it stands.
int finish_dismount(MapGame& game) {
    VehicleState& v = game.vehicle;
    PartyMovement& party = game.movement;
    const int action = box_or_script(vehicle_word(v, kVehicleDismountAction));
    set_riding_tag(game, false);
    if (vehicle_option(v, kVehicleDismountForward) && !vehicle_option(v, kVehicleDismountAhead))
        start_step(party.heroes[0].x_go, party.heroes[0].y_go, party.trail[0].direction);
    party.heroes[0].speed = widened_speed(vehicle_word(v, kVehicleOldSpeed));
    const int instance = vehicle_word(v, kVehicleInstance);
    if (instance >= 0 && instance < kMapNpcs) {
        NpcInstance& npc = game.map.npcs.instances[static_cast<std::size_t>(instance)];
        npc.x_go = 0;
        npc.y_go = 0;
    }
    v = VehicleState{};
    gather_trail(party);
    reset_step_counter(game);
    return action;
}

// The dismount check: onto a tile of the dismount terrain the party comes
// down and gets off (walking onto the target tile first when the vehicle
// says so); elsewhere a flying vehicle rises again and a ground vehicle
// keeps the party on board.
void check_dismount(MapGame& game, int tile_x, int tile_y) {
    VehicleState& v = game.vehicle;
    clear_transition(v, kDismountCheck);
    if (terrain_test(vehicle_word(v, kVehicleDismountTerrain), read_passability(game.map, tile_x, tile_y), true)) {
        gather_trail(game.movement);
        if (vehicle_option(v, kVehicleDismountForward)) {
            word(v, kVehicleTargetX) = tile_x;
            word(v, kVehicleTargetY) = tile_y;
            set_transition(v, kDismountWalking);
        } else {
            set_transition(v, kDismountFinishing);
        }
    } else if (vehicle_word(v, kVehicleElevation) != 0) {
        set_transition(v, kRising);
    }
}

// The use or menu key's action word: the menu, a dismount, or a script.
int key_action(MapGame& game, int action) {
    VehicleState& v = game.vehicle;
    switch (action) {
        case -1: return 1;
        case 0:
            stop(game.movement.heroes[0]);
            set_transition(v, vehicle_word(v, kVehicleElevation) != 0 ? kDescending : kDismountCheck);
            return 0;
        default: return action > 0 ? -action : 0;
    }
}

int vehicle_keys(MapGame& game) {
    const HeroStep& leader = game.movement.heroes[0];
    if (game.gen.suspended(kSuspendPlayer) || leader.x_go != 0 || leader.y_go != 0) return 0;
    const Input& in = game.input;
    int result = 0;
    if (in.controls[kControlUse] > 1)
        if (int a = key_action(game, vehicle_word(game.vehicle, kVehicleUseAction))) result = a;
    if (in.controls[kControlCancel] > 1)
        if (int a = key_action(game, vehicle_word(game.vehicle, kVehicleMenuAction))) result = a;
    return result;
}

}  // namespace

VehicleRecord load_vehicle(const std::string& prefix, int vehicle) {
    VehicleRecord record{};
    if (vehicle >= 0) load_record(prefix + ".veh", vehicle, record, kVehicleRecordBytes);
    return record;
}

bool riding(const VehicleState& vehicle) { return vehicle.words[kVehicleRiding] != 0; }

int vehicle_word(const VehicleState& vehicle, int w) {
    if (w < 0 || w >= kVehicleStateWords) return 0;
    return vehicle.words[static_cast<std::size_t>(w)];
}

bool vehicle_option(const VehicleState& vehicle, int bit) {
    return ((vehicle_word(vehicle, kVehicleOptions) >> bit) & 1) != 0;
}

bool transition(const VehicleState& vehicle, int bit) {
    return ((vehicle_word(vehicle, kVehicleTransitions) >> bit) & 1) != 0;
}

bool in_transition(const VehicleState& vehicle) {
    return (vehicle_word(vehicle, kVehicleTransitions) & kTransitionBits) != 0;
}

bool party_off_vehicle(const VehicleState& vehicle) {
    return transition(vehicle, kBoarding) || transition(vehicle, kDismountFinishing) ||
           transition(vehicle, kDismountWalking);
}

Riding riding_of(const VehicleState& vehicle) {
    Riding r;
    if (!riding(vehicle)) return r;
    r.riding = true;
    r.instance = vehicle_word(vehicle, kVehicleInstance);
    r.in_transition = in_transition(vehicle);
    r.boarding_or_dismounting = party_off_vehicle(vehicle);
    r.passes_walls = vehicle_option(vehicle, kVehiclePassesWalls);
    r.step_on_activates = vehicle_option(vehicle, kVehicleStepOnNpcs);
    r.wall_ignoring_terrain = vehicle_word(vehicle, kVehicleWallIgnoring);
    r.blocking_terrain = vehicle_word(vehicle, kVehicleBlocking);
    return r;
}

void board_vehicle(MapGame& game, int vehicle, int instance) {
    const VehicleRecord record = load_vehicle(game.files.prefix, vehicle);
    const TrailEntry& leader = game.movement.trail[0];
    const int here = read_passability(game.map, tile_of(leader.x), tile_of(leader.y));
    if (!terrain_test(record[kVehicleBoardTerrain], here, true)) return;
    VehicleState& v = game.vehicle;
    v = VehicleState{};
    for (int w = kVehicleSpeed; w < kVehicleStateWords; ++w) word(v, w) = record[static_cast<std::size_t>(w)];
    word(v, kVehicleRiding) = -1;
    word(v, kVehicleInstance) = instance;
    HeroStep& lead = game.movement.heroes[0];
    word(v, kVehicleOldSpeed) = lead.speed;
    lead.speed = kBoardingSpeed;
    set_transition(v, kBoarding);
    set_riding_tag(game, true);
}

int vehicle_step(MapGame& game, int tile_x, int tile_y) {
    VehicleState& v = game.vehicle;
    PartyMovement& party = game.movement;
    int action = 0;
    if (transition(v, kBoarding)) {
        const int instance = vehicle_word(v, kVehicleInstance);
        const NpcInstance npc = instance >= 0 && instance < kMapNpcs
                                    ? game.map.npcs.instances[static_cast<std::size_t>(instance)]
                                    : NpcInstance{};
        if (npc.x_go == 0 && npc.y_go == 0 && walk_to_point(game, npc.x, npc.y)) action = finish_boarding(game);
    }
    const int elevation = vehicle_word(v, kVehicleElevation);
    if (transition(v, kRising) && change_heights(party, elevation, true)) clear_transition(v, kRising);
    if (transition(v, kDescending) && change_heights(party, elevation, false)) {
        for (int k = 0; k < kVisibleHeroes; ++k) party.trail[static_cast<std::size_t>(k * 5)].height = 0;
        clear_transition(v, kDescending);
        set_transition(v, kDismountCheck);
    }
    if (transition(v, kDismountCheck)) check_dismount(game, tile_x, tile_y);
    if (transition(v, kDismountFinishing)) return finish_dismount(game);
    if (transition(v, kDismountWalking) &&
        walk_to_point(game, vehicle_word(v, kVehicleTargetX) * kTileSize, vehicle_word(v, kVehicleTargetY) * kTileSize)) {
        // Off the vehicle and on the target tile: the dismount finishes in
        // the next frame.
        clear_transition(v, kDismountWalking);
        stop_heroes(party);
        set_transition(v, kDismountFinishing);
    }
    if (!in_transition(v))
        if (int keys = vehicle_keys(game)) action = keys;
    return action;
}

void vehicle_frame_step(MapGame& game) {
    if (!riding(game.vehicle)) return;
    const MapState& map = game.map;
    const TrailEntry& leader = game.movement.trail[0];
    int x = tile_of(leader.x);
    int y = tile_of(leader.y);
    if (vehicle_option(game.vehicle, kVehicleDismountForward) && vehicle_option(game.vehicle, kVehicleDismountAhead)) {
        static constexpr int dx[4] = {0, 1, 0, -1};
        static constexpr int dy[4] = {-1, 0, 1, 0};
        const int d = wrap4(leader.direction);
        x += dx[d];
        y += dy[d];
        if (edge_mode(map) == kEdgeWrap) {
            x = wrap_into(x, map_width(map));
            y = wrap_into(y, map_height(map));
        } else {
            x = clamp(x, 0, map_width(map) - 1);
            y = clamp(y, 0, map_height(map) - 1);
        }
    }
    const int action = vehicle_step(game, x, y);
    const MapHooks& hooks = game.hooks;
    if (action < 0) {
        if (hooks.start_script) hooks.start_script("vehicle", -action, {});
    } else if (action == 1) {
        if (hooks.open_main_menu) hooks.open_main_menu();
        refresh_hero_tags(game.party, game.tags);
        refresh_item_tags(game.party, game.tags);
        refresh_npc_visibility(game.map, game.tags);
    } else if (action >= 2) {
        if (hooks.load_textbox) hooks.load_textbox(action - 1);
    }
}

void force_dismount(MapGame& game) {
    VehicleState& v = game.vehicle;
    if (!riding(v)) return;
    PartyMovement& party = game.movement;
    if (vehicle_option(v, kVehicleDismountForward) && !vehicle_option(v, kVehicleDismountAhead))
        start_step(party.heroes[0].x_go, party.heroes[0].y_go, party.trail[0].direction);
    const int action = vehicle_word(v, kVehicleDismountAction);
    const MapHooks& hooks = game.hooks;
    if (action > 0 && hooks.load_textbox) hooks.load_textbox(action);
    if (action < 0 && hooks.start_script) hooks.start_script("dismount", -action, {});
    set_riding_tag(game, false);
    party.heroes[0].speed = widened_speed(vehicle_word(v, kVehicleOldSpeed));
    v = VehicleState{};
    const TrailEntry leader = party.trail[0];
    for (int i = 1; i < kTrailEntries; ++i) {
        party.trail[static_cast<std::size_t>(i)].x = leader.x;
        party.trail[static_cast<std::size_t>(i)].y = leader.y;
    }
    for (TrailEntry& e : party.trail) e.height = 0;
    reset_step_counter(game);
}

}  // namespace vn

/*
 * Runs the NPCs: a per-frame movement step, collision tests, showing and hiding by tags, and
 * activation. move_npcs takes the instances in index order; each may pick a step, has a starting
 * step tested against walls, other NPCs and the leader, moves, and may end in activate_npc by
 * touch. Pixels to go count against the position, so a positive x_go moves an NPC left and a
 * positive y_go moves it up. A hidden NPC keeps its id with a negative sign. An NPC's tile claims
 * must be released before it is tested and renewed once it has moved.
 */
#include "map/npc.hpp"

#include <array>
#include <cstdint>
#include <cstdlib>

#include "map/map_game.hpp"
#include "world/party.hpp"
#include "platform/records.hpp"

namespace vn {

namespace {

// One-time word 3 stands for tag 1003.
constexpr int kOneTimeTagBase = 1000;

// True while no pixel of the current tile has been used: with two tiles to go it holds at the
// start and again when exactly one is left, so a long walk can be tested tile by tile.
bool starting_step(int to_go) { return to_go != 0 && to_go % kTileSize == 0; }
int sign(int v) { return (v > 0) - (v < 0); }

// Whether two positions on one axis are more than 100 pixels apart (around
// the seam on a wrapping map of `size` pixels).
bool far_apart(long long a, long long b, long long size, bool wrap) {
    long long d = a > b ? a - b : b - a;
    if (wrap) {
        // On a wrapping map 640 pixels wide, 10 and 630 are 620 apart one way and 20 across the
        // seam; the shorter way counts.
        d %= size;
        d = d < size - d ? d : size - d;
    }
    return d > 100;
}

// The vn:: is needed because this overload hides the function it calls.
void start_step(NpcInstance& npc, int direction) { vn::start_step(npc.x_go, npc.y_go, direction); }

void stop(NpcInstance& npc) {
    npc.x_go = 0;
    npc.y_go = 0;
}

// The direction toward (or, for a fleer, away from) the leader on one
// axis chosen at random; around the seam on a wrapping map.
int chase_direction(const MapState& map, const NpcInstance& npc, const TrailEntry& leader, bool flee, Rng& rng) {
    const bool wrap = edge_mode(map) == kEdgeWrap;
    const bool horizontal = random_below(rng, 100) >= 50;
    long long d = horizontal ? static_cast<long long>(leader.x) - npc.x : static_cast<long long>(leader.y) - npc.y;
    long long size = static_cast<long long>(horizontal ? map_width(map) : map_height(map)) * kTileSize;
    int direction;
    // Level with the leader on the chosen axis, the NPC goes any way at random, along the other
    // axis too.
    if (d == 0) {
        direction = random_below(rng, 4);
    } else {
        if (horizontal)
            direction = d < 0 ? 3 : 1;
        else
            direction = d < 0 ? 0 : 2;
        // Going across the seam is shorter when the distance exceeds half the map: on 640 pixels a
        // leader 500 to the right is 140 away to the left, so 1 becomes 3.
        if (wrap && 2 * (d < 0 ? -d : d) > size) direction += 2;
    }
    if (flee) direction += 2;
    return wrap4(direction);
}

void choose_move(MapState& map, NpcInstance& npc, int type, const TrailEntry& leader, Rng& rng) {
    switch (type) {
        case kMoveWander: {
            // The chance per idle frame of setting off: 5 in 100 beside the leader, 25 in 100
            // elsewhere.
            int chance = is_adjacent(map, npc.x, npc.y, leader.x, leader.y, kTileSize) ? 5 : 25;
            if (random_below(rng, 100) < chance) {
                npc.direction = random_below(rng, 4);
                start_step(npc, npc.direction);
            }
            break;
        }
        case kMovePace:
        case kMoveTurnRight:
        case kMoveTurnLeft:
        case kMoveTurnRandom:
            // These types keep their direction here; what sets them apart is the turn that
            // turn_at_wall makes when they are blocked.
            start_step(npc, npc.direction);
            break;
        case kMoveChase:
        case kMoveFlee:
            npc.direction = chase_direction(map, npc, leader, type == kMoveFlee, rng);
            start_step(npc, npc.direction);
            break;
        case kMoveInPlace:
            // An in-place NPC has no pixels to go, so move_npcs leaves it before the point where
            // walkers' frames advance.
            npc.frame = wrap4(npc.frame + 1);
            break;
        default:
            break;
    }
}

// The tiles that NPCs head for, or still stand on with a step that has
// not started yet, counted for one NPC step so that a starting step is
// tested against all other NPCs at once (what npc_in_the_way tells for one
// pair). Destinations outside a cropped map share the last count and are
// tested pair by pair.
struct TileClaims {
    static constexpr int kOutside = kMaxMapTiles;
    std::array<uint16_t, kMaxMapTiles + 1> count{};
    // The keys each NPC added to count, or -1 for none, remembered so that release takes back the
    // same ones even after the NPC has moved.
    std::array<int32_t, kMapNpcs> dest{};
    std::array<int32_t, kMapNpcs> pending{};
};

int claim_key(const MapState& map, int x, int y, int x_go, int y_go) {
    // The remainder is clamped to one tile, so only the next tile of a long walk is claimed: from
    // tile 2 with three tiles to go to the right, x_go is -3 tiles and the key is for tile 3.
    int tx = (x - clamp(x_go, -kTileSize, kTileSize)) / kTileSize;
    int ty = (y - clamp(y_go, -kTileSize, kTileSize)) / kTileSize;
    const int w = map_width(map);
    const int h = map_height(map);
    if (edge_mode(map) != kEdgeCrop) return wrap_into(tx, w) + wrap_into(ty, h) * w;
    if (tx < 0 || ty < 0 || tx >= w || ty >= h) return TileClaims::kOutside;
    return tx + ty * w;
}

void claim(TileClaims& c, const MapState& map, int i) {
    const NpcInstance& npc = map.npcs.instances[static_cast<std::size_t>(i)];
    auto k = static_cast<std::size_t>(i);
    c.dest[k] = c.pending[k] = -1;
    if (npc.id < 1) return;
    c.dest[k] = claim_key(map, npc.x, npc.y, npc.x_go, npc.y_go);
    ++c.count[static_cast<std::size_t>(c.dest[k])];
    if (starting_step(npc.x_go) || starting_step(npc.y_go)) {
        c.pending[k] = claim_key(map, npc.x, npc.y, 0, 0);
        ++c.count[static_cast<std::size_t>(c.pending[k])];
    }
}

void release(TileClaims& c, int i) {
    auto k = static_cast<std::size_t>(i);
    if (c.dest[k] >= 0) --c.count[static_cast<std::size_t>(c.dest[k])];
    if (c.pending[k] >= 0) --c.count[static_cast<std::size_t>(c.pending[k])];
    c.dest[k] = c.pending[k] = -1;
}

void claim_all(TileClaims& c, const MapState& map) {
    c.count.fill(0);
    for (int i = 0; i < kMapNpcs; ++i) claim(c, map, i);
}

// Whether another NPC is in the way of NPC i's starting step (i holds no
// claim while it is tested).
bool claimed_by_others(const TileClaims& c, const MapState& map, int i) {
    const NpcInstance& npc = map.npcs.instances[static_cast<std::size_t>(i)];
    int key = claim_key(map, npc.x, npc.y, npc.x_go, npc.y_go);
    if (key != TileClaims::kOutside) return c.count[static_cast<std::size_t>(key)] > 0;
    for (int j = 0; j < kMapNpcs; ++j) {
        const NpcInstance& other = map.npcs.instances[static_cast<std::size_t>(j)];
        if (j != i && other.id >= 1 && npc_in_the_way(map, other, npc.x, npc.y, npc.x_go, npc.y_go)) return true;
    }
    return false;
}

// Stops a step that is about to start when a wall or another walker is in
// the way. Returns true when the NPC turned and goes straight to the touch
// test.
bool obstruct(MapState& map, int i, const TileClaims& claims, const GeneralData& gen, const PartyMovement& party,
              Rng& rng) {
    NpcInstance& npc = map.npcs.instances[static_cast<std::size_t>(i)];
    if (!gen.suspended(kSuspendNpcWalls) &&
        map_wall_test(map, tile_of(npc.x), tile_of(npc.y), npc.x_go, npc.y_go)) {
        stop(npc);
        turn_at_wall(map, i, rng);
        return true;
    }
    // This suspension lifts only the tests against NPCs and the leader; walls have been tested
    // already.
    if (gen.suspended(kSuspendObstruction)) return false;
    if (claimed_by_others(claims, map, i)) {
        stop(npc);
        turn_at_wall(map, i, rng);
        return true;
    }
    const TrailEntry& leader = party.trail[0];
    const HeroStep& lead = party.heroes[0];
    if (npc_id_word(map, npc.id, kNpcActivation) < kActivateStepOn &&
        same_destination(map, npc.x, npc.y, npc.x_go, npc.y_go, leader.x, leader.y, lead.x_go, lead.y_go)) {
        stop(npc);
        // move_npcs advances the frame by one before each try, so an NPC held up by the leader
        // turns on one try in four and otherwise just waits.
        if (npc.frame == 3) {
            turn_at_wall(map, i, rng);
            return true;
        }
    }
    return false;
}

// Whether the instance, possibly in mid-step, is the one at the activation
// point; one that is leaving that tile is turned back onto it.
bool at_point(const MapState& map, NpcInstance& npc, int px, int py) {
    if (npc.x == px && npc.y == py) return true;
    bool mid_x = wrap_into(npc.x, kTileSize) != 0;
    bool mid_y = wrap_into(npc.y, kTileSize) != 0;
    // Either the NPC stands on another tile, or it is off the grid on both axes; neither can be
    // matched.
    if (mid_x == mid_y) return false;
    const int w = map_width(map) * kTileSize;
    const int h = map_height(map) * kTileSize;
    int qx = wrap_into(npc.x - npc.x_go, w);
    int qy = wrap_into(npc.y - npc.y_go, h);
    if (qx == px && qy == py) return true;
    // The tile just behind the end of the walk. With 20-pixel tiles, an NPC going right from 40 to
    // 60 is at 45 with x_go -15: the end is 60 and the tile behind it 40.
    int lx = wrap_into(qx + kTileSize * sign(npc.x_go), w);
    int ly = wrap_into(qy + kTileSize * sign(npc.y_go), h);
    if (lx != px || ly != py) return false;
    // Turns the step round: -15 becomes 5, which carries the NPC from 45 back to 40.
    if (npc.x_go != 0) npc.x_go = sign(npc.x_go) * (std::abs(npc.x_go) - kTileSize);
    if (npc.y_go != 0) npc.y_go = sign(npc.y_go) * (std::abs(npc.y_go) - kTileSize);
    return true;
}

}  // namespace

bool npc_in_the_way(const MapState& map, const NpcInstance& npc, int x, int y, int x_go, int y_go) {
    // A destination lies within 20 pixels of its walker and a tile spans at
    // most 40, so walkers further apart than this never share one.
    const bool wrap = edge_mode(map) != kEdgeCrop;
    if (far_apart(npc.x, x, static_cast<long long>(map_width(map)) * kTileSize, wrap) ||
        far_apart(npc.y, y, static_cast<long long>(map_height(map)) * kTileSize, wrap))
        return false;
    if (same_destination(map, npc.x, npc.y, npc.x_go, npc.y_go, x, y, x_go, y_go)) return true;
    bool pending = starting_step(npc.x_go) || starting_step(npc.y_go);
    return pending && same_destination(map, npc.x, npc.y, 0, 0, x, y, x_go, y_go);
}

void refresh_npc_visibility(MapState& map, const Tags& tags) {
    for (int i = 0; i < kMapNpcs; ++i) {
        NpcInstance& npc = map.npcs.instances[static_cast<std::size_t>(i)];
        if (npc.id == 0) continue;
        bool appears = check_tag(tags, npc_id_word(map, npc.id, kNpcAppearTag1), true) != 0 &&
                       check_tag(tags, npc_id_word(map, npc.id, kNpcAppearTag2), true) != 0;
        // Only an NPC with a one-time tag (word 11 of 1 or more) is used up.
        const int one_time = npc_id_word(map, npc.id, kNpcOneTime);
        bool used = one_time >= 1 && read_tag(tags, kOneTimeTagBase + one_time) == 1;
        // Only the sign of the id changes, so a hidden NPC keeps its place and direction and can
        // return.
        if (npc.id < 0 && appears && !used)
            npc.id = -npc.id;
        else if (npc.id > 0 && (used || !appears))
            npc.id = -npc.id;
    }
}

void turn_at_wall(MapState& map, int instance, Rng& rng) {
    if (instance < 0 || instance >= kMapNpcs) return;
    NpcInstance& npc = map.npcs.instances[static_cast<std::size_t>(instance)];
    // Only the direction changes; the next step starts when choose_move runs again. Types that
    // choose a direction for each step are left alone.
    switch (npc_id_word(map, npc.id, kNpcMovement)) {
        case kMovePace: npc.direction = wrap4(npc.direction + 2); break;
        case kMoveTurnRight: npc.direction = wrap4(npc.direction + 1); break;
        case kMoveTurnLeft: npc.direction = wrap4(npc.direction - 1); break;
        case kMoveTurnRandom: npc.direction = random_below(rng, 4); break;
        default: break;
    }
}

void move_npcs(MapGame& game, const Riding& riding, Rng& rng, const NpcHooks& hooks) {
    MapState& map = game.map;
    const PartyMovement& party = game.movement;
    const GeneralData& gen = game.gen;
    const TrailEntry& leader = party.trail[0];
    TileClaims claims;
    claim_all(claims, map);
    for (int i = 0; i < kMapNpcs; ++i) {
        NpcInstance& npc = map.npcs.instances[static_cast<std::size_t>(i)];
        if (npc.id < 1) continue;
        // Its own claims would otherwise count as another walker in claimed_by_others.
        release(claims, i);
        const int type = npc_id_word(map, npc.id, kNpcMovement);
        const int speed = npc_id_word(map, npc.id, kNpcSpeed);

        if (riding.riding && i == riding.instance) {
            // A ridden vehicle copies the leader's place; while it is being boarded or left, it
            // follows its own pixels to go.
            if (!riding.boarding_or_dismounting) {
                npc.x = leader.x;
                npc.y = leader.y;
                npc.direction = leader.direction;
                npc.frame = party.heroes[0].frame;
            }
        } else if (i != map.npcs.talking && !gen.suspended(kSuspendNpcs) && type >= 1 &&
                   (speed >= 1 || type == kMoveInPlace) && npc.x_go == 0 && npc.y_go == 0) {
            choose_move(map, npc, type, leader, rng);
        }
        // A standing NPC stops here, before the touch test, so touch works only in a frame in
        // which the NPC had a step to make.
        if (npc.x_go == 0 && npc.y_go == 0) {
            claim(claims, map, i);
            continue;
        }

        npc.frame = wrap4(npc.frame + 1);
        bool turned =
            (starting_step(npc.x_go) || starting_step(npc.y_go)) && obstruct(map, i, claims, gen, party, rng);
        if (!turned) {
            // Drops a step that was given from elsewhere to an NPC without speed, which could
            // never finish it.
            if (speed <= 0) {
                stop(npc);
            } else {
                if (npc.x_go > 0) {
                    // The smaller value ends the step exactly on the tile: at speed 3, 20 pixels
                    // take six moves of 3 and one of 2.
                    int d = smaller(speed, npc.x_go);
                    npc.x_go -= d;
                    npc.x -= d;
                } else if (npc.x_go < 0) {
                    int d = smaller(speed, -npc.x_go);
                    npc.x_go += d;
                    npc.x += d;
                }
                if (npc.y_go > 0) {
                    int d = smaller(speed, npc.y_go);
                    npc.y_go -= d;
                    npc.y -= d;
                } else if (npc.y_go < 0) {
                    int d = smaller(speed, -npc.y_go);
                    npc.y_go += d;
                    npc.y += d;
                }
            }
            if (keep_in_map(map, npc.x, npc.y, npc.x_go, npc.y_go)) turn_at_wall(map, i, rng);
        }
        // Later instances in this same pass are tested against the new place, so a lower index
        // goes first.
        claim(claims, map, i);
        if (npc_id_word(map, npc.id, kNpcActivation) == kActivateTouch && !(hooks.textbox_open && hooks.textbox_open()) &&
            is_adjacent(map, npc.x, npc.y, leader.x, leader.y, kTileSize)) {
            activate_npc(game, kActivateByPosition, i, riding, hooks);
            // An activation may show or hide NPCs.
            claim_all(claims, map);
        }
    }
}

int activate_npc(MapGame& game, int mode, int instance, const Riding& riding, const NpcHooks& hooks) {
    MapState& map = game.map;
    Npcs& npcs = map.npcs;
    const TrailEntry& leader = game.movement.trail[0];
    if (mode == kActivateByUseKey) {
        static constexpr int dx[4] = {0, 1, 0, -1};
        static constexpr int dy[4] = {-1, 0, 1, 0};
        int d = wrap4(leader.direction);
        npcs.point_x = leader.x + dx[d] * kTileSize;
        npcs.point_y = leader.y + dy[d] * kTileSize;
        if (edge_mode(map) != kEdgeCrop) {
            npcs.point_x = wrap_into(npcs.point_x, map_width(map) * kTileSize);
            npcs.point_y = wrap_into(npcs.point_y, map_height(map) * kTileSize);
        }
    }

    int found = -1;
    if (mode == kActivateByScript || (mode == kActivateByPosition && instance >= 0)) {
        if (instance >= 0 && instance < kMapNpcs) found = instance;
    } else {
        // The lowest matching index wins. The search must stop there, since at_point may turn a
        // matching NPC back.
        for (int i = 0; i < kMapNpcs && found < 0; ++i) {
            NpcInstance& npc = npcs.instances[static_cast<std::size_t>(i)];
            if (npc.id < 1 || (riding.riding && i == riding.instance)) continue;
            if (at_point(map, npc, npcs.point_x, npcs.point_y)) found = i;
        }
    }
    if (found < 0) return -1;

    NpcInstance& npc = npcs.instances[static_cast<std::size_t>(found)];
    if (npc.id < 1) return -1;
    // The id is read at each call, so if a script or vehicle hook changes it, the words used after
    // that are the new id's.
    auto word = [&](int w) { return npc_id_word(map, npc.id, w); };
    if (mode == kActivateByUseKey && word(kNpcActivation) == kActivateStepOn) return -1;

    int item = word(kNpcItem);
    if (item != 0) get_item(game.party, game.files.prefix, item, 1);
    // Both values turn the NPC to the leader (leader 0, NPC 2); only with 1 does
    // release_talking_npc restore the saved direction.
    if (word(kNpcFacing) == 0 || word(kNpcFacing) == 1) {
        npcs.saved_direction = npc.direction;
        npc.direction = wrap4(leader.direction + 2);
    }
    if (word(kNpcOneTime) >= 1) set_tag(game.tags, kOneTimeTagBase + word(kNpcOneTime), true);
    if (word(kNpcScript) >= 1 && hooks.run_npc_script)
        hooks.run_npc_script(word(kNpcScript), word(kNpcScriptArgument), -(found + 1));
    // The word is the record number plus one: 1 boards vehicle 0, and 0 means none.
    if (word(kNpcVehicle) != 0 && hooks.board_vehicle) hooks.board_vehicle(word(kNpcVehicle) - 1, found);
    // Set before the textbox hook runs, so that the talking NPC is known by then, and taken back
    // if no box is shown.
    npcs.talking = found;
    const bool textbox = word(kNpcTextbox) >= 1 && hooks.load_textbox && hooks.load_textbox(word(kNpcTextbox));
    if (!textbox) npcs.talking = -1;
    refresh_hero_tags(game.party, game.tags);
    refresh_item_tags(game.party, game.tags);
    // With a box open the refresh is left out, so an NPC whose one-time tag was just set does not
    // vanish here while talking.
    if (!textbox) refresh_npc_visibility(map, game.tags);
    return found;
}

void release_talking_npc(MapState& map) {
    Npcs& npcs = map.npcs;
    // Fails when nobody is talking, as talking is then -1.
    if (npcs.talking >= 0 && npcs.talking < kMapNpcs) {
        NpcInstance& npc = npcs.instances[static_cast<std::size_t>(npcs.talking)];
        if (npc_id_word(map, npc.id, kNpcFacing) == 1) npc.direction = npcs.saved_direction;
    }
    npcs.talking = -1;
}

}  // namespace vn

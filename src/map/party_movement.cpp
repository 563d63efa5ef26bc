/*
 * Advances the party by one frame and then places the camera. move_party runs the stages in a
 * fixed order: blocked steps are cancelled, the trail shifts, positions advance, harm is dealt,
 * arrival checks run, and the camera follows last. The stages share the to-go values in
 * game.movement, so a stage that zeroes one keeps the later ones from moving that hero. Position
 * and to-go run in opposite senses: a positive to-go lowers the coordinate. The geometry helpers
 * take plain pixel values, so they serve any walker, not just heroes.
 */
#include "map/party_movement.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "map/map_game.hpp"
#include "map/npc.hpp"
#include "world/party.hpp"
#include "platform/records.hpp"
#include "platform/video.hpp"

namespace vn {

namespace {

constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 200;

// A to-go of 20 or -40 is on a tile boundary and passes; 12 is mid-step and does not. Obstruction
// is therefore judged at boundaries and cannot stop a walker between two tiles.
bool starting_step(int to_go) { return to_go != 0 && to_go % kTileSize == 0; }

// Moves one axis by at most the pixels still to go.
void step_axis(int speed, int32_t& to_go, int32_t& position, bool& moved) {
    // At speed 6, a to-go of 20 shrinks to 14, 8, 2 and 0, the last move being 2 pixels, so the
    // walker lands exactly on its tile. The speed must be positive here; move_party handles the
    // other speeds itself.
    if (to_go > 0) {
        int d = smaller(speed, to_go);
        to_go -= d;
        position -= d;
        moved = true;
    } else if (to_go < 0) {
        int d = smaller(speed, -to_go);
        to_go += d;
        position += d;
        moved = true;
    }
}

// The party slot (0..3) that is the n-th occupied one (n from 0), or -1.
int occupied_slot(const Party& party, int n) {
    // The && makes n count down at occupied slots only. With slots {5, 0, 7, 0} and n = 1, slot 0
    // uses up the count, slot 1 is passed over and slot 2 is returned.
    for (int s = 0; s < kVisibleHeroes; ++s)
        if (party.party_heroes[static_cast<std::size_t>(s)] != 0 && n-- == 0) return s;
    return -1;
}

// Every hero in slots 0..3 with a maximum HP of 1 or more has 0 HP or less.
bool party_dead(const Party& party) {
    // Empty slots and heroes with a maximum HP below 1 cannot keep the party alive, so a party
    // without any other hero counts as dead.
    for (std::size_t s = 0; s < kVisibleHeroes; ++s) {
        const StatTable& stats = party.hero_stats[s];
        if (party.party_heroes[s] != 0 && stats[kMaximum][kStatHp] >= 1 && stats[kCurrent][kStatHp] > 0)
            return false;
    }
    return true;
}

// Pushes a standing NPC one tile in the hero's direction when its
// pushability allows that direction.
// Pushability 1 any way, 2 up and down, 3 left and right, 4-7 only up,
// right, down or left.
void push_npc(NpcInstance& npc, int push, int direction) {
    // Directions run 0 up, 1 right, 2 down, 3 left. For a push to the right d is 1, so pushability
    // 1, 3 or 5 lets the NPC move.
    const int d = wrap4(direction);
    const bool vertical = d == 0 || d == 2;
    if (push == 1 || push == (vertical ? 2 : 3) || push == 4 + d) start_step(npc.x_go, npc.y_go, d);
}

void stop_hero_at_npcs(MapGame& game, int k, const Riding& riding, const NpcHooks& npc_hooks) {
    MapState& map = game.map;
    PartyMovement& party = game.movement;
    TrailEntry& at = party.trail[static_cast<std::size_t>(k * 5)];
    HeroStep& hero = party.heroes[static_cast<std::size_t>(k)];
    for (int i = 0; i < kMapNpcs; ++i) {
        NpcInstance& npc = map.npcs.instances[static_cast<std::size_t>(i)];
        if (npc.id < 1) continue;
        int activation = npc_id_word(map, npc.id, kNpcActivation);
        // Step-on NPCs do not obstruct; arrive() activates them once the leader stands on their
        // tile.
        if (activation >= kActivateStepOn) continue;
        if (!npc_in_the_way(map, npc, at.x, at.y, hero.x_go, hero.y_go)) continue;
        // Cancelling both axes keeps the hero on its tile even when the NPC is pushed in this same
        // frame. The loop goes on, and later NPCs are tested against a hero that now has nothing
        // to go.
        hero.x_go = 0;
        hero.y_go = 0;
        int push = npc_id_word(map, npc.id, kNpcPushability);
        // An NPC already walking is left alone, since a new step would overwrite its unfinished
        // one and leave it off the tile grid.
        if (push >= 1 && npc.x_go == 0 && npc.y_go == 0) push_npc(npc, push, at.direction);
        const TrailEntry& leader = party.trail[0];
        if (activation == kActivateTouch && k == 0 && is_adjacent(map, npc.x, npc.y, leader.x, leader.y, kTileSize))
            activate_npc(game, kActivateByPosition, i, riding, npc_hooks);
    }
}

// Visible hero k arrived on a harm tile: the k-th occupied active slot
// loses the map's damage, the screen flashes, the party may die.
void harm_hero(MapGame& game, int k) {
    Party& party = game.party;
    // Visible heroes are numbered without gaps while party slots may have them, so k has to be
    // translated into a slot before its stats are touched.
    int slot = occupied_slot(party, k);
    if (slot >= 0) {
        StatTable& stats = party.hero_stats[static_cast<std::size_t>(slot)];
        // The clamp keeps HP between 0 and the maximum: 5 HP less 8 damage gives 0, not -3.
        stats[kCurrent][kStatHp] =
            clamp(stats[kCurrent][kStatHp] - map_word(game.map, kMapHarmDamage), 0, stats[kMaximum][kStatHp]);
    }
    int flash = map_word(game.map, kMapHarmFlash);
    if (flash != 0) game.map_mode.view.harm_flash = static_cast<uint8_t>(flash & 0xFF);
    if (party_dead(party)) game.flow.death = 1;
}

void arrive(MapGame& game, const Riding& riding, const PartyHooks& hooks, const NpcHooks& npc_hooks) {
    MapState& map = game.map;
    PartyMovement& party = game.movement;
    // Cleared before any hook runs, so a hook that sets it again gets another arrival in the next
    // movement step.
    party.forced_arrival = false;
    const TrailEntry& leader = party.trail[0];
    if (!game.gen.suspended(kSuspendObstruction)) {
        for (int i = 0; i < kMapNpcs; ++i) {
            const NpcInstance& npc = map.npcs.instances[static_cast<std::size_t>(i)];
            if (npc.id < 1 || npc_id_word(map, npc.id, kNpcActivation) != kActivateStepOn) continue;
            // Positions are compared in pixels, so an NPC still walking onto or off the tile does
            // not match.
            if (npc.x != leader.x || npc.y != leader.y) continue;
            // While riding, the vehicle's own NPC is skipped, as it would otherwise be activated
            // whenever it shares the leader's position. Other step-on NPCs need the vehicle's
            // option.
            if (riding.riding && (i == riding.instance || !riding.step_on_activates)) continue;
            activate_npc(game, kActivateByPosition, i, riding, npc_hooks);
        }
    }
    if (hooks.check_doors) hooks.check_doors();
    if (game.flow.fade_in_countdown == 0 && hooks.count_encounter_step) hooks.count_encounter_step();
    int script = map_word(map, kMapEachStepScript);
    if (script != 0 && hooks.run_each_step_script)
        hooks.run_each_step_script(script, tile_of(leader.x), tile_of(leader.y), leader.direction);
}

}  // namespace

// For a byte with only terrain A set, types 1, 4, 6 and 8 give true and types 2, 3, 5 and 7 give
// false.
bool terrain_test(int type, int passability, bool default_value) {
    bool a = (passability & kTerrainA) != 0;
    bool b = (passability & kTerrainB) != 0;
    switch (type) {
        case 1: return a;
        case 2: return b;
        case 3: return a && b;
        case 4: return a || b;
        case 5: return !a;
        case 6: return !b;
        case 7: return !a && !b;
        case 8: return true;
        default: return default_value;
    }
}

bool map_wall_test(const MapState& map, int tile_x, int tile_y, int32_t& x_go, int32_t& y_go,
                   int blocking_terrain) {
    // Every mode but cropping looks across the seam, so a step up from row 0 of a 10-row map is
    // tested against row 9.
    const bool wrap = edge_mode(map) != kEdgeCrop;
    const int w = map_width(map);
    const int h = map_height(map);
    auto neighbour = [&](int dx, int dy) {
        int x = tile_x + dx;
        int y = tile_y + dy;
        if (wrap) {
            x = wrap_into(x, w);
            y = wrap_into(y, h);
        }
        return read_passability(map, x, y);
    };
    const int here = read_passability(map, tile_x, tile_y);
    bool blocked = false;
    if (starting_step(y_go)) {
        bool up = y_go > 0;
        int next = neighbour(0, up ? -1 : 1);
        // A wall counts from either side: the edge of this tile or the facing edge of the
        // neighbour. Blocking type 0 falls to the default of false, so for a walking party walls
        // alone decide.
        if ((here & (up ? kWallNorth : kWallSouth)) || (next & (up ? kWallSouth : kWallNorth)) ||
            terrain_test(blocking_terrain, next, false)) {
            y_go = 0;
            blocked = true;
        }
    }
    // The axes are tested separately, so a diagonal step may lose one axis and continue on the
    // other. The diagonal tile itself is not read.
    if (starting_step(x_go)) {
        bool left = x_go > 0;
        int next = neighbour(left ? -1 : 1, 0);
        if ((here & (left ? kWallWest : kWallEast)) || (next & (left ? kWallEast : kWallWest)) ||
            terrain_test(blocking_terrain, next, false)) {
            x_go = 0;
            blocked = true;
        }
    }
    return blocked;
}

bool same_destination(const MapState& map, int ax, int ay, int ax_go, int ay_go, int bx, int by, int bx_go,
                      int by_go) {
    // Subtracting the to-go gives the tile where the step ends. At x = 60 with 20 to go, and at x
    // = 52 with 12 to go, the result is tile 2. The clamp limits a longer walk to at most one tile
    // ahead.
    int a_x = (ax - clamp(ax_go, -kTileSize, kTileSize)) / kTileSize;
    int a_y = (ay - clamp(ay_go, -kTileSize, kTileSize)) / kTileSize;
    int b_x = (bx - clamp(bx_go, -kTileSize, kTileSize)) / kTileSize;
    int b_y = (by - clamp(by_go, -kTileSize, kTileSize)) / kTileSize;
    if (edge_mode(map) != kEdgeCrop) {
        int w = map_width(map);
        int h = map_height(map);
        return wrap_into(a_x, w) == wrap_into(b_x, w) && wrap_into(a_y, h) == wrap_into(b_y, h);
    }
    return a_x == b_x && a_y == b_y;
}

bool is_adjacent(const MapState& map, int ax, int ay, int bx, int by, int distance) {
    long long dx = static_cast<long long>(ax) - bx;
    long long dy = static_cast<long long>(ay) - by;
    // On a cropping map the limit is one tile, whatever distance was passed. Each axis is checked
    // by itself, so diagonal neighbours count as adjacent.
    if (edge_mode(map) == kEdgeCrop) return std::llabs(dx) <= kTileSize && std::llabs(dy) <= kTileSize;
    // Measured around the seam; a map too narrow for that (one tile wide)
    // compares the plain difference.
    long long mx = static_cast<long long>(map_width(map)) * kTileSize - distance;
    // The modulus is the map size less the distance, which folds a gap across the seam to a small
    // one. On a 200-pixel map with distance 20 it is 180, so positions 0 and 180 differ by 0 and
    // count as adjacent, while a gap of 100 stays 100.
    long long my = static_cast<long long>(map_height(map)) * kTileSize - distance;
    if (mx > 0) dx %= mx;
    if (my > 0) dy %= my;
    return std::llabs(dx) <= distance && std::llabs(dy) <= distance;
}

bool keep_in_map(const MapState& map, int32_t& x, int32_t& y, int32_t& x_go, int32_t& y_go) {
    const int w = map_width(map) * kTileSize;
    const int h = map_height(map) * kTileSize;
    if (edge_mode(map) == kEdgeWrap) {
        // One map size is added or taken once, which is enough for a position less than a whole
        // map outside. The to-go is kept, so a step across the seam carries on: on a 200-pixel
        // map, -4 becomes 196.
        if (x < 0)
            x += w;
        else if (x >= w)
            x -= w;
        if (y < 0)
            y += h;
        else if (y >= h)
            y -= h;
        return false;
    }
    bool clamped = false;
    // The upper limit is the last tile's own position, so a 200-pixel map allows at most 180.
    int32_t cx = clamp(x, 0, w - kTileSize);
    if (cx != x) {
        x = cx;
        x_go = 0;
        clamped = true;
    }
    int32_t cy = clamp(y, 0, h - kTileSize);
    if (cy != y) {
        y = cy;
        y_go = 0;
        clamped = true;
    }
    return clamped;
}

void rebuild_trail(PartyMovement& party) {
    auto& t = party.trail;
    for (int i = 0; i < 15; i += 5) {
        const TrailEntry& from = t[static_cast<std::size_t>(i)];
        const TrailEntry& to = t[static_cast<std::size_t>(i + 5)];
        // nearbyint rounds halves to even in the default rounding mode, so a gap of 10 gives 2.5
        // and a step of 2. The heroes' own entries are read but not changed.
        int step_x = static_cast<int>(std::nearbyint((to.x - from.x) / 4.0));
        int step_y = static_cast<int>(std::nearbyint((to.y - from.y) / 4.0));
        for (int j = i + 1; j <= i + 4; ++j) {
            TrailEntry& e = t[static_cast<std::size_t>(j)];
            e.x = t[static_cast<std::size_t>(j - 1)].x + step_x;
            e.y = t[static_cast<std::size_t>(j - 1)].y + step_y;
            e.direction = from.direction;
        }
    }
}

void gather_trail(PartyMovement& party) {
    const TrailEntry leader = party.trail[0];
    for (TrailEntry& e : party.trail) e = TrailEntry{leader.x, leader.y, leader.direction, 0};
}

void move_party(MapGame& game, const Riding& riding, bool walk_through_walls, const PartyHooks& hooks,
                const NpcHooks& npc_hooks) {
    PartyMovement& party = game.movement;
    MapState& map = game.map;
    GeneralData& gen = game.gen;
    // Walls and NPCs, for steps that are about to start.
    for (int k = 0; k < kVisibleHeroes; ++k) {
        TrailEntry& at = party.trail[static_cast<std::size_t>(k * 5)];
        HeroStep& hero = party.heroes[static_cast<std::size_t>(k)];
        if (!starting_step(hero.x_go) && !starting_step(hero.y_go)) continue;
        if (walk_through_walls) continue;
        int tx = tile_of(at.x);
        int ty = tile_of(at.y);
        // Over terrain that the vehicle ignores, the hero skips the NPC test as well as the wall
        // test.
        if (riding.riding &&
            (riding.passes_walls || terrain_test(riding.wall_ignoring_terrain, read_passability(map, tx, ty), false)))
            continue;
        // Walls come first because they may clear an axis, and the NPC test then sees just the
        // movement that is left.
        if (!gen.suspended(kSuspendHeroWalls) && !riding.in_transition)
            map_wall_test(map, tx, ty, hero.x_go, hero.y_go, riding.riding ? riding.blocking_terrain : 0);
        if (!gen.suspended(kSuspendObstruction) && !riding.in_transition)
            stop_hero_at_npcs(game, k, riding, npc_hooks);
    }

    // The caterpillar follows the leader, or each hero walks by itself.
    if (gen.suspended(kSuspendCaterpillar)) {
        for (HeroStep& hero : party.heroes)
            if (hero.x_go != 0 || hero.y_go != 0) hero.frame = wrap4(hero.frame + 1);
    } else if (party.heroes[0].x_go != 0 || party.heroes[0].y_go != 0) {
        // Copying from the far end keeps each older position until it has been passed on; going
        // forward would spread the leader's position over the whole trail. Five entries at the
        // default speed of 4 put followers 20 pixels, one tile, apart. Heights are not copied, so
        // each stays with its hero's entry.
        for (int j = kTrailEntries - 1; j >= 1; --j) {
            TrailEntry& e = party.trail[static_cast<std::size_t>(j)];
            const TrailEntry& before = party.trail[static_cast<std::size_t>(j - 1)];
            e.x = before.x;
            e.y = before.y;
            e.direction = before.direction;
        }
        for (HeroStep& hero : party.heroes) hero.frame = wrap4(hero.frame + 1);
    }

    // Move, hurt on harm tiles, stay on the map.
    const bool independent = gen.suspended(kSuspendCaterpillar);
    for (int k = 0; k < kVisibleHeroes; ++k) {
        TrailEntry& at = party.trail[static_cast<std::size_t>(k * 5)];
        HeroStep& hero = party.heroes[static_cast<std::size_t>(k)];
        hero.moved = false;
        // Zeroing the to-go abandons the step; leaving it would keep the hero mid-step for good
        // and hold off whatever waits for it to end.
        if (hero.speed <= 0) {
            hero.x_go = 0;
            hero.y_go = 0;
        } else {
            step_axis(hero.speed, hero.x_go, at.x, hero.moved);
            step_axis(hero.speed, hero.y_go, at.y, hero.moved);
        }
        // Followers in the caterpillar have no step of their own, so the leader's decides when
        // they are hurt. Hero 0 is handled first, so its moved flag already belongs to this frame.
        // Requiring both to-go values at 0 deals harm once at the end of a step, not in each frame
        // of it.
        const HeroStep& judged = party.heroes[static_cast<std::size_t>(independent ? k : 0)];
        if ((k == 0 || gen.option(kOptCaterpillar)) && judged.moved && judged.x_go == 0 && judged.y_go == 0 &&
            (read_passability(map, tile_of(at.x), tile_of(at.y)) & kHarmTile))
            harm_hero(game, k);
        keep_in_map(map, at.x, at.y, hero.x_go, hero.y_go);
    }

    // Arrival of the leader on a tile.
    const HeroStep& leader = party.heroes[0];
    // Testing for multiples of a tile lets a longer walk arrive along the way: 60 to go at speed 4
    // arrives at 40, 20 and 0. The moved flag keeps a standing leader from arriving again every
    // frame.
    if (leader.x_go % kTileSize == 0 && leader.y_go % kTileSize == 0 && (leader.moved || party.forced_arrival))
        arrive(game, riding, hooks, npc_hooks);

    // Comes after the arrival hooks, so the camera sees any position they have changed.
    update_camera(party, gen, map);
}

void update_camera(PartyMovement& party, GeneralData& gen, const MapState& map) {
    Camera& cam = party.camera;
    const int w = map_width(map) * kTileSize;
    const int h = map_height(map) * kTileSize;
    auto limit = [&] {
        if (edge_mode(map) != kEdgeCrop) return;
        // On a cropping map this keeps the view from showing anything beyond the edge: a map 400
        // pixels wide lets x run from 0 to 80.
        cam.x = clamp(cam.x, 0, w - kScreenWidth);
        cam.y = clamp(cam.y, 0, h - kScreenHeight);
    };
    switch (gen[kGenCameraMode]) {
        case 0: {
            int i = gen[kGenCameraArg1];
            // An index outside the trail gives a default entry, so the camera looks at position 0,
            // 0 instead of reading past the array.
            TrailEntry at = (i >= 0 && i < kTrailEntries) ? party.trail[static_cast<std::size_t>(i)] : TrailEntry{};
            // Centres a 20-pixel tile on the 320 by 200 screen: (320 - 20) / 2 = 150 and (200 -
            // 20) / 2 = 90.
            cam.x = at.x - 150;
            cam.y = at.y - 90;
            limit();
            break;
        }
        case 1: {
            int i = gen[kGenCameraArg1];
            NpcInstance npc = (i >= 0 && i < kMapNpcs) ? map.npcs.instances[static_cast<std::size_t>(i)] : NpcInstance{};
            cam.x = npc.x - 150;
            cam.y = npc.y - 90;
            limit();
            break;
        }
        case 2: {
            // Pans by argument 3 pixels a frame in direction argument 1, with argument 2 as the
            // frames left. Ten frames at 4 pixels cover 40, and the tenth also sets mode -1, which
            // leaves the camera standing. The map edges are not applied here.
            if (gen[kGenCameraArg2] > 0) {
                int s = gen[kGenCameraArg3];
                switch (gen[kGenCameraArg1]) {
                    case 0: cam.y -= s; break;
                    case 1: cam.x += s; break;
                    case 2: cam.y += s; break;
                    case 3: cam.x -= s; break;
                    default: break;
                }
                --gen[kGenCameraArg2];
            }
            if (gen[kGenCameraArg2] <= 0) gen[kGenCameraMode] = -1;
            break;
        }
        case 3: {
            const int tx = gen[kGenCameraArg1];
            const int ty = gen[kGenCameraArg2];
            int sx = gen[kGenCameraArg3];
            int sy = gen[kGenCameraArg4];
            if (cam.x < tx)
                cam.x += sx;
            else if (cam.x > tx)
                cam.x -= sx;
            if (cam.y < ty)
                cam.y += sy;
            else if (cam.y > ty)
                cam.y -= sy;
            // Slows an axis once it is within one step of the target, so it settles instead of
            // swinging around it. From 90 to 100 at speed 4 the camera visits 94, 98, 101, 99 and
            // 100.
            if (tx - sx < cam.x && cam.x < tx + sx && sx > 1) --sx;
            if (ty - sy < cam.y && cam.y < ty + sy && sy > 1) --sy;
            if (cam.x == tx) sx = 0;
            if (cam.y == ty) sy = 0;
            // The reduced speeds are stored back because the pan resumes from them in the next
            // frame. An axis that has arrived keeps speed 0 while the other finishes.
            gen[kGenCameraArg3] = sx;
            gen[kGenCameraArg4] = sy;
            if (sx == 0 && sy == 0) gen[kGenCameraMode] = -1;
            // The pan may leave the map by up to one screen. Going further puts the camera on that
            // limit and ends the pan, even if the target was not reached.
            int cx = clamp(cam.x, -kScreenWidth, w);
            int cy = clamp(cam.y, -kScreenHeight, h);
            if (cx != cam.x || cy != cam.y) {
                cam.x = cx;
                cam.y = cy;
                gen[kGenCameraMode] = -1;
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace vn

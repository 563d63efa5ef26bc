/*
 * Decides when a random battle starts and which formation it uses. Steps onto zone tiles wear the
 * shared step counter down to 0; the check then picks a formation, passes it to the map's script
 * or the battle hook, and draws the counter again. Both the counting and the check take their zone
 * from encounter_zone, so a vehicle's setting above 0 replaces the foemap for both. The slot
 * chosen last is kept in rotation, where the next choice goes on.
 */
#include "map/encounters.hpp"

#include <cmath>

#include "map/map_entry.hpp"
#include "map/map_game.hpp"
#include "platform/random.hpp"

namespace vn {

namespace {

constexpr int kStepCounterBase = 100;
constexpr int kStepCounterSpread = 60;
// The number of slots to go on is random_range(19, 27) times a random
// fraction.
constexpr int kRotationBase = 19;
constexpr int kRotationSpread = 27;
constexpr int kRandomBattleFadeIn = 2;

bool empty_slot(std::span<const int32_t> slots, int slot) { return slots[static_cast<std::size_t>(slot)] <= 0; }

// The frequency of zone z (formation set z - 1); 0 outside the table.
int zone_frequency(const MapGame& game, int z) {
    if (z < 1 || z > static_cast<int>(game.encounter_frequency.size())) return 0;
    return game.encounter_frequency[static_cast<std::size_t>(z - 1)];
}

// Formation `formation` fought; the map entered again as after any battle.
void fight_random_battle(MapGame& game, int formation) {
    game.flow.death = 0;
    const int result = game.hooks.run_battle(formation);
    return_from_battle(game, result);
    // Set after return_from_battle, so that this value stands whatever that call left in the
    // countdown.
    game.flow.fade_in_countdown = kRandomBattleFadeIn;
}

}  // namespace

void reset_step_counter(MapGame& game) {
    game.encounters.step_counter = random_range(game.rng, kStepCounterBase, kStepCounterSpread);
}

int encounter_zone(const MapGame& game) {
    if (riding(game.vehicle) && vehicle_word(game.vehicle, kVehicleEncounters) > 0)
        return vehicle_word(game.vehicle, kVehicleEncounters);
    const TrailEntry& leader = game.movement.trail[0];
    return read_foemap(game.map, tile_of(leader.x), tile_of(leader.y));
}

void count_encounter_step(MapGame& game) {
    const int z = encounter_zone(game);
    if (z < 1) return;
    int& counter = game.encounters.step_counter;
    // A damaged negative frequency adds to the counter; it stays an int.
    const long long left = static_cast<long long>(counter) - zone_frequency(game, z);
    counter = static_cast<int>(left < 0 ? 0 : left > INT32_MAX ? INT32_MAX : left);
}

int choose_formation(std::span<const int32_t> slots, int& rotation, Rng& rng) {
    const int count = static_cast<int>(slots.size());
    bool any = false;
    for (int slot = 0; slot < count; ++slot) any = any || !empty_slot(slots, slot);
    // Without a filled slot the skipping loop below would never end.
    if (!any) return -1;
    // Drawn in a statement of its own: C++ leaves the order of two operands open, and the order of
    // the draws decides the outcome for a given generator state.
    const double r = random_unit(rng);
    const int n = static_cast<int>(std::floor(random_range(rng, kRotationBase, kRotationSpread) * r));
    int at = wrap_into(rotation, count);
    // Runs n + 1 times, each time stopping on a filled slot. With 20 slots, rotation 18, n = 0 and
    // slot 19 empty, it passes 19 and stops on slot 0 if that is filled.
    for (int i = 0; i <= n; ++i) {
        at = (at + 1) % count;
        while (empty_slot(slots, at)) at = (at + 1) % count;
    }
    rotation = at;
    return slots[static_cast<std::size_t>(at)] - 1;
}

void check_random_encounter(MapGame& game) {
    // The early returns leave the counter at 0, so the encounter stays due and the check is
    // repeated until the party stands on a zone tile with nothing holding it back.
    if (game.encounters.step_counter != 0 || game.gen.suspended(kSuspendRandomEnemies)) return;
    if (riding(game.vehicle) && vehicle_word(game.vehicle, kVehicleEncounters) < 0) return;
    const int z = encounter_zone(game);
    if (z == 0) return;
    const MapHooks& hooks = game.hooks;
    // Without the hook the set is a default one. Zones count from 1 and sets from 0, so zone 3
    // reads set 2.
    const SetFormations slots = hooks.formation_set ? hooks.formation_set(z - 1) : SetFormations{};
    const int formation = choose_formation(slots, game.encounters.rotation, game.rng);
    if (formation >= 0) {
        const int script = map_word(game.map, kMapRandomBattleScript);
        if (script >= 1) {
            const int args[] = {formation, z};
            if (hooks.start_script) hooks.start_script("rand-battle", script, args);
        } else if (hooks.run_battle) {
            fight_random_battle(game, formation);
        }
    }
    // Reached even when the set gave no formation; otherwise the counter would stay at 0 and the
    // choice would be made again at each check.
    reset_step_counter(game);
}

}  // namespace vn

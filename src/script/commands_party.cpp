#include "script/commands_party.hpp"

#include <algorithm>
#include <cstdint>

#include "map/map_draw.hpp"
#include "platform/records.hpp"
#include "script/script_game.hpp"
#include "world/party.hpp"

namespace vn {

namespace {

// Scripts name heroes by their definition, counted from 0; the party
// stores the definition + 1.

constexpr ArgRange kAnyValue{};
constexpr ArgRange kHeroDefinition{0, 32767};
constexpr ArgRange kPartySlot{0, limits::kPartySlots - 1};
constexpr int kLastSlot = limits::kPartySlots - 1;
constexpr int kLastActiveSlot = limits::kActiveSlots - 1;
constexpr int kLastJoiningSlot = 37;  // a hero added by a script joins no later slot
constexpr int kLastLockableHero = 59;

int32_t hero_in(const Party& party, int slot) { return party.party_heroes[static_cast<std::size_t>(slot)]; }

void reload_walkabouts(CommandCall& call) {
    ScriptGame& game = call.game;
    load_party_walkabouts(game.video, game.party, game.files.prefix, game.interface.colours);
}

// The first slot 0-40 holding hero definition a0, or -1.
int first_slot_of(const Party& party, int32_t hero) {
    return hero < 0 ? -1 : find_hero_slot(party, hero + 1, 0, kLastSlot, 1);
}

void refill_empty_active_party(Party& party) {
    if (count_heroes(party, 0, kLastActiveSlot) == 0) fill_active_party(party);
}

// ---- party and heroes --------------------------------------------------------

void leader_hero(CommandCall& call) {
    const int slot = find_hero_slot(call.game.party, -1, 0, kLastActiveSlot, 1);
    if (slot >= 0) call.result = hero_in(call.game.party, slot) - 1;
}

void add_hero_command(CommandCall& call) {
    Party& party = call.game.party;
    const int slot = find_hero_slot(party, 0, 0, kLastJoiningSlot, 1);
    if (slot < 0) return;
    // Hero naming has no screen yet: a hero that asks for a name keeps the
    // one of its record.
    add_hero(party, call.game.files.prefix, call.arg(0) + 1, slot);
    reload_walkabouts(call);
}

// The party's last hero stays.
void delete_hero(CommandCall& call) {
    Party& party = call.game.party;
    if (count_heroes(party, 0, kLastSlot) <= 1) return;
    const int slot = first_slot_of(party, std::clamp(call.arg(0), 0, kLastLockableHero));
    if (slot < 0) return;
    party.party_heroes[static_cast<std::size_t>(slot)] = 0;
    refill_empty_active_party(party);
    reload_walkabouts(call);
}

void swap_out_hero(CommandCall& call) {
    Party& party = call.game.party;
    const int slot = first_slot_of(party, call.arg(0));
    const int empty = find_hero_slot(party, 0, kLastSlot, limits::kActiveSlots, -1);
    if (slot < 0 || empty < 0) return;
    swap_party_slots(party, slot, empty);
    refill_empty_active_party(party);
    reload_walkabouts(call);
}

void swap_in_hero(CommandCall& call) {
    Party& party = call.game.party;
    const int slot = find_hero_slot(party, call.arg(0) + 1, kLastSlot, 0, -1);
    const int empty = find_hero_slot(party, 0, 0, kLastActiveSlot, 1);
    if (slot < 0 || empty < 0) return;
    swap_party_slots(party, slot, empty);
    reload_walkabouts(call);
}

void swap_by_position(CommandCall& call) {
    swap_party_slots(call.game.party, std::clamp(call.arg(0), 0, kLastSlot), std::clamp(call.arg(1), 0, kLastSlot));
    reload_walkabouts(call);
}

void room_in_active_party(CommandCall& call) {
    call.result = limits::kActiveSlots - count_heroes(call.game.party, 0, kLastActiveSlot);
}

void set_lock(CommandCall& call, int locked) {
    const int slot = first_slot_of(call.game.party, call.arg(0));
    if (slot >= 0) set_bit(call.game.party.locked_slots, 0, slot, locked);
}

void lock_hero(CommandCall& call) { set_lock(call, 1); }

void unlock_hero(CommandCall& call) { set_lock(call, 0); }

void find_hero(CommandCall& call) { call.result = first_slot_of(call.game.party, call.arg(0)); }

void hero_by_slot(CommandCall& call) {
    const int32_t slot = call.arg(0);
    call.result = slot >= 0 && slot <= kLastSlot ? hero_in(call.game.party, slot) - 1 : -1;
}

// The n-th occupied active slot, counting from 0, or -1.
int nth_active_slot(const Party& party, int n) {
    for (int slot = 0; slot <= kLastActiveSlot; ++slot)
        if (hero_in(party, slot) > 0 && n-- == 0) return slot;
    return -1;
}

void hero_by_rank(CommandCall& call) {
    const int slot = nth_active_slot(call.game.party, call.arg(0));
    call.result = slot >= 0 ? hero_in(call.game.party, slot) - 1 : -1;
}

void rank_in_caterpillar(CommandCall& call) {
    const Party& party = call.game.party;
    const int32_t hero = call.arg(0);
    call.result = -1;
    if (hero < 0) return;
    int rank = 0;
    for (int slot = 0; slot <= kLastActiveSlot; ++slot) {
        if (hero_in(party, slot) == hero + 1) {
            call.result = rank;
            return;
        }
        if (hero_in(party, slot) > 0) ++rank;
    }
}

constexpr ScriptCommand kPartyCommands[] = {
    {19, "leader", 0, {}, leader_hero},
    {31, "rank-in-caterpillar", 1, {kAnyValue}, rank_in_caterpillar},
    {66, "add-hero", 1, {kHeroDefinition}, add_hero_command},
    {67, "delete-hero", 1, {kAnyValue}, delete_hero},
    {68, "swap-out-hero", 1, {kHeroDefinition}, swap_out_hero},
    {69, "swap-in-hero", 1, {kHeroDefinition}, swap_in_hero},
    {70, "room-in-active-party", 0, {}, room_in_active_party},
    {71, "lock-hero", 1, {kHeroDefinition}, lock_hero},
    {72, "unlock-hero", 1, {kHeroDefinition}, unlock_hero},
    {89, "swap-by-position", 2, {kAnyValue, kAnyValue}, swap_by_position},
    {90, "find-hero", 1, {kAnyValue}, find_hero},
    {133, "hero-by-slot", 1, {kAnyValue}, hero_by_slot},
    {134, "hero-by-rank", 1, {{0, kLastActiveSlot}}, hero_by_rank},
};

}  // namespace

std::span<const ScriptCommand> party_commands() { return kPartyCommands; }

}  // namespace vn

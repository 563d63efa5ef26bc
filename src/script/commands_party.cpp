/*
 * Handlers that let scripts read and change the party: who is in it, their stats, pictures,
 * equipment and spells. A command's number leads through the table at the end to its handler,
 * which reads its arguments from the CommandCall, works on the shared Party and may leave a value
 * in call.result. Stored heroes, items and spells are 1 higher than their numbers, with 0 for
 * none, so handlers convert heroes and items on the way in and out. Handlers that move heroes
 * finish by reloading the walkabouts, so that the pictures match the final slots.
 */
#include "script/commands_party.hpp"

#include <algorithm>
#include <cstdint>
#include <span>

#include "map/map_draw.hpp"
#include "platform/records.hpp"
#include "script/script_game.hpp"
#include "world/party.hpp"

namespace vn {

namespace {

// Scripts name heroes by their definition, counted from 0; the party
// stores the definition + 1.

constexpr ArgRange kAnyValue{};
// The upper end leaves room for the + 1 of the stored form within a signed 32-bit value, and the
// lower end keeps out -1, which would turn into 0, the empty slot.
constexpr ArgRange kHeroDefinition{0, 32767};
constexpr ArgRange kPartySlot{0, limits::kPartySlots - 1};
constexpr int kLastSlot = limits::kPartySlots - 1;
constexpr int kLastActiveSlot = limits::kActiveSlots - 1;
constexpr int kLastJoiningSlot = 37;  // a hero added by a script joins no later slot
constexpr int kLastLockableHero = 59;
constexpr int kLastScriptStat = 13;
constexpr int kLastEquipSlot = limits::kEquipSlots - 1;
constexpr int kLastItem = kItemCount - 1;
constexpr int kEquippableWords = kItemFlags - kItemEquippable;  // one bit a hero definition
constexpr int kLastSpellEntry = kSpellsPerList - 1;
constexpr int kLastSpellList = kSpellLists - 1;
constexpr ArgRange kSpellList{0, kLastSpellList};
constexpr ArgRange kSpellEntry{0, kLastSpellEntry};
constexpr ArgRange kZeroOrMore{0, 32767};
constexpr ArgRange kOneOrMore{1, 32767};

// The stored form: definition + 1, or 0 for an empty slot. The slot is not checked, so callers
// limit it first.
int32_t hero_in(const Party& party, int slot) { return party.party_heroes[static_cast<std::size_t>(slot)]; }

void reload_walkabouts(CommandCall& call) {
    ScriptGame& game = call.game;
    load_party_walkabouts(game.video, game.party, game.files.prefix, game.interface.colours);
}

// The first slot 0-40 holding hero definition a0, or -1.
int first_slot_of(const Party& party, int32_t hero) {
    // Without this test -1 would become 0 and match an empty slot instead of a hero.
    return hero < 0 ? -1 : find_hero_slot(party, hero + 1, 0, kLastSlot, 1);
}

// Called after a hero has left a slot, so that the active slots are not left without a hero while
// refilling them is still possible.
void refill_empty_active_party(Party& party) {
    if (count_heroes(party, 0, kLastActiveSlot) == 0) fill_active_party(party);
}

// ---- party and heroes --------------------------------------------------------

void leader_hero(CommandCall& call) {
    // Only the active slots are searched, from slot 0 upwards; with no hero found the result is
    // left untouched.
    const int slot = find_hero_slot(call.game.party, -1, 0, kLastActiveSlot, 1);
    if (slot >= 0) call.result = hero_in(call.game.party, slot) - 1;
}

void add_hero_command(CommandCall& call) {
    Party& party = call.game.party;
    // Searching for 0 finds an empty slot. When slots 0 to 37 are all taken the command does
    // nothing, even if a later slot is free.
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
    // Counts active and reserve slots together, so a lone hero stays wherever it stands.
    if (count_heroes(party, 0, kLastSlot) <= 1) return;
    const int slot = first_slot_of(party, std::clamp(call.arg(0), 0, kLastLockableHero));
    if (slot < 0) return;
    // This clears only the slot's hero number; the slot's stats, equipment and spells are not
    // wiped here. If the same hero also stands in a later slot, that one remains.
    party.party_heroes[static_cast<std::size_t>(slot)] = 0;
    refill_empty_active_party(party);
    reload_walkabouts(call);
}

void swap_out_hero(CommandCall& call) {
    Party& party = call.game.party;
    const int slot = first_slot_of(party, call.arg(0));
    // Reserve slots are searched from the last one down, so the hero goes to the highest free
    // slot. With no free reserve slot nothing moves.
    const int empty = find_hero_slot(party, 0, kLastSlot, limits::kActiveSlots, -1);
    if (slot < 0 || empty < 0) return;
    swap_party_slots(party, slot, empty);
    // Must follow the swap, which may have taken out the last active hero, and precede the reload,
    // which should see the refilled slots.
    refill_empty_active_party(party);
    reload_walkabouts(call);
}

void swap_in_hero(CommandCall& call) {
    Party& party = call.game.party;
    const int slot = find_hero_slot(party, call.arg(0) + 1, kLastSlot, 0, -1);
    // The hero takes the first free active slot. No refill is needed afterwards, since this swap
    // puts a hero among the active ones.
    const int empty = find_hero_slot(party, 0, 0, kLastActiveSlot, 1);
    if (slot < 0 || empty < 0) return;
    swap_party_slots(party, slot, empty);
    reload_walkabouts(call);
}

void swap_by_position(CommandCall& call) {
    // Positions outside the party are limited, not refused: -3 and 50 swap slots 0 and 40.
    swap_party_slots(call.game.party, std::clamp(call.arg(0), 0, kLastSlot), std::clamp(call.arg(1), 0, kLastSlot));
    reload_walkabouts(call);
}

void room_in_active_party(CommandCall& call) {
    call.result = limits::kActiveSlots - count_heroes(call.game.party, 0, kLastActiveSlot);
}

// Locks are bits kept by slot, not by hero, so the hero's slot is looked up first. A hero who is
// not in the party changes nothing.
void set_lock(CommandCall& call, int locked) {
    const int slot = first_slot_of(call.game.party, call.arg(0));
    if (slot >= 0) set_bit(call.game.party.locked_slots, 0, slot, locked);
}

void lock_hero(CommandCall& call) { set_lock(call, 1); }

void unlock_hero(CommandCall& call) { set_lock(call, 0); }

void find_hero(CommandCall& call) { call.result = first_slot_of(call.game.party, call.arg(0)); }

void hero_by_slot(CommandCall& call) {
    const int32_t slot = call.arg(0);
    // Both an empty slot (0 - 1) and a slot out of range give -1.
    call.result = slot >= 0 && slot <= kLastSlot ? hero_in(call.game.party, slot) - 1 : -1;
}

// The n-th occupied active slot, counting from 0, or -1.
int nth_active_slot(const Party& party, int n) {
    // The && lets n count down only at occupied slots. With slots holding 5, 0, 8 and n = 1, slot
    // 0 lowers n to 0, slot 1 is skipped and slot 2 is returned. A negative n never meets 0, so it
    // ends in -1.
    for (int slot = 0; slot <= kLastActiveSlot; ++slot)
        if (hero_in(party, slot) > 0 && n-- == 0) return slot;
    return -1;
}

void hero_by_rank(CommandCall& call) {
    const int slot = nth_active_slot(call.game.party, call.arg(0));
    call.result = slot >= 0 ? hero_in(call.game.party, slot) - 1 : -1;
}

// The reverse of hero_by_rank: the number of occupied active slots before the hero's. With slots
// holding 5, 0, 8, hero 7 is stored as 8 and has rank 1. A hero in reserve gives -1.
void rank_in_caterpillar(CommandCall& call) {
    const Party& party = call.game.party;
    const int32_t hero = call.arg(0);
    call.result = -1;
    // A hero of -1 would otherwise be compared as 0 and match the first empty slot.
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

// ---- statistics and pictures ---------------------------------------------------

int limited_slot(CommandCall& call, int k) { return std::clamp(call.arg(k), 0, kLastSlot); }

int limited_kind(CommandCall& call, int k) { return std::clamp(call.arg(k), kCurrent, kMaximum); }

// Returns a reference, so the same lookup serves reading and writing. Nothing is checked here:
// slot, kind and stat must already be in range.
int32_t& stat_of(CommandCall& call, int slot, int kind, int stat) {
    return call.game.party.hero_stats[static_cast<std::size_t>(slot)][static_cast<std::size_t>(kind)]
                                     [static_cast<std::size_t>(stat)];
}

void get_hero_stat(CommandCall& call) {
    call.result = stat_of(call, limited_slot(call, 0), limited_kind(call, 2), std::clamp(call.arg(1), 0, kLastScriptStat));
}

void set_hero_stat(CommandCall& call) {
    // The kind is the fourth argument here but the third in get_hero_stat, because the new value
    // comes before it. The value itself is stored without a limit.
    stat_of(call, limited_slot(call, 0), limited_kind(call, 3), std::clamp(call.arg(1), 0, kLastScriptStat)) = call.arg(2);
}

// Reserve heroes need no reload; their new look is picked up when a swap brings them in, as the
// swap commands reload too.
void reload_walkabouts_of(CommandCall& call, int slot) {
    if (slot <= kLastActiveSlot) reload_walkabouts(call);
}

// Kind 0: the battle picture, kind 1: the walkabout, each limited to the
// pictures the game has.
void set_hero_picture(CommandCall& call) {
    // Used as an index without a clamp, so it relies on the kPartySlot range in the command table;
    // set_hero_palette does the same.
    const int slot = call.arg(0);
    const int kind = limited_kind(call, 2);
    const int last = call.game.gen[kind == kCurrent ? kGenMaxHeroPicture : kGenMaxWalkabout];
    // The inner max keeps the upper bound from falling below 0, since std::clamp is undefined when
    // its bounds are reversed.
    stat_of(call, slot, kind, kStatPictures) = std::clamp(call.arg(1), 0, std::max(last, 0));
    reload_walkabouts_of(call, slot);
}

void set_hero_palette(CommandCall& call) {
    const int slot = call.arg(0);
    // -1 is the lowest value kept; there is no upper limit.
    stat_of(call, slot, limited_kind(call, 2), kStatPalettes) = std::max(call.arg(1), -1);
    reload_walkabouts_of(call, slot);
}

void get_hero_picture(CommandCall& call) { call.result = stat_of(call, limited_slot(call, 0), limited_kind(call, 1), kStatPictures); }

void get_hero_palette(CommandCall& call) { call.result = stat_of(call, limited_slot(call, 0), limited_kind(call, 1), kStatPalettes); }

// ---- equipment ---------------------------------------------------------------
// Equipment slots are numbered from 1 by scripts, items from 0.

int limited_equip_slot(CommandCall& call, int k) { return std::clamp(call.arg(k) - 1, 0, kLastEquipSlot); }

// Holds item + 1 and is kept among the current stats only, whatever kind a script works with
// elsewhere.
int32_t& default_weapon_of(CommandCall& call, int slot) { return stat_of(call, slot, kCurrent, kStatDefaultWeapon); }

void unequip_command(CommandCall& call) {
    const int slot = call.arg(0);
    unequip_slot(call.game.party, call.game.files.prefix, call.game.gen, slot, limited_equip_slot(call, 1),
                 default_weapon_of(call, slot), true);
}

// No check of whether the hero may wear the item, nor of the item's slot.
void force_equip(CommandCall& call) {
    const int slot = call.arg(0);
    const int equip_slot = limited_equip_slot(call, 1);
    const int weapon = default_weapon_of(call, slot);
    // The old item comes off before the new one goes on, both with the same default weapon. Script
    // item 5 is passed to equip_item as 6.
    unequip_slot(call.game.party, call.game.files.prefix, call.game.gen, slot, equip_slot, weapon, true);
    equip_item(call.game.party, call.game.files.prefix, call.game.gen, std::clamp(call.arg(2), 0, kLastItem) + 1,
               slot, equip_slot, weapon);
}

// The weapon slot follows: the old default weapon there becomes the new
// one, any other weapon is worn again.
void set_default_weapon(CommandCall& call) {
    Party& party = call.game.party;
    const int slot = call.arg(0);
    const int old_default = default_weapon_of(call, slot);
    const int new_default = std::clamp(call.arg(1), 0, kLastItem) + 1;
    // Read before unequip_slot, which changes this slot and would lose what was worn.
    const int weapon = party.hero_equipment[static_cast<std::size_t>(slot)][0];
    unequip_slot(party, call.game.files.prefix, call.game.gen, slot, 0, old_default, false);
    default_weapon_of(call, slot) = new_default;
    // With old default 3 and new default 8, a worn 3 is replaced by 8, while a worn 5 goes back
    // on. An empty weapon slot stays empty unless the old default was 0 too, in which case the new
    // default is worn.
    const int wear = weapon == old_default ? new_default : weapon;
    if (wear > 0) equip_item(party, call.game.files.prefix, call.game.gen, wear, slot, 0, new_default);
}

void get_default_weapon(CommandCall& call) { call.result = default_weapon_of(call, call.arg(0)) - 1; }

void check_equipment(CommandCall& call) {
    call.result = call.game.party.hero_equipment[static_cast<std::size_t>(call.arg(0))]
                                                 [static_cast<std::size_t>(limited_equip_slot(call, 1))] - 1;
}

void can_equip(CommandCall& call) {
    const int hero = hero_in(call.game.party, call.arg(0)) - 1;
    // An empty slot leaves the result untouched, as does an item the hero may not wear.
    if (hero < 0) return;
    const ItemRecord item = load_item_record(call.game.files.prefix, std::clamp(call.arg(1), 0, kLastItem));
    const std::span<const int32_t> equippable(item.data() + kItemEquippable, kEquippableWords);
    // The bit is picked by hero definition, not by party slot. A yes is answered with the item's
    // own equip slot value rather than with 1.
    if (read_bit(equippable, 0, hero) != 0) call.result = item[kItemEquipSlot];
}

// ---- spells ------------------------------------------------------------------
// Spell entries hold attack + 1, 0 when empty.

SpellTable& spells_of(CommandCall& call, int slot) {
    return call.game.party.hero_spells[static_cast<std::size_t>(slot)];
}

// All three indexes are used unclamped, relying on the slot, list and entry ranges that read-spell
// and write-spell declare in the table. Scripts see the stored form, attack + 1.
int32_t& spell_entry(CommandCall& call) {
    return spells_of(call, call.arg(0))[static_cast<std::size_t>(call.arg(1))][static_cast<std::size_t>(call.arg(2))];
}

void forget_spell(CommandCall& call) {
    // Goes through every list without stopping at the first match, so a spell held twice is
    // removed from both entries.
    for (auto& list : spells_of(call, limited_slot(call, 0)))
        for (int32_t& entry : list)
            if (entry == call.arg(1)) {
                entry = 0;
                call.result = 1;
            }
}

void read_spell(CommandCall& call) { call.result = spell_entry(call); }

void write_spell(CommandCall& call) { spell_entry(call) = call.arg(3); }

// The table asks for a spell of 1 or more, because 0 would match any empty entry and count as
// known.
void knows_spell(CommandCall& call) {
    for (const auto& list : spells_of(call, limited_slot(call, 0)))
        if (std::find(list.begin(), list.end(), call.arg(1)) != list.end()) call.result = 1;
}

void teach_spell_command(CommandCall& call) {
    const int slot = limited_slot(call, 0);
    // An empty slot has no hero to teach, so the result is left untouched.
    if (hero_in(call.game.party, slot) == 0) return;
    call.result = teach_spell(call.game.party, call.game.files.prefix, slot, call.arg(1), call.arg(2)) ? 1 : 0;
}

// Some empty entry would take the spell when taught at that level.
void can_learn_spell(CommandCall& call) {
    const int slot = limited_slot(call, 0);
    const int hero = hero_in(call.game.party, slot) - 1;
    if (hero < 0) return;
    const HeroRecord record = load_hero_record(call.game.files.prefix, hero);
    const SpellTable& spells = spells_of(call, slot);
    for (int list = 0; list <= kLastSpellList; ++list)
        for (int e = 0; e <= kLastSpellEntry; ++e) {
            // Each list takes 48 words of the hero record and each entry two: the spell, then its
            // level. Entry 3 of list 1 is at kHeroSpells + 48 + 6, its level one word further on.
            const auto word = static_cast<std::size_t>(kHeroSpells + 48 * list + 2 * e);
            if (spells[static_cast<std::size_t>(list)][static_cast<std::size_t>(e)] == 0 &&
                record[word] == call.arg(1) && record[word + 1] == call.arg(2))
                call.result = 1;
        }
}

// Each row gives number, name, argument count, argument ranges and handler. Handlers that index by
// a raw slot are listed with kPartySlot, while kAnyValue goes with arguments the handler limits,
// tests or passes on itself; a range widened here needs a matching check in its handler.
constexpr ScriptCommand kPartyCommands[] = {
    {19, "leader", 0, {}, leader_hero},
    {23, "unequip", 2, {kPartySlot, kAnyValue}, unequip_command},
    {24, "force-equip", 3, {kPartySlot, kAnyValue, kAnyValue}, force_equip},
    {31, "rank-in-caterpillar", 1, {kAnyValue}, rank_in_caterpillar},
    {55, "get-default-weapon", 1, {kPartySlot}, get_default_weapon},
    {56, "set-default-weapon", 2, {kPartySlot, kAnyValue}, set_default_weapon},
    {60, "can-equip", 2, {kPartySlot, kAnyValue}, can_equip},
    {64, "get-hero-stat", 3, {kAnyValue, kAnyValue, kAnyValue}, get_hero_stat},
    {66, "add-hero", 1, {kHeroDefinition}, add_hero_command},
    {67, "delete-hero", 1, {kAnyValue}, delete_hero},
    {68, "swap-out-hero", 1, {kHeroDefinition}, swap_out_hero},
    {69, "swap-in-hero", 1, {kHeroDefinition}, swap_in_hero},
    {70, "room-in-active-party", 0, {}, room_in_active_party},
    {71, "lock-hero", 1, {kHeroDefinition}, lock_hero},
    {72, "unlock-hero", 1, {kHeroDefinition}, unlock_hero},
    {89, "swap-by-position", 2, {kAnyValue, kAnyValue}, swap_by_position},
    {83, "set-hero-stat", 4, {kAnyValue, kAnyValue, kAnyValue, kAnyValue}, set_hero_stat},
    {90, "find-hero", 1, {kAnyValue}, find_hero},
    {91, "check-equipment", 2, {kPartySlot, kAnyValue}, check_equipment},
    {110, "set-hero-picture", 3, {kPartySlot, kAnyValue, kAnyValue}, set_hero_picture},
    {111, "set-hero-palette", 3, {kPartySlot, kAnyValue, kAnyValue}, set_hero_palette},
    {112, "get-hero-picture", 2, {kAnyValue, kAnyValue}, get_hero_picture},
    {113, "get-hero-palette", 2, {kAnyValue, kAnyValue}, get_hero_palette},
    {127, "teach-spell", 3, {kAnyValue, kAnyValue, kAnyValue}, teach_spell_command},
    {128, "forget-spell", 2, {kAnyValue, kAnyValue}, forget_spell},
    {129, "read-spell", 3, {kPartySlot, kSpellList, kSpellEntry}, read_spell},
    {130, "write-spell", 4, {kPartySlot, kSpellList, kSpellEntry, kZeroOrMore}, write_spell},
    {131, "knows-spell", 2, {kAnyValue, kOneOrMore}, knows_spell},
    {132, "can-learn-spell", 3, {kAnyValue, kOneOrMore, kAnyValue}, can_learn_spell},
    {133, "hero-by-slot", 1, {kAnyValue}, hero_by_slot},
    {134, "hero-by-rank", 1, {{0, kLastActiveSlot}}, hero_by_rank},
};

}  // namespace

// The span views a constant table that lives as long as the program, and its length follows the
// array, so a new row needs no change here.
std::span<const ScriptCommand> party_commands() { return kPartyCommands; }

}  // namespace vn

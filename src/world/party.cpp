/*
 * Changes who is in the party and what its heroes wear, know and carry, and derives tags from the
 * result. A hero is spread over several tables that share a slot index, so they must change
 * together. Equipping draws on the inventory through lose_item and unequipping returns to it
 * through get_item, with bonuses added to or taken from the stored stats. Worn items and item
 * arguments of these calls count from 1, with 0 for none, while records and inventory slots count
 * from 0. Tags follow only when the refresh functions are called, after load_tag_tables has filled
 * their tables.
 */
#include "world/party.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "platform/records.hpp"

namespace vn {

namespace {

bool valid_slot(int slot) { return slot >= 0 && slot < limits::kPartySlots; }
bool valid_inventory_slot(int slot) { return slot >= 0 && slot < limits::kInventorySlots; }
bool valid_equip_slot(int eq) { return eq >= 0 && eq < limits::kEquipSlots; }

std::size_t at(int i) { return static_cast<std::size_t>(i); }

// Rounds to nearest with halves to even, kept inside the int range.
int round_even(double v) {
    // In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    double r = std::nearbyint(v);
    // The limits are tested before the cast, because converting a double outside the int range is
    // undefined. The negated comparison also sends a NaN to INT32_MIN.
    if (!(r >= -2147483648.0)) return INT32_MIN;
    if (r > 2147483647.0) return INT32_MAX;
    return static_cast<int>(r);
}

// a + b kept inside the int range (stats can be pushed there by scripts or
// damaged records).
int32_t add_limited(int64_t a, int64_t b) {
    int64_t v = a + b;
    return static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
}

// The first `limit` bytes of a file (fewer when it is shorter, none when it
// cannot be opened).
std::vector<uint8_t> read_head(const std::string& path, std::size_t limit) {
    // The buffer is cut down to what was read, so its size tells word_in where the data ends.
    std::vector<uint8_t> bytes(limit, 0);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return {};
    std::size_t got = std::fread(bytes.data(), 1, limit, f);
    std::fclose(f);
    bytes.resize(got);
    return bytes;
}

// Word `word` of record `record` of `record_bytes` bytes in a lump read by
// read_head; 0 past its end.
int32_t word_in(const std::vector<uint8_t>& lump, int record, int record_bytes, int word) {
    std::size_t offset = static_cast<std::size_t>(record) * static_cast<std::size_t>(record_bytes) + at(word) * 2;
    // Both bytes of the word must be there; a lone last byte counts as past the end. Words are
    // stored low byte first and signed, so FF FF reads as -1.
    if (offset + 1 >= lump.size()) return 0;
    return sign_extend16(lump[offset] | (lump[offset + 1] << 8));
}

bool hero_flag(const HeroRecord& record, int flag) {
    // The flags fill three words in a row and are numbered through, so the span starts at the
    // first of them and read_bit finds the word.
    return read_bit(std::span<const int32_t>(record).subspan(kHeroFlags, 3), 0, flag) != 0;
}

// Gives a reference, so callers assign through it. Nothing is range-checked here; the slot must
// have been checked before.
int32_t& stat(Party& party, int slot, int which, int k) { return party.hero_stats[at(slot)][at(which)][at(k)]; }

}  // namespace

HeroRecord load_hero_record(const std::string& lump_prefix, int hero) {
    HeroRecord record{};
    if (hero >= 0) load_record(lump_prefix + ".dt0", hero, record, kHeroRecordWords * 2);
    return record;
}

ItemRecord load_item_record(const std::string& lump_prefix, int item) {
    // A negative number skips the lookup and leaves zeros. This is how item 0, passed on as -1,
    // comes out as an item without bonuses.
    ItemRecord record{};
    if (item >= 0) load_record(lump_prefix + ".itm", item, record, kItemRecordWords * 2);
    return record;
}

// ---- heroes --------------------------------------------------------------------

bool add_hero(Party& party, const std::string& lump_prefix, int hero, int slot) {
    // Whatever the slot held is overwritten. A refused call returns false, the same as a hero
    // whose name is not to be asked for.
    if (!valid_slot(slot) || hero < 1) return false;
    const HeroRecord record = load_hero_record(lump_prefix, hero - 1);
    const int weapon_number = record[kHeroDefaultWeapon];
    const ItemRecord weapon = load_item_record(lump_prefix, weapon_number);

    // A negative start level means the average of the active party. It is worked out before the
    // hero is entered in the slot, so the new hero does not count towards it.
    const int level = record[kHeroStartLevel] < 0 ? average_party_level(party) : record[kHeroStartLevel];
    const std::size_t s = at(slot);
    party.party_heroes[s] = hero;

    party.hero_equipment[s].fill(0);
    // The record counts weapons from 0, the equipment table from 1.
    party.hero_equipment[s][0] = weapon_number + 1;

    for (int k = 0; k < kTrueStats; ++k) {
        // Each stat has two neighbouring words in the record, the low and high ends that
        // stat_at_level interpolates between. The weapon's bonus goes in at once, since the weapon
        // is already worn and taking it off will subtract it.
        int value = add_limited(
            stat_at_level(level, record[at(kHeroStatsAt0 + 2 * k)], record[at(kHeroStatsAt0 + 2 * k + 1)]),
            weapon[at(kItemBonuses + k)]);
        stat(party, slot, kCurrent, k) = value;
        stat(party, slot, kMaximum, k) = value;
    }
    // For this entry the current and maximum cells are no pair of values: one holds the weapon's
    // picture, the other its palette. Pictures and palettes of the hero are split the same way
    // below.
    stat(party, slot, kCurrent, kStatWeaponPicture) = weapon[kItemWeaponPicture];
    stat(party, slot, kMaximum, kStatWeaponPicture) = weapon[kItemWeaponPalette];

    auto& menu = party.hero_battle_menu[s];
    menu.fill(0);
    // Entry 0 is the weapon's attack, at least 1 so that it is never taken for an empty entry.
    // Named spell lists follow without gaps, then the item entry: with lists 0 and 2 named, the
    // menu is weapon, list 0, list 2, item, and zeros after that.
    menu[0] = larger(weapon[kItemWeaponAttack], 1);
    std::size_t n = 1;
    for (int list = 0; list < kSpellLists; ++list)
        if (record[at(kHeroListNames + 11 * list)] > 0) menu[n++] = battle_menu_spell_list(list);
    menu[n] = kBattleMenuItem;

    for (int list = 0; list < kSpellLists; ++list)
        for (int e = 0; e < kSpellsPerList; ++e) {
            // A list is 48 words, pairs of attack and learning level. The level is stored plus
            // one: 6 means known from level 5, 1 from level 0, and 0 never by level. An entry not
            // known yet stays 0, which is what teach_spell looks for.
            int attack = record[at(kHeroSpells + 48 * list + 2 * e)];
            int learn = record[at(kHeroSpells + 48 * list + 2 * e + 1)];
            party.hero_spells[s][at(list)][at(e)] = (attack > 0 && learn > 0 && level >= learn - 1) ? attack : 0;
        }

    for (int w = 0; w < 3; ++w) party.hero_bits[s][at(w)] = record[at(kHeroFlags + w)];
    reset_level_mp(party, slot, level);
    stat(party, slot, kCurrent, kStatLevel) = level;
    stat(party, slot, kMaximum, kStatLevel) = 0;
    // Experience gained so far, then the amount needed for the next level.
    party.hero_exp[s] = {0, exp_to_next_level(level)};
    set_bit(party.locked_slots, 0, slot, 0);

    stat(party, slot, kCurrent, kStatPictures) = record[kHeroBattlePicture];
    stat(party, slot, kMaximum, kStatPictures) = record[kHeroWalkPicture];
    stat(party, slot, kCurrent, kStatPalettes) = record[kHeroBattlePalette];
    stat(party, slot, kMaximum, kStatPalettes) = record[kHeroWalkPalette];
    // Counted from 1, the form in which equip_item and unequip_slot expect their default_weapon.
    stat(party, slot, kCurrent, kStatDefaultWeapon) = weapon_number + 1;

    party.hero_names[s] = read_wide_string(record, kHeroNameLen, kHeroNameLength, 0);
    return hero_flag(record, kHeroFlagAskName);
}

void swap_party_slots(Party& party, int a, int b) {
    if (!valid_slot(a) || !valid_slot(b) || a == b) return;
    const std::size_t x = at(a), y = at(b);
    // Each table indexed by slot needs its line here. One left out would stay behind and end up
    // with the other hero.
    std::swap(party.party_heroes[x], party.party_heroes[y]);
    std::swap(party.hero_stats[x], party.hero_stats[y]);
    std::swap(party.hero_battle_menu[x], party.hero_battle_menu[y]);
    std::swap(party.hero_spells[x], party.hero_spells[y]);
    std::swap(party.hero_level_mp[x], party.hero_level_mp[y]);
    std::swap(party.hero_exp[x], party.hero_exp[y]);
    std::swap(party.hero_names[x], party.hero_names[y]);
    std::swap(party.hero_equipment[x], party.hero_equipment[y]);
    std::swap(party.hero_bits[x], party.hero_bits[y]);
    // Locks are single bits in shared words, so they cannot go through std::swap. Both are read
    // before either is written.
    int lock_a = read_bit(party.locked_slots, 0, a);
    int lock_b = read_bit(party.locked_slots, 0, b);
    set_bit(party.locked_slots, 0, a, lock_b);
    set_bit(party.locked_slots, 0, b, lock_a);
}

int stat_at_level(int level, int low, int high) {
    if (level < 0) return 0;
    double l = level;
    // Bends upwards between low at level 0 and high at level 99, where (99 / 50 + 0.8) * 99 is
    // 275.22 and nearly cancels the divisor; the 0.1 helps make up the rest. For low 10 and high
    // 100, level 0 gives 10, level 50 gives 40 and level 99 gives 100. Converting high to double
    // first keeps the difference from overflowing.
    return round_even((l / 50.0 + 0.8) * l * ((static_cast<double>(high) - low) / 275.222) + low + 0.1);
}

int average_party_level(const Party& party) {
    long long sum = 0;
    int count = 0;
    for (int s = 0; s < limits::kActiveSlots; ++s)
        if (party.party_heroes[at(s)] != 0) {
            sum += party.hero_stats[at(s)][kCurrent][kStatLevel];
            ++count;
        }
    // Halves go to the even level: 4 and 5 average to 4, but 5 and 6 to 6. With no active hero the
    // result is 0.
    return count == 0 ? 0 : round_even(static_cast<double>(sum) / count);
}

int exp_to_next_level(int level) {
    int value = 30;
    for (int i = 0; i < level; ++i) {
        // Levels 0, 1 and 2 need 30, 41 and 54. Each step starts from the rounded result of the
        // one before, so the loop cannot be replaced by a power formula without changing values.
        value = round_even(value * 1.2 + 5);
        if (value > kMaxExperience) value = kMaxExperience;
        if (value == kMaxExperience) break;  // it stays there
    }
    return value;
}

void reset_level_mp(Party& party, int slot, int level) {
    if (!valid_slot(slot)) return;
    auto& counters = party.hero_level_mp[at(slot)];
    counters.fill(0);
    // The counters fill triangularly: index runs 0..limit while the limit
    // grows 0..7 and starts again, so every 36 charges are one full round
    // in which counter k gets 8 - k.
    long long charges = static_cast<long long>(level) + 1;
    // Negative levels stop here with the counters already zeroed.
    if (charges <= 0) return;
    long long rounds = charges / 36;
    for (int k = 0; k < kLevelMpCounters; ++k) counters[at(k)] = static_cast<int32_t>(rounds * (8 - k));
    // Only the remainder after full rounds is walked, at most 35 steps however high the level.
    // Here i is the counter to charge and m the last index of the present run.
    int i = 0, m = 0;
    for (long long c = 0; c < charges % 36; ++c) {
        counters[at(i)] += 1;
        ++i;
        if (i > m) {
            i = 0;
            ++m;
        }
        if (m > 7) m = 0;
    }
}

void equip_item(Party& party, const std::string& lump_prefix, const GeneralData& gen, int item, int slot,
                int equip_slot, int default_weapon) {
    // Whatever the equipment slot holds is overwritten without its bonuses being taken off, so an
    // occupied slot must go through unequip_slot first.
    if (!valid_slot(slot) || !valid_equip_slot(equip_slot)) return;
    const ItemRecord record = load_item_record(lump_prefix, item - 1);
    for (int k = 0; k < kTrueStats; ++k) {
        int32_t& current = stat(party, slot, kCurrent, k);
        int32_t& maximum = stat(party, slot, kMaximum, k);
        maximum = add_limited(maximum, record[at(kItemBonuses + k)]);
        // The first two stats keep their current value and are only cut to the maximum; for the
        // others the current value follows it. With 30 of 50 and a bonus of 10, stat 0 becomes 30
        // of 60 and stat 2 becomes 60 of 60.
        if (k >= 2) current = maximum;
        current = smaller(current, maximum);
        int cap = gen[kGenStatCaps + k];
        // A cap of 0 or less means that the stat has none.
        if (cap > 0) {
            current = smaller(current, cap);
            maximum = smaller(maximum, cap);
        }
    }
    // Equipment slot 0 is the weapon, which also decides the picture, the palette and the first
    // battle menu entry.
    if (equip_slot == 0) {
        stat(party, slot, kCurrent, kStatWeaponPicture) = record[kItemWeaponPicture];
        stat(party, slot, kMaximum, kStatWeaponPicture) = record[kItemWeaponPalette];
        party.hero_battle_menu[at(slot)][0] = larger(record[kItemWeaponAttack], 1);
    }
    party.hero_equipment[at(slot)][at(equip_slot)] = item;
    // The default weapon is not kept in the inventory: putting it on takes nothing out, and
    // unequip_slot puts nothing back. This holds in slot 0 only.
    if (!(item == default_weapon && equip_slot == 0)) {
        // lose_item counts its last argument down, so it needs a variable to write to.
        int one = 1;
        lose_item(party, lump_prefix, item, one);
    }
}

void unequip_slot(Party& party, const std::string& lump_prefix, const GeneralData& gen, int slot,
                  int equip_slot, int default_weapon, bool reequip) {
    if (!valid_slot(slot) || !valid_equip_slot(equip_slot)) return;
    const int item = party.hero_equipment[at(slot)][at(equip_slot)];
    if (item == 0) return;
    const ItemRecord record = load_item_record(lump_prefix, item - 1);
    for (int k = 0; k < kTrueStats; ++k) {
        int32_t& current = stat(party, slot, kCurrent, k);
        int32_t& maximum = stat(party, slot, kMaximum, k);
        // Widened before the sign is changed, because the lowest 32-bit value has no positive
        // counterpart in 32 bits.
        maximum = add_limited(maximum, -static_cast<int64_t>(record[at(kItemBonuses + k)]));
        if (k >= 2) current = maximum;
        current = smaller(current, maximum);
    }
    if (!(equip_slot == 0 && item == default_weapon)) {
        int back = item;
        get_item(party, lump_prefix, back, 1);
    }
    // Emptied before the default weapon goes on; clearing the slot afterwards would remove that
    // weapon again. As both item and default_weapon, it leaves the inventory alone in equip_item.
    party.hero_equipment[at(slot)][at(equip_slot)] = 0;
    if (equip_slot == 0 && reequip) equip_item(party, lump_prefix, gen, default_weapon, slot, 0, default_weapon);
}

bool teach_spell(Party& party, const std::string& lump_prefix, int slot, int attack, int learn) {
    if (!valid_slot(slot)) return false;
    const HeroRecord record = load_hero_record(lump_prefix, party.party_heroes[at(slot)] - 1);
    bool taught = false;
    for (int list = 0; list < kSpellLists; ++list)
        for (int e = 0; e < kSpellsPerList; ++e) {
            int32_t& entry = party.hero_spells[at(slot)][at(list)][at(e)];
            // Attack and learning value must both match the hero's record, with learn in the
            // record's stored form. Every free entry that matches is filled, and entries already
            // known are passed over, so teaching a known spell again returns false.
            if (entry == 0 && record[at(kHeroSpells + 48 * list + 2 * e)] == attack &&
                record[at(kHeroSpells + 48 * list + 2 * e + 1)] == learn) {
                entry = attack;
                taught = true;
            }
        }
    return taught;
}

int find_hero_slot(const Party& party, int hero, int first, int last, int step) {
    // A hero of -1 matches any occupied slot. Slots outside the party never match.
    auto matches = [&](long long s) {
        if (s < 0 || s >= limits::kPartySlots) return false;
        int32_t h = party.party_heroes[static_cast<std::size_t>(s)];
        return hero == -1 ? h != 0 : h == hero;
    };
    // A step of 0 would never move on, so only the first slot is looked at.
    if (step == 0) return (first <= last && matches(first)) ? first : -1;
    // Only the part of the walk inside slots 0..40 is visited.
    const long long st = step, top = limits::kPartySlots - 1;
    long long s = first;
    if (st > 0) {
        // Jumps to the first stop at or above 0 while keeping the stride: from -7 by 3 it adds 9
        // and starts at 2, just where -7, -4, -1, 2 would arrive.
        if (s < 0) s += (-s + st - 1) / st * st;
        for (const long long end = smaller(last, limits::kPartySlots - 1); s <= end; s += st)
            if (matches(s)) return static_cast<int>(s);
    } else {
        // The same from above, with st negative: from 47 by -3 it takes off 9 and starts at 38,
        // after 47, 44 and 41.
        if (s > top) s -= (s - top - st - 1) / -st * -st;
        for (const long long end = larger(last, 0); s >= end; s += st)
            if (matches(s)) return static_cast<int>(s);
    }
    return -1;
}

int count_heroes(const Party& party, int first, int last) {
    int n = 0;
    // Both ends are included, and the range is cut to the slots that exist.
    for (int s = larger(first, 0); s <= smaller(last, limits::kPartySlots - 1); ++s)
        if (party.party_heroes[at(s)] != 0) ++n;
    return n;
}

void fill_active_party(Party& party) {
    int s = find_hero_slot(party, -1, 0, limits::kPartySlots - 1, 1);
    if (s < 0) return;
    for (int e = 0; e < limits::kActiveSlots; ++e)
        if (party.party_heroes[at(e)] == 0) {
            swap_party_slots(party, e, s);
            return;
        }
}

void restore_party(Party& party, const GeneralData& gen) {
    for (int s = 0; s < limits::kActiveSlots; ++s) {
        if (party.party_heroes[at(s)] == 0) continue;
        // With this option on, a hero at 0 HP or below is skipped altogether, so MP and the level
        // counters are not refilled either.
        if (stat(party, s, kCurrent, kStatHp) <= 0 && gen.option(kOptInnNoRevive)) continue;
        stat(party, s, kCurrent, kStatHp) = stat(party, s, kMaximum, kStatHp);
        stat(party, s, kCurrent, kStatMp) = stat(party, s, kMaximum, kStatMp);
        reset_level_mp(party, s, stat(party, s, kCurrent, kStatLevel));
    }
}

bool party_defeated(const Party& party) {
    int standing = 0;
    for (int s = 0; s < limits::kActiveSlots; ++s) {
        if (party.party_heroes[at(s)] == 0) continue;
        const StatTable& st = party.hero_stats[at(s)];
        // A hero counts as fallen only if the maximum HP is above 0; one whose maximum is 0 still
        // stands. With no active heroes nobody stands, and the party is defeated.
        if (st[kCurrent][kStatHp] <= 0 && st[kMaximum][kStatHp] > 0) continue;
        ++standing;
    }
    return standing == 0;
}

// ---- gold ----------------------------------------------------------------------

void change_gold(Party& party, int64_t amount) {
    // Added in 64 bits, then limited: paying 80 out of 50 leaves 0, not a debt.
    const int64_t gold = static_cast<int64_t>(party.gold) + amount;
    party.gold = static_cast<int32_t>(std::clamp<int64_t>(gold, 0, kMaxGold));
}

// ---- items ---------------------------------------------------------------------

void get_item(Party& party, const std::string& lump_prefix, int& item, int count) {
    if (item < 1) return;
    const int number = item - 1;
    // A count of 0 or less still gives one item.
    int n = larger(count, 1);
    // Started stacks are topped up before the second loop opens new ones. With room for 4 and 10
    // to place, 4 go in and 6 are carried on.
    for (int s = 0; s < limits::kInventorySlots && n > 0; ++s) {
        InventorySlot& slot = party.inventory[at(s)];
        if (!slot.used || slot.item != number || slot.count >= kStackLimit) continue;
        int room = kStackLimit - slot.count;
        if (room >= n) {
            slot.count += n;
            n = 0;
        } else {
            slot.count = kStackLimit;
            n -= room;
        }
        refresh_slot_text(party, lump_prefix, s);
    }
    for (int s = 0; s < limits::kInventorySlots && n > 0; ++s) {
        InventorySlot& slot = party.inventory[at(s)];
        if (slot.used) continue;
        slot.used = true;
        slot.item = number;
        slot.count = smaller(n, kStackLimit);
        n -= slot.count;
        refresh_slot_text(party, lump_prefix, s);
    }
    // Tells the caller through its own variable that not everything fitted. What did fit stays in
    // the inventory.
    if (n > 0) item = 0;
}

void lose_item(Party& party, const std::string& lump_prefix, int item, int& count) {
    if (count <= 0) return;
    const int number = item - 1;
    for (int s = 0; s < limits::kInventorySlots && count > 0; ++s) {
        InventorySlot& slot = party.inventory[at(s)];
        if (!slot.used || slot.item != number) continue;
        // A stack equal to the count goes to the other branch, so no used slot is left holding 0.
        // Taking 5 from stacks of 3 and 4 frees the first and leaves 2 in the second. What could
        // not be found remains in count for the caller.
        if (slot.count > count) {
            slot.count -= count;
            count = 0;
        } else {
            count -= slot.count;
            // Only the flag is cleared; item and count keep their old values, so test used before
            // reading them.
            slot.used = false;
        }
        refresh_slot_text(party, lump_prefix, s);
    }
}

bool use_up_one(Party& party, const std::string& lump_prefix, int slot) {
    if (!valid_inventory_slot(slot)) return false;
    InventorySlot& s = party.inventory[at(slot)];
    bool emptied = s.count <= 1;  // the count is now 0 or less
    if (emptied)
        s.used = false;
    else
        s.count -= 1;
    refresh_slot_text(party, lump_prefix, slot);
    return emptied;
}

int count_item(const Party& party, int item) {
    long long total = 0;
    for (const InventorySlot& s : party.inventory)
        if (s.used && s.item == item - 1) total += s.count;
    // Summed in 64 bits and cut to the int range at the end.
    return total > INT32_MAX ? INT32_MAX : static_cast<int>(total);
}

void refresh_slot_text(Party& party, const std::string& lump_prefix, int slot) {
    if (!valid_inventory_slot(slot)) return;
    InventorySlot& s = party.inventory[at(slot)];
    if (!s.used) {
        s.text.assign(kSlotTextLength, ' ');
        return;
    }
    std::string name = item_name(lump_prefix, s.item);
    // Pads a short name and cuts a long one, so the count starts in the same column in every slot.
    name.resize(kItemNameLength, ' ');
    char count[16];
    std::snprintf(count, sizeof count, "%2d", s.count);
    std::string digits = count;
    // The format gives at least two characters, so the subtraction cannot go below zero. A count
    // of 7 shows as " 7", and of a longer number only the last two digits remain.
    s.text = name + '\x01' + digits.substr(digits.size() - 2);
}

void clear_inventory(Party& party) {
    for (InventorySlot& s : party.inventory) {
        s.used = false;
        s.text.assign(kSlotTextLength, ' ');
    }
}

std::string item_name(const std::string& lump_prefix, int item) {
    const ItemRecord record = load_item_record(lump_prefix, item);
    return read_wide_string(record, kItemNameLen, kItemNameLength, 0);
}

// ---- tags ----------------------------------------------------------------------

void load_tag_tables(Party& party, const std::string& lump_prefix, const GeneralData& gen) {
    // The general data gives the highest hero number, counted from 0, hence the 1 added: 70 asks
    // for 71 rows. The table never has fewer than kHeroTagRows.
    const int rows = larger(limits::kHeroTagRows - 1, gen[kGenMaxHero]) + 1;
    party.hero_tags.assign(at(rows), TagRow{});
    // The start of the lump is read in one go instead of opening it for each record. Records it
    // does not reach give zeros, which the refresh functions ignore.
    const std::vector<uint8_t> heroes =
        read_head(lump_prefix + ".dt0", static_cast<std::size_t>(rows) * kHeroRecordWords * 2);
    for (int h = 0; h < rows; ++h)
        for (int c = 0; c < kHeroTagColumns; ++c)
            party.hero_tags[at(h)][at(c)] = word_in(heroes, h, kHeroRecordWords * 2, kHeroTags + c);
    const std::vector<uint8_t> items =
        read_head(lump_prefix + ".itm", static_cast<std::size_t>(limits::kItemTagRows) * kItemRecordWords * 2);
    for (int i = 0; i < limits::kItemTagRows; ++i)
        for (int c = 0; c < kItemTagColumns; ++c)
            party.item_tags[at(i)][at(c)] = word_in(items, i, kItemRecordWords * 2, kItemTags + c);
}

void refresh_hero_tags(const Party& party, Tags& tags) {
    // The leader is the hero in the first occupied active slot. With none, -1 matches no row
    // below.
    int leader = -1;
    for (int s = 0; s < limits::kActiveSlots; ++s)
        if (party.party_heroes[at(s)] != 0) {
            leader = party.party_heroes[at(s)] - 1;
            break;
        }
    auto set = [&](int tag) {
        if (tag > 1) set_tag(tags, tag, true);
    };
    // Each row is cleared and then set before the next one, so if two heroes share a tag, the
    // later row decides it. Tag numbers of 1 and below are never written.
    for (std::size_t h = 0; h < party.hero_tags.size(); ++h) {
        const TagRow& row = party.hero_tags[h];
        for (int32_t tag : row)
            if (tag > 1) set_tag(tags, tag, false);
        // Looks through the reserve as well, since being in the party does not require an active
        // slot, and goes on after a match because a hero may fill several slots.
        for (int s = 0; s < limits::kPartySlots; ++s) {
            if (party.party_heroes[at(s)] != static_cast<int32_t>(h) + 1) continue;
            set(row[kHeroTagInParty]);
            if (party.hero_stats[at(s)][kCurrent][kStatHp] != 0) set(row[kHeroTagAlive]);
            if (static_cast<int>(h) == leader) set(row[kHeroTagLeader]);
            if (s < limits::kActiveSlots) set(row[kHeroTagActive]);
        }
    }
}

void refresh_item_tags(const Party& party, Tags& tags) {
    auto set = [&](int item, int column) {
        // The tag table has a fixed number of rows, and an item number beyond it has no tags to
        // set.
        if (item < 0 || item >= limits::kItemTagRows) return;
        int tag = party.item_tags[at(item)][at(column)];
        if (tag > 1) set_tag(tags, tag, true);
    };
    // All item tags are cleared before any is set, so a tag shared by several items stays on if
    // one of them calls for it.
    for (const TagRow& row : party.item_tags)
        for (int32_t tag : row)
            if (tag > 1) set_tag(tags, tag, false);
    for (const InventorySlot& s : party.inventory)
        if (s.used) {
            set(s.item, kItemTagHave);
            set(s.item, kItemTagInInventory);
        }
    for (int s = 0; s < limits::kPartySlots; ++s)
        for (int32_t item : party.hero_equipment[at(s)]) {
            // Worn items count from 1, so 0 is an empty place and the row is item - 1. A worn item
            // counts as owned even with none in the inventory.
            if (item == 0) continue;
            set(item - 1, kItemTagHave);
            set(item - 1, kItemTagEquipped);
            if (s < limits::kActiveSlots) set(item - 1, kItemTagEquippedActive);
        }
}

}  // namespace vn

#pragma once
// The party: which heroes are in which of the 41 party slots, every hero's
// stats, spells, equipment, level MP, experience, flags and name, the
// inventory and the gold; the hero (".dt0") and item (".itm") records they
// are built from; and the hero and item tags that mirror the party into the
// tag set.
//
// Numbering: hero definitions and items are numbered from 0 by their record
// number. A party structure that stores a hero, item or attack stores the
// number + 1 so that 0 means none (party_heroes, hero_equipment,
// hero_spells, hero_battle_menu and the item arguments of get_item,
// lose_item, count_item, equip_item and unequip_slot). An inventory slot
// holds the item number itself and a used flag.
//
// `lump_prefix` is the workspace path + "/" + archinym; the records are read
// from lump_prefix + ".dt0" and ".itm" at every call (no cache). A record
// past the end of its lump, or of a missing lump, reads as all zeros.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "world/tags.hpp"
#include "core/general_data.hpp"

namespace vn {

// ---- shapes ----------------------------------------------------------------

constexpr int kCurrent = 0;  // first index of hero_stats[slot]
constexpr int kMaximum = 1;
constexpr int kTrueStats = 12;  // stats 0..11; 12..16 hold level and pictures
constexpr int kBattleMenuEntries = 6;
constexpr int kSpellLists = 4;
constexpr int kSpellsPerList = 24;
constexpr int kLevelMpCounters = 8;
constexpr int kHeroBitWords = 5;
constexpr int kLockWords = 4;
constexpr int kHeroNameLength = 16;
constexpr int kItemNameLength = 8;
constexpr int kSlotTextLength = 11;
constexpr int kItemCount = 256;  // items 0..255 have tag rows
constexpr int kStackLimit = 99;
constexpr int kHeroTagColumns = 4;
constexpr int kItemTagColumns = 4;
constexpr int kMaxExperience = 1000000;
constexpr int32_t kMaxGold = 2000000000;

// Rows of hero_stats.
enum Stat : int {
    kStatHp = 0,
    kStatMp = 1,
    kStatLevel = 12,          // current: level; maximum: levels gained, not yet applied
    kStatWeaponPicture = 13,  // current: picture; maximum: palette
    kStatPictures = 14,       // current: battle picture; maximum: walkabout picture
    kStatPalettes = 15,       // current: battle palette; maximum: walkabout palette
    kStatDefaultWeapon = 16,  // current: item number + 1
};

// Entries of hero_battle_menu besides attack number + 1 and 0.
constexpr int kBattleMenuItem = -10;
constexpr int battle_menu_spell_list(int list) { return -1 - list; }

// Columns of hero_tags and item_tags.
enum HeroTag : int { kHeroTagInParty = 0, kHeroTagAlive = 1, kHeroTagLeader = 2, kHeroTagActive = 3 };
enum ItemTag : int { kItemTagHave = 0, kItemTagInInventory = 1, kItemTagEquipped = 2, kItemTagEquippedActive = 3 };

// ---- records -----------------------------------------------------------------

constexpr int kHeroRecordWords = 318;  // 636 bytes
constexpr int kItemRecordWords = 100;  // 200 bytes
using HeroRecord = std::array<int32_t, kHeroRecordWords>;
using ItemRecord = std::array<int32_t, kItemRecordWords>;

// Words of a hero record.
enum HeroWord : int {
    kHeroNameLen = 0,  // characters in 1..16
    kHeroBattlePicture = 17,
    kHeroBattlePalette = 18,
    kHeroWalkPicture = 19,
    kHeroWalkPalette = 20,
    kHeroStartLevel = 21,    // negative: the active party's average level
    kHeroDefaultWeapon = 22, // item number
    kHeroStatsAt0 = 23,      // 23 + 2k: stat k at level 0; 24 + 2k at level 99
    kHeroSpells = 47,        // 47 + 48L + 2e: attack + 1; 48 + 48L + 2e: learn level + 1
    kHeroFlags = 240,        // 240..242: 48 hero flags
    kHeroListNames = 243,    // 243 + 11L: length; 244 + 11L ..: name (10)
    kHeroListTypes = 288,    // 288 + L: 0 MP, 1 level MP, 2 random
    kHeroTags = 292,         // 292..295
    kHeroNameLimit = 296,    // 0 means 16
    kHeroHandPoints = 297,   // 297..300
};
constexpr int kHeroFlagAskName = 24;
constexpr int kHeroFlagRenameInStatus = 25;

// Words of an item record.
enum ItemWord : int {
    kItemNameLen = 0,  // characters in 1..8
    kItemDescriptionLen = 9,
    kItemDescription = 10,  // 10..45
    kItemValue = 46,
    kItemBattleAttack = 47,  // attack + 1 when used in battle
    kItemWeaponAttack = 48,  // attack + 1 as a weapon
    kItemEquipSlot = 49,     // equipment slot + 1; 0 cannot be equipped
    kItemTeaches = 50,       // attack + 1
    kItemUseOutside = 51,    // > 0 attack + 1; < 0 textbox -value
    kItemWeaponPicture = 52,
    kItemWeaponPalette = 53,
    kItemBonuses = 54,      // 54 + k: bonus to the maximum of stat k
    kItemEquippable = 66,   // 66..69: flag h allows hero definition h
    kItemFlags = 70,        // 70..72: or-ed into the wearer's hero flags
    kItemUseKind = 73,      // 0 unlimited, 1 used up, 2 cannot be sold or discarded
    kItemTags = 74,         // 74..77
    kItemHandlePoints = 78, // 78..81
};

// Hero record `hero` (definition number) of lump_prefix + ".dt0"; zeros
// where the lump has no such record.
HeroRecord load_hero_record(const std::string& lump_prefix, int hero);
// Item record `item` (item number) of lump_prefix + ".itm".
ItemRecord load_item_record(const std::string& lump_prefix, int item);

// ---- the party ---------------------------------------------------------------

struct InventorySlot {
    bool used = false;
    int32_t item = 0;   // item number (not + 1)
    int32_t count = 0;  // 1..99 while used
    std::string text = std::string(kSlotTextLength, ' ');
};

using StatTable = std::array<std::array<int32_t, limits::kStats>, 2>;  // [current/maximum][stat]
using SpellTable = std::array<std::array<int32_t, kSpellsPerList>, kSpellLists>;
using TagRow = std::array<int32_t, 4>;

struct Party {
    std::array<int32_t, limits::kPartySlots> party_heroes{};
    std::array<StatTable, limits::kPartySlots> hero_stats{};
    std::array<std::array<int32_t, kBattleMenuEntries>, limits::kPartySlots> hero_battle_menu{};
    std::array<SpellTable, limits::kPartySlots> hero_spells{};
    std::array<std::array<int32_t, kLevelMpCounters>, limits::kPartySlots> hero_level_mp{};
    std::array<std::array<int32_t, 2>, limits::kPartySlots> hero_exp{};  // gathered, needed
    std::array<std::string, limits::kPartySlots> hero_names{};
    std::array<std::array<int32_t, limits::kEquipSlots>, limits::kPartySlots> hero_equipment{};
    std::array<std::array<int32_t, kHeroBitWords>, limits::kPartySlots> hero_bits{};
    std::array<int32_t, kLockWords> locked_slots{};  // bit set: bit n locks party slot n
    std::array<InventorySlot, limits::kInventorySlots> inventory{};
    int32_t gold = 0;
    // One row per hero definition 0 .. larger of 59 and general data word
    // 35 (sized by load_tag_tables, at least 60 rows); items 0..255.
    std::vector<TagRow> hero_tags = std::vector<TagRow>(limits::kHeroTagRows);
    std::array<TagRow, limits::kItemTagRows> item_tags{};
};

// ---- heroes --------------------------------------------------------------------

// Fills party slot 0..40 with hero definition hero - 1 at its starting level
// (or the active party's average level when the record's is negative):
// stats, default weapon, battle menu, spells learned by that level, flags,
// level MP, experience, pictures and name; the slot's lock is cleared.
// Whatever the slot held is overwritten; a slot outside 0..40 or a hero
// below 1 changes nothing. Tags are not refreshed. Returns true when the
// record asks for the hero to be named as it joins (hero flag 24): the
// caller then runs the hero naming screen for the slot.
bool add_hero(Party& party, const std::string& lump_prefix, int hero, int slot);

// Exchanges everything two party slots hold, lock bits included. Slots
// outside 0..40 change nothing. The caller reloads the active party's
// walkabout pictures afterwards; tags are not refreshed.
void swap_party_slots(Party& party, int a, int b);

// A stat at a level from its values at level 0 (low) and 99 (high):
// (L / 50 + 0.8) x L x ((high - low) / 275.222) + low + 0.1, rounded to
// nearest with halves to even; 0 below level 0.
int stat_at_level(int level, int low, int high);

// The rounded mean level (halves to even) of the occupied active slots; 0
// when the active party is empty.
int average_party_level(const Party& party);

// Experience needed to advance from `level`: 30, then level times x 1.2 + 5
// rounded, never above 1000000.
int exp_to_next_level(int level);

// Refills the 8 level-MP counters of a slot for a hero of `level`.
void reset_level_mp(Party& party, int slot, int level);

// Equips item - 1 into equipment slot 0..4 (0 is the weapon) of a party
// slot: adds its bonuses to the maxima, keeps stats 2..11 at their maxima,
// lowers current values to the maxima and both to the caps of general data
// words 65..76 (0 = no cap); as weapon it sets the weapon picture and battle
// menu entry 0. The item is taken from the inventory unless it is the
// default weapon going into slot 0. Tags are not refreshed.
void equip_item(Party& party, const std::string& lump_prefix, const GeneralData& gen, int item, int slot,
                int equip_slot, int default_weapon);

// Removes the item in an equipment slot: subtracts its bonuses (no caps),
// returns it to the inventory unless it is the default weapon in slot 0,
// and with `reequip` set and slot 0 equips the default weapon again. An
// empty equipment slot changes nothing.
void unequip_slot(Party& party, const std::string& lump_prefix, const GeneralData& gen, int slot,
                  int equip_slot, int default_weapon, bool reequip);

// Fills every empty spell entry of the slot whose record entry has exactly
// this attack + 1 and learn level + 1; true when at least one was filled.
bool teach_spell(Party& party, const std::string& lump_prefix, int slot, int attack, int learn);

// The first slot of the walk first, first + step, ... up to last (step >= 0)
// or down to last (step < 0) that holds hero (definition + 1), or any hero
// when hero is -1; -1 when none. Slots outside 0..40 are passed over.
int find_hero_slot(const Party& party, int hero, int first, int last, int step);

// Occupied slots among first..last (limited to 0..40).
int count_heroes(const Party& party, int first, int last);

// Moves the first occupied slot (from 0 up) into the first empty active
// slot.
void fill_active_party(Party& party);

// Refills HP, MP and level MP of the occupied active slots; fallen heroes
// are revived unless general data word 101 bit 4 is set.
void restore_party(Party& party, const GeneralData& gen);

// True when no occupied active slot holds a standing hero (HP above 0, or
// a maximum HP of 0 or less); an empty active party is defeated.
bool party_defeated(const Party& party);

// ---- gold ----------------------------------------------------------------------

// The one rule for every change of the party's gold (textboxes, scripts,
// battles, shops): gold + amount in 64-bit arithmetic, limited to
// 0..2,000,000,000.
void change_gold(Party& party, int64_t amount);

// ---- items ---------------------------------------------------------------------

// Adds `count` (at least 1) of item - 1: first onto stacks of the item below
// 99, then into empty slots, 99 at most per slot. When not all fit, the
// ones that fitted stay and `item` becomes 0. An item below 1 adds nothing.
void get_item(Party& party, const std::string& lump_prefix, int& item, int count);

// Removes up to `count` of item - 1, lowest slots first; afterwards `count`
// holds how many were missing (0 when all were removed).
void lose_item(Party& party, const std::string& lump_prefix, int item, int& count);

// Takes one item from inventory slot `slot`; true when the slot became
// empty. A slot outside 0..197 changes nothing and gives false.
bool use_up_one(Party& party, const std::string& lump_prefix, int slot);

// Items of item - 1 over all used slots.
int count_item(const Party& party, int item);

// Rebuilds the 11-character text of an inventory slot: the name cut or
// padded to 8, character code 1, the count right-aligned in 2; 11 blanks
// for an empty slot.
void refresh_slot_text(Party& party, const std::string& lump_prefix, int slot);

// Every slot empty with a text of 11 blanks.
void clear_inventory(Party& party);

// The name of item number `item` (up to 8 characters).
std::string item_name(const std::string& lump_prefix, int item);

// ---- tags ----------------------------------------------------------------------

// Reads hero_tags (record words 292..295 of hero definitions 0 .. larger of
// 59 and general data word 35) and item_tags (words 74..77 of items 0..255).
void load_tag_tables(Party& party, const std::string& lump_prefix, const GeneralData& gen);

// Sets the hero tags from the party: in the party, alive, leader (the hero
// in the lowest occupied active slot), in the active party. Tag numbers 0
// and 1 mean no tag.
void refresh_hero_tags(const Party& party, Tags& tags);

// Sets the item tags from the inventory and the equipment: the party has
// it, in the inventory, equipped, equipped in the active party.
void refresh_item_tags(const Party& party, Tags& tags);

}  // namespace vn

// The party commands of scripts: heroes in their party slots, statistics,
// pictures, equipment and spells, seen through globals and the party
// afterwards.
#include <gtest/gtest.h>

#include <map>

#include "gamekit/party.hpp"
#include "platform/records.hpp"
#include "script_commands_fixture.hpp"
#include "world/party.hpp"

using namespace vn;
using vntest::check_commands;
using vntest::CommandCase;

namespace {

// Party slots and the hero definition + 1 each holds.
using Slots = std::map<int, int>;

// A setup step for a case. It keeps its own copy of the slots, since it runs after the caller's
// map is gone. Slots that are not named are left as they are, and a slot number must lie inside
// the party because nothing checks it here.
std::function<void(Game&)> party_of(Slots slots) {
    return [slots](Game& g) {
        for (const auto& [slot, hero] : slots) g.party.party_heroes[static_cast<std::size_t>(slot)] = hero;
    };
}

// Slots 0 to last, inclusive, each holding the definition of its own number: slots_up_to(2) is {0:
// 1, 1: 2, 2: 3}.
Slots slots_up_to(int last) {
    Slots s;
    for (int slot = 0; slot <= last; ++slot) s[slot] = slot + 1;
    return s;
}

// Adds the expected party to a command case. The cases here leave the list of expected globals
// empty, as their commands are judged by the slots.
struct PartyCase {
    CommandCase c;
    Slots after;  // every slot of the party afterwards; the others are empty
};

// Runs the cases one at a time, because the check after a script is handed the CommandCase alone
// and must still know which slots belong to it.
void check_party(const std::vector<PartyCase>& cases) {
    for (const PartyCase& p : cases)
        check_commands({p.c}, [&](const CommandCase& c, vntest::ScriptWorld& w) {
            // The whole party is compared, so a hero left behind or copied into a slot the case
            // does not name is found too.
            for (int slot = 0; slot < limits::kPartySlots; ++slot) {
                // A slot missing from the map stands for an empty one, which is stored as 0.
                const auto it = p.after.find(slot);
                EXPECT_EQ(w.game.party.party_heroes[static_cast<std::size_t>(slot)], it == p.after.end() ? 0 : it->second)
                    << c.rule << ": slot " << slot;
            }
        });
}

}  // namespace

// Slots 0 to 3 are the active party and the later ones the reserve. A slot stores the definition
// plus 1, so a stored 7 is read as 6. The leading number of a case is its command's number.
TEST(ScriptPartyCommands, ReadingThePartyInItsSlots) {
    // Looking for hero -1 would compare with 0, the mark of an empty slot, and must still yield
    // -1. Setting a global to 9 first shows that the command really wrote its 0. For the ranks,
    // slots 1 and 3 count as 0 and 1, while the hero in slot 4 is in the reserve and has no rank.
    check_commands({
        {"19 with slot 0 empty yields the definition in slot 1", "(set (global 1) (leader))", {{1, 6}},
         party_of({{1, 7}, {2, 3}})},
        {"19 with an empty active party yields 0", "(do (set (global 1) 9) (set (global 1) (leader)))", {{1, 0}},
         party_of({{5, 7}})},
        {"70 counts the empty active slots", "(set (global 1) (room-in-active-party))", {{1, 2}},
         party_of({{0, 1}, {3, 2}, {9, 4}})},
        {"90 yields the first slot holding a hero", "(set (global 1) (find-hero 3))", {{1, 2}},
         party_of({{2, 4}, {20, 4}})},
        {"90 yields -1 when no slot holds it",
         "(do (set (global 1) (find-hero 5)) (set (global 2) (find-hero -1)))", {{1, -1}, {2, -1}},
         party_of({{2, 4}})},
        {"133 yields the definition in a slot", "(set (global 1) (hero-by-slot 40))", {{1, 8}}, party_of({{40, 9}})},
        {"133 yields -1 for an empty slot and a slot out of range",
         "(do (set (global 1) (hero-by-slot 3)) (set (global 2) (hero-by-slot 41)) (set (global 3) (hero-by-slot -1)))",
         {{1, -1}, {2, -1}, {3, -1}}, party_of({{0, 1}})},
        {"134 counts only occupied active slots",
         "(do (set (global 1) (hero-by-rank 0)) (set (global 2) (hero-by-rank 1)) (set (global 3) (hero-by-rank 2)))",
         {{1, 4}, {2, 6}, {3, -1}}, party_of({{1, 5}, {3, 7}, {4, 9}})},
        {"31 yields the rank among the occupied active slots",
         "(do (set (global 1) (rank-in-caterpillar 6)) (set (global 2) (rank-in-caterpillar 8)))",
         {{1, 1}, {2, -1}}, party_of({{1, 5}, {3, 7}, {4, 9}})},
    });
}

// Adding looks at slots 0 to 37 and leaves 38 to 40 alone, even when they are the last ones free,
// and it does not mind a second copy of a hero. Deleting takes away one copy, the first, and keeps
// the last hero of the party. 70 is limited to 59, which is stored as 60, so the hero in slot 1
// goes.
TEST(ScriptPartyCommands, ChangingThePartysSlots) {
    // Swapping out searches the reserve from its end: with slot 40 taken the hero goes to 39.
    // Swapping in takes the copy furthest back, slot 30 before slot 10. Whenever a command leaves
    // slots 0 to 3 empty, the first hero found in the reserve moves to slot 0, which is why a lone
    // hero who is swapped out ends there.
    check_party({
        {{"66 fills the lowest empty slot", "(add-hero 4)", {}, party_of({{0, 1}, {2, 3}})}, {{0, 1}, {1, 5}, {2, 3}}},
        {{"66 joins slot 37 at the latest", "(add-hero 4)", {}, party_of(slots_up_to(36))},
         [] {
             Slots s = slots_up_to(36);
             // Slot 37 is the one slot still free for add-hero, and definition 4 is stored there
             // as 5.
             s[37] = 5;
             return s;
         }()},
        {{"66 with slots 0-37 occupied changes nothing", "(add-hero 4)", {}, party_of(slots_up_to(37))},
         slots_up_to(37)},
        {{"66 with a definition below 0 does nothing", "(add-hero -1)", {}, party_of({{0, 1}})}, {{0, 1}}},
        {{"67 on the party's only hero does nothing", "(delete-hero 2)", {}, party_of({{0, 3}})}, {{0, 3}}},
        {{"67 empties the first slot holding the hero", "(delete-hero 2)", {}, party_of({{0, 1}, {1, 3}, {6, 3}})},
         {{0, 1}, {6, 3}}},
        {{"67 refills an emptied active party from the first occupied slot", "(delete-hero 2)", {},
          party_of({{1, 3}, {5, 8}, {9, 4}})},
         {{0, 8}, {9, 4}}},
        {{"67 limits the definition to 59", "(delete-hero 70)", {}, party_of({{0, 1}, {1, 60}})}, {{0, 1}}},
        {{"68 moves the hero into the last empty reserve slot", "(swap-out-hero 1)", {},
          party_of({{0, 1}, {1, 2}, {40, 5}})},
         {{0, 1}, {39, 2}, {40, 5}}},
        {{"68 refills an emptied active party", "(swap-out-hero 1)", {}, party_of({{1, 2}})}, {{0, 2}}},
        {{"69 moves the last slot holding the hero into the first empty active slot", "(swap-in-hero 4)", {},
          party_of({{0, 1}, {10, 5}, {30, 5}})},
         {{0, 1}, {1, 5}, {10, 5}}},
        {{"69 with a full active party does nothing", "(swap-in-hero 4)", {},
          party_of({{0, 1}, {1, 2}, {2, 3}, {3, 4}, {30, 5}})},
         {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {30, 5}}},
        {{"89 swaps two slots", "(swap-by-position 0 5)", {}, party_of({{0, 1}, {5, 6}})}, {{0, 6}, {5, 1}}},
        {{"89 limits both slots to 0-40", "(swap-by-position -3 99)", {}, party_of({{0, 1}, {40, 6}})},
         {{0, 6}, {40, 1}}},
    });
}

// Locks belong to slots, not to heroes. Hero 2 stands in slots 1 and 7 and gets slot 1 locked;
// hero 4 in slot 2 is locked and unlocked again. Hero 9 is not in the party, and asking for him
// must leave these results unchanged.
TEST(ScriptPartyCommands, LockingHeroes) {
    check_commands({{"71 locks and 72 unlocks the first slot holding the hero",
                     "(do (lock-hero 2) (lock-hero 4) (unlock-hero 4) (lock-hero 9))", {},
                     party_of({{1, 3}, {2, 5}, {7, 3}})}},
                   [](const CommandCase& c, vntest::ScriptWorld& w) {
                       const auto& locks = w.game.party.locked_slots;
                       EXPECT_EQ(read_bit(locks, 0, 1), 1) << c.rule;
                       // The second copy of hero 2 stays unlocked, since the search stops at the
                       // first.
                       EXPECT_EQ(read_bit(locks, 0, 7), 0) << c.rule;
                       EXPECT_EQ(read_bit(locks, 0, 2), 0) << c.rule;
                   });
}

namespace {

// Returns a reference into the party, so it can be assigned to. The kind comes before the
// statistic here, the other way round than in the scripts: stat(g, 3, kMaximum, 2) is what
// (get-hero-stat 3 2 1) reads. The indexes are not checked.
int32_t& stat(Game& g, int slot, int kind, int k) {
    return g.party.hero_stats[static_cast<std::size_t>(slot)][static_cast<std::size_t>(kind)][static_cast<std::size_t>(k)];
}

}  // namespace

TEST(ScriptPartyCommands, Statistics) {
    // Besides an ordinary entry this fills the first and the last one, which is where arguments
    // outside the ranges must end up.
    const auto stats = [](Game& g) {
        stat(g, 3, kCurrent, 2) = 11;
        stat(g, 3, kMaximum, 2) = 22;
        stat(g, 40, kMaximum, 13) = 7;
        stat(g, 0, kCurrent, 0) = 5;
    };
    // 99 20 5 is limited to slot 40, statistic 13, maximum, which holds 7, and -4 -1 -9 to the
    // very first entry, which holds 5. set-hero-stat takes the value before the kind; the value
    // itself is not limited, so -6 is stored.
    check_commands({
        {"64 reads the current and the maximum value",
         "(do (set (global 1) (get-hero-stat 3 2 0)) (set (global 2) (get-hero-stat 3 2 1)))", {{1, 11}, {2, 22}},
         stats},
        {"64 limits slot, statistic and kind",
         "(do (set (global 1) (get-hero-stat 99 20 5)) (set (global 2) (get-hero-stat -4 -1 -9)))", {{1, 7}, {2, 5}},
         stats},
        {"83 writes a statistic", "(do (set-hero-stat 3 2 40 1) (set (global 1) (get-hero-stat 3 2 1)))", {{1, 40}},
         stats},
        {"83 limits slot, statistic and kind",
         "(do (set-hero-stat 50 30 -6 8) (set (global 1) (get-hero-stat 40 13 1)))", {{1, -6}}, stats},
    });
}

TEST(ScriptPartyCommands, Pictures) {
    // The two limits differ, 10 for battle pictures and 20 for walkabouts, so that using the wrong
    // one shows in the results.
    const auto game = [](Game& g) {
        g.gen[kGenMaxHeroPicture] = 10;
        g.gen[kGenMaxWalkabout] = 20;
        g.party.party_heroes[0] = 1;
    };
    // The picture comes before its kind. 15 of kind 0 becomes 10, 25 of kind 7 becomes 20 of kind
    // 1, and -3 of kind -2 becomes 0 of kind 0, which replaces the 10. Slot 41 is ignored, not
    // limited to 40, so slot 40 still reads 0. Slots need no hero to take a picture or palette.
    check_commands({
        {"110 sets the battle picture and the walkabout, 112 reads them",
         "(do (set-hero-picture 0 4 0) (set-hero-picture 0 6 1)"
         " (set (global 1) (get-hero-picture 0 0)) (set (global 2) (get-hero-picture 0 1)))",
         {{1, 4}, {2, 6}}, game},
        {"110 limits each picture to the game's last one and the kind to 0-1",
         "(do (set-hero-picture 5 15 0) (set-hero-picture 5 25 7) (set-hero-picture 5 -3 -2)"
         " (set (global 1) (get-hero-picture 5 1)) (set (global 2) (get-hero-picture 5 0)))",
         {{1, 20}, {2, 0}}, game},
        {"110 on slot 41 does nothing", "(do (set-hero-picture 41 3 0) (set (global 1) (get-hero-picture 40 0)))",
         {{1, 0}}, game},
        {"111 sets palettes limited to -1 or more, 113 reads them",
         "(do (set-hero-palette 2 9 0) (set-hero-palette 2 -7 1)"
         " (set (global 1) (get-hero-palette 2 0)) (set (global 2) (get-hero-palette 2 1)))",
         {{1, 9}, {2, -1}}, game},
    });
}

namespace {

// These numbers are also indexes into the five item records below, so a new item needs a larger
// vector.
constexpr int kSword = 2;     // a weapon that hero 0 may wear
// Hero 0 has no right to wear it: force-equip puts it on him all the same, while can-equip yields
// 0. Scripts count equipment slots from 1 and call this one 2.
constexpr int kShield = 3;    // equipment slot 1 (armour), +5 to stat 2
constexpr int kClub = 4;      // another weapon
constexpr int kDefault = 0;   // the hero's default weapon

// Item records and hero records in the workspace; hero 0 in slot 0 with
// item 0 as its default weapon in the weapon slot.
void equipment_game(Game& g) {
    // The item and hero records are written under this prefix, so it has to be set before the two
    // write_file calls.
    g.files.prefix = g.files.workspace + "/t";
    std::vector<gamekit::Item> items(5);
    items[kDefault].slot = gamekit::EquipSlot::weapon;
    items[kSword].slot = gamekit::EquipSlot::weapon;
    items[kSword].equippable_by(0);
    items[kShield].slot = gamekit::EquipSlot::armour1;
    // The bonus makes wearing the shield visible in a statistic: the maximum of statistic 2 rises
    // from 0 to 5 and falls back when it comes off.
    items[kShield].bonus(2, 5).equippable_by(1);
    items[kClub].slot = gamekit::EquipSlot::weapon;
    gamekit::write_file(g.files.prefix + ".itm", gamekit::item_lump(items));
    gamekit::Hero hero;
    // The scripts give this pair one higher: spell 4 and 3 here are matched by (teach-spell 0 5
    // 4), which leaves 5 in list 0, entry 0. An entry of 0 is an empty one.
    hero.learns(0, 4, 3);
    // The same record is written twice, so that the definitions 0 and 1 both exist.
    gamekit::write_file(g.files.prefix + ".dt0", gamekit::hero_lump({hero, hero}));
    g.party.party_heroes[0] = 1;
    // Worn items and the default weapon are stored as the item number plus 1, so item 0 is stored
    // as 1 and 0 can mean none. Here both name the same item; whether they agree decides what
    // command 56 does to the weapon slot.
    stat(g, 0, kCurrent, kStatDefaultWeapon) = kDefault + 1;
    g.party.hero_equipment[0][0] = kDefault + 1;
}

}  // namespace

// The inventory is watched along with the slot, since an item must be in one place or the other.
// Equipping the shield takes it from 1 to 0 there, and unequipping brings it back.
TEST(ScriptPartyCommands, Equipment) {
    // Default weapons stay out of the inventory. Replacing item 0 with the club leaves its count
    // at 0, taking the club off puts item 0 back on, and a new default weapon appears in the slot
    // without being owned. An empty equipment slot reads -1, but a party slot beyond 40 reads 0.
    // Party slot 1 is empty, so nobody there can wear the sword.
    check_commands({
        {"24 puts an item into equipment slot a1 - 1 without checks, 91 reads it",
         "(do (get-item 3 1) (force-equip 0 2 3) (set (global 1) (check-equipment 0 2)) (set (global 2) (inventory 3))"
         " (set (global 3) (get-hero-stat 0 2 1)))",
         {{1, kShield}, {2, 0}, {3, 5}}, equipment_game},
        {"23 takes it off again into the inventory",
         "(do (get-item 3 1) (force-equip 0 2 3) (unequip 0 2) (set (global 1) (check-equipment 0 2))"
         " (set (global 2) (inventory 3)) (set (global 3) (get-hero-stat 0 2 1)))",
         {{1, -1}, {2, 1}, {3, 0}}, equipment_game},
        {"23 limits the equipment slot to 1-5", "(do (get-item 3 1) (force-equip 0 9 3) (unequip 0 5)"
         " (set (global 1) (check-equipment 0 5)) (set (global 2) (inventory 3)))",
         {{1, -1}, {2, 1}}, equipment_game},
        {"23 of the weapon wears the default weapon again",
         "(do (get-item 4 1) (force-equip 0 1 4) (unequip 0 1) (set (global 1) (check-equipment 0 1))"
         " (set (global 2) (inventory 4)) (set (global 3) (inventory 0)))",
         {{1, kDefault}, {2, 1}, {3, 0}}, equipment_game},
        {"91 on a slot beyond 40 yields 0", "(do (set (global 1) 9) (set (global 1) (check-equipment 41 1)))",
         {{1, 0}}, equipment_game},
        {"55 yields the default weapon's item number", "(set (global 1) (get-default-weapon 0))", {{1, kDefault}},
         equipment_game},
        {"56 while wearing the old default puts the new one in the weapon slot",
         "(do (set-default-weapon 0 2) (set (global 1) (get-default-weapon 0)) (set (global 2) (check-equipment 0 1))"
         " (set (global 3) (inventory 0)) (set (global 4) (inventory 2)))",
         {{1, kSword}, {2, kSword}, {3, 0}, {4, 0}}, equipment_game},
        {"56 while wearing another weapon keeps it on",
         "(do (get-item 4 1) (force-equip 0 1 4) (set-default-weapon 0 2) (set (global 1) (get-default-weapon 0))"
         " (set (global 2) (check-equipment 0 1)) (set (global 3) (inventory 4)) (set (global 4) (inventory 2)))",
         {{1, kSword}, {2, kClub}, {3, 0}, {4, 0}}, equipment_game},
        {"60 yields the item's equipment slot for a hero who may wear it",
         "(do (set (global 1) (can-equip 0 2)) (set (global 2) (can-equip 0 3)) (set (global 3) (can-equip 1 2)))",
         {{1, 1}, {2, 0}, {3, 0}}, equipment_game},
    });
}

// Lists run from 0 to 3 and entries from 0 to 23, so list 3 with entry 23 is the last place and
// list 4 or entry 24 is outside. A spell of -1 is not written either.
TEST(ScriptPartyCommands, Spells) {
    // Spell 8 is put into two lists and one forget-spell clears both, so the second finds nothing
    // and yields 0. Teaching needs both numbers of the pair to match: 5 with 3 fails, 5 with 4
    // succeeds once, and then the spell is known and can no longer be learnt. Slot 3 has no hero,
    // so there is no record to match even for zeros.
    check_commands({
        {"130 writes an entry and 129 reads it",
         "(do (write-spell 0 3 23 8) (set (global 1) (read-spell 0 3 23)))", {{1, 8}}, equipment_game},
        {"129 and 130 outside their lists and entries do nothing",
         "(do (write-spell 0 4 0 8) (write-spell 0 0 24 8) (write-spell 0 0 0 -1) (set (global 1) (read-spell 0 0 0))"
         " (set (global 2) 9) (set (global 2) (read-spell 0 4 0)))",
         {{1, 0}, {2, 0}}, equipment_game},
        {"131 finds a spell in any list, 128 forgets it everywhere",
         "(do (write-spell 0 1 2 8) (write-spell 0 3 0 8) (set (global 1) (knows-spell 0 8))"
         " (set (global 2) (forget-spell 0 8)) (set (global 3) (knows-spell 0 8)) (set (global 4) (forget-spell 0 8)))",
         {{1, 1}, {2, 1}, {3, 0}, {4, 0}}, equipment_game},
        {"132 and 127 by the learn pair of the hero's record",
         "(do (set (global 1) (can-learn-spell 0 5 4)) (set (global 2) (can-learn-spell 0 5 3))"
         " (set (global 3) (teach-spell 0 5 3)) (set (global 4) (teach-spell 0 5 4))"
         " (set (global 5) (read-spell 0 0 0)) (set (global 6) (teach-spell 0 5 4)) (set (global 7) (can-learn-spell 0 5 4)))",
         {{1, 1}, {2, 0}, {3, 0}, {4, 1}, {5, 5}, {6, 0}, {7, 0}}, equipment_game},
        {"127 on an empty slot does nothing, not even by an empty record's pairs",
         "(do (set (global 1) (teach-spell 3 0 0)) (set (global 2) (can-learn-spell 3 1 0)))", {{1, 0}, {2, 0}},
         equipment_game},
    });
}

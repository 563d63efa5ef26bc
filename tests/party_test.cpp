/*
 * Checks how a party changes through play: heroes joining, swapping places, equipping and learning
 * spells, items and gold coming and going, and the tags that follow from it. Tests that need
 * records put Hero and Item values in a World, write them to its temporary workspace and pass the
 * file prefix to the function under test, which changes the Party in memory. Records therefore
 * have to be written before the call that needs them. Party data and most calls use hero, item and
 * spell numbers plus one, leaving 0 for none, while an inventory slot holds the plain item number
 * beside a used flag.
 */
#include <gtest/gtest.h>

#include "gamekit/party.hpp"
#include "world/party.hpp"
#include "platform/records.hpp"
#include "test_util.hpp"

using namespace vn;
using gamekit::EquipSlot;
using gamekit::Hero;
using gamekit::Item;

namespace {

// A game's heroes and items written into a temporary workspace.
struct World {
    // Members are initialised in declaration order and prefix is built from dir, so dir has to
    // stay above it.
    vntest::TempDir dir;
    std::string prefix = dir.file("game");
    std::vector<Hero> heroes;
    std::vector<Item> items;
    Party party;
    GeneralData gen;
    Tags tags;

    // Writes both files afresh from the two vectors. A later change to heroes or items reaches the
    // party functions only after another call, which is why AddHeroAtItsLevel writes again for
    // each level.
    void write() {
        gamekit::write_file(prefix + ".dt0", gamekit::hero_lump(heroes));
        gamekit::write_file(prefix + ".itm", gamekit::item_lump(items));
    }
    int32_t cur(int slot, int k) const { return party.hero_stats[slot][kCurrent][k]; }
    int32_t max(int slot, int k) const { return party.hero_stats[slot][kMaximum][k]; }
    void set_hp(int slot, int now, int most) {
        party.hero_stats[slot][kCurrent][kStatHp] = now;
        party.hero_stats[slot][kMaximum][kStatHp] = most;
    }
    // Puts `count` of item number `item` into inventory slot `slot`.
    void hold(int slot, int item, int count) {
        // The slot is set directly and its text stays as it was, so refresh_slot_text has to run
        // before a test compares the text. The number is the plain one: hold(3, 1, 60) stores the
        // item that get and lose call 2.
        party.inventory[slot].used = true;
        party.inventory[slot].item = item;
        party.inventory[slot].count = count;
    }
    // get_item changes its item argument in place: the number survives when everything fitted and
    // becomes 0 when something was left over. Using the by-value parameter lets a test pass a
    // literal and read the outcome from the result.
    int get(int item_plus_1, int count) {
        get_item(party, prefix, item_plus_1, count);
        return item_plus_1;
    }
    // lose_item counts the amount down in place, so the result is the part that could not be
    // taken: asking for 10 when 7 are held returns 3.
    int lose(int item_plus_1, int count) {
        lose_item(party, prefix, item_plus_1, count);
        return count;
    }
};

}  // namespace

// The curve is rounded to the nearest integer and meets its end points: level 0 leaves only low +
// 0.1, and at level 99 the factor 2.78 x 99 = 275.22 nearly cancels the divisor, so 30..300 gives
// 300.1 -> 300. A negative level gives 0, not the low value.
TEST(Party, StatAtLevelFollowsTheGrowthCurve) {
    // (L / 50 + 0.8) x L x ((high - low) / 275.222) + low + 0.1, worked by hand:
    // 30..300, L 1:  0.82 x 270 / 275.222 = 0.804 -> 30.904 -> 31
    // 30..300, L 50: 1.8 x 50 x 270 / 275.222 = 88.292 -> 118.392 -> 118
    // 10..500, L 1:  0.82 x 490 / 275.222 = 1.460 -> 11.560 -> 12
    // 10..500, L 50: 90 x 490 / 275.222 = 160.234 -> 170.334 -> 170
    // 100..0,  L 50: 90 x -100 / 275.222 = -32.701 -> 67.399 -> 67
    struct Case {
        int level, low, high, expected;
    } cases[] = {
        {0, 30, 300, 30},  {1, 30, 300, 31},  {50, 30, 300, 118}, {99, 30, 300, 300},
        {0, 10, 500, 10},  {1, 10, 500, 12},  {50, 10, 500, 170}, {99, 10, 500, 500},
        {50, 100, 0, 67},  {99, 100, 0, 0},   {-1, 30, 300, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stat_at_level(c.level, c.low, c.high), c.expected) << c.level << " " << c.low << ".." << c.high;
    // A level far beyond 99 stays inside the integer range.
    EXPECT_EQ(stat_at_level(INT32_MAX, 0, 32767), INT32_MAX);
}

// Experience is rounded to the nearest integer and capped at a million. Level MP hands out level +
// 1 charges in a repeating round of 36.
TEST(Party, ExperienceAndLevelMp) {
    EXPECT_EQ(exp_to_next_level(0), 30);
    EXPECT_EQ(exp_to_next_level(1), 41);
    EXPECT_EQ(exp_to_next_level(2), 54);  // 54.2
    EXPECT_EQ(exp_to_next_level(3), 70);  // 69.8
    EXPECT_EQ(exp_to_next_level(99), 1000000);
    EXPECT_EQ(exp_to_next_level(INT32_MAX), 1000000);

    Party party;
    using Counters = std::array<int32_t, 8>;
    // Level 5 has 6 charges, spread as 3 + 2 + 1; level 35 has 36, which completes the round 8 + 7
    // + ... + 1; level 36 starts the next round with one more in the first counter. Negative
    // levels have no charges.
    struct Case {
        int level;
        Counters expected;
    } cases[] = {
        {0, {1, 0, 0, 0, 0, 0, 0, 0}}, {1, {2, 0, 0, 0, 0, 0, 0, 0}}, {2, {2, 1, 0, 0, 0, 0, 0, 0}},
        {5, {3, 2, 1, 0, 0, 0, 0, 0}}, {35, {8, 7, 6, 5, 4, 3, 2, 1}}, {36, {9, 7, 6, 5, 4, 3, 2, 1}},
        {-1, {0, 0, 0, 0, 0, 0, 0, 0}}, {-7, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Stale values in the counters show that the reset overwrites the eight entries and does
        // not add to them.
        party.hero_level_mp[3].fill(55);
        reset_level_mp(party, 3, c.level);
        EXPECT_EQ(party.hero_level_mp[3], c.expected) << "level " << c.level;
    }
    // 36 charges make one full round: level 36 x 36 - 1 gives 36 rounds.
    reset_level_mp(party, 0, 36 * 36 - 1);
    // The parentheses around the braced value are needed: the preprocessor splits macro arguments
    // at commas inside braces, but not at commas inside parentheses.
    EXPECT_EQ(party.hero_level_mp[0], (Counters{288, 252, 216, 180, 144, 108, 72, 36}));
}

TEST(Party, AddHeroAtItsLevel) {
    World w;
    Item sword;
    sword.name = "Sword";
    sword.slot = EquipSlot::weapon;
    sword.weapon_attack = 8;
    sword.weapon_picture = 3;
    sword.weapon_palette = 4;
    sword.bonus(2, 5);
    w.items = {Item{}, sword};
    // Level 50 sits exactly on the second spell's learning level, so it shows that reaching the
    // level is enough. Levels 0 and 1 lie below both spells.
    for (int level : {0, 1, 50, 99}) {
        Hero bob;
        bob.name = "Bob";
        bob.start_level = level;
        bob.default_weapon = 1;
        bob.battle_picture = 2, bob.battle_palette = 6, bob.walk_picture = 7, bob.walk_palette = 9;
        bob.stat(kStatHp, 30, 300).stat(kStatMp, 10, 500).stat(2, 30, 300);
        bob.learns(0, 4, 3).learns(0, 6, 50).knows_when_taught(1, 9);
        bob.list_names[0] = "Magic";
        bob.list_names[2] = "Tricks";
        bob.flags[0] = 0x1234;
        w.heroes = {bob};
        w.write();
        // Sets the lock bits of slots 0 to 15 again on each round, so that clearing the bit of
        // slot 2 can be told apart from clearing its neighbours.
        w.party.locked_slots[0] = 0xFFFF;
        EXPECT_FALSE(add_hero(w.party, w.prefix, 1, 2));

        const int hp = stat_at_level(level, 30, 300);
        EXPECT_EQ(w.party.party_heroes[2], 1);
        EXPECT_EQ(w.cur(2, kStatHp), hp);
        EXPECT_EQ(w.max(2, kStatHp), hp);
        EXPECT_EQ(w.cur(2, kStatMp), stat_at_level(level, 10, 500));
        // At level 50, for example, the curve gives 118 and the sword adds 5, so both the current
        // and the maximum value are 123.
        EXPECT_EQ(w.cur(2, 2), hp + 5);  // the default weapon's bonus counts
        EXPECT_EQ(w.max(2, 2), hp + 5);
        EXPECT_EQ(w.cur(2, kStatLevel), level);
        EXPECT_EQ(w.max(2, kStatLevel), 0);
        EXPECT_EQ(w.party.hero_exp[2], (std::array<int32_t, 2>{0, exp_to_next_level(level)}));
        // The sword is item 1, stored as 2 in the weapon slot. The other four equipment slots hold
        // 0 for nothing worn.
        EXPECT_EQ(w.party.hero_equipment[2], (std::array<int32_t, 5>{2, 0, 0, 0, 0}));
        // For pictures and palettes the current and maximum rows are not a value and its limit.
        // They hold two separate numbers: weapon picture and weapon palette here, then the battle
        // and walking picture, then the battle and walking palette.
        EXPECT_EQ(w.cur(2, kStatWeaponPicture), 3);
        EXPECT_EQ(w.max(2, kStatWeaponPicture), 4);
        EXPECT_EQ(w.cur(2, kStatPictures), 2);
        EXPECT_EQ(w.max(2, kStatPictures), 7);
        EXPECT_EQ(w.cur(2, kStatPalettes), 6);
        EXPECT_EQ(w.max(2, kStatPalettes), 9);
        EXPECT_EQ(w.cur(2, kStatDefaultWeapon), 2);
        // The first entry is the weapon's attack, 8. The named spell lists 0 and 2 appear as -1
        // and -3, that is, minus the list number plus one, and the unnamed lists 1 and 3 get no
        // entry.
        EXPECT_EQ(w.party.hero_battle_menu[2], (std::array<int32_t, 6>{8, -1, -3, -10, 0, 0}));
        // Spells 4 and 6 are stored as 5 and 7. Each keeps its own position in the list, so an
        // unlearned spell leaves a 0 there.
        EXPECT_EQ(w.party.hero_spells[2][0][0], level >= 3 ? 5 : 0) << "level " << level;
        EXPECT_EQ(w.party.hero_spells[2][0][1], level >= 50 ? 7 : 0) << "level " << level;
        EXPECT_EQ(w.party.hero_spells[2][1][0], 0);  // only taught, never learned by level
        EXPECT_EQ(w.party.hero_bits[2][0], 0x1234);
        EXPECT_EQ(w.party.hero_names[2], "Bob");
        EXPECT_EQ(read_bit(w.party.locked_slots, 0, 2), 0);  // the slot's lock is cleared
        EXPECT_EQ(read_bit(w.party.locked_slots, 0, 1), 1);
        EXPECT_TRUE(w.party.inventory[0].text == std::string(11, ' '));  // the weapon is not taken
    }
}

TEST(Party, AddHeroDetails) {
    World w;
    Hero asks;
    asks.name = "Ann";
    asks.flag(kHeroFlagAskName);
    Hero avg;
    avg.start_level = -1;
    Hero odd;
    odd.name = "Zed";
    odd.name_length = 40;  // limited to 16 characters
    w.heroes = {asks, avg, odd};
    w.write();
    // The result tells the caller whether the player still has to name the hero; Bob, without the
    // flag, gave false.
    EXPECT_TRUE(add_hero(w.party, w.prefix, 1, 0));  // asks to be named

    // Starting level -1 takes the active party's rounded mean level.
    struct Case {
        // Halves round to the even number: 3 and 4 average 3.5 and give 4, while 2 and 3 average
        // 2.5 and give 2.
        int a, b, expected;
    } cases[] = {{3, 4, 4}, {2, 3, 2}, {5, 5, 5}};
    for (const Case& c : cases) {
        Party p;
        p.party_heroes = {};
        // Active slots 1 and 2 stay empty and must not pull the mean down: only the two occupied
        // active slots are averaged.
        p.party_heroes[0] = 1, p.party_heroes[3] = 1;
        p.party_heroes[4] = 1, p.hero_stats[4][kCurrent][kStatLevel] = 90;  // reserve does not count
        p.hero_stats[0][kCurrent][kStatLevel] = c.a;
        p.hero_stats[3][kCurrent][kStatLevel] = c.b;
        EXPECT_EQ(average_party_level(p), c.expected);
        add_hero(p, w.prefix, 2, 1);
        EXPECT_EQ(p.hero_stats[1][kCurrent][kStatLevel], c.expected) << c.a << " and " << c.b;
    }
    // With nobody in the active party there is nothing to divide by, and the level is 0.
    EXPECT_EQ(average_party_level(Party{}), 0);

    // A missing record gives a nameless level-0 hero with zero stats.
    add_hero(w.party, w.prefix, 9, 5);
    EXPECT_EQ(w.party.party_heroes[5], 9);
    EXPECT_EQ(w.party.hero_names[5], "");
    EXPECT_EQ(w.cur(5, kStatHp), 0);
    EXPECT_EQ(w.party.hero_equipment[5][0], 1);  // item 0 as default weapon

    add_hero(w.party, w.prefix, 3, 6);
    // A name length above 16 is cut to 16, and the three letters are filled up to it with NUL
    // characters, 3 + 13 = 16. The comparison therefore needs the NULs spelled out.
    EXPECT_EQ(w.party.hero_names[6], std::string("Zed") + std::string(13, '\0'));

    Party before = w.party;
    // Party slots run from 0 to 40, so 41 and -1 are out of range, and hero 0 means no hero. Each
    // of these calls must leave the party's slots as they were.
    add_hero(w.party, w.prefix, 1, 41);
    add_hero(w.party, w.prefix, 1, -1);
    add_hero(w.party, w.prefix, 0, 7);
    EXPECT_EQ(w.party.party_heroes, before.party_heroes);
}

TEST(Party, SwapMovesEverythingAndTheLocks) {
    World w;
    Hero a, b;
    a.name = "A";
    a.stat(kStatHp, 10, 10);
    b.name = "B";
    b.stat(kStatHp, 20, 20);
    w.heroes = {a, b};
    w.write();
    add_hero(w.party, w.prefix, 1, 0);
    add_hero(w.party, w.prefix, 2, 7);
    // These two values and the lock are set by hand, since joining would not produce them; the
    // swap has to carry them along with the rest of the slot.
    w.party.hero_spells[0][3][23] = 44;
    w.party.hero_bits[7][4] = 9;
    set_bit(w.party.locked_slots, 0, 0, 1);
    Party before = w.party;
    swap_party_slots(w.party, 0, 7);
    EXPECT_EQ(w.party.party_heroes[0], 2);
    EXPECT_EQ(w.party.party_heroes[7], 1);
    EXPECT_EQ(w.party.hero_stats[0], before.hero_stats[7]);
    EXPECT_EQ(w.party.hero_spells[7], before.hero_spells[0]);
    EXPECT_EQ(w.party.hero_bits[0], before.hero_bits[7]);
    EXPECT_EQ(w.party.hero_names[0], "B");
    EXPECT_EQ(w.party.hero_exp[7], before.hero_exp[0]);
    EXPECT_EQ(w.party.hero_level_mp[7], before.hero_level_mp[0]);
    EXPECT_EQ(w.party.hero_equipment[7], before.hero_equipment[0]);
    EXPECT_EQ(w.party.hero_battle_menu[7], before.hero_battle_menu[0]);
    EXPECT_EQ(read_bit(w.party.locked_slots, 0, 0), 0);
    EXPECT_EQ(read_bit(w.party.locked_slots, 0, 7), 1);  // the lock travels with the hero
    // One index out of range cancels the whole swap, so hero 1 stays in slot 7.
    swap_party_slots(w.party, 7, 41);
    EXPECT_EQ(w.party.party_heroes[7], 1);
}

TEST(Party, FindCountFillRestoreDefeat) {
    Party p;
    p.party_heroes[1] = 3;
    p.party_heroes[6] = 2;
    p.party_heroes[9] = 3;
    struct Find {
        // A hero of -1 matches any occupied slot, and a result of -1 means nothing was found.
        // Slots outside 0..40 are passed over without losing the stride: from 70 by -4 the search
        // lands on 10, 6 and 2, finding hero 2 in slot 6 but missing hero 3 in slots 1 and 9. A
        // step of 0 does not walk on to slot 9, and the full integer range must neither overflow
        // nor miss slot 1.
        int hero, first, last, step, expected;
    } finds[] = {
        {3, 0, 40, 1, 1},   {3, 40, 0, -1, 9},  {3, 2, 40, 1, 9},  {-1, 0, 40, 1, 1}, {-1, 40, 4, -1, 9},
        {5, 0, 40, 1, -1},  {2, 0, 5, 1, -1},   {3, -9, 3, 2, 1},  {3, 70, 2, -4, -1},
        {2, 70, 0, -4, 6},  {3, 1, 1, 0, 1},    {3, 2, 9, 0, -1},  {-1, INT32_MIN, INT32_MAX, 1, 1},
    };
    for (const Find& f : finds)
        EXPECT_EQ(find_hero_slot(p, f.hero, f.first, f.last, f.step), f.expected)
            << f.hero << " " << f.first << ".." << f.last << " step " << f.step;
    EXPECT_EQ(count_heroes(p, 0, 40), 3);
    EXPECT_EQ(count_heroes(p, 0, 3), 1);
    // Bounds outside the party are narrowed to its slots instead of being rejected.
    EXPECT_EQ(count_heroes(p, -5, 100), 3);

    Party reserve_only;
    reserve_only.party_heroes[12] = 4;
    reserve_only.hero_names[12] = "R";
    fill_active_party(reserve_only);
    // The reserve hero is moved, not copied: its name arrives with it and slot 12 is empty
    // afterwards.
    EXPECT_EQ(reserve_only.party_heroes[0], 4);
    EXPECT_EQ(reserve_only.hero_names[0], "R");
    EXPECT_EQ(reserve_only.party_heroes[12], 0);

    // Defeat: occupied active slots that are not down.
    struct Defeat {
        const char* name;
        std::array<std::array<int, 3>, 4> slots;  // occupied, hp now, hp max
        bool defeated;
    } defeats[] = {
        {"empty active party", {}, true},
        {"one standing", {{{1, 0, 10}, {1, 1, 10}}}, false},
        {"all down", {{{1, 0, 10}, {1, -5, 10}}}, true},
        {"a zero maximum never counts as down", {{{1, 0, 0}}}, false},
    };
    for (const Defeat& d : defeats) {
        Party q;
        for (int s = 0; s < 4; ++s) {
            q.party_heroes[s] = d.slots[s][0];
            q.hero_stats[s][kCurrent][kStatHp] = d.slots[s][1];
            q.hero_stats[s][kMaximum][kStatHp] = d.slots[s][2];
        }
        q.party_heroes[5] = 1;
        q.hero_stats[5][kCurrent][kStatHp] = 10;  // the reserve does not fight
        EXPECT_EQ(party_defeated(q), d.defeated) << d.name;
    }

    for (bool no_revive : {false, true}) {
        Party r;
        GeneralData gen;
        // The option is one bit of the general data's option word. With it set, resting heals the
        // wounded hero in slot 0 but leaves the one at 0 HP in slot 1 down.
        gen[kGenOptions] = no_revive ? 1 << kOptInnNoRevive : 0;
        for (int s : {0, 1, 6}) {
            r.party_heroes[s] = 1;
            r.hero_stats[s][kMaximum][kStatHp] = 50;
            r.hero_stats[s][kMaximum][kStatMp] = 20;
            r.hero_stats[s][kCurrent][kStatLevel] = 2;
        }
        r.hero_stats[0][kCurrent][kStatHp] = 10;
        r.hero_stats[1][kCurrent][kStatHp] = 0;
        restore_party(r, gen);
        EXPECT_EQ(r.hero_stats[0][kCurrent][kStatHp], 50);
        EXPECT_EQ(r.hero_stats[0][kCurrent][kStatMp], 20);
        // Level MP is worked out again from the hero's level: level 2 has three charges, spread as
        // 2 and 1.
        EXPECT_EQ(r.hero_level_mp[0], (std::array<int32_t, 8>{2, 1, 0, 0, 0, 0, 0, 0}));
        EXPECT_EQ(r.hero_stats[1][kCurrent][kStatHp], no_revive ? 0 : 50);
        EXPECT_EQ(r.hero_stats[6][kCurrent][kStatHp], 0);  // reserve
    }
}

// The amount is 64 bits wide, so the sum has to be formed in that width before it is limited:
// 2000000000 + 2000000000 does not fit in 32 bits. The limit also applies when the amount is 0.
TEST(Gold, EveryChangeStaysWithinZeroAndTwoThousandMillion) {
    struct Case {
        const char* what;
        int32_t gold;
        int64_t amount;
        int32_t after;
    };
    const Case cases[] = {
        {"added", 50, 100, 150},
        {"taken", 500, -200, 300},
        {"never below 0", 200, -500, 0},
        {"up to the cap exactly", 1999999950, 100, 2000000000},
        {"beyond the 32-bit range, still the cap", 2000000000, 2000000000, 2000000000},
        {"a huge loss, still 0", 7, INT64_MIN / 2, 0},
        {"a gold count above the cap comes down to it", INT32_MAX, 0, 2000000000},
    };
    for (const Case& c : cases) {
        Party party;
        party.gold = c.gold;
        change_gold(party, c.amount);
        EXPECT_EQ(party.gold, c.after) << c.what;
    }
}

TEST(Inventory, GetItemFillsStacksThenEmptySlots) {
    World w;
    Item potion;
    potion.name = "Potion";
    w.items = {Item{}, potion};
    w.write();
    // 60 in slot 3 and nowhere else; 150 more: 99 in slot 3, 99 and 12 in the
    // first two empty slots.
    w.hold(3, 1, 60);
    EXPECT_EQ(w.get(2, 150), 2);
    EXPECT_EQ(w.party.inventory[3].count, 99);
    EXPECT_TRUE(w.party.inventory[0].used);
    EXPECT_EQ(w.party.inventory[0].item, 1);
    EXPECT_EQ(w.party.inventory[0].count, 99);
    EXPECT_EQ(w.party.inventory[1].count, 12);
    EXPECT_FALSE(w.party.inventory[2].used);
    EXPECT_EQ(count_item(w.party, 2), 210);
    // The name is padded to eight characters, followed by the byte 1 and a two-character count.
    // The literal is split because a hex escape takes every hex digit after it, so "\x0112" would
    // be read as a single character.
    EXPECT_EQ(w.party.inventory[1].text, std::string("Potion  \x01") + "12");

    // A count below 1 adds one; item 0 (none) adds nothing.
    EXPECT_EQ(w.get(2, 0), 2);
    EXPECT_EQ(w.party.inventory[1].count, 13);
    EXPECT_EQ(w.get(0, 5), 0);
    EXPECT_EQ(count_item(w.party, 0), 0);
}

TEST(Inventory, ItemsThatDoNotAllFit) {
    World w;
    w.items = {Item{}, Item{}};
    w.write();
    // Fills the 198 inventory slots with full stacks. Only slot 50 holds item 1, the one that get
    // calls 2.
    for (int s = 0; s < 198; ++s) w.hold(s, s == 50 ? 1 : 0, 99);
    EXPECT_EQ(w.get(2, 1), 0);  // full and every stack of the item at 99
    for (int s = 0; s < 198; ++s) EXPECT_EQ(w.party.inventory[s].count, 99);

    w.party.inventory[50].count = 90;
    w.party.inventory[120].used = false;
    EXPECT_EQ(w.get(2, 150), 0);  // 9 onto the stack, 99 into slot 120, 42 lost
    EXPECT_EQ(w.party.inventory[50].count, 99);
    EXPECT_TRUE(w.party.inventory[120].used);
    EXPECT_EQ(w.party.inventory[120].item, 1);
    EXPECT_EQ(w.party.inventory[120].count, 99);
    // Two full stacks, 99 + 99; that this equals the number of slots is a coincidence.
    EXPECT_EQ(count_item(w.party, 2), 198);
}

TEST(Inventory, LoseItemTakesFromTheLowestSlots) {
    World w;
    w.items = {Item{}};
    w.write();
    struct Case {
        const char* name;
        int lose, missing, slot0, slot7;  // counts afterwards, 0 = empty
    } cases[] = {
        {"less than the first stack", 2, 0, 1, 4},
        {"the first stack and part of the next", 5, 0, 0, 2},
        {"exactly all", 7, 0, 0, 0},
        {"more than held", 10, 3, 0, 0},
        {"nothing", 0, 0, 3, 4},
        {"a negative count takes nothing", -4, -4, 3, 4},
    };
    for (const Case& c : cases) {
        // A fresh party for each case, since the previous one has already taken items away.
        w.party = Party{};
        w.hold(0, 0, 3);
        w.hold(7, 0, 4);
        w.hold(5, 9, 8);  // another item
        // The two stacks hold 3 + 4 = 7. Losing 5 empties slot 0 and takes 2 from slot 7, leaving
        // 2 there and nothing missing.
        EXPECT_EQ(w.lose(1, c.lose), c.missing) << c.name;
        EXPECT_EQ(w.party.inventory[0].used ? w.party.inventory[0].count : 0, c.slot0) << c.name;
        EXPECT_EQ(w.party.inventory[7].used ? w.party.inventory[7].count : 0, c.slot7) << c.name;
        EXPECT_EQ(w.party.inventory[5].count, 8) << c.name;
        if (c.slot0 == 0) {
            // An emptied slot reads as eleven spaces, the full width of name, separator and count.
            EXPECT_EQ(w.party.inventory[0].text, std::string(11, ' ')) << c.name;
        }
    }
}

TEST(Inventory, SlotTextsAndUsingUp) {
    World w;
    Item herb;
    herb.name = "Herb";
    Item long_name;
    long_name.name = "Longname";
    w.items = {herb, long_name};
    w.write();
    w.hold(0, 0, 9);
    w.hold(1, 0, 99);
    w.hold(2, 1, 1);
    w.hold(3, 5, 2);  // no such record: a nameless item
    for (int s = 0; s < 5; ++s) refresh_slot_text(w.party, w.prefix, s);
    // The space before the 9 pads the count to two characters and also ends the hex escape, so
    // this literal needs no split.
    EXPECT_EQ(w.party.inventory[0].text, std::string("Herb    \x01 9"));
    EXPECT_EQ(w.party.inventory[1].text, std::string("Herb    \x01") + "99");
    EXPECT_EQ(w.party.inventory[2].text, std::string("Longname\x01 1"));
    EXPECT_EQ(w.party.inventory[3].text, std::string("        \x01 2"));
    EXPECT_EQ(w.party.inventory[4].text, std::string(11, ' '));
    EXPECT_EQ(item_name(w.prefix, 1), "Longname");
    EXPECT_EQ(item_name(w.prefix, -1), "");

    // The result is true only when the last one is gone and the slot becomes empty: two items give
    // false, then true. Slot 198 is past the end and gives false.
    EXPECT_FALSE(use_up_one(w.party, w.prefix, 3));
    EXPECT_EQ(w.party.inventory[3].text, std::string("        \x01 1"));
    EXPECT_TRUE(use_up_one(w.party, w.prefix, 3));
    EXPECT_FALSE(w.party.inventory[3].used);
    EXPECT_EQ(w.party.inventory[3].text, std::string(11, ' '));
    EXPECT_FALSE(use_up_one(w.party, w.prefix, 198));

    clear_inventory(w.party);
    for (const InventorySlot& s : w.party.inventory) {
        EXPECT_FALSE(s.used);
        EXPECT_EQ(s.text, std::string(11, ' '));
    }
}

TEST(Equipment, BonusesCapsAndTheDefaultWeapon) {
    World w;
    Item fist;  // item 0: the default weapon
    fist.name = "Fist";
    fist.slot = EquipSlot::weapon;
    fist.weapon_attack = 0;
    Item ring;  // item 1: +50 maximum HP
    ring.name = "Ring";
    ring.slot = EquipSlot::armour2;
    ring.bonus(kStatHp, 50);
    Item axe;  // item 2: a weapon with +300 to stat 2 and a picture
    axe.name = "Axe";
    axe.slot = EquipSlot::weapon;
    axe.weapon_attack = 12;
    axe.weapon_picture = 5;
    axe.weapon_palette = 6;
    axe.bonus(2, 300);
    w.items = {fist, ring, axe};
    Hero h;
    h.stat(kStatHp, 30, 30).stat(2, 750, 750);
    w.heroes = {h};
    w.write();
    // Numbers as equip_item, unequip_slot and count_item take them, one above the item's position
    // in w.items. The calls to hold below use the plain number, so hold(10, 1, 2) is two rings.
    const int kFist = 1, kRing = 2, kAxe = 3;

    struct Case {
        const char* name;
        int hp_now, hp_max;              // before
        int equipped_now, equipped_max;  // with the ring on
        bool heal;                       // healed to full while wearing it
        int removed_now, removed_max;    // after taking it off
    } cases[] = {
        {"equipping does not heal", 20, 30, 20, 80, false, 20, 30},
        {"removing lowers HP to the new maximum", 20, 30, 20, 80, true, 30, 30},
        {"a full hero stays at its HP", 30, 30, 30, 80, false, 30, 30},
    };
    for (const Case& c : cases) {
        add_hero(w.party, w.prefix, 1, 0);
        w.set_hp(0, c.hp_now, c.hp_max);
        w.hold(10, 1, 2);
        equip_item(w.party, w.prefix, w.gen, kRing, 0, 2, kFist);
        EXPECT_EQ(w.cur(0, kStatHp), c.equipped_now) << c.name;
        EXPECT_EQ(w.max(0, kStatHp), c.equipped_max) << c.name;
        EXPECT_EQ(w.party.hero_equipment[0][2], kRing);
        EXPECT_EQ(w.party.inventory[10].count, 1) << c.name;  // taken from the inventory
        // Healing to 80 / 80 before the ring comes off is what forces the cut: the maximum falls
        // back to 30 and the current HP follows it. At 20 HP there is nothing to cut.
        if (c.heal) w.set_hp(0, 80, 80);
        unequip_slot(w.party, w.prefix, w.gen, 0, 2, kFist, false);
        EXPECT_EQ(w.cur(0, kStatHp), c.removed_now) << c.name;
        EXPECT_EQ(w.max(0, kStatHp), c.removed_max) << c.name;
        EXPECT_EQ(w.party.hero_equipment[0][2], 0);
        EXPECT_EQ(w.party.inventory[10].count, 2) << c.name;  // back in the inventory
    }

    // A cap of 999 on stat 2: 750 + 300 becomes 999 / 999; removing the axe
    // subtracts the whole bonus from 999.
    w.party = Party{};
    w.gen[kGenStatCaps + 2] = 999;
    add_hero(w.party, w.prefix, 1, 0);
    w.hold(0, 2, 1);
    unequip_slot(w.party, w.prefix, w.gen, 0, 0, kFist, false);  // the default weapon: not into the inventory
    EXPECT_EQ(w.party.hero_equipment[0][0], 0);
    EXPECT_EQ(count_item(w.party, kFist), 0);
    equip_item(w.party, w.prefix, w.gen, kAxe, 0, 0, kFist);
    EXPECT_EQ(w.cur(0, 2), 999);
    EXPECT_EQ(w.max(0, 2), 999);
    EXPECT_EQ(w.party.hero_battle_menu[0][0], 12);
    EXPECT_EQ(w.cur(0, kStatWeaponPicture), 5);
    EXPECT_EQ(w.max(0, kStatWeaponPicture), 6);
    EXPECT_FALSE(w.party.inventory[0].used);
    // Taking the axe off with re-equip: the axe goes back, the fist comes back
    // without leaving the inventory, and the battle menu entry is at least 1.
    unequip_slot(w.party, w.prefix, w.gen, 0, 0, kFist, true);
    EXPECT_EQ(w.cur(0, 2), 699);
    EXPECT_EQ(w.max(0, 2), 699);
    EXPECT_EQ(w.party.hero_equipment[0][0], kFist);
    EXPECT_EQ(count_item(w.party, kAxe), 1);
    EXPECT_EQ(count_item(w.party, kFist), 0);
    EXPECT_EQ(w.party.hero_battle_menu[0][0], 1);
    EXPECT_EQ(w.cur(0, kStatWeaponPicture), 0);

    // An empty equipment slot, or one out of range, changes nothing.
    Party before = w.party;
    // Equipment slots run from 0 to 4: slot 3 exists but is empty, slot 5 does not exist. Party
    // slot 41 is out of range in the same way.
    unequip_slot(w.party, w.prefix, w.gen, 0, 3, kFist, true);
    unequip_slot(w.party, w.prefix, w.gen, 0, 5, kFist, true);
    equip_item(w.party, w.prefix, w.gen, kRing, 41, 2, kFist);
    EXPECT_EQ(w.party.hero_stats, before.hero_stats);
    EXPECT_EQ(w.party.hero_equipment, before.hero_equipment);
}

TEST(Spells, TaughtAtLevelOrByItems) {
    World w;
    Hero h;
    // List 0 holds the same spell three times, twice for level 3 and once for level 7, which shows
    // that teaching fills every entry matching both spell and level.
    h.learns(0, 4, 3).learns(0, 4, 3).learns(0, 4, 7).knows_when_taught(2, 4).knows_when_taught(3, 8);
    w.heroes = {h};
    w.write();
    add_hero(w.party, w.prefix, 1, 0);
    struct Case {
        int attack, learn;
        bool taught;
        std::array<int, 4> first_entries;  // list 0 entries 0..2, list 2 entry 0
    } cases[] = {
        {5, 4, true, {5, 5, 0, 0}},   // spell 4 at level 3 (stored 5 and 4): both entries
        {5, 4, false, {5, 5, 0, 0}},  // already there
        {5, 0, true, {5, 5, 0, 5}},   // taught by an item: learn word 0
        {5, 8, true, {5, 5, 5, 5}},
        {6, 4, false, {5, 5, 5, 5}},
    };
    // The cases share one party, so each starts from the spells the earlier ones taught and their
    // order matters. The hero joined at level 0, so the lists begin empty.
    for (const Case& c : cases) {
        EXPECT_EQ(teach_spell(w.party, w.prefix, 0, c.attack, c.learn), c.taught) << c.attack << "/" << c.learn;
        const auto& sp = w.party.hero_spells[0];
        EXPECT_EQ((std::array<int, 4>{sp[0][0], sp[0][1], sp[0][2], sp[2][0]}), c.first_entries);
    }
    EXPECT_EQ(w.party.hero_spells[0][3][0], 0);
    EXPECT_FALSE(teach_spell(w.party, w.prefix, 41, 5, 4));
}

TEST(PartyTags, HeroTagsFollowThePartyAndItemTagsTheItems) {
    World w;
    Hero a, b, c;
    a.tags = {10, 11, 12, 13};
    a.stat(kStatHp, 10, 10);
    b.tags = {20, 21, 22, 23};
    b.stat(kStatHp, 10, 10);
    c.tags = {1, 0, 1, 0};  // 0 and 1 name no tag
    Item fist, potion, sword;
    potion.tags = {30, 31, 32, 33};
    potion.use_kind = 1;
    sword.tags = {40, 41, 42, 43};
    sword.slot = EquipSlot::weapon;
    w.heroes = {a, b, c};
    w.items = {fist, potion, sword};
    w.write();
    const int kFist = 1, kPotion = 2, kSword = 3;
    w.gen[kGenMaxHero] = 2;
    // The refresh functions get no file prefix and work from the tables kept in the party, so the
    // tables have to be loaded before the first refresh.
    load_tag_tables(w.party, w.prefix, w.gen);
    EXPECT_EQ(w.party.hero_tags.size(), 60u);
    EXPECT_EQ(w.party.hero_tags[1], (TagRow{20, 21, 22, 23}));
    EXPECT_EQ(w.party.item_tags[1], (TagRow{30, 31, 32, 33}));
    EXPECT_EQ(w.party.item_tags[200], (TagRow{0, 0, 0, 0}));

    // Each step builds on the party left by the one before. A hero's first tag means being
    // anywhere in the party, the second not being down; the last two are on here only while the
    // hero leads from an active slot. An item's tags mean owned at all, in the inventory, worn by
    // anyone, and worn by an active hero.
    struct Case {
        const char* name;
        std::function<void()> change;
        std::vector<int> on;
    } cases[] = {
        {"A joins as leader", [&] { add_hero(w.party, w.prefix, 1, 0); }, {10, 11, 12, 13}},
        {"B joins the reserve", [&] { add_hero(w.party, w.prefix, 2, 5); }, {10, 11, 12, 13, 20, 21}},
        {"B swaps into the lead", [&] { swap_party_slots(w.party, 0, 5); }, {10, 11, 20, 21, 22, 23}},
        {"A falls in the reserve", [&] { w.set_hp(5, 0, 10); }, {10, 20, 21, 22, 23}},
        {"B leaves", [&] { w.party.party_heroes[0] = 0; }, {10}},
        {"A returns to slot 2, still down", [&] { swap_party_slots(w.party, 2, 5); }, {10, 12, 13}},
        {"potions in the inventory", [&] { w.get(kPotion, 2); }, {10, 12, 13, 30, 31}},
        {"the sword on the active hero",
         [&] {
             w.get(kSword, 1);
             equip_item(w.party, w.prefix, w.gen, kSword, 2, 0, kFist);
         },
         {10, 12, 13, 30, 31, 40, 42, 43}},
        {"the hero goes to the reserve", [&] { swap_party_slots(w.party, 2, 9); }, {10, 30, 31, 40, 42}},
        {"the potions used up",
         [&] {
             use_up_one(w.party, w.prefix, 0);
             use_up_one(w.party, w.prefix, 0);
         },
         {10, 40, 42}},
        {"the sword taken off", [&] { unequip_slot(w.party, w.prefix, w.gen, 9, 0, kFist, false); }, {10, 40, 41}},
        {"hero C with no tags leads", [&] { add_hero(w.party, w.prefix, 3, 0); }, {10, 40, 41}},
    };
    for (const Case& c : cases) {
        // The change runs here, not when the table is built, and only the refreshes after it bring
        // the tags in line with the party.
        c.change();
        refresh_hero_tags(w.party, w.tags);
        refresh_item_tags(w.party, w.tags);
        std::vector<int> on;
        for (int t = 0; t < kTagCount; ++t)
            if (read_tag(w.tags, t)) on.push_back(t);
        EXPECT_EQ(on, c.on) << c.name;
    }
}

TEST(PartyTags, TagTablesGrowWithTheHighestHero) {
    World w;
    w.heroes.resize(71);
    w.heroes[70].tags = {7, 8, 9, 10};
    Item last;
    last.tags = {3, 4, 5, 6};
    w.items.resize(256);
    w.items[255] = last;
    w.write();
    w.gen[kGenMaxHero] = 70;
    load_tag_tables(w.party, w.prefix, w.gen);
    // ASSERT stops the test on a wrong size, because the next line would otherwise index past the
    // end of the table. The highest hero number is 70 and numbering starts at 0, so 71 rows are
    // needed; a small game still gets 60.
    ASSERT_EQ(w.party.hero_tags.size(), 71u);
    EXPECT_EQ(w.party.hero_tags[70], (TagRow{7, 8, 9, 10}));
    EXPECT_EQ(w.party.item_tags[255], (TagRow{3, 4, 5, 6}));
    // A hero beyond the table or an item beyond 255 sets no tag.
    w.party.party_heroes[0] = 80;
    // Worn items are stored plus one, so 300 is item 299, while the inventory's 400 is the plain
    // number. Both lie beyond the 256 rows of the item table.
    w.party.hero_equipment[0][1] = 300;
    w.hold(0, 400, 1);
    refresh_hero_tags(w.party, w.tags);
    refresh_item_tags(w.party, w.tags);
    EXPECT_EQ(w.tags.bits, Tags{}.bits);
}

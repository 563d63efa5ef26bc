/*
 * Checks what enemies do in battle: whom an attack is aimed at, which attack a turn queues, and
 * how enemies are spawned, drawn, killed and counted. The tests describe the enemies and attacks
 * in a BattleFixture, call unpack, and only then place heroes and enemies in the battle.
 * Combatants 0-3 are heroes and 4-11 are enemy slots 0-7, so slot n is combatant n + 4. Aiming
 * leaves its result in the attacker's target list, which is filled up with -1, while enemy_turn
 * leaves a queued attack, a delay and the ready state on the combatant. Rules that draw at random
 * are run many times.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "battle/enemy_behaviour.hpp"
#include "battle_fixture.hpp"
#include "gamekit/graphics.hpp"

namespace {

using vntest::BattleFixture;

// Flags lie 16 to a word although the words have 32 bits: flag 61 is bit 13 of word 3.
constexpr int bit(int flag) { return 1 << (flag % 16); }
// Sets combatant flag n in a record's flag words.
void flag(std::array<int32_t, 5>& flags, int n) { flags[static_cast<std::size_t>(n / 16)] |= bit(n); }

// Enemies: 0 plain, 1 untargetable by heroes (61), 2 untargetable by
// enemies (60), each with 50 HP.
BattleFixture& three_kinds(BattleFixture& f) {
    // The records must be complete before unpack, because enemies placed later are loaded from the
    // unpacked game.
    f.enemies.resize(3);
    for (auto& e : f.enemies) e.stats[vn::kStatHp] = 50;
    flag(f.enemies[1].flags, vn::kFlagUntargetableByHeroes);
    flag(f.enemies[2].flags, vn::kFlagUntargetableByEnemies);
    f.unpack();
    return f;
}

// The combatants on a target list, in order.
std::vector<int> targets_of(const vn::Combatant& c) {
    // Skips the -1 entries that mark unused places, so an attack without a target gives an empty
    // list.
    std::vector<int> got;
    for (int t : c.targets)
        if (t >= 0) got.push_back(t);
    return got;
}

vn::AttackRecord attack_of(int target_class, int setting = vn::kTargetFocused) {
    vn::AttackRecord a;
    a.target_class = target_class;
    a.target_setting = setting;
    return a;
}

// arrange runs after heroes 0, 1 and 3 have been given 20 HP, so a case states only what differs.
// In the allowed set enemies appear by combatant number: 7 is enemy slot 3.
struct SingleCase {
    const char* rule;
    int attacker;
    int target_class;
    std::function<void(BattleFixture&)> arrange;
    std::set<int> allowed;  // what entry 0 may hold; {-1} for no target
};

TEST(EnemyAim, OneTargetByClass) {
    // The case where an enemy draws itself alone ends on one of the empty slots 5-11, so a target
    // need not be a living combatant. In the last case the attack is meant for the enemy's own
    // side, yet with all heroes fallen it gets no target.
    const std::vector<SingleCase> cases = {
        {"an enemy hits a living hero", 4, 0,
         [](BattleFixture& f) { f.hero(2, 5); f.hero(0, 0); f.hero(1, 0); f.hero(3, 0); }, {2}},
        {"a hero passes over an enemy with flag 61", 0, 0,
         [](BattleFixture& f) { f.enemy_in(0, 0); f.enemy_in(2, 1); }, {4}},
        {"an enemy helps allies but not one with flag 60", 4, 1,
         [](BattleFixture& f) { f.enemy_in(0, 0); f.enemy_in(1, 2); }, {4}},
        {"class 5 draws anew while it draws itself", 4, 5,
         [](BattleFixture& f) { f.enemy_in(0, 0); f.enemy_in(3, 0); }, {7}},
        {"class 5 of the only enemy ends on an empty slot", 4, 5, [](BattleFixture& f) { f.enemy_in(0, 0); },
         {5, 6, 7, 8, 9, 10, 11}},
        {"the attacker itself", 4, 2, [](BattleFixture& f) { f.enemy_in(0, 0); }, {4}},
        {"not itself when it has flag 60", 4, 2, [](BattleFixture& f) { f.enemy_in(0, 2); }, {-1}},
        {"everyone, living and targetable", 0, 3, [](BattleFixture& f) { f.enemy_in(5, 1); }, {0, 1, 3}},
        {"the last attacker while it lives", 4, 6,
         [](BattleFixture& f) { f.enemy_in(0, 0); f.at(4).last_attacker = 1; }, {1}},
        {"no last attacker once it fell", 4, 6,
         [](BattleFixture& f) { f.enemy_in(0, 0); f.at(4).last_attacker = 3; f.hero(3, 0); }, {-1}},
        {"those that harmed it, living", 4, 7,
         [](BattleFixture& f) { f.enemy_in(0, 0); f.at(4).harmed_by.set(3).set(2); f.hero(2, 0); }, {3}},
        {"nobody harmed it", 4, 7, [](BattleFixture& f) { f.enemy_in(0, 0); }, {-1}},
        {"its previous targets", 4, 8, [](BattleFixture& f) { f.enemy_in(0, 0); f.at(4).previous_targets.set(1); }, {1}},
        {"its stored targets among its opponents", 4, 9,
         [](BattleFixture& f) { f.enemy_in(0, 0); f.at(4).stored_targets.set(0).set(5); }, {0}},
        {"fallen heroes: no target", 4, 10, [](BattleFixture& f) { f.enemy_in(0, 0); }, {-1}},
        {"a class beyond the table: no target", 4, 40, [](BattleFixture& f) { f.enemy_in(0, 0); }, {-1}},
        {"no hero standing: no target", 4, 1,
         [](BattleFixture& f) { f.enemy_in(0, 0); for (int h = 0; h < 4; ++h) f.hero(h, 0); }, {-1}},
    };
    for (const auto& c : cases) {
        BattleFixture f;
        three_kinds(f);
        f.hero(0, 20);
        f.hero(1, 20);
        f.hero(3, 20);
        c.arrange(f);
        // The target is drawn at random, so one run could hit an allowed one by luck; 50 runs give
        // a wrong choice many chances to show.
        for (int run = 0; run < 50; ++run) {
            // Old entries that are not -1 show that aiming rewrites the whole list and not just
            // entry 0.
            f.at(c.attacker).targets.fill(7);
            vn::aim_single(f.battle, f.rng, c.attacker, attack_of(c.target_class));
            const vn::TargetList& t = f.at(c.attacker).targets;
            EXPECT_TRUE(c.allowed.count(t[0])) << c.rule << ": " << t[0];
            for (std::size_t k = 1; k < t.size(); ++k) EXPECT_EQ(t[k], -1) << c.rule;
        }
    }
}

struct SpreadCase {
    const char* rule;
    int attacker;
    int target_class;
    std::vector<int> expected;
};

// The spread takes the whole row that a class allows, so the result is one exact list. The
// attacker itself belongs to class 1, while flag 60 keeps combatant 6 from being aimed at by
// enemies, even by itself.
TEST(EnemyAim, SpreadTargetsInCombatantOrder) {
    // Heroes 0 and 2 living, hero 1 fallen but shown, hero 3 absent;
    // enemies in slots 0 (plain), 1 (flag 61), 2 (flag 60), 3 (plain, fallen).
    const std::vector<SpreadCase> cases = {
        {"an enemy at the living heroes", 5, 0, {0, 2}},
        {"a hero at enemies it may target", 0, 0, {4, 6}},
        {"an enemy at its allies but those of flag 60", 4, 1, {4, 5}},
        {"class 5 without the attacker", 4, 5, {5}},
        {"a hero at its own side", 2, 1, {0, 2}},
        {"class 4 also takes fallen heroes", 2, 4, {0, 1, 2}},
        {"class 10 of a hero: heroes living or shown", 0, 10, {0, 1, 2}},
        {"class 10 of an enemy: nobody", 4, 10, {}},
        {"everyone a hero may target", 0, 3, {0, 2, 4, 6}},
        {"everyone an enemy may target", 4, 3, {0, 2, 4, 5}},
        {"itself", 6, 2, {}},
        {"itself when targetable", 5, 2, {5}},
    };
    for (const auto& c : cases) {
        BattleFixture f;
        three_kinds(f);
        f.hero(0, 20);
        f.hero(1, 0);
        f.hero(2, 20);
        f.enemy_in(0, 0);
        f.enemy_in(1, 1);
        f.enemy_in(2, 2);
        f.enemy_in(3, 0);
        // Brought down after it was placed, so the slot is still filled; the lists must leave
        // combatant 7 out because of its HP.
        f.at(7).stats[vn::kCurrent][vn::kStatHp] = 0;
        vn::aim_spread(f.battle, c.attacker, attack_of(c.target_class, vn::kTargetSpread));
        EXPECT_EQ(targets_of(f.at(c.attacker)), c.expected) << c.rule;
        // The twelve combatants can fill entries 0-11 at most, so the entry behind them has to
        // stay -1.
        EXPECT_EQ(f.at(c.attacker).targets[12], -1) << c.rule;
    }
}

TEST(EnemyAim, SpreadRowsAndLastAttacker) {
    BattleFixture f;
    three_kinds(f);
    f.hero(0, 20);
    f.hero(1, 0);
    f.hero(2, 20);
    f.enemy_in(0, 0);
    f.enemy_in(1, 1);
    vn::Combatant& e = f.at(4);
    // Hero 1 has fallen, so it must drop out of the rows for classes 7 and 9 although its bit is
    // set. The bits are set out of order for class 9 and still come back in combatant order.
    e.harmed_by.set(0).set(1).set(2);
    e.previous_targets.set(2);
    e.stored_targets.set(1).set(5).set(0);
    e.last_attacker = 2;
    auto spread = [&](int kind) {
        vn::aim_spread(f.battle, 4, attack_of(kind, vn::kTargetSpread));
        return targets_of(e);
    };
    EXPECT_EQ(spread(6), (std::vector<int>{2}));
    EXPECT_EQ(spread(7), (std::vector<int>{0, 2}));
    EXPECT_EQ(spread(8), (std::vector<int>{2}));
    EXPECT_EQ(spread(9), (std::vector<int>{0, 5}));  // stored targets need not be targetable
}

TEST(EnemyAim, OptionalSpreadSpreadsAboutOneTimeInThree) {
    BattleFixture f;
    three_kinds(f);
    f.hero(0, 20);
    f.hero(1, 20);
    f.enemy_in(0, 0);
    int spread = 0;
    const int runs = 3000;
    for (int k = 0; k < runs; ++k) {
        vn::aim_like_enemy(f.battle, f.rng, 4, attack_of(0, vn::kTargetOptionalSpread));
        // Both living heroes are on the list only after a spread, so a filled second entry tells
        // the two ways of aiming apart.
        spread += f.at(4).targets[1] >= 0 ? 1 : 0;
    }
    // A chance of one in three gives about 1000 of 3000 runs, with a standard deviation near 26.
    // The bounds of 840 and 1140 are more than five deviations away, so a chance failure is very
    // unlikely.
    EXPECT_GT(spread, runs * 28 / 100);
    EXPECT_LT(spread, runs * 38 / 100);
    vn::aim_like_enemy(f.battle, f.rng, 4, attack_of(0, vn::kTargetSpread));
    EXPECT_EQ(f.at(4).targets[1], 1);
    for (int k = 0; k < 50; ++k) {
        vn::aim_like_enemy(f.battle, f.rng, 4, attack_of(0, vn::kTargetFocused));
        EXPECT_EQ(f.at(4).targets[1], -1);
    }
}

// Attacks 0, 1 and 2 mark the normal, desperation and alone lists.
BattleFixture& with_lists(BattleFixture& f, bool alone, bool desperation) {
    f.attacks.resize(4);
    // The delays 4, 5 and 6 make the chosen attack visible: the lists store attack numbers one
    // higher, so queued attack q must bring a delay of q + 3.
    f.attacks[0].delay = 4;
    f.attacks[1].delay = 5;
    f.attacks[2].delay = 6;
    f.attacks[3].mp_cost = 5;
    f.enemies.resize(2);
    for (auto& e : f.enemies) {
        e.stats[vn::kStatHp] = 100;
        // Each list has one filled place among zeros, in a different position each time, so the
        // turn has to pass over empty places to find it.
        e.normal_attacks[2] = 1;
        if (desperation) e.desperation_attacks[4] = 2;
        if (alone) e.alone_attacks[0] = 3;
    }
    f.unpack();
    f.hero(0, 30);
    f.enemy_in(0, 0);
    f.enemy_in(1, 1);
    // Both start ready with a full gauge, so a test can see whether the turn used them up.
    for (int e : {4, 5}) {
        f.at(e).ready = true;
        f.at(e).ready_gauge = 1000;
    }
    return f;
}

struct ListCase {
    const char* rule;
    bool alone_list, desperation_list;
    int hp;          // of enemy 4, maximum 100
    bool alone;      // enemy 5 fallen
    int queued;      // attack + 1
};

TEST(EnemyTurn, TheAttackListFitsTheSituation) {
    // Desperation needs less than a fifth of the maximum: of 100 HP, 20 is still normal and 19 is
    // not. Being alone is looked at first, and an empty list hands over to the next that fits,
    // from alone to desperation to normal.
    const std::vector<ListCase> cases = {
        {"normal when well", true, true, 100, false, 1},
        {"normal at exactly a fifth of its HP", true, true, 20, false, 1},
        {"desperation below a fifth", true, true, 19, false, 2},
        {"alone when the only one living", true, true, 100, true, 3},
        {"alone wins over desperation", true, true, 10, true, 3},
        {"an empty alone list falls back to desperation when weak", false, true, 10, true, 2},
        {"and to normal when well", false, true, 100, true, 1},
        {"an empty desperation list falls back to normal", true, false, 10, false, 1},
    };
    for (const auto& c : cases) {
        BattleFixture f;
        with_lists(f, c.alone_list, c.desperation_list);
        f.at(4).stats[vn::kCurrent][vn::kStatHp] = c.hp;
        if (c.alone) f.at(5).stats[vn::kCurrent][vn::kStatHp] = 0;
        // Names the enemy as the one acting, so that the -1 checked below must come from the turn
        // itself.
        f.battle.acting_enemy = 4;
        vn::enemy_turn(f.game, f.battle, f.rng, 4);
        EXPECT_EQ(f.at(4).queued_attack, c.queued) << c.rule;
        EXPECT_EQ(f.at(4).delay, c.queued + 3) << c.rule;
        // Hero 0 is the only hero placed, so it is the only target there can be.
        EXPECT_EQ(f.at(4).targets[0], 0) << c.rule;
        EXPECT_FALSE(f.at(4).ready) << c.rule;
        EXPECT_EQ(f.at(4).ready_gauge, 0) << c.rule;
        EXPECT_EQ(f.battle.acting_enemy, -1) << c.rule;
    }
}

TEST(EnemyTurn, AnAttackItCannotPayForKeepsItReady) {
    BattleFixture f;
    with_lists(f, false, false);
    // The enemy is already in the battle, so its loaded record is changed rather than the
    // fixture's list.
    f.battle.enemies[0].normal_attacks = {0, 0, 0, 4, 0};  // attack 3 costs 5 MP
    f.at(4).stats[vn::kCurrent][vn::kStatMp] = 3;
    vn::enemy_turn(f.game, f.battle, f.rng, 4);
    // With 3 MP for a cost of 5 nothing is queued, and the enemy stays ready with its gauge full,
    // so it can try again. Having exactly 5 is enough.
    EXPECT_EQ(f.at(4).queued_attack, 0);
    EXPECT_TRUE(f.at(4).ready);
    EXPECT_EQ(f.at(4).ready_gauge, 1000);
    f.at(4).stats[vn::kCurrent][vn::kStatMp] = 5;
    vn::enemy_turn(f.game, f.battle, f.rng, 4);
    EXPECT_EQ(f.at(4).queued_attack, 4);
    EXPECT_FALSE(f.at(4).ready);
}

TEST(EnemyTurn, WithoutAttacksItWaitsOrLosesItsTurnWithFlag55) {
    // Without the flag the enemy keeps its full gauge and stays ready. With it the turn is used
    // up: ready goes off and the gauge falls to 0, though nothing was queued.
    for (bool loses : {false, true}) {
        BattleFixture f;
        with_lists(f, false, false);
        f.battle.enemies[0].normal_attacks = {};
        if (loses) flag(f.at(4).flags, vn::kFlagLosesTurnWithoutAttack);
        vn::enemy_turn(f.game, f.battle, f.rng, 4);
        EXPECT_EQ(f.at(4).queued_attack, 0);
        EXPECT_EQ(f.at(4).ready, !loses);
        EXPECT_EQ(f.at(4).ready_gauge, loses ? 0 : 1000);
    }
}

TEST(EnemyTurn, SlotsAreDrawnUniformly) {
    BattleFixture f;
    with_lists(f, false, false);
    // Of the three filled places two hold attack 2, so it should come up in about 2000 of 3000
    // turns; the bounds are 1800 and 2190. If the zeros counted as draws, the share would be
    // nearer two in five.
    f.battle.enemies[0].normal_attacks = {1, 0, 2, 2, 0};
    int twice = 0;
    const int runs = 3000;
    for (int k = 0; k < runs; ++k) {
        vn::enemy_turn(f.game, f.battle, f.rng, 4);
        twice += f.at(4).queued_attack == 2 ? 1 : 0;
    }
    EXPECT_GT(twice, runs * 60 / 100);
    EXPECT_LT(twice, runs * 73 / 100);
}

TEST(EnemyTurn, ALoneEnemySpawnsHelpEachTurn) {
    BattleFixture f;
    f.enemies.resize(2);
    f.enemies[0].stats[vn::kStatHp] = 40;
    // Enemy numbers are stored one higher here, as in the formation slots, so that 0 can mean no
    // spawn.
    f.enemies[0].spawn_when_alone = 2;  // enemy 1
    f.enemies[0].spawn_count = 2;
    f.enemies[1].name = "Imp";
    f.enemies[1].stats[vn::kStatHp] = 7;
    f.unpack();
    f.hero(0, 10);
    // An empty slot can carry a position. The spawned enemy takes the slot and appears at 111, 22.
    f.battle.formation.slots[1] = {0, 111, 22};
    f.enemy_in(0, 0);
    vn::enemy_turn(f.game, f.battle, f.rng, 4);
    EXPECT_EQ(f.battle.formation.slots[1].enemy, 2);
    EXPECT_EQ(f.battle.formation.slots[2].enemy, 2);
    EXPECT_EQ(f.battle.formation.slots[3].enemy, 0);
    EXPECT_TRUE(f.at(5).visible);
    EXPECT_EQ(f.at(5).name, "Imp");
    EXPECT_EQ(f.at(5).stats[vn::kMaximum][vn::kStatHp], 7);
    EXPECT_EQ((std::array<int, 2>{f.at(5).x, f.at(5).y}), (std::array<int, 2>{111, 22}));
    // No longer alone: no spawn this turn.
    vn::enemy_turn(f.game, f.battle, f.rng, 4);
    EXPECT_EQ(f.battle.formation.slots[3].enemy, 0);
    // Alone again: it spawns again.
    f.at(5).stats[vn::kCurrent][vn::kStatHp] = 0;
    f.at(6).stats[vn::kCurrent][vn::kStatHp] = 0;
    vn::enemy_turn(f.game, f.battle, f.rng, 4);
    EXPECT_EQ(f.battle.formation.slots[3].enemy, 2);
    EXPECT_EQ(f.battle.formation.slots[4].enemy, 2);
}

TEST(BattleEnemies, ASpawnPlacesFewerWhenSlotsRunOut) {
    BattleFixture f;
    f.enemies.resize(1);
    f.unpack();
    // Leaves slot 3 as the only free one. spawn returns how many it placed, so the first call for
    // three gives 1 and the second gives 0.
    for (int s : {0, 1, 2, 4, 5, 6, 7}) f.battle.formation.slots[static_cast<std::size_t>(s)].enemy = 1;
    EXPECT_EQ(vn::spawn(f.game, f.battle, 1, 3), 1);
    EXPECT_EQ(f.battle.formation.slots[3].enemy, 1);
    EXPECT_EQ(vn::spawn(f.game, f.battle, 1, 3), 0);
}

TEST(BattleEnemies, LoadingPutsThePictureAndPaletteInTheSlotsPlaces) {
    BattleFixture f;
    f.enemies.resize(1);
    f.enemies[0].picture = 1;
    f.enemies[0].picture_size = static_cast<int>(vn::EnemyPictureSize::large);
    f.enemies[0].palette = 1;
    gamekit::Pixels picture(80 * 80);
    // A pattern of period 7 shifts by 3 from one row of 80 pixels to the next, so a picture copied
    // with misplaced rows would not match.
    for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint8_t>(i % 7);
    gamekit::Bytes pictures = gamekit::enemy_pictures(vn::EnemyPictureSize::large, {{}, picture});
    f.kit.add_game(gamekit::enemy_picture_lump(vn::EnemyPictureSize::large), pictures);
    gamekit::Palette16 colours{};
    for (int k = 0; k < 16; ++k) colours[static_cast<std::size_t>(k)] = 100 + k;
    f.kit.add_game(".pal", gamekit::palettes16({{}, colours}));
    f.unpack();
    f.enemy_in(7, 0, 10, 20);
    const vn::Combatant& c = f.at(11);
    EXPECT_EQ((std::array<int, 3>{c.width, c.height, c.palette_slot}), (std::array<int, 3>{80, 80, 51}));
    // The picture goes to page 3, where a page is 64000 bytes and a row 320. For slot 7 it starts
    // at row 134, at 3 * 64000 + 134 * 320 = 234880. It is copied packed, two pixels a byte: 80 *
    // 80 / 2 = 3200 bytes, which is also where picture 1 starts in the lump.
    std::size_t start = 3 * 64000 + 320 * static_cast<std::size_t>(vn::enemy_picture_row(7));
    EXPECT_EQ(vn::enemy_picture_row(7), 134);
    EXPECT_TRUE(std::equal(pictures.begin() + 3200, pictures.end(), f.game.video.pages.begin() + static_cast<long>(start)));
    // A palette slot takes eight words with two colours each, the first in the low byte. The 16
    // colours 100-115 therefore begin in the low byte of word 0 and end in the high byte of word
    // 7.
    EXPECT_EQ(f.game.video.palettes[51 * 8] & 0xFF, 100);
    EXPECT_EQ((f.game.video.palettes[51 * 8 + 7] >> 8) & 0xFF, 115);
}

TEST(BattleEnemies, DyingFleeingAndLeaders) {
    BattleFixture f;
    f.enemies.resize(3);
    for (auto& e : f.enemies) e.stats[vn::kStatHp] = 9;
    flag(f.enemies[0].flags, vn::kFlagLeader);
    flag(f.enemies[1].flags, vn::kFlagDiesWithoutLeader);
    flag(f.enemies[2].flags, vn::kFlagFleesInsteadOfDying);
    flag(f.enemies[2].flags, vn::kFlagDiesWithoutLeader);
    f.unpack();
    f.enemy_in(0, 0);
    f.enemy_in(1, 1);
    f.enemy_in(2, 2, 100);
    f.at(4).width = 33;  // half of 33 is 16.5: to the even 16
    // While the leader lives, the enemies that depend on it are left alone.
    vn::check_leaders(f.battle);
    EXPECT_EQ(f.at(5).stats[vn::kCurrent][vn::kStatHp], 9);
    f.at(4).stats[vn::kCurrent][vn::kStatHp] = 0;
    vn::start_dying(f.battle, 4);
    EXPECT_EQ(f.at(4).dying, 16);
    // With the leader at 0 HP the same call brings down both followers. Enemy 5 dies for half its
    // width, 34 / 2 = 17, while enemy 6 flees, and its count depends on how far it has to go.
    vn::check_leaders(f.battle);
    EXPECT_EQ(f.at(5).stats[vn::kCurrent][vn::kStatHp], 0);
    EXPECT_EQ(f.at(5).dying, 17);  // 34 wide
    EXPECT_FALSE(f.at(5).fleeing);
    EXPECT_TRUE(f.at(6).fleeing);
    EXPECT_EQ(f.at(6).dying, 13);  // (100 + 34) / 10 = 13.4
    // Already beyond the left edge, the distance would give a negative count; at least 1 remains,
    // so the flight still takes place.
    f.at(6).x = -200;
    f.at(6).dying = 0;
    vn::start_dying(f.battle, 6);
    EXPECT_EQ(f.at(6).dying, 1);
    f.at(4).dying = 0;
    // start_dying does nothing for an enemy that has HP left.
    f.at(4).stats[vn::kCurrent][vn::kStatHp] = 1;
    vn::start_dying(f.battle, 4);
    EXPECT_EQ(f.at(4).dying, 0);
}

TEST(BattleEnemies, WhatCountsAsDefeated) {
    BattleFixture f;
    three_kinds(f);
    f.enemy_in(0, 0);
    f.enemy_in(1, 1);
    f.enemy_in(2, 0);
    f.at(6).stats[vn::kCurrent][vn::kStatHp] = 0;
    // Enemy 4 is alive and can be targeted, so it is the one that still has to be beaten. Enemy 5
    // counts as defeated at full HP because no hero can aim at it; otherwise it would keep the
    // battle from ending.
    EXPECT_FALSE(vn::counts_as_defeated(f.battle, 4));
    EXPECT_TRUE(vn::counts_as_defeated(f.battle, 5));   // flag 61
    EXPECT_TRUE(vn::counts_as_defeated(f.battle, 6));   // HP 0
    EXPECT_TRUE(vn::counts_as_defeated(f.battle, 11));  // an empty slot
}

}  // namespace

/*
 * Builds inputs for the battle fuzz target, each a pack of lumps whose last member is a block of
 * control words. battle_seeds makes one sound set of enemies, attacks, formations and pictures,
 * and most seeds reuse it, changing the control words or swapping in damaged lumps. The order of
 * lumps within a pack is fixed, so an empty {} holds the place of one left out. fighter gives a
 * plausible enemy and out_of_range turns it into a broken one.
 */
#include "battle_pack.hpp"
#include "gamekit/formations.hpp"
#include "gamekit/graphics.hpp"
#include "seeds.hpp"

using gamekit::Bytes;
using battlepack::pack;
using seeds::Seeds;

namespace {

// Control words: formation, set, attack, seed, hero HP 0-3, hero maximum
// HP 0-3, last attackers 0-11, then the harmed-by, previous and stored rows.
Bytes control(std::vector<int> words) {
    // The words add up as 4 choices, 4 HP, 4 maximum HP, 12 last attackers and 3 rows, 27 in all
    // or 54 bytes. Callers may stop early, since the rest becomes 0; a longer list would be cut.
    words.resize(27, 0);
    return gamekit::words_to_bytes(words);
}

// The attack numbers stay within the four attacks that battle_seeds builds, and 0 fills the places
// between them.
gamekit::Enemy fighter(const std::string& name, int hp) {
    gamekit::Enemy e;
    e.name = name;
    e.stats[0] = hp;
    e.stats[1] = 10;
    e.stats[8] = 20;
    e.normal_attacks = {1, 0, 2, 0, 0};
    e.desperation_attacks = {0, 0, 0, 0, 3};
    e.alone_attacks = {3, 0, 0, 0, 0};
    return e;
}

// Every number a record holds at its extreme, or pointing past its lump.
gamekit::Enemy out_of_range(int value) {
    gamekit::Enemy e = fighter("Broken", value);
    // The stated length no longer fits the six letters of "Broken", so a reader that believes it
    // runs past the name or gets a negative count.
    e.name_length = value;
    e.picture = value;
    e.palette = value;
    e.picture_size = value;
    e.stats.fill(value);
    // -1 sets every bit of every flag word, whatever value was passed.
    e.flags.fill(-1);
    e.spawn_when_alone = value;
    e.spawn_count = value;
    e.spawn_on_death = value;
    e.normal_attacks.fill(value);
    e.desperation_attacks.fill(value);
    e.alone_attacks.fill(value);
    return e;
}

Seeds battle_seeds() {
    std::vector<gamekit::Attack> attacks(4);
    attacks[0].name = "Claw";
    attacks[1].target_setting = vn::kTargetSpread;
    attacks[1].target_class = vn::kTargetOtherSide;
    attacks[2].target_setting = vn::kTargetOptionalSpread;
    attacks[2].target_class = vn::kTargetOwnSideButSelf;
    attacks[2].mp_cost = 5;
    attacks[3].target_class = vn::kTargetHarmedBy;
    attacks[3].caption = "Grr";
    attacks[3].delay = 3;
    // The 120 matches the size in the binsize lump below. odd_extension.bin and broken_enemies.bin
    // pair the same attack lumps with sizes of 7 and 65535 instead.
    gamekit::AttackLumps attack_lumps = gamekit::attack_lumps(attacks, 120);

    gamekit::Enemy boss = fighter("Boss", 90);
    // Flags lie 16 to a word, so flag 56 is in word 56 / 16 = 3 at bit 8.
    boss.flags[3] = 1 << (56 % 16);  // a leader
    boss.spawn_when_alone = 2;
    boss.spawn_count = 3;
    gamekit::Enemy minion = fighter("Minion", 5);
    // Flags 58 and 59 share word 3 as bits 10 and 11.
    minion.flags[3] = (1 << (58 % 16)) | (1 << (59 % 16));
    Bytes enemies = gamekit::enemy_lump({boss, minion, fighter("Lone", 3)});

    vn::Formation full, lone, broken;
    // Enemies 1 and 2 alternate over all eight slots, with x running from 0 to 140 in steps of 20.
    // Slots number enemies from one, so the 3 in lone means the third record.
    for (int s = 0; s < 8; ++s) full.slots[static_cast<std::size_t>(s)] = {s % 2 + 1, 20 * s, 30};
    lone.slots[5] = {3, 50, 60};
    for (auto& slot : broken.slots) slot = {32767, -32768, 32767};
    // One slot gets a negative enemy number, so both directions out of range occur in the same
    // formation.
    broken.slots[1].enemy = -5;
    Bytes formations = gamekit::formation_lump({full, lone, broken});
    Bytes sets = gamekit::formation_sets({{10, {0, 1}}, {20, {2}}});
    Bytes binsize = gamekit::binsize(std::vector<int>{120});
    Bytes palettes = gamekit::palettes16({{}, {1, 2, 3}});
    // 34 by 34 is 1156 pixels; at two pixels a byte that is 578 bytes, the length all_ff.bin gives
    // the same lump.
    gamekit::Pixels picture(34 * 34, 5);
    Bytes small = gamekit::enemy_pictures(vn::EnemyPictureSize::small, {picture});
    Bytes broken_enemies = gamekit::enemy_lump({out_of_range(32767), out_of_range(-32768), out_of_range(-1)});

    // Just the control words differ between seeds built here; the two {} are the picture lumps
    // after the small one.
    auto game = [&](Bytes ctl) {
        return pack({enemies, formations, sets, attack_lumps.base, attack_lumps.extension, binsize, palettes, small,
                     {}, {}, ctl});
    };
    // lone.bin spells out all 27 control words, so its last three values land in the harmed-by,
    // previous and stored rows. short_lumps.bin cuts lumps at odd lengths such as 191 and 13, and
    // all_ff.bin reads as -1 in every 16-bit word, its control words included.
    return {
        {"full.bin", game(control({0, 0, 1, 7, 30, 30, 0, 30, 30, 30, 30, 30, 4, 5}))},
        {"lone.bin", game(control({1, 1, 3, 9, 10, 0, 0, 0, 10, 10, 10, 10, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 0x0F3,
                                   0x0A5, 0x813}))},
        {"broken_formation.bin", game(control({2, 254, 32767, 1, 1, 1, 1, 1, -1, 0, 32767, -32768, 99, -99}))},
        {"broken_enemies.bin", pack({broken_enemies, formations, sets, attack_lumps.base, attack_lumps.extension,
                                     gamekit::binsize(std::vector<int>{65535}), palettes, {}, {}, {},
                                     control({0, -1, -32768, 3, 5, 5, 5, 5, 5, 5, 5, 5})})},
        {"odd_extension.bin", pack({enemies, formations, sets, attack_lumps.base, attack_lumps.extension,
                                    gamekit::binsize(std::vector<int>{7}), {}, {}, {}, {},
                                    control({1, 0, 3, 2, 8, 8, 8, 8})})},
        {"short_lumps.bin", pack({Bytes(enemies.begin(), enemies.begin() + 191), Bytes(formations.begin(), formations.begin() + 13),
                                  Bytes(5, 1), Bytes(attack_lumps.base.begin(), attack_lumps.base.begin() + 41),
                                  Bytes(3, 2), Bytes{9}, Bytes(7, 4), Bytes(100, 0x55), {}, {},
                                  control({0, 0, 0, 0, 1, 1, 1, 1})})},
        {"all_ff.bin", pack({Bytes(960, 0xFF), Bytes(240, 0xFF), Bytes(150, 0xFF), Bytes(320, 0xFF), Bytes(480, 0xFF),
                             Bytes(8, 0xFF), Bytes(64, 0xFF), Bytes(578, 0xFF), Bytes(1250, 0xFF), Bytes(3200, 0xFF),
                             Bytes(54, 0xFF)})},
        {"nothing.bin", pack({})},
        {"empty.bin", {}},
    };
}

const seeds::Register battle_set("fuzz_battle", battle_seeds);

}  // namespace

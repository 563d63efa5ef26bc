/*
 * Checks how enemies, attacks, formations and formation sets are laid out in their lumps and how
 * the battle loaders read them back. The layout tests set one field at a time, build a lump with
 * gamekit and look at its raw 16-bit words. The loading tests fill a kit with lumps, call
 * BattleFiles::unpack, which writes the game out and makes the working copies, and then load
 * records by number. Between them they fix the word numbers, the limits on text lengths, the size
 * of the attack extension, and what is read for numbers that lie outside a file.
 */
#include <gtest/gtest.h>

#include <functional>

#include "battle/battle_data.hpp"
#include "gamekit/formations.hpp"
#include "gamekit/gamekit.hpp"
#include "game/game_data.hpp"
#include "test_util.hpp"

namespace {

using gamekit::Bytes;

// Word `index` of a lump as the engine stores it (signed 16-bit, low byte
// first), read independently of the player's description.
int word_at(const Bytes& lump, std::size_t index) {
    // The cast to int16_t brings back the sign: bytes 0x2E 0xFB make 0xFB2E, which reads as -1234.
    // An index past the lump throws from at() instead of reading stray memory.
    return static_cast<int16_t>(lump.at(2 * index) | (lump.at(2 * index + 1) << 8));
}

// A game unpacked into a workspace, with the working copies made as a
// game start makes them.
struct BattleFiles {
    vntest::TempDir dir{"battledata"};
    gamekit::Kit kit{"quest"};
    vn::GameFiles files;
    // Lumps must be in the kit before this call, since it writes the kit out and copies the battle
    // data from what it wrote. A later change reaches the loaders only through the working copies.
    // The prefix must end in the kit's own name, or the lumps would not be found.
    void unpack() {
        kit.write_directory(dir.file("playing.tmp"));
        files.workspace = dir.file("playing.tmp");
        files.archinym = "quest";
        files.prefix = files.workspace + "/quest";
        vn::copy_battle_data(files);
    }
};

// One field of a record: its name for failure messages, the word it should occupy, and a setter.
// Attack words are numbered through both lumps, so a word of 40 or more lies in the extension.
template <class Record>
struct LayoutCase {
    const char* field;
    std::size_t word;
    std::function<void(Record&, int)> set;
};

TEST(BattleData, EnemyFieldsSitAtTheirWords) {
    const std::vector<LayoutCase<gamekit::Enemy>> cases = {
        {"steal availability", 17, [](auto& e, int v) { e.steal_availability = v; }},
        {"steal item", 18, [](auto& e, int v) { e.steal_item = v; }},
        {"steal chance", 19, [](auto& e, int v) { e.steal_chance = v; }},
        {"rare steal item", 20, [](auto& e, int v) { e.rare_steal_item = v; }},
        {"rare steal chance", 21, [](auto& e, int v) { e.rare_steal_chance = v; }},
        {"picture", 53, [](auto& e, int v) { e.picture = v; }},
        {"palette", 54, [](auto& e, int v) { e.palette = v; }},
        {"picture size", 55, [](auto& e, int v) { e.picture_size = v; }},
        {"gold", 56, [](auto& e, int v) { e.gold = v; }},
        {"experience", 57, [](auto& e, int v) { e.experience = v; }},
        {"drop item", 58, [](auto& e, int v) { e.drop_item = v; }},
        {"drop chance", 59, [](auto& e, int v) { e.drop_chance = v; }},
        {"rare drop item", 60, [](auto& e, int v) { e.rare_drop_item = v; }},
        {"rare drop chance", 61, [](auto& e, int v) { e.rare_drop_chance = v; }},
        {"HP", 62, [](auto& e, int v) { e.stats[0] = v; }},
        {"stat 11", 73, [](auto& e, int v) { e.stats[11] = v; }},
        {"flags 0-15", 74, [](auto& e, int v) { e.flags[0] = v; }},
        {"flags 64-79", 78, [](auto& e, int v) { e.flags[4] = v; }},
        {"spawn on death", 79, [](auto& e, int v) { e.spawn_on_death = v; }},
        {"spawn on death without element", 80, [](auto& e, int v) { e.spawn_on_death_without_element = v; }},
        {"spawn when alone", 81, [](auto& e, int v) { e.spawn_when_alone = v; }},
        {"spawn on hit without element", 82, [](auto& e, int v) { e.spawn_on_hit_without_element = v; }},
        {"spawn on hit of element 0", 83, [](auto& e, int v) { e.spawn_on_element_hit[0] = v; }},
        {"spawn on hit of element 7", 90, [](auto& e, int v) { e.spawn_on_element_hit[7] = v; }},
        {"spawn count", 91, [](auto& e, int v) { e.spawn_count = v; }},
        {"first normal attack", 92, [](auto& e, int v) { e.normal_attacks[0] = v; }},
        {"last normal attack", 96, [](auto& e, int v) { e.normal_attacks[4] = v; }},
        {"first desperation attack", 97, [](auto& e, int v) { e.desperation_attacks[0] = v; }},
        {"last desperation attack", 101, [](auto& e, int v) { e.desperation_attacks[4] = v; }},
        {"first alone attack", 102, [](auto& e, int v) { e.alone_attacks[0] = v; }},
        {"last alone attack", 106, [](auto& e, int v) { e.alone_attacks[4] = v; }},
    };
    for (const auto& c : cases) {
        gamekit::Enemy e;
        // A negative value also shows that the field is stored signed.
        c.set(e, -1234);
        Bytes lump = gamekit::enemy_lump({e});
        ASSERT_EQ(lump.size(), 320u);
        // Looks at all 160 words, not only the expected one, so a field that is written twice or
        // spills into its neighbour fails too. The fresh record has to be all zero for this to
        // work.
        for (std::size_t w = 0; w < 160; ++w) EXPECT_EQ(word_at(lump, w), w == c.word ? -1234 : 0) << c.field << " word " << w;
    }
    gamekit::Enemy named;
    named.name = "Ogre";
    Bytes lump = gamekit::enemy_lump({named});
    // Word 0 holds the length and the characters follow one to a word: O in word 1, e in word 4,
    // and word 5 stays 0.
    EXPECT_EQ(word_at(lump, 0), 4);
    EXPECT_EQ((std::vector<int>{word_at(lump, 1), word_at(lump, 4), word_at(lump, 5)}), (std::vector<int>{'O', 'e', 0}));
}

TEST(BattleData, AttackFieldsSitAtTheirWords) {
    const std::vector<LayoutCase<gamekit::Attack>> cases = {
        {"picture", 0, [](auto& a, int v) { a.picture = v; }},
        {"palette", 1, [](auto& a, int v) { a.palette = v; }},
        {"picture animation", 2, [](auto& a, int v) { a.picture_animation = v; }},
        {"target class", 3, [](auto& a, int v) { a.target_class = v; }},
        {"target setting", 4, [](auto& a, int v) { a.target_setting = v; }},
        {"damage equation", 5, [](auto& a, int v) { a.damage_equation = v; }},
        {"aim kind", 6, [](auto& a, int v) { a.aim_kind = v; }},
        {"base stat", 7, [](auto& a, int v) { a.base_stat = v; }},
        {"MP cost", 8, [](auto& a, int v) { a.mp_cost = v; }},
        {"HP cost", 9, [](auto& a, int v) { a.hp_cost = v; }},
        {"money cost", 10, [](auto& a, int v) { a.money_cost = v; }},
        {"extra damage", 11, [](auto& a, int v) { a.extra_damage = v; }},
        {"chained attack", 12, [](auto& a, int v) { a.chained_attack = v; }},
        {"chain chance", 13, [](auto& a, int v) { a.chain_chance = v; }},
        {"attacker animation", 14, [](auto& a, int v) { a.attacker_animation = v; }},
        {"animation pattern", 15, [](auto& a, int v) { a.animation_pattern = v; }},
        {"delay", 16, [](auto& a, int v) { a.delay = v; }},
        {"hits", 17, [](auto& a, int v) { a.hits = v; }},
        {"target stat", 18, [](auto& a, int v) { a.target_stat = v; }},
        {"flags 0-15", 20, [](auto& a, int v) { a.flags[0] = v; }},
        {"flags 48-63", 23, [](auto& a, int v) { a.flags[3] = v; }},
        {"caption time", 36, [](auto& a, int v) { a.caption_time = v; }},
        {"caption delay", 57, [](auto& a, int v) { a.caption_delay = v; }},
        {"defence stat", 58, [](auto& a, int v) { a.defence_stat = v; }},
        {"first tag", 59, [](auto& a, int v) { a.tags[0].tag = v; }},
        {"first tag when", 60, [](auto& a, int v) { a.tags[0].when = v; }},
        {"first tag condition", 61, [](auto& a, int v) { a.tags[0].condition = v; }},
        {"second tag", 62, [](auto& a, int v) { a.tags[1].tag = v; }},
        {"second tag condition", 64, [](auto& a, int v) { a.tags[1].condition = v; }},
        {"extension flags", 65, [](auto& a, int v) { a.extension_flags = v; }},
        {"first item cost", 93, [](auto& a, int v) { a.item_costs[0].item = v; }},
        {"first item count", 94, [](auto& a, int v) { a.item_costs[0].count = v; }},
        {"third item cost", 97, [](auto& a, int v) { a.item_costs[2].item = v; }},
        {"third item count", 98, [](auto& a, int v) { a.item_costs[2].count = v; }},
    };
    for (const auto& c : cases) {
        gamekit::Attack a;
        c.set(a, 777);
        gamekit::AttackLumps lumps = gamekit::attack_lumps({a});
        ASSERT_EQ(lumps.base.size(), 80u);
        ASSERT_EQ(lumps.extension.size(), 120u);
        for (std::size_t w = 0; w < 100; ++w) {
            // The base record holds words 0-39 and the extension goes on from 40, so caption
            // delay, word 57, is word 17 of the extension lump.
            int stored = w < 40 ? word_at(lumps.base, w) : word_at(lumps.extension, w - 40);
            EXPECT_EQ(stored, w == c.word ? 777 : 0) << c.field << " word " << w;
        }
    }
    gamekit::Attack texts;
    texts.name = "Fire";
    texts.caption = "Hot!";
    texts.description = "Burns";
    gamekit::AttackLumps lumps = gamekit::attack_lumps({texts});
    // The name takes one character a word from word 26, with its length in word 24. Caption and
    // description pack two characters a word, the first in the low byte, so "Hot!" fills words 38
    // and 39 and the five letters of "Burns" end alone in word 76.
    EXPECT_EQ(word_at(lumps.base, 24), 4);
    EXPECT_EQ(word_at(lumps.base, 26), 'F');
    EXPECT_EQ(word_at(lumps.base, 29), 'e');
    EXPECT_EQ(word_at(lumps.base, 37), 4);
    EXPECT_EQ(word_at(lumps.base, 38), 'H' | ('o' << 8));
    EXPECT_EQ(word_at(lumps.base, 39), 't' | ('!' << 8));
    EXPECT_EQ(word_at(lumps.extension, 73 - 40), 5);
    EXPECT_EQ(word_at(lumps.extension, 74 - 40), 'B' | ('u' << 8));
    EXPECT_EQ(word_at(lumps.extension, 76 - 40), 's');
}

TEST(BattleData, FormationAndSetFieldsSitAtTheirWords) {
    vn::Formation f;
    // A slot takes four words, enemy, x and y being the first three. Slot 3 therefore starts at
    // word 12, and y of slot 7 is word 7 * 4 + 2 = 30. The eight slots end at word 31, and the
    // backdrop follows at 32.
    f.slots[3] = {5, -20, 130};
    f.slots[7].y = 99;
    f.backdrop = 2;
    f.music = 4;
    f.backdrop_frames = 3;
    f.backdrop_frame_time = 6;
    Bytes lump = gamekit::formation_lump({f});
    ASSERT_EQ(lump.size(), 80u);
    std::vector<int> words;
    for (std::size_t w = 0; w < 40; ++w) words.push_back(word_at(lump, w));
    std::vector<int> expected(40, 0);
    expected[12] = 5, expected[13] = -20, expected[14] = 130, expected[30] = 99;
    expected[32] = 2, expected[33] = 4, expected[34] = 3, expected[35] = 6;
    EXPECT_EQ(words, expected);

    // A set starts with its frequency. Formation numbers are stored one higher so that 0 can mean
    // an empty entry: 0 and 19 become 1 and 20.
    Bytes sets = gamekit::formation_sets({{7, {0, 19}}});
    ASSERT_EQ(sets.size(), 50u);
    EXPECT_EQ((std::vector<int>{word_at(sets, 0), word_at(sets, 1), word_at(sets, 2), word_at(sets, 3)}),
              (std::vector<int>{7, 1, 20, 0}));
}

TEST(BattleData, RecordsComeFromTheWorkingCopiesByNumber) {
    BattleFiles b;
    gamekit::Enemy slime, bat;
    slime.name = "Slime";
    slime.gold = 5;
    bat.name = "Bat";
    bat.stats[8] = 40;
    // Flag 57 is bit 9 of word 3, as 3 * 16 + 9 = 57.
    bat.flags[3] = 1 << 9;  // flag 57
    b.kit.add_game(".dt1", gamekit::enemy_lump({slime, bat}));
    vn::Formation first, second;
    second.slots[2] = {2, 100, 50};
    second.music = 3;
    b.kit.add_game(".for", gamekit::formation_lump({first, second}));
    b.kit.add_game(".efs", gamekit::formation_sets({{10, {4}}, {20, {1, 2}}}));
    b.unpack();

    vn::EnemyRecord e = vn::load_enemy_record(b.files, 1);
    EXPECT_EQ(e.name, "Bat");
    EXPECT_EQ(e.stats[8], 40);
    EXPECT_TRUE(vn::has_flag(e.flags, vn::kFlagForbidsRunning));
    EXPECT_FALSE(vn::has_flag(e.flags, vn::kFlagLeader));
    EXPECT_EQ(vn::load_enemy_record(b.files, 0).gold, 5);
    vn::Formation f = vn::load_formation(b.files, 1);
    EXPECT_EQ(f.slots[2].enemy, 2);
    EXPECT_EQ(f.slots[2].x, 100);
    EXPECT_EQ(f.music, 3);
    vn::FormationSet set = vn::load_formation_set(b.files, 1);
    EXPECT_EQ(set.frequency, 20);
    // The set was given formation 2, and the loader hands out the stored number, one higher.
    EXPECT_EQ(set.formations[1], 3);

    // Numbers outside the files, negative or huge, read all-zero records.
    for (int n : {-1, 2, 32767, -32768}) {
        EXPECT_EQ(vn::load_enemy_record(b.files, n).name, "") << n;
        EXPECT_EQ(vn::load_enemy_record(b.files, n).gold, 0) << n;
        EXPECT_EQ(vn::load_formation(b.files, n).slots[2].enemy, 0) << n;
        EXPECT_EQ(vn::load_formation_set(b.files, n).frequency, 0) << n;
        EXPECT_EQ(vn::load_attack(b.files, n).delay, 0) << n;
    }
}

TEST(BattleData, TheWorkingCopyIsReadNotTheLump) {
    BattleFiles b;
    gamekit::Enemy e;
    e.gold = 5;
    b.kit.add_game(".dt1", gamekit::enemy_lump({e}));
    b.unpack();
    e.gold = 9;  // a script changed the working copy
    // Only the working copy changes here; the unpacked lump still says 5, so reading 9 proves
    // which of the two is used.
    gamekit::write_file(b.files.workspace + "/dt1.tmp", gamekit::enemy_lump({e}));
    EXPECT_EQ(vn::load_enemy_record(b.files, 0).gold, 9);
}

TEST(BattleData, TextLengthsAreLimitedBeforeTheCharactersAreRead) {
    BattleFiles b;
    gamekit::Enemy long_name, negative;
    long_name.name = "ABCDEFGHIJKLMNOP";
    // The name has room for 16 characters, words 1-16. A length of 30 taken as it stands would go
    // on into word 17 and add the Q. The negative length must give an empty name.
    long_name.name_length = 30;
    long_name.steal_availability = 'Q';  // word 17 would be the 17th character
    negative.name = "Ogre";
    negative.name_length = -2;
    b.kit.add_game(".dt1", gamekit::enemy_lump({long_name, negative}));
    gamekit::Attack a;
    a.name = "Thunderbol";
    // One more than the ten characters a name can hold.
    a.name_length = 11;
    a.caption = std::string(38, 'c');
    // A caption has room for 38 characters in words 38-56. With a length of 60 the delay in word
    // 57 would show up as "xy" at the end.
    a.caption_length = 60;
    a.caption_delay = 'x' | ('y' << 8);  // word 57 would be characters 39-40
    gamekit::add_attacks(b.kit, {a});
    // The caption runs on into the extension from word 40, and the extension is read only when
    // this size is given.
    b.kit.add("binsize.bin", gamekit::binsize(std::vector<int>{120}));
    b.unpack();
    EXPECT_EQ(vn::load_enemy_record(b.files, 0).name, "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(vn::load_enemy_record(b.files, 1).name, "");
    vn::AttackRecord loaded = vn::load_attack(b.files, 0);
    EXPECT_EQ(loaded.name, "Thunderbol");
    EXPECT_EQ(loaded.caption, std::string(38, 'c'));
    EXPECT_EQ(vn::attack_name(b.files, 0), "Thunderbol");
}

// Attack 1 with its caption delay (extension word 57) set, the extension
// written `written` bytes an attack and binsize.bin giving `binsize`.
struct ExtensionCase {
    const char* rule;
    int written;
    // A single -1 is a marker too: the loop then writes a binsize.bin of one byte, too short to
    // hold a size.
    std::vector<int> binsize;  // empty: no binsize.bin
    bool attack_bin;
    int expected_delay;        // caption delay read back
};

TEST(BattleData, TheExtensionRecordSizeComesFromBinsize) {
    // In the last case 30 bytes are 15 words, 40-54, so the caption delay in word 57 and the
    // description from word 73 lie outside the record and read as 0 and empty.
    const std::vector<ExtensionCase> cases = {
        {"120 bytes as the player's own", 120, {120}, true, 57},
        {"no binsize.bin: no extension", 120, {}, true, 0},
        {"binsize.bin of one byte: no extension", 120, {-1}, true, 0},
        {"size 0: no extension", 120, {0}, true, 0},
        {"no attack.bin: no extension", 120, {120}, false, 0},
        {"a larger record is read at its own stride", 200, {200}, true, 57},
        {"a shorter record gives only its words", 30, {30}, true, 0},
    };
    for (const auto& c : cases) {
        BattleFiles b;
        gamekit::Attack zero, one;
        // Attack 0 gets a delay of its own, so a wrong stride that lands on the first record would
        // show 11 instead of 57. Attack 1 is the one loaded because attack 0 starts at offset 0
        // whatever the stride.
        zero.caption_delay = 11;
        one.caption_delay = 57;
        one.description = "Ice";
        one.delay = 3;
        gamekit::AttackLumps lumps = gamekit::attack_lumps({zero, one}, c.written);
        b.kit.add_game(".dt6", lumps.base);
        if (c.attack_bin) b.kit.add("attack.bin", lumps.extension);
        if (c.binsize == std::vector<int>{-1})
            b.kit.add("binsize.bin", Bytes{120});
        else if (!c.binsize.empty())
            b.kit.add("binsize.bin", gamekit::binsize(c.binsize));
        b.unpack();
        vn::AttackRecord a = vn::load_attack(b.files, 1);
        // The base record doesn't depend on the extension, so its delay is 3 in each case.
        EXPECT_EQ(a.delay, 3) << c.rule;
        EXPECT_EQ(a.caption_delay, c.expected_delay) << c.rule;
        EXPECT_EQ(a.description, c.expected_delay ? "Ice" : "") << c.rule;
        // load_attack_base leaves the extension fields at 0 even when an extension exists.
        EXPECT_EQ(vn::load_attack_base(b.files, 1).caption_delay, 0) << c.rule;
    }
}

TEST(BattleData, AnOddExtensionSizeTakesOnlyWholeWords) {
    BattleFiles b;
    gamekit::Attack a;
    a.caption_time = 7;        // word 36, in the base record
    a.caption = "abcdefgh";    // words 38-41
    gamekit::AttackLumps lumps = gamekit::attack_lumps({a}, 120);
    b.kit.add_game(".dt6", lumps.base);
    b.kit.add("attack.bin", lumps.extension);
    b.kit.add("binsize.bin", gamekit::binsize(std::vector<int>{3}));  // one whole word: word 40
    b.unpack();
    vn::AttackRecord loaded = vn::load_attack(b.files, 0);
    // The caption length in word 37 is still 8. Words 38 and 39 give "abcd" and word 40 gives
    // "ef"; word 41 is not read, so two zero characters fill the place of "gh". They are added as
    // a counted string because a literal would end at the first zero.
    EXPECT_EQ(loaded.caption, std::string("abcdef") + std::string(2, '\0'));
}

TEST(BattleData, EnemyPictureSizes) {
    struct Case {
        int word, lump, side;
    };
    // A size word outside 0-2 is taken to the nearer end: -5 counts as small and 9 as large.
    for (Case c : std::vector<Case>{{0, 1, 34}, {1, 2, 50}, {2, 3, 80}, {-5, 1, 34}, {9, 3, 80}}) {
        vn::EnemyPicture p = vn::enemy_picture(c.word);
        EXPECT_EQ(p.extension, c.lump) << c.word;
        EXPECT_EQ(p.width, c.side) << c.word;
        EXPECT_EQ(p.height, c.side) << c.word;
    }
    EXPECT_EQ(gamekit::enemy_picture_lump(vn::EnemyPictureSize::large), ".pt3");
    // Two pixels share a byte, so a picture 50 pixels square takes 50 * 50 / 2 = 1250 bytes, and a
    // blank one takes as much as a drawn one.
    EXPECT_EQ(gamekit::enemy_pictures(vn::EnemyPictureSize::medium, {{}, {}}).size(), 2u * 1250u);
    EXPECT_EQ(gamekit::attack_pictures({{}}).size(), 3750u);
}

TEST(BattleData, FlagsOutsideTheirBlockReadAsOff) {
    std::array<int32_t, 5> flags{};
    // With every bit set, a false answer can come only from the range check. Five words of 16
    // flags make 80, so 79 is the last valid number and 80 would index past the array.
    flags.fill(-1);
    EXPECT_TRUE(vn::has_flag(flags, 79));
    EXPECT_FALSE(vn::has_flag(flags, 80));
    EXPECT_FALSE(vn::has_flag(flags, -1));
}

}  // namespace

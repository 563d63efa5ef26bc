#pragma once
// The records battles are made of: enemies (working copy "dt1.tmp"),
// formations (working copy "for.tmp"), formation sets (".efs") and attacks
// (".dt6" followed by the extension record of "attack.bin").
//
// Each record kind is described once, field by field, in `describe`: the
// word a field starts at and how it is stored. Reading a record from its
// words and writing it back both walk that one description, so the player's
// reader and gamekit's writer cannot drift apart.
//
// Numbering: a field that refers to another record stores its number + 1
// (0 means none) unless its comment says "number". Words a description does
// not name are not used by the player; they read as nothing and write as 0.
#include <array>
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>

#include "platform/game_files.hpp"
#include "platform/records.hpp"

namespace vn {

constexpr int kEnemyRecordWords = 160;       // 320 bytes
constexpr int kFormationWords = 40;          // 80 bytes
constexpr int kFormationSetWords = 25;       // 50 bytes
constexpr int kAttackBaseWords = 40;         // the 80 bytes of ".dt6"
constexpr int kAttackExtensionWords = 60;    // the player's own 120 bytes of "attack.bin"
constexpr int kAttackWords = kAttackBaseWords + kAttackExtensionWords;

constexpr int kFormationSlots = 8;
constexpr int kFormationSetEntries = 20;
constexpr int kAttackListEntries = 5;
constexpr int kEnemyStats = 12;
constexpr int kElements = 8;
constexpr int kCombatantFlagWords = 5;  // combatant flags 0-79
constexpr int kAttackFlagWords = 4;     // attack flags 0-63
constexpr int kAttackTags = 2;
constexpr int kAttackItemCosts = 3;

constexpr int kEnemyNameLength = 16;
constexpr int kAttackNameLength = 10;
constexpr int kAttackTextLength = 38;  // caption and description

// Combatant flags (enemy record words 74-78; a hero's from its bits and
// equipment). The first eight of each block belong to elements or enemy
// types 0-7.
enum CombatantFlag : int {
    kFlagWeakTo = 0,
    kFlagStrongAgainst = 8,
    kFlagAbsorbs = 16,
    kFlagEnemyType = 24,
    kFlagHarmedByCures = 54,
    kFlagLosesTurnWithoutAttack = 55,
    kFlagLeader = 56,
    kFlagForbidsRunning = 57,
    kFlagDiesWithoutLeader = 58,
    kFlagFleesInsteadOfDying = 59,
    kFlagUntargetableByEnemies = 60,
    kFlagUntargetableByHeroes = 61,
};

// Attack flag 54: a hero's targets are chosen as an enemy's would be.
constexpr int kAttackFlagAimLikeEnemy = 54;

enum class EnemyPictureSize : int { small = 0, medium = 1, large = 2 };

struct EnemyPicture {
    int extension;  // ".pt1", ".pt2" or ".pt3" as a number: 1, 2, 3
    int width;
    int height;
};
// The picture kind of an enemy's size word; a word other than 0, 1 or 2 is
// limited into that range.
EnemyPicture enemy_picture(int size_word);

struct EnemyRecord {
    std::string name;                 // words 0-16, length limited to 16
    int32_t steal_availability = 0;   // negative nothing; 0 once; positive always
    int32_t steal_item = 0;           // item number
    int32_t steal_chance = 0;         // percent
    int32_t rare_steal_item = 0;      // item number
    int32_t rare_steal_chance = 0;    // percent
    int32_t picture = 0;              // record of the picture lump of picture_size
    int32_t palette = 0;              // 16-colour palette number
    int32_t picture_size = 0;         // EnemyPictureSize
    int32_t gold = 0;
    int32_t experience = 0;
    int32_t drop_item = 0;            // item number
    int32_t drop_chance = 0;          // percent; 0 never
    int32_t rare_drop_item = 0;       // item number
    int32_t rare_drop_chance = 0;     // percent
    std::array<int32_t, kEnemyStats> stats{};
    std::array<int32_t, kCombatantFlagWords> flags{};
    int32_t spawn_on_death = 0;              // enemy + 1
    int32_t spawn_on_death_without_element = 0;
    int32_t spawn_when_alone = 0;
    int32_t spawn_on_hit_without_element = 0;
    std::array<int32_t, kElements> spawn_on_element_hit{};
    int32_t spawn_count = 0;
    std::array<int32_t, kAttackListEntries> normal_attacks{};       // attack + 1
    std::array<int32_t, kAttackListEntries> desperation_attacks{};  // below a fifth of HP
    std::array<int32_t, kAttackListEntries> alone_attacks{};        // the only enemy standing
};

struct FormationSlot {
    int32_t enemy = 0;  // enemy + 1, 0 an empty slot
    int32_t x = 0;      // top-left corner on the screen
    int32_t y = 0;
};

struct Formation {
    std::array<FormationSlot, kFormationSlots> slots{};
    int32_t backdrop = 0;           // ".mxs" record number
    int32_t music = 0;              // song + 1, 0 keeps what plays
    int32_t backdrop_frames = 0;    // further backdrop records shown in turn
    int32_t backdrop_frame_time = 0;
};

struct FormationSet {
    int32_t frequency = 0;
    std::array<int32_t, kFormationSetEntries> formations{};  // formation + 1
};

struct AttackTag {
    int32_t tag = 0;        // positive turns on, negative turns off
    int32_t when = 0;       // 1 before each hit, 2 on success, 3 on failure, 4 on a kill
    int32_t condition = 0;  // 0 always, n while tag n is on, -n while it is off
};

struct AttackItemCost {
    int32_t item = 0;   // item + 1
    int32_t count = 0;  // positive used up, negative given
};

struct AttackRecord {
    int32_t picture = 0;  // ".pt6" record
    int32_t palette = 0;
    int32_t picture_animation = 0;
    int32_t target_class = 0;
    int32_t target_setting = 0;
    int32_t damage_equation = 0;
    int32_t aim_kind = 0;
    int32_t base_stat = 0;
    int32_t mp_cost = 0;
    int32_t hp_cost = 0;
    int32_t money_cost = 0;
    int32_t extra_damage = 0;    // percent
    int32_t chained_attack = 0;  // attack + 1
    int32_t chain_chance = 0;    // percent
    int32_t attacker_animation = 0;
    int32_t animation_pattern = 0;
    int32_t delay = 0;  // frames
    int32_t hits = 0;
    int32_t target_stat = 0;
    std::array<int32_t, kAttackFlagWords> flags{};
    std::string name;          // words 24-35, one character a word
    int32_t caption_time = 0;  // 0 until the attack ends, negative no caption
    std::string caption;       // words 37-56, two characters a word
    int32_t caption_delay = 0;
    int32_t defence_stat = 0;  // stat + 1
    std::array<AttackTag, kAttackTags> tags{};
    int32_t extension_flags = 0;
    std::string description;  // words 73-92, two characters a word
    std::array<AttackItemCost, kAttackItemCosts> item_costs{};
};

// Target classes (attack word 3) and settings (word 4).
enum TargetClass : int {
    kTargetOtherSide = 0,
    kTargetOwnSide = 1,
    kTargetSelf = 2,
    kTargetEveryone = 3,
    kTargetOwnSideWithFallen = 4,
    kTargetOwnSideButSelf = 5,
    kTargetLastAttacker = 6,
    kTargetHarmedBy = 7,
    kTargetPreviousTargets = 8,
    kTargetStoredTargets = 9,
    kTargetFallenHeroes = 10,
};
enum TargetSetting : int { kTargetFocused = 0, kTargetSpread = 1, kTargetOptionalSpread = 2 };

// ---- one description of each record -----------------------------------------

// A visitor has word(first, field), words(first, array), wide_text(length
// word, limit, gap, text) for one character a word starting at length word
// + gap + 1, and packed_text(length word, limit, text) for two characters a
// word, low byte first, from the word after the length.
template <class Record>
concept OfEnemy = std::same_as<std::remove_const_t<Record>, EnemyRecord>;
template <class Record>
concept OfFormation = std::same_as<std::remove_const_t<Record>, Formation>;
template <class Record>
concept OfFormationSet = std::same_as<std::remove_const_t<Record>, FormationSet>;
template <class Record>
concept OfAttack = std::same_as<std::remove_const_t<Record>, AttackRecord>;

template <OfEnemy Record, class Visitor>
void describe(Record& e, Visitor& v) {
    v.wide_text(0, kEnemyNameLength, 0, e.name);
    v.word(17, e.steal_availability);
    v.word(18, e.steal_item);
    v.word(19, e.steal_chance);
    v.word(20, e.rare_steal_item);
    v.word(21, e.rare_steal_chance);
    v.word(53, e.picture);
    v.word(54, e.palette);
    v.word(55, e.picture_size);
    v.word(56, e.gold);
    v.word(57, e.experience);
    v.word(58, e.drop_item);
    v.word(59, e.drop_chance);
    v.word(60, e.rare_drop_item);
    v.word(61, e.rare_drop_chance);
    v.words(62, e.stats);
    v.words(74, e.flags);
    v.word(79, e.spawn_on_death);
    v.word(80, e.spawn_on_death_without_element);
    v.word(81, e.spawn_when_alone);
    v.word(82, e.spawn_on_hit_without_element);
    v.words(83, e.spawn_on_element_hit);
    v.word(91, e.spawn_count);
    v.words(92, e.normal_attacks);
    v.words(97, e.desperation_attacks);
    v.words(102, e.alone_attacks);
}

template <OfFormation Record, class Visitor>
void describe(Record& f, Visitor& v) {
    for (int s = 0; s < kFormationSlots; ++s) {
        auto& slot = f.slots[static_cast<std::size_t>(s)];
        v.word(4 * s, slot.enemy);
        v.word(4 * s + 1, slot.x);
        v.word(4 * s + 2, slot.y);
    }
    v.word(32, f.backdrop);
    v.word(33, f.music);
    v.word(34, f.backdrop_frames);
    v.word(35, f.backdrop_frame_time);
}

template <OfFormationSet Record, class Visitor>
void describe(Record& set, Visitor& v) {
    v.word(0, set.frequency);
    v.words(1, set.formations);
}

template <OfAttack Record, class Visitor>
void describe(Record& a, Visitor& v) {
    v.word(0, a.picture);
    v.word(1, a.palette);
    v.word(2, a.picture_animation);
    v.word(3, a.target_class);
    v.word(4, a.target_setting);
    v.word(5, a.damage_equation);
    v.word(6, a.aim_kind);
    v.word(7, a.base_stat);
    v.word(8, a.mp_cost);
    v.word(9, a.hp_cost);
    v.word(10, a.money_cost);
    v.word(11, a.extra_damage);
    v.word(12, a.chained_attack);
    v.word(13, a.chain_chance);
    v.word(14, a.attacker_animation);
    v.word(15, a.animation_pattern);
    v.word(16, a.delay);
    v.word(17, a.hits);
    v.word(18, a.target_stat);
    v.words(20, a.flags);
    v.wide_text(24, kAttackNameLength, 1, a.name);
    v.word(36, a.caption_time);
    v.packed_text(37, kAttackTextLength, a.caption);
    v.word(57, a.caption_delay);
    v.word(58, a.defence_stat);
    for (int t = 0; t < kAttackTags; ++t) {
        auto& tag = a.tags[static_cast<std::size_t>(t)];
        v.word(59 + 3 * t, tag.tag);
        v.word(60 + 3 * t, tag.when);
        v.word(61 + 3 * t, tag.condition);
    }
    v.word(65, a.extension_flags);
    v.packed_text(73, kAttackTextLength, a.description);
    for (int c = 0; c < kAttackItemCosts; ++c) {
        auto& cost = a.item_costs[static_cast<std::size_t>(c)];
        v.word(93 + 2 * c, cost.item);
        v.word(94 + 2 * c, cost.count);
    }
}

// ---- reading and writing through the description ----------------------------

// Fields from words; a word beyond the span reads as 0.
struct WordReader {
    std::span<const int32_t> source;

    int32_t at(int index) const {
        return index >= 0 && static_cast<std::size_t>(index) < source.size() ? source[static_cast<std::size_t>(index)] : 0;
    }
    void word(int index, int32_t& field) const { field = at(index); }
    template <std::size_t N>
    void words(int first, std::array<int32_t, N>& fields) const {
        for (std::size_t k = 0; k < N; ++k) fields[k] = at(first + static_cast<int>(k));
    }
    void wide_text(int length_word, int limit, int gap, std::string& text) const {
        text = read_wide_string(source, length_word, limit, gap);
    }
    void packed_text(int length_word, int limit, std::string& text) const {
        text = read_counted_string(source, length_word, limit);
    }
};

// Fields into words; a text longer than its limit is cut to it, and a word
// beyond the span is dropped.
struct WordWriter {
    std::span<int32_t> target;

    void put(int index, int32_t value) const {
        if (index >= 0 && static_cast<std::size_t>(index) < target.size()) target[static_cast<std::size_t>(index)] = value;
    }
    void word(int index, const int32_t& field) const { put(index, field); }
    template <std::size_t N>
    void words(int first, const std::array<int32_t, N>& fields) const {
        for (std::size_t k = 0; k < N; ++k) put(first + static_cast<int>(k), fields[k]);
    }
    void wide_text(int length_word, int limit, int gap, const std::string& text) const {
        int length = smaller(static_cast<int>(text.size()), limit);
        put(length_word, length);
        for (int k = 1; k <= length; ++k)
            put(length_word + gap + k, static_cast<unsigned char>(text[static_cast<std::size_t>(k - 1)]));
    }
    void packed_text(int length_word, int limit, const std::string& text) const {
        int length = smaller(static_cast<int>(text.size()), limit);
        put(length_word, length);
        if (length_word < 0 || static_cast<std::size_t>(length_word) >= target.size()) return;
        write_text_to_bytes(text.substr(0, static_cast<std::size_t>(length)),
                            target.subspan(static_cast<std::size_t>(length_word) + 1), 0);
    }
};

template <class Record>
Record record_from_words(std::span<const int32_t> words) {
    Record record{};
    WordReader reader{words};
    describe(record, reader);
    return record;
}

template <class Record>
void record_to_words(const Record& record, std::span<int32_t> words) {
    WordWriter writer{words};
    describe(record, writer);
}

// ---- loading -----------------------------------------------------------------

// Record `enemy` of "dt1.tmp"; a number outside the file gives an all-zero
// record.
EnemyRecord load_enemy_record(const GameFiles& files, int enemy);
// Record `formation` of "for.tmp".
Formation load_formation(const GameFiles& files, int formation);
// Record `set` of the ".efs" lump.
FormationSet load_formation_set(const GameFiles& files, int set);

// The attack record: ".dt6" words 0-39, then words 0 .. n/2 - 1 of record
// `attack` of "attack.bin" with n = binsize.bin entry 0 bytes (nothing when n
// is 0 or the file is missing). Words the files do not give read as 0;
// extension words beyond the player's own 60 mean nothing and are dropped.
AttackRecord load_attack(const GameFiles& files, int attack);
// Only the ".dt6" words 0-39 (targets, delay, costs); the extension fields
// of the result are 0.
AttackRecord load_attack_base(const GameFiles& files, int attack);
// The name of attack `attack` (as the item and spell menus show it).
std::string attack_name(const GameFiles& files, int attack);

// Flag n of a block of flag words; a flag outside the block reads as 0.
bool has_flag(std::span<const int32_t> flag_words, int flag);

}  // namespace vn

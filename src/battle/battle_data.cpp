/*
 * Loads battle records by number. Each loader fills a zeroed array of words from a lump and passes
 * it to record_from_words, which walks the record's description to set the fields. Attacks differ
 * in that their words may come from two files.
 */
#include "battle/battle_data.hpp"

#include "platform/utility.hpp"

namespace vn {

namespace {

// Words sets both the array and the record size in bytes: 160 words for an enemy mean 320 bytes.
template <class Record, std::size_t Words>
Record load_described(const std::string& file, int number) {
    std::array<int32_t, Words> words{};
    load_record(file, number, words, static_cast<int>(Words) * 2);
    return record_from_words<Record>(words);
}

// Words 0-39 from ".dt6", then what "attack.bin" gives of words 40-99.
std::array<int32_t, kAttackWords> attack_words(const GameFiles& files, int attack, bool with_extension) {
    std::array<int32_t, kAttackWords> words{};
    load_record(files.prefix + ".dt6", attack, std::span(words).first(kAttackBaseWords), kAttackBaseWords * 2);
    if (!with_extension) return words;
    int size = record_size(files.workspace, kAttackRecord);
    // A record size of 50 bytes fills words 40 to 64 and leaves 65 to 99 zero; one of 200 is held
    // to 60 words, so the span stays inside the array.
    int given = smaller(size / 2, kAttackExtensionWords);
    if (given <= 0) return words;
    // Only whole words of the record are taken: the extension's span ends
    // where its last whole word does, so an odd size leaves its last byte.
    load_record(files.workspace + "/attack.bin", attack,
                std::span(words).subspan(kAttackBaseWords, static_cast<std::size_t>(given)), size);
    return words;
}

}  // namespace

EnemyPicture enemy_picture(int size_word) {
    static constexpr std::array<EnemyPicture, 3> kinds = {{{1, 34, 34}, {2, 50, 50}, {3, 80, 80}}};
    // Limiting comes before indexing: -3 picks the 34-pixel kind, 7 the 80-pixel one.
    return kinds[static_cast<std::size_t>(clamp(size_word, 0, 2))];
}

EnemyRecord load_enemy_record(const GameFiles& files, int enemy) {
    return load_described<EnemyRecord, kEnemyRecordWords>(files.workspace + "/dt1.tmp", enemy);
}

Formation load_formation(const GameFiles& files, int formation) {
    return load_described<Formation, kFormationWords>(files.workspace + "/for.tmp", formation);
}

FormationSet load_formation_set(const GameFiles& files, int set) {
    return load_described<FormationSet, kFormationSetWords>(files.prefix + ".efs", set);
}

AttackRecord load_attack(const GameFiles& files, int attack) {
    return record_from_words<AttackRecord>(attack_words(files, attack, true));
}

AttackRecord load_attack_base(const GameFiles& files, int attack) {
    return record_from_words<AttackRecord>(attack_words(files, attack, false));
}

// The name ends at word 35, within the 40 base words, so the extension need not be read.
std::string attack_name(const GameFiles& files, int attack) { return load_attack_base(files, attack).name; }

bool has_flag(std::span<const int32_t> flag_words, int flag) { return read_bit(flag_words, 0, flag) != 0; }

}  // namespace vn

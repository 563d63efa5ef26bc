/*
 * Turns formations, enemies, attacks and their pictures into lump bytes. Records are laid out by
 * vn::describe, run with a writer over a zeroed block of words, which is then converted and
 * appended to the lump. Names and texts are checked against their limits first, but their stored
 * lengths can be replaced to make damaged records. Pictures skip this path and go to sprite_sets.
 */
#include "gamekit/formations.hpp"

#include <algorithm>
#include <stdexcept>

namespace gamekit {

namespace {

// The player's writer, except that the stored length of the record's k-th
// text (in the order the description names them) is lengths[k] when that
// is given.
struct DamagedLengths : vn::WordWriter {
    std::vector<std::optional<int>> lengths;
    std::size_t text = 0;

    void wide_text(int length_word, int limit, int gap, const std::string& s) {
        // The normal writer goes first, so that a length given by the caller is put last and
        // stays.
        WordWriter::wide_text(length_word, limit, gap, s);
        stored_length(length_word);
    }
    void packed_text(int length_word, int limit, const std::string& s) {
        WordWriter::packed_text(length_word, limit, s);
        stored_length(length_word);
    }
    // The counter moves on even when no length is given, which keeps lengths[k] matched to text k.
    // With an unset entry and then 99, the first text keeps its length and the second gets 99.
    void stored_length(int length_word) {
        if (text < lengths.size() && lengths[text]) put(length_word, *lengths[text]);
        ++text;
    }
};

template <class Record>
std::vector<int32_t> record_words(const Record& record, int words_each, std::vector<std::optional<int>> lengths = {}) {
    std::vector<int32_t> words(static_cast<std::size_t>(words_each), 0);
    // The writer works on a span of words and fills that vector in place, so its size must cover
    // the whole record.
    DamagedLengths writer{{std::span<int32_t>(words)}, std::move(lengths)};
    vn::describe(record, writer);
    return words;
}

void append(Bytes& out, std::span<const int32_t> words) {
    Bytes bytes = words_to_bytes(words);
    out.insert(out.end(), bytes.begin(), bytes.end());
}

void check_text(const std::string& text, int limit) {
    if (static_cast<int>(text.size()) > limit)
        throw std::invalid_argument("gamekit: text longer than " + std::to_string(limit));
}

}  // namespace

Bytes formation_sets(const std::vector<FormationSet>& sets) {
    Bytes out;
    for (const FormationSet& set : sets) {
        if (set.formations.size() > vn::kFormationSetEntries)
            throw std::length_error("gamekit: more than 20 formations in a set");
        vn::FormationSet record;
        record.frequency = set.frequency;
        // Numbers are stored one higher: formation 4 goes in as 5.
        for (std::size_t k = 0; k < set.formations.size(); ++k) record.formations[k] = set.formations[k] + 1;
        append(out, record_words(record, vn::kFormationSetWords));
    }
    return out;
}

Bytes enemy_lump(const std::vector<Enemy>& enemies) {
    Bytes out;
    for (const Enemy& e : enemies) {
        check_text(e.name, vn::kEnemyNameLength);
        append(out, record_words(static_cast<const vn::EnemyRecord&>(e), vn::kEnemyRecordWords, {e.name_length}));
    }
    return out;
}

Bytes formation_lump(const std::vector<vn::Formation>& formations) {
    Bytes out;
    for (const vn::Formation& f : formations) append(out, record_words(f, vn::kFormationWords));
    return out;
}

AttackLumps attack_lumps(const std::vector<Attack>& attacks, int extension_bytes) {
    // Words are two bytes each, so an odd size would split one.
    if (extension_bytes < 0 || extension_bytes % 2 != 0)
        throw std::invalid_argument("gamekit: the extension size must be even");
    const auto extension_words = static_cast<std::size_t>(extension_bytes / 2);
    AttackLumps lumps;
    for (const Attack& a : attacks) {
        check_text(a.name, vn::kAttackNameLength);
        check_text(a.caption, vn::kAttackTextLength);
        check_text(a.description, vn::kAttackTextLength);
        // The block has room for the full extension even when a shorter one is asked for, because
        // describe writes the whole record. The surplus is cut off below; a longer extension ends
        // in zero words.
        int total = vn::kAttackBaseWords + static_cast<int>(std::max<std::size_t>(extension_words, vn::kAttackExtensionWords));
        std::vector<int32_t> words =
            record_words(static_cast<const vn::AttackRecord&>(a), total, {a.name_length, a.caption_length});
        std::span<const int32_t> all(words);
        append(lumps.base, all.first(vn::kAttackBaseWords));
        append(lumps.extension, all.subspan(vn::kAttackBaseWords, extension_words));
    }
    return lumps;
}

// Both lumps come from one list, so record n of each belongs to the same attack.
void add_attacks(Kit& kit, const std::vector<Attack>& attacks, int extension_bytes) {
    AttackLumps lumps = attack_lumps(attacks, extension_bytes);
    kit.add_game(".dt6", lumps.base);
    kit.add("attack.bin", lumps.extension);
}

Bytes hero_battle_pictures(const std::vector<std::vector<Pixels>>& heroes) { return sprite_sets(0, heroes); }

Bytes enemy_pictures(vn::EnemyPictureSize size, const std::vector<Pixels>& pictures) {
    std::vector<std::vector<Pixels>> sets;
    // Each enemy picture becomes a set of its own with a single frame.
    for (const Pixels& p : pictures) sets.push_back({p});
    return sprite_sets(vn::enemy_picture(static_cast<int>(size)).extension, sets);
}

// Uses the same extension number that enemy_pictures passes to sprite_sets, so the same size must
// be given to both.
std::string enemy_picture_lump(vn::EnemyPictureSize size) {
    return ".pt" + std::to_string(vn::enemy_picture(static_cast<int>(size)).extension);
}

Bytes attack_pictures(const std::vector<std::array<Pixels, 3>>& attacks) {
    std::vector<std::vector<Pixels>> sets;
    for (const auto& frames : attacks) sets.push_back({frames.begin(), frames.end()});
    return sprite_sets(6, sets);
}

}  // namespace gamekit

/*
 * Lays out fixture data as the word and byte records of the game's files. Hero and Item are filled
 * through fields and chained setters, and words() copies them to fixed positions in a zeroed
 * vector. hero_lump and item_lump turn those words into bytes and join them, so a record's place
 * in the input is its number. Tag names become records of 21 words, while InterfaceStrings writes
 * bytes straight into a buffer that grows as strings are put.
 */
#include "gamekit/party.hpp"

#include <stdexcept>

namespace gamekit {

namespace {

// Writes a length word and then one word per byte of text, so a field takes limit + 1 words. A
// length of zero or more replaces the real count in the length word alone; the characters are
// still written in full.
void put_text(std::vector<int>& words, int length_word, const std::string& text, int limit, int length = -1) {
    int n = static_cast<int>(text.size());
    if (n > limit) throw std::invalid_argument("gamekit: text longer than " + std::to_string(limit));
    words[static_cast<std::size_t>(length_word)] = length < 0 ? n : length;
    for (int k = 0; k < n; ++k)
        words[static_cast<std::size_t>(length_word + 1 + k)] = static_cast<unsigned char>(text[static_cast<std::size_t>(k)]);
}

// A first value of 0 marks a free entry, which is why both callers pass attack + 1: attack 0 is
// stored as 1 and counts as used. A 25th spell in one list throws.
void next_spell(std::array<std::array<int, 2>, 24>& list, int attack_plus_1, int learn_plus_1) {
    for (auto& entry : list)
        if (entry[0] == 0) {
            entry = {attack_plus_1, learn_plus_1};
            return;
        }
    throw std::length_error("gamekit: spell list full");
}

}  // namespace

Hero& Hero::stat(int k, int at_level_0, int at_level_99) {
    stats.at(static_cast<std::size_t>(k)) = {at_level_0, at_level_99};
    return *this;
}

Hero& Hero::learns(int list, int attack, int level) {
    next_spell(spells.at(static_cast<std::size_t>(list)), attack + 1, level + 1);
    return *this;
}

Hero& Hero::knows_when_taught(int list, int attack) {
    next_spell(spells.at(static_cast<std::size_t>(list)), attack + 1, 0);
    return *this;
}

Hero& Hero::flag(int n) {
    // Sixteen flags share a word: flag 37 sets bit 5 of word 2. From flag 48 on, at() throws.
    flags.at(static_cast<std::size_t>(n / 16)) |= 1 << (n % 16);
    return *this;
}

std::vector<int> Hero::words() const {
    std::vector<int> w(318, 0);
    put_text(w, 0, name, 16, name_length);
    w[17] = battle_picture;
    w[18] = battle_palette;
    w[19] = walk_picture;
    w[20] = walk_palette;
    w[21] = start_level;
    w[22] = default_weapon;
    for (std::size_t k = 0; k < 12; ++k) {
        w[23 + 2 * k] = stats[k][0];
        w[24 + 2 * k] = stats[k][1];
    }
    // Each list takes 48 words, so list 3 starts at 47 + 144 = 191 and ends at 238. Word 239 stays
    // 0.
    for (std::size_t l = 0; l < 4; ++l)
        for (std::size_t e = 0; e < 24; ++e) {
            w[47 + 48 * l + 2 * e] = spells[l][e][0];
            w[48 + 48 * l + 2 * e] = spells[l][e][1];
        }
    for (std::size_t i = 0; i < 3; ++i) w[240 + i] = flags[i];
    for (std::size_t l = 0; l < 4; ++l) {
        put_text(w, static_cast<int>(243 + 11 * l), list_names[l], 10);
        w[288 + l] = list_types[l];
    }
    for (std::size_t i = 0; i < 4; ++i) w[292 + i] = tags[i];
    w[296] = name_limit;
    for (std::size_t i = 0; i < 4; ++i) w[297 + i] = hand_points[i];
    return w;
}

Item& Item::bonus(int k, int amount) {
    bonuses.at(static_cast<std::size_t>(k)) = amount;
    return *this;
}

Item& Item::equippable_by(int hero) {
    equippable.at(static_cast<std::size_t>(hero / 16)) |= 1 << (hero % 16);
    return *this;
}

std::vector<int> Item::words() const {
    std::vector<int> w(100, 0);
    put_text(w, 0, name, 8);
    put_text(w, 9, description, 36);
    w[46] = value;
    w[47] = battle_attack;
    w[48] = weapon_attack;
    w[49] = static_cast<int>(slot);
    w[50] = teaches;
    w[51] = use_outside;
    w[52] = weapon_picture;
    w[53] = weapon_palette;
    for (std::size_t k = 0; k < 12; ++k) w[54 + k] = bonuses[k];
    for (std::size_t i = 0; i < 4; ++i) w[66 + i] = equippable[i];
    for (std::size_t i = 0; i < 3; ++i) w[70 + i] = flags[i];
    w[73] = use_kind;
    for (std::size_t i = 0; i < 4; ++i) w[74 + i] = tags[i];
    for (std::size_t i = 0; i < 4; ++i) w[78 + i] = handle_points[i];
    return w;
}

Bytes hero_lump(const std::vector<Hero>& heroes) {
    Bytes out;
    for (const Hero& h : heroes) {
        Bytes b = words_to_bytes(h.words());
        out.insert(out.end(), b.begin(), b.end());
    }
    return out;
}

Bytes item_lump(const std::vector<Item>& items) {
    Bytes out;
    for (const Item& i : items) {
        Bytes b = words_to_bytes(i.words());
        out.insert(out.end(), b.begin(), b.end());
    }
    return out;
}

Bytes tag_names_lump(const std::map<int, std::string>& names) {
    // The map is sorted, so its last key gives the size: tags 0 and 3 make 4 records, with 1 and 2
    // left as zeros.
    int records = names.empty() ? 0 : names.rbegin()->first + 1;
    std::vector<int> w(static_cast<std::size_t>(records) * 21, 0);
    for (const auto& [tag, name] : names) {
        std::vector<int> record(21, 0);
        put_text(record, 0, name, 20);
        for (std::size_t k = 0; k < 21; ++k) w[static_cast<std::size_t>(tag) * 21 + k] = record[k];
    }
    return words_to_bytes(w);
}

InterfaceStrings& InterfaceStrings::put(int n, const std::string& text) {
    return put_length(n, static_cast<int>(text.size()), text);
}

InterfaceStrings& InterfaceStrings::put_length(int n, int length, const std::string& text) {
    std::size_t start = static_cast<std::size_t>(n) * 11;
    // Strings can be put in any order, but long ones share bytes with their neighbours: string 2
    // with 15 characters covers bytes 22 to 37, and string 3 starts at 33. Whichever is put last
    // wins there.
    if (data_.size() < start + 1 + text.size()) data_.resize(start + 1 + text.size(), 0);
    data_[start] = static_cast<uint8_t>(length);
    for (std::size_t k = 0; k < text.size(); ++k) data_[start + 1 + k] = static_cast<uint8_t>(text[k]);
    return *this;
}

// Adding 10 before the division rounds up: 38 bytes become 48 / 11 * 11 = 44.
Bytes InterfaceStrings::bytes() const { return bytes((data_.size() + 10) / 11 * 11); }

Bytes InterfaceStrings::bytes(std::size_t size) const {
    Bytes out = data_;
    out.resize(size, 0);
    return out;
}

}  // namespace gamekit

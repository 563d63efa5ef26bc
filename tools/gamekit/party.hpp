#pragma once
// Hero (".dt0") and item (".itm") records, tag names (".tmn") and interface
// strings (".stt") with named fields, so a fixture reads like the game's
// design:
//
//   gamekit::Hero bob;
//   bob.name = "Bob";
//   bob.stat(vn::kStatHp, 30, 300).learns(0, 4, 3);  // spell 4 at level 3
#include <array>
#include <map>
#include <string>
#include <vector>

#include "gamekit/gamekit.hpp"

namespace gamekit {

struct Hero {
    std::string name;
    int battle_picture = 0;
    int battle_palette = 0;
    int walk_picture = 0;
    int walk_palette = 0;
    int start_level = 0;     // negative: the party's average level
    int default_weapon = 0;  // item number
    std::array<std::array<int, 2>, 12> stats{};  // stat k at level 0 and 99
    // Spell list entries: attack number + 1 and learn level + 1 as stored.
    std::array<std::array<std::array<int, 2>, 24>, 4> spells{};
    std::array<std::string, 4> list_names;  // an empty name: the list is not offered
    std::array<int, 4> list_types{};        // 0 MP, 1 level MP, 2 random
    std::array<int, 3> flags{};             // 48 hero flags
    std::array<int, 4> tags{};              // in party, alive, leader, active
    int name_limit = 0;                     // 0 means 16
    std::array<int, 4> hand_points{};
    int name_length = -1;  // the stored length; -1 stores name.size()

    // Stat k (0..11) grows from at_level_0 to at_level_99.
    Hero& stat(int k, int at_level_0, int at_level_99);
    // The next free entry of list `list` is attack number `attack`, learned
    // on reaching `level`.
    Hero& learns(int list, int attack, int level);
    // The next free entry of the list is attack `attack`, never learned by
    // level (only taught by items or scripts).
    Hero& knows_when_taught(int list, int attack);
    Hero& flag(int n);

    std::vector<int> words() const;  // 318 words
};

enum class EquipSlot { none = 0, weapon = 1, armour1 = 2, armour2 = 3, armour3 = 4, armour4 = 5 };

struct Item {
    std::string name;
    std::string description;
    int value = 0;
    int battle_attack = 0;  // attack number + 1
    int weapon_attack = 0;  // attack number + 1
    EquipSlot slot = EquipSlot::none;
    int teaches = 0;      // attack number + 1
    int use_outside = 0;  // attack number + 1, or -textbox
    int weapon_picture = 0;
    int weapon_palette = 0;
    std::array<int, 12> bonuses{};
    std::array<int, 4> equippable{};  // 64 hero flags
    std::array<int, 3> flags{};
    int use_kind = 0;        // 0 unlimited, 1 used up, 2 cannot be sold
    std::array<int, 4> tags{};  // have, in inventory, equipped, equipped in the active party
    std::array<int, 4> handle_points{};

    Item& bonus(int k, int amount);
    Item& equippable_by(int hero);

    std::vector<int> words() const;  // 100 words
};

Bytes hero_lump(const std::vector<Hero>& heroes);
Bytes item_lump(const std::vector<Item>& items);
// Tag names by tag number; the lump runs to the highest named tag.
Bytes tag_names_lump(const std::map<int, std::string>& names);

// ".stt": strings by number, each a length byte and its characters from
// byte 11 x n + 1, running on into the following records when longer than
// 10.
class InterfaceStrings {
public:
    InterfaceStrings& put(int n, const std::string& text);
    // A length byte that need not match the characters written.
    InterfaceStrings& put_length(int n, int length, const std::string& text);
    // The lump padded to whole 11-byte records, or cut to `size` bytes.
    Bytes bytes() const;
    Bytes bytes(std::size_t size) const;

private:
    Bytes data_;
};

}  // namespace gamekit

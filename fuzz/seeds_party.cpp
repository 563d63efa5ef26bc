/*
 * Builds the seed inputs of the party target and registers them as "fuzz_party". One hero and one
 * sword are made first, then repeated and cut into well-formed, shortened and plain filler inputs.
 */
#include "gamekit/party.hpp"
#include "seeds.hpp"

using gamekit::Bytes;
using gamekit::text_bytes;
using seeds::Seeds;

namespace {

// The party target writes each seed as the hero, item, tag-name and
// interface-string lump at once.
Seeds party_seeds() {
    gamekit::Hero hero;
    hero.name = "Hero";
    hero.start_level = -1;
    hero.default_weapon = 1;
    // Stat 2 holds both ends of the signed 16-bit range, as do the sword's bonuses 0 and 2.
    hero.stat(0, 30, 300).stat(2, 32767, -32768).learns(0, 4, 3).knows_when_taught(1, 2).flag(24);
    hero.list_names[0] = "Magic";
    hero.tags = {2, 3, 4, 5};
    gamekit::Item sword;
    sword.name = "Sword";
    sword.slot = gamekit::EquipSlot::weapon;
    sword.bonus(0, 32767).bonus(2, -32768);
    sword.tags = {6, 7, 8, 9};
    gamekit::InterfaceStrings strings;
    strings.put(0, "HP").put_length(55, 255, "Quit Playing?");
    // Two records, not one: the cut_record seed copies the first 401 bytes, so the lump must be at
    // least that long.
    Bytes heroes = gamekit::hero_lump({hero, hero});
    return {
        {"heroes.bin", heroes},
        {"items.bin", gamekit::item_lump({gamekit::Item{}, sword, sword})},
        {"strings.bin", strings.bytes()},
        {"tag_names.bin", gamekit::tag_names_lump({{2, "Tag two"}, {5, "Tag five"}})},
        {"cut_record.bin", Bytes(heroes.begin(), heroes.begin() + 401)},
        {"all_ff.bin", Bytes(2000, 0xFF)},
        {"empty.bin", {}},
    };
}

const seeds::Register party_set("fuzz_party", party_seeds);

}  // namespace

#pragma once
// Battle data by field name: enemies (".dt1"), formations (".for"),
// formation sets (".efs"), attacks (".dt6" and "attack.bin") and the battle
// pictures (".pt0", ".pt1"-".pt3", ".pt6"). Records are the player's own
// record structs, written through the player's one description of them:
//
//   gamekit::Enemy slime;
//   slime.name = "Slime";
//   slime.stats[vn::kStatHp] = 12;
//   slime.normal_attacks[0] = 3 + 1;  // attack 3
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "battle/battle_data.hpp"
#include "gamekit/gamekit.hpp"
#include "gamekit/graphics.hpp"

namespace gamekit {

constexpr int kEmptySlot = -1;

struct FormationSet {
    int frequency = 0;
    // Formation numbers (not + 1) of slots 0, 1, ... (at most 20);
    // kEmptySlot leaves a slot empty.
    std::vector<int> formations;
};

// One 50-byte record per set: word 0 the frequency, words 1-20 formation
// number + 1 (0 an empty slot), words 21-24 0.
Bytes formation_sets(const std::vector<FormationSet>& sets);

// An enemy record; name_length, when given, is stored in place of the
// name's own length (a damaged record).
struct Enemy : vn::EnemyRecord {
    std::optional<int> name_length;
};
// ".dt1" (and so "dt1.tmp"): 320 bytes an enemy.
Bytes enemy_lump(const std::vector<Enemy>& enemies);

// ".for" (and so "for.tmp"): 80 bytes a formation.
Bytes formation_lump(const std::vector<vn::Formation>& formations);

// An attack record; the lengths, when given, are stored in place of the
// texts' own lengths.
struct Attack : vn::AttackRecord {
    std::optional<int> name_length;
    std::optional<int> caption_length;
};
struct AttackLumps {
    Bytes base;       // ".dt6": words 0-39, 80 bytes an attack
    Bytes extension;  // "attack.bin": words 40 on, extension_bytes an attack
};
// The two halves of every attack; binsize.bin entry 0 must give the same
// extension size for the player to read the second half.
AttackLumps attack_lumps(const std::vector<Attack>& attacks, int extension_bytes = 120);
// Adds ".dt6" and "attack.bin" to the kit.
void add_attacks(Kit& kit, const std::vector<Attack>& attacks, int extension_bytes = 120);

// Battle pictures, one set per record: a hero's eight 32 x 40 frames
// (".pt0"), an enemy's one picture of its size (".pt1"-".pt3"), an attack's
// three 50 x 50 frames (".pt6"). Pixels are row-major 4-bit colours.
Bytes hero_battle_pictures(const std::vector<std::vector<Pixels>>& heroes);
Bytes enemy_pictures(vn::EnemyPictureSize size, const std::vector<Pixels>& pictures);
std::string enemy_picture_lump(vn::EnemyPictureSize size);  // ".pt1", ".pt2" or ".pt3"
Bytes attack_pictures(const std::vector<std::array<Pixels, 3>>& attacks);

}  // namespace gamekit

/*
 * Brings enemies into a battle and takes them out again. Spawning claims a formation slot and then
 * loads it, which fills the slot's enemy record and from it the combatant four places higher.
 * Falling depends on order too: the dying counter starts only for a combatant whose HP is already
 * 0, so the leader rule zeroes HP before it asks for the death.
 */
#include "battle/battle_enemies.hpp"

#include <cmath>

#include "platform/graphics.hpp"
#include "platform/utility.hpp"

namespace vn {

void load_enemy(World& world, BattleState& battle, int slot) {
    if (slot < 0 || slot >= kFormationSlots) return;
    const auto s = static_cast<std::size_t>(slot);
    const FormationSlot& place = battle.formation.slots[s];
    EnemyRecord& record = battle.enemies[s];
    // The formation keeps the enemy number plus 1, with 0 for a free slot, so a slot holding 5
    // loads record 4.
    record = load_enemy_record(world.files, place.enemy - 1);

    Combatant& c = battle.combatants[s + kFirstEnemy];
    c.x = place.x;
    c.y = place.y;
    c.palette_slot = kEnemyPaletteSlot + slot;
    load_palette16(world.files.prefix, world.video.palettes, c.palette_slot, record.palette);
    c.visible = true;

    EnemyPicture picture = enemy_picture(record.picture_size);
    c.width = picture.width;
    c.height = picture.height;
    load_record_to_page(world.video, world.files.prefix + ".pt" + std::to_string(picture.extension), record.picture,
                        picture.width * picture.height / 2, enemy_picture_row(slot), kBattlePicturePage);

    // Current and maximum get the same values, so an enemy arrives with full HP and MP even where
    // a fallen one stood before.
    for (std::size_t k = 0; k < kEnemyStats; ++k) {
        c.stats[kCurrent][k] = record.stats[k];
        c.stats[kMaximum][k] = record.stats[k];
    }
    c.flags = record.flags;
    c.name = record.name;
}

int spawn(World& world, BattleState& battle, int enemy_plus_1, int count) {
    int placed = 0;
    for (; placed < count; ++placed) {
        int free = -1;
        for (int s = 0; s < kFormationSlots && free < 0; ++s)
            if (battle.formation.slots[static_cast<std::size_t>(s)].enemy == 0) free = s;
        if (free < 0) break;
        // The number goes in before the load because load_enemy reads it from the slot; it also
        // keeps the next pass from choosing this slot again.
        battle.formation.slots[static_cast<std::size_t>(free)].enemy = enemy_plus_1;
        load_enemy(world, battle, free);
    }
    return placed;
}

void start_dying(BattleState& battle, int c) {
    Combatant* who = combatant(battle, c);
    if (!who || who->stats[kCurrent][kStatHp] != 0) return;
    // Nothing tests for a count already running, so a second call at HP 0 starts it afresh.
    who->dying = static_cast<int>(std::lrint(who->width * 0.5));
    if (enemy_flag(battle, c, kFlagFleesInsteadOfDying)) {
        who->fleeing = true;
        // One already past the left edge is gone in one frame.
        who->dying = larger(1, static_cast<int>(std::lrint((static_cast<double>(who->x) + who->width) / 10.0)));
    }
}

void check_leaders(BattleState& battle) {
    // A formation that never had a leader gets past this loop as well, so its flag 58 enemies fall
    // at the first call.
    for (int e = kFirstEnemy; e < kCombatants; ++e)
        if (enemy_flag(battle, e, kFlagLeader) && hp(battle, e) > 0) return;
    for (int e = kFirstEnemy; e < kCombatants; ++e) {
        if (!enemy_flag(battle, e, kFlagDiesWithoutLeader) || hp(battle, e) <= 0) continue;
        battle.combatants[static_cast<std::size_t>(e)].stats[kCurrent][kStatHp] = 0;
        start_dying(battle, e);
    }
}

bool counts_as_defeated(const BattleState& battle, int c) {
    if (hp(battle, c) == 0) return true;
    return hp(battle, c) > 0 && enemy_flag(battle, c, kFlagUntargetableByHeroes);
}

}  // namespace vn

/*
 * Answers questions about a battle without changing it. The HP tests go through the range-checked
 * lookup, so a number outside 0-11 reads as HP 0, not living and not weak. Being alive and being
 * open to an attacker are separate tests here, and a caller that needs both has to join them.
 */
#include "battle/battle_state.hpp"

namespace vn {

Combatant* combatant(BattleState& battle, int c) {
    return c >= 0 && c < kCombatants ? &battle.combatants[static_cast<std::size_t>(c)] : nullptr;
}

const Combatant* combatant(const BattleState& battle, int c) {
    return c >= 0 && c < kCombatants ? &battle.combatants[static_cast<std::size_t>(c)] : nullptr;
}

int hp(const BattleState& battle, int c) {
    const Combatant* who = combatant(battle, c);
    return who ? who->stats[kCurrent][kStatHp] : 0;
}

bool living(const BattleState& battle, int c) {
    const Combatant* who = combatant(battle, c);
    return who && who->visible && who->stats[kCurrent][kStatHp] > 0;
}

bool enemy_flag(const BattleState& battle, int c, int flag) {
    if (!is_enemy(c)) return false;
    // Reads the slot's record, not the flags copied into the combatant, so changing only that copy
    // has no effect here.
    return has_flag(battle.enemies[static_cast<std::size_t>(c - kFirstEnemy)].flags, flag);
}

bool targetable(const BattleState& battle, int attacker, int c) {
    if (is_hero(c)) return true;
    if (!is_enemy(c)) return false;
    if (is_hero(attacker) && enemy_flag(battle, c, kFlagUntargetableByHeroes)) return false;
    if (is_enemy(attacker) && enemy_flag(battle, c, kFlagUntargetableByEnemies)) return false;
    return true;
}

bool any_hero_standing(const BattleState& battle) {
    for (int h = 0; h < kHeroCombatants; ++h)
        if (hp(battle, h) > 0) return true;
    return false;
}

bool is_weak(const BattleState& battle, int c) {
    const Combatant* who = combatant(battle, c);
    // Dividing by 5.0 keeps the fraction: a maximum of 99 gives a limit of 19.8, so HP 19 is weak
    // and 20 is not.
    return who && who->stats[kCurrent][kStatHp] < who->stats[kMaximum][kStatHp] / 5.0;
}

}  // namespace vn

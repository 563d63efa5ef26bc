#pragma once
// What an enemy does when its turn comes: which attack list fits its
// situation, which attack it draws, whether it can pay for it, and whom it
// aims at. The aiming rules also choose targets for heroes whose attack
// aims by itself and whenever an attack is re-aimed.
#include "battle/battle_state.hpp"
#include "platform/random.hpp"
#include "world/world.hpp"

namespace vn {

enum class AttackList { normal, desperation, alone };

// The list an enemy's situation calls for: alone when it is the only
// living enemy, desperation below a fifth of its HP, otherwise normal.
AttackList attack_list_for(const BattleState& battle, int e);
// The list the enemy draws from: the situation's list, or when that holds
// no attack the normal list (desperation while weak, if that holds one).
AttackList usable_attack_list(const BattleState& battle, int e, AttackList wanted);
const std::array<int32_t, kAttackListEntries>& attack_list(const EnemyRecord& record, AttackList list);

// The acting enemy `e` (4-11) takes its turn: a lone enemy may spawn help,
// it queues an attack from its list with its delay and targets unless it
// cannot pay the MP, and loses its turn when it queued one (or has flag
// 55). No enemy is acting afterwards.
void enemy_turn(World& world, BattleState& battle, Rng& rng, int e);

// Fills combatant a's target list for `attack` as an enemy would choose:
// all valid targets for a spread attack (and one time in three for an
// optional spread), otherwise one.
void aim_like_enemy(BattleState& battle, Rng& rng, int a, const AttackRecord& attack);
void aim_single(BattleState& battle, Rng& rng, int a, const AttackRecord& attack);
void aim_spread(BattleState& battle, int a, const AttackRecord& attack);

}  // namespace vn

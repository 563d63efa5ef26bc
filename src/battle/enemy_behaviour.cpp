/*
 * Decides an enemy's turn from its situation to a queued attack with targets. The situation picks
 * a list, a random draw picks an attack from it, and the attack's setting and class then decide
 * between a random single target and a full list of everyone who fits. The aiming half works for
 * any combatant number, so its helpers define opponents and allies relative to the attacker.
 * Target lists are cleared to -1 before they are filled, and they stay that way when no hero is
 * standing.
 */
#include "battle/enemy_behaviour.hpp"

#include <algorithm>

#include "battle/battle_enemies.hpp"

namespace vn {

namespace {

// Limits the random aiming, which would otherwise never end when nobody on the drawn side is a
// valid target.
constexpr int kAimTries = 100;

// Entries above 0 are attack numbers plus 1 and the rest are blanks. A true result is also what
// guarantees that the redraw loop in enemy_turn can end.
bool holds_attack(const std::array<int32_t, kAttackListEntries>& list) {
    return std::any_of(list.begin(), list.end(), [](int32_t entry) { return entry > 0; });
}

int living_enemies(const BattleState& battle) {
    int n = 0;
    for (int e = kFirstEnemy; e < kCombatants; ++e) n += living(battle, e) ? 1 : 0;
    return n;
}

int random_opponent(Rng& rng, int a) {
    // Heroes are numbers 0-3, while a draw of 0-7 is moved up by 4 to reach enemies 4-11.
    return is_enemy(a) ? random_below(rng, kHeroCombatants) : random_below(rng, kFormationSlots) + kFirstEnemy;
}

int random_ally(Rng& rng, int a) {
    return is_enemy(a) ? random_below(rng, kFormationSlots) + kFirstEnemy : random_below(rng, kHeroCombatants);
}

// Living comes first and is false outside 0-11, so -1 for "nobody" can be passed in and is simply
// not valid.
bool valid_target(const BattleState& battle, int a, int t) { return living(battle, t) && targetable(battle, a, t); }

// Up to 100 draws; each lands in entry 0 and the first valid one stops.
template <class Draw>
void draw_target(BattleState& battle, int a, TargetList& targets, Draw draw) {
    // If all the tries fail, entry 0 keeps the last number drawn and does not go back to -1.
    for (int k = 0; k < kAimTries; ++k) {
        targets[0] = draw();
        if (valid_target(battle, a, targets[0])) return;
    }
}

// As draw_target, but a drawn combatant outside `row` is passed over.
template <class Draw>
void draw_target_in(BattleState& battle, int a, TargetList& targets, const CombatantRow& row, Draw draw) {
    // An empty row leaves entry 0 at -1, since no draw could land in it.
    if (row.none()) return;
    for (int k = 0; k < kAimTries; ++k) {
        int t = draw();
        // The range test must precede the bit test, because bitset::test throws for a position
        // past its end.
        if (t < 0 || t >= kCombatants || !row.test(static_cast<std::size_t>(t))) continue;
        targets[0] = t;
        if (valid_target(battle, a, t)) return;
    }
}

bool in_row(const CombatantRow& row, int c) { return c >= 0 && c < kCombatants && row.test(static_cast<std::size_t>(c)); }

// Whether combatant c belongs in a's spread target list for class `kind`.
bool spread_target(const BattleState& battle, int a, int kind, int c) {
    const Combatant& att = battle.combatants[static_cast<std::size_t>(a)];
    const bool valid = valid_target(battle, a, c);
    switch (kind) {
        case kTargetOtherSide:
            return is_enemy(a) ? is_hero(c) && living(battle, c) : is_enemy(c) && valid;
        case kTargetOwnSide:
        case kTargetOwnSideWithFallen:
        case kTargetOwnSideButSelf:
            if (kind == kTargetOwnSideButSelf && c == a) return false;
            // For an enemy attacker all three own-side classes demand a living target; the fallen
            // are added only on the heroes' side, and only while visible.
            if (is_enemy(a)) return is_enemy(c) && valid;
            return is_hero(c) && (living(battle, c) || (kind == kTargetOwnSideWithFallen && battle.combatants[static_cast<std::size_t>(c)].visible));
        case kTargetFallenHeroes:
            // Living implies visible, so this takes every visible hero, standing or fallen. For an
            // enemy attacker it matches nobody.
            return is_hero(a) && is_hero(c) && (living(battle, c) || battle.combatants[static_cast<std::size_t>(c)].visible);
        case kTargetSelf:
            // An enemy that other enemies cannot target cannot target itself either, as it counts
            // as an enemy attacker here.
            return c == a && targetable(battle, a, a);
        case kTargetEveryone:
            return valid;
        case kTargetLastAttacker:
            return c == att.last_attacker && valid;
        case kTargetHarmedBy:
            return in_row(att.harmed_by, c) && valid;
        case kTargetPreviousTargets:
            return in_row(att.previous_targets, c) && valid;
        case kTargetStoredTargets:
            // Stored targets need only be alive; the flags that forbid targeting are not
            // consulted, unlike in the cases above.
            return in_row(att.stored_targets, c) && living(battle, c);
        default:
            return false;
    }
}

}  // namespace

const std::array<int32_t, kAttackListEntries>& attack_list(const EnemyRecord& record, AttackList list) {
    switch (list) {
        case AttackList::desperation:
            return record.desperation_attacks;
        case AttackList::alone:
            return record.alone_attacks;
        case AttackList::normal:
            break;
    }
    // Returns a reference into the record, so the list is good only as long as that record stays
    // in place and changes along with it.
    return record.normal_attacks;
}

AttackList attack_list_for(const BattleState& battle, int e) {
    AttackList list = is_weak(battle, e) ? AttackList::desperation : AttackList::normal;
    // Being alone outranks being weak: a last enemy at 5 of 100 HP gets the alone list, not the
    // desperation one.
    return living_enemies(battle) == 1 ? AttackList::alone : list;
}

AttackList usable_attack_list(const BattleState& battle, int e, AttackList wanted) {
    if (!is_enemy(e)) return AttackList::normal;
    const EnemyRecord& record = battle.enemies[static_cast<std::size_t>(e - kFirstEnemy)];
    if (holds_attack(attack_list(record, wanted))) return wanted;
    if (is_weak(battle, e) && holds_attack(record.desperation_attacks)) return AttackList::desperation;
    // The normal list is the last resort and may itself be blank, so the caller still has to test
    // it before drawing.
    return AttackList::normal;
}

void enemy_turn(World& world, BattleState& battle, Rng& rng, int e) {
    battle.acting_enemy = -1;
    if (!is_enemy(e)) return;
    const auto slot = static_cast<std::size_t>(e - kFirstEnemy);
    // Chosen before any help arrives, so an enemy that spawns company this turn still asks for its
    // alone list.
    AttackList wanted = attack_list_for(battle, e);
    if (wanted == AttackList::alone && battle.enemies[slot].spawn_when_alone > 0) {
        const EnemyRecord& record = battle.enemies[slot];
        spawn(world, battle, record.spawn_when_alone, record.spawn_count);
    }
    const EnemyRecord& record = battle.enemies[slot];
    const auto& list = attack_list(record, usable_attack_list(battle, e, wanted));
    Combatant& self = battle.combatants[static_cast<std::size_t>(e)];
    if (holds_attack(list)) {
        int entry = 0;
        while (entry <= 0) entry = list[static_cast<std::size_t>(random_below(rng, kAttackListEntries))];
        self.queued_attack = entry;
        AttackRecord attack = load_attack_base(world.files, entry - 1);
        self.delay = attack.delay;
        aim_like_enemy(battle, rng, e, attack);
        // The cost is only tested here, not deducted. With 5 MP a cost of 5 passes and a cost of 6
        // gives -1 and drops the attack, though the delay and targets already set remain. The
        // 64-bit operand keeps the subtraction from wrapping at 32 bits.
        if (static_cast<int64_t>(self.stats[kCurrent][kStatMp]) - attack.mp_cost < 0) self.queued_attack = 0;
    }
    // Without a queued attack and without the flag, the enemy stays ready with its gauge
    // untouched.
    if (self.queued_attack != 0 || has_flag(self.flags, kFlagLosesTurnWithoutAttack)) {
        self.ready = false;
        self.ready_gauge = 0;
    }
}

void aim_like_enemy(BattleState& battle, Rng& rng, int a, const AttackRecord& attack) {
    const int s = attack.target_setting;
    // The draw is made only for an optional spread, where 0-32 out of 0-99 means spread. Changing
    // the order of these tests would use up extra random numbers and shift later results.
    if (s == kTargetSpread || (s == kTargetOptionalSpread && random_below(rng, 100) < 33))
        aim_spread(battle, a, attack);
    else
        aim_single(battle, rng, a, attack);
}

void aim_single(BattleState& battle, Rng& rng, int a, const AttackRecord& attack) {
    Combatant* att = combatant(battle, a);
    if (!att) return;
    TargetList& targets = att->targets;
    targets = no_targets();
    // Applies to every class, so even an attack on oneself gets no target once all heroes are
    // down.
    if (!any_hero_standing(battle)) return;
    switch (attack.target_class) {
        case kTargetOtherSide:
            draw_target(battle, a, targets, [&] { return random_opponent(rng, a); });
            break;
        case kTargetOwnSide:
        case kTargetOwnSideWithFallen:
            draw_target(battle, a, targets, [&] { return random_ally(rng, a); });
            break;
        case kTargetOwnSideButSelf:
            draw_target(battle, a, targets, [&] {
                int t = random_ally(rng, a);
                while (t == a) t = random_ally(rng, a);
                return t;
            });
            break;
        case kTargetSelf:
            if (targetable(battle, a, a)) targets[0] = a;
            break;
        case kTargetEveryone:
            draw_target(battle, a, targets, [&] { return random_below(rng, kCombatants); });
            break;
        case kTargetLastAttacker:
            // While nobody has attacked yet this is -1, which fails the test and leaves the list
            // empty.
            if (valid_target(battle, a, att->last_attacker)) targets[0] = att->last_attacker;
            break;
        case kTargetHarmedBy:
            draw_target_in(battle, a, targets, att->harmed_by, [&] { return random_below(rng, kCombatants); });
            break;
        case kTargetPreviousTargets:
            draw_target_in(battle, a, targets, att->previous_targets, [&] { return random_below(rng, kCombatants); });
            break;
        case kTargetStoredTargets:
            // Draws opponents only, so a stored target on the attacker's own side is never picked
            // here, although a spread attack would include it.
            draw_target_in(battle, a, targets, att->stored_targets, [&] { return random_opponent(rng, a); });
            break;
        default:
            break;
    }
}

void aim_spread(BattleState& battle, int a, const AttackRecord& attack) {
    Combatant* att = combatant(battle, a);
    if (!att) return;
    att->targets = no_targets();
    if (!any_hero_standing(battle)) return;
    std::size_t next = 0;
    // Targets are packed from entry 0 in combatant order. At most 12 of the 13 entries can be
    // filled, so the closing -1 always survives.
    for (int c = 0; c < kCombatants; ++c)
        if (spread_target(battle, a, attack.target_class, c)) att->targets[next++] = c;
}

}  // namespace vn

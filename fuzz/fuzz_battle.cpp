// Battle data of arbitrary bytes: a battle pack (see battle_pack.hpp) is
// written as the enemy, formation, formation-set and attack lumps with
// their pictures, palettes and record sizes; every record kind is loaded,
// the formation's enemies are set up in their slots, and every enemy takes
// its turn and every combatant aims every kind of attack. Target lists
// must only ever name combatants 0-11.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "battle/battle_enemies.hpp"
#include "battle/enemy_behaviour.hpp"
#include "battle_pack.hpp"
#include "game/game.hpp"
#include "scratch.hpp"

namespace {

void check_targets(const vn::BattleState& battle, int a, bool spread) {
    const vn::TargetList& t = battle.combatants[static_cast<std::size_t>(a)].targets;
    scratch::check(t[vn::kTargetEntries - 1] == -1, "the last target entry is not -1");
    std::set<int> seen;
    for (int c : t) {
        scratch::check(c >= -1 && c < vn::kCombatants, "a target outside the combatants");
        if (spread && c >= 0) scratch::check(seen.insert(c).second, "a spread target named twice");
    }
}

// Heroes from the control words; the rows and last attackers of every
// combatant from them too, whatever they hold.
void set_up(vn::World& world, vn::BattleState& battle, const battlepack::Control& control) {
    battle.formation = vn::load_formation(world.files, control.word(0));
    for (int h = 0; h < vn::kHeroCombatants; ++h) {
        vn::Combatant& c = battle.combatants[static_cast<std::size_t>(h)];
        c.visible = control.word(4 + h) != 0;
        c.stats[vn::kCurrent][vn::kStatHp] = control.word(4 + h);
        c.stats[vn::kMaximum][vn::kStatHp] = control.word(8 + h);
        c.stats[vn::kCurrent][vn::kStatMp] = control.word(8 + h);
    }
    for (int s = 0; s < vn::kFormationSlots; ++s)
        if (battle.formation.slots[static_cast<std::size_t>(s)].enemy > 0) vn::load_enemy(world, battle, s);
    for (int c = 0; c < vn::kCombatants; ++c) {
        vn::Combatant& who = battle.combatants[static_cast<std::size_t>(c)];
        who.last_attacker = control.word(12 + static_cast<std::size_t>(c));
        who.harmed_by = vn::CombatantRow(static_cast<unsigned>(control.word(24)) & 0xFFF);
        who.previous_targets = vn::CombatantRow(static_cast<unsigned>(control.word(25)) & 0xFFF);
        who.stored_targets = vn::CombatantRow(static_cast<unsigned>(control.word(26)) & 0xFFF);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const scratch::Root root("battle");
    static const auto quiet = vn::set_error_screen_handler([](const std::string&) {});
    (void)quiet;
    battlepack::Control control = battlepack::write_battle_pack(root.dir, data, size);

    auto platform = std::make_unique<vn::Platform>();
    auto game = std::make_unique<vn::Game>(*platform);
    game->files = {"", root.dir, "game", root.dir + "/game"};
    vn::Rng rng(static_cast<uint64_t>(control.word(3)) & 0xFFFF);

    for (int n : {control.word(0), control.word(1), control.word(2), -1, 0, 32767}) {
        vn::load_enemy_record(game->files, n);
        vn::load_formation(game->files, n);
        vn::load_formation_set(game->files, n);
        vn::load_attack(game->files, n);
        vn::attack_name(game->files, n);
    }

    auto battle = std::make_unique<vn::BattleState>();
    set_up(*game, *battle, control);
    vn::check_leaders(*battle);
    for (int c = 0; c < vn::kCombatants; ++c) {
        vn::counts_as_defeated(*battle, c);
        vn::start_dying(*battle, c);
    }
    for (int e = vn::kFirstEnemy; e < vn::kCombatants; ++e) {
        battle->acting_enemy = e;
        vn::enemy_turn(*game, *battle, rng, e);
        scratch::check(battle->acting_enemy == -1, "an enemy still acting after its turn");
        check_targets(*battle, e, false);
    }
    vn::AttackRecord attack = vn::load_attack(game->files, control.word(2));
    for (int a = 0; a < vn::kCombatants; ++a) {
        vn::aim_like_enemy(*battle, rng, a, attack);
        check_targets(*battle, a, attack.target_setting == vn::kTargetSpread);
        for (int kind = 0; kind <= vn::kTargetFallenHeroes; ++kind) {
            vn::AttackRecord each = attack;
            each.target_class = kind;
            vn::aim_single(*battle, rng, a, each);
            check_targets(*battle, a, false);
            vn::aim_spread(*battle, a, each);
            check_targets(*battle, a, true);
        }
    }
    return 0;
}

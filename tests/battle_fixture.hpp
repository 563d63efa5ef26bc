#pragma once
// A battle's combatant tables set up by hand, on a game whose battle data
// gamekit writes: heroes of the given HP in combatants 0-3, enemies loaded
// into formation slots as a battle loads them.
#include <initializer_list>

#include "battle/battle_enemies.hpp"
#include "battle/battle_state.hpp"
#include "game_fixture.hpp"
#include "gamekit/formations.hpp"
#include "gamekit/gamekit.hpp"
#include "gamekit/graphics.hpp"
#include "game/game_data.hpp"
#include "test_util.hpp"

namespace vntest {

struct BattleFixture {
    TempDir dir{"battle"};
    OwnGame own;
    vn::Game& game = own.game;
    gamekit::Kit kit{"quest"};
    std::vector<gamekit::Enemy> enemies;
    std::vector<gamekit::Attack> attacks;
    vn::BattleState battle;
    vn::Rng rng{12345};

    // Writes the game's lumps and makes the working copies.
    void unpack() {
        kit.add_game(".dt1", gamekit::enemy_lump(enemies));
        gamekit::add_attacks(kit, attacks);
        kit.add("binsize.bin", gamekit::binsize(std::vector<int>{120}));
        if (!kit.has("quest.pal")) kit.add_game(".pal", gamekit::palettes16({{}}));
        kit.write_directory(dir.file("playing.tmp"));
        game.files.workspace = dir.file("playing.tmp");
        game.files.archinym = "quest";
        game.files.prefix = game.files.workspace + "/quest";
        vn::copy_battle_data(game.files);
    }

    // Hero combatant h, visible, with this HP (0 a fallen hero).
    void hero(int h, int hp) {
        vn::Combatant& c = battle.combatants[static_cast<std::size_t>(h)];
        c.visible = true;
        c.stats[vn::kCurrent][vn::kStatHp] = hp;
        c.stats[vn::kMaximum][vn::kStatHp] = hp > 0 ? hp : 10;
        c.width = 32;
        c.height = 40;
    }
    // Enemy `enemy` into formation slot `slot` at (x, y), loaded.
    void enemy_in(int slot, int enemy, int x = 0, int y = 0) {
        battle.formation.slots[static_cast<std::size_t>(slot)] = {enemy + 1, x, y};
        vn::load_enemy(game, battle, slot);
    }
    vn::Combatant& at(int c) { return battle.combatants[static_cast<std::size_t>(c)]; }
};

}  // namespace vntest

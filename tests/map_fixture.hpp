#pragma once
// Map mode inside the test process: a gamekit game unpacked into a
// directory of the test's own, on the headless window with a fake keyboard
// and virtual time, with the map hooks recording what map events hand on.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "game/game.hpp"
#include "game/game_data.hpp"
#include "game/game_hooks.hpp"
#include "game/game_run.hpp"
#include "game/map_loop.hpp"
#include "game_fixture.hpp"
#include "gamekit/map.hpp"
#include "gamekit/map_game.hpp"
#include "input_fakes.hpp"
#include "platform/backend/video_backend.hpp"
#include "platform/clock.hpp"
#include "test_util.hpp"

namespace vntest {

struct MapFixture {
    TempDir dir{"mapmode"};
    OwnGame own;
    vn::Game& game = own.game;
    FakeInput* keys = nullptr;
    vn::VirtualClock clock;
    // The hooks' calls in order: "map 7 (3)" for a script with its
    // arguments, "textbox 4", "menu", "battle 2".
    std::vector<std::string> calls;
    // What the battle hook returns.
    int battle_result = 1;

    explicit MapFixture(gamekit::Kit kit) {
        kit.write_directory(dir.path());
        game.files = vn::GameFiles{dir.file("quest.rpg"), dir.path(), "quest", dir.file("quest")};
        game.video.backend = std::make_unique<vn::HeadlessVideo>();
        vn::open_video(game.video);
        keys = &use_fake_input(game.input);
        game.input.poll_at_snapshot = true;
        vn::start_input(game.input, game.video);
        vn::load_game_data(game);
        vn::load_encounter_frequencies(game.files.prefix, game.encounter_frequency);
    }
    ~MapFixture() { vn::stop_input(game.input); }

    // The game's hooks, with every call of those that reach beyond the
    // map layer recorded; the battle hook returns battle_result.
    void record_hooks() {
        vn::connect_map_hooks(game, clock);
        vn::MapHooks& h = game.hooks;
        h.start_script = [this](const char* trigger, int script, std::span<const int> args) {
            std::string call = std::string(trigger) + " " + std::to_string(script) + " (";
            for (std::size_t i = 0; i < args.size(); ++i) call += (i ? ", " : "") + std::to_string(args[i]);
            calls.push_back(call + ")");
        };
        h.load_textbox = [this](int box) { calls.push_back("textbox " + std::to_string(box)); };
        h.open_main_menu = [this] { calls.push_back("menu"); };
        h.run_battle = [this](int formation) {
            calls.push_back("battle " + std::to_string(formation));
            return battle_result;
        };
    }

    // The new game of the title loop, up to map mode's first frame.
    void start() {
        vn::new_game_setup(game);
        game.map_mode.entry.current_map = game.gen[vn::kGenStartMap];
        vn::start_new_game(game, clock);
    }
    bool frame() { return vn::map_mode_frame(game, clock); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // A key pressed for one frame and released in the next.
    void tap(int scan) {
        keys->press(scan);
        frame();
        keys->release(scan);
        frame();
    }
    // An arrow key held until the leader has taken `tiles` steps at the
    // hero speed of 4 (five frames a step), then released.
    void walk(int scan, int tiles) {
        keys->press(scan);
        frames(5 * tiles - 1);
        keys->release(scan);
        frame();
    }
    const vn::TrailEntry& leader() const { return game.movement.trail[0]; }
};

inline gamekit::MapDefinition plain_map(int w, int h, int number = 0) {
    gamekit::MapDefinition m;
    m.number = number;
    m.tiles = gamekit::Grid(w, h, 20);
    return m;
}

inline gamekit::Kit kit_with(const std::vector<gamekit::MapDefinition>& maps, int x = 2, int y = 2) {
    gamekit::Kit kit = gamekit::map_mode_kit(x, y);
    gamekit::add_maps(kit, maps);
    return kit;
}

inline gamekit::Kit kit_with(const gamekit::MapDefinition& m, int x = 2, int y = 2) {
    return kit_with(std::vector<gamekit::MapDefinition>{m}, x, y);
}

}  // namespace vntest

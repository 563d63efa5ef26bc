// One whole map-mode frame, headless on virtual time, beside the floor of
// copying four pages in the same run: a map as large as the screen with
// overhead tiles (three layers), four heroes in the caterpillar and 300
// NPCs on the screen, drawn and shown at zoom 2; the same frame with a
// fully shown textbox and its choice box over it, and with the party flying
// on a vehicle (NPC 0) over its shadow.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "game/map_loop.hpp"
#include "game/game.hpp"
#include "gamekit/map.hpp"
#include "gamekit/map_game.hpp"
#include "gamekit/party.hpp"
#include "gamekit/textbox.hpp"
#include "gamekit/vehicles.hpp"
#include "map/map_entry.hpp"
#include "map/map_mode.hpp"
#include "map/vehicles.hpp"
#include "platform/backend/video_backend.hpp"
#include "platform/clock.hpp"
#include "ratio.hpp"
#include "script/textbox.hpp"
#include "game/game_data.hpp"
#include "game/game_run.hpp"

namespace {

struct MapScene {
    std::string dir = gamekit::make_temp_dir("vnbench-map");
    std::unique_ptr<vn::Platform> platform = std::make_unique<vn::Platform>();
    std::unique_ptr<vn::Game> owned = std::make_unique<vn::Game>(*platform);
    vn::Game& game = *owned;
    vn::VirtualClock clock;

    // What the frame has besides the map, the party and the NPCs.
    enum class Extra { nothing, textbox, riding };

    explicit MapScene(bool walking, Extra extra = Extra::nothing) {
        gamekit::Kit kit = gamekit::map_mode_kit(7, 5);
        std::vector<gamekit::Hero> heroes(4);
        for (int h = 0; h < 4; ++h) {
            heroes[static_cast<std::size_t>(h)].name = "Hero" + std::to_string(h);
            heroes[static_cast<std::size_t>(h)].walk_picture = h;
            heroes[static_cast<std::size_t>(h)].walk_palette = h;
            heroes[static_cast<std::size_t>(h)].stat(0, 30, 300);
        }
        kit.add_game(".dt0", gamekit::hero_lump(heroes));
        kit.gen(101) |= 1 << 1;  // the caterpillar
        gamekit::Vehicle flying;
        flying.elevation = 10;
        kit.add_game(".veh", gamekit::vehicle_lump({flying}));

        gamekit::MapDefinition m;
        m.tiles = gamekit::Grid(16, 10);
        m.pass = gamekit::Grid(16, 10);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 16; ++x) {
                m.tiles.at(x, y) = (x * 5 + y * 3) % 160;
                if ((x + 2 * y) % 5 == 0) m.pass.at(x, y) = gamekit::kOverheadTile;
            }
        for (int d = 0; d < 36; ++d) {
            gamekit::NpcDefinition def;
            def.picture = d;
            def.palette = d;
            def.movement = walking ? d % 9 : 0;
            def.speed = 4;
            m.definitions.push_back(def);
        }
        for (int i = 0; i < 300; ++i) m.npcs.push_back({i % 16, (i / 16) % 10, i % 36, i % 4, 0});
        gamekit::add_maps(kit, {m});
        gamekit::Textbox box;
        for (int i = 0; i < 8; ++i)
            box.lines[static_cast<std::size_t>(i)] = "Line " + std::to_string(i) + " of a box as long as it may be.";
        box.show_choices = true;
        box.choices = {"Of course", "Not today"};
        kit.add_game(".say", gamekit::textbox_lump({gamekit::Textbox{}, box}));
        kit.gen(39) = 1;
        kit.write_directory(dir);

        game.files = vn::GameFiles{dir + "/quest.rpg", dir, "quest", dir + "/quest"};
        game.video.backend = std::make_unique<vn::HeadlessVideo>();
        vn::open_video(game.video);
        vn::load_game_data(game);
        vn::new_game_setup(game);
        for (int h = 0; h < 4; ++h) vn::add_hero(game.party, game.files.prefix, h + 1, h);
        vn::prepare_map(game);
        game.movement.forced_arrival = true;
        vn::step_party(game, clock);
        if (extra == Extra::textbox) {
            vn::load_textbox(game, 1, vn::TextboxHooks{});
            for (int f = 0; f < vn::kBoxRevealFrames; ++f) vn::map_mode_frame(game, clock);
        }
        if (extra == Extra::riding) {
            // The leader boards NPC 0 where it stands and flies up.
            game.movement.trail[0].x = game.map.npcs.instances[0].x;
            game.movement.trail[0].y = game.map.npcs.instances[0].y;
            vn::board_vehicle(game, 0, 0);
            for (int i = 0; i < 10; ++i) vn::map_mode_frame(game, clock);
        }
    }
    ~MapScene() { gamekit::remove_tree(dir); }
};

void run_frames(benchmark::State& state, MapScene& s) {
    for (auto _ : state) {
        vn::map_mode_frame(s.game, s.clock);
        benchmark::DoNotOptimize(vn::page_memory(s.game.video, s.game.video.visible_page).data());
    }
}

// The NPCs stand (movement type 0): the frame's drawing and showing.
void BM_map_mode_frame(benchmark::State& state) {
    MapScene s(false);
    run_frames(state, s);
}
BENCHMARK(BM_map_mode_frame);

// Every NPC walks by its definition's movement type, crowded together: the
// NPC step's collision tests come on top.
void BM_map_mode_frame_npcs_walking(benchmark::State& state) {
    MapScene s(true);
    run_frames(state, s);
}
BENCHMARK(BM_map_mode_frame_npcs_walking);

// A fully shown textbox with its choice box over the standing NPCs.
void BM_map_mode_frame_textbox(benchmark::State& state) {
    MapScene s(false, MapScene::Extra::textbox);
    run_frames(state, s);
}
BENCHMARK(BM_map_mode_frame_textbox);

// A flying vehicle ridden: the vehicle step, the party hidden, the vehicle
// drawn raised over its shadow.
void BM_map_mode_frame_riding(benchmark::State& state) {
    MapScene s(false, MapScene::Extra::riding);
    run_frames(state, s);
}
BENCHMARK(BM_map_mode_frame_riding);

const bool registered = (vnbench::register_ratio("BM_map_mode_frame", "BM_copy_four_pages", 20),
                         vnbench::register_ratio("BM_map_mode_frame_textbox", "BM_copy_four_pages", 20),
                         vnbench::register_ratio("BM_map_mode_frame_npcs_walking", "BM_copy_four_pages", 0),
                         vnbench::register_ratio("BM_map_mode_frame_riding", "BM_copy_four_pages", 20), true);

}  // namespace

// The demo game played by the built player, headless, from one fixed input
// script: the title screen, a walk through Willowby picking up a coin, the
// crate pushed one tile, the chest opened, the town gate open, the streets
// scrolling under the walking leader, the water moving, the gate leading
// out to the meadows and back, and the bog that hurts the party until it
// falls and the title screen returns. On the way Bree asks to come along,
// and is told not yet. Every
// expected picture is computed from what the demo was made of (its
// walkabouts, palettes, tiles, maps and textboxes) and the rules of the
// screen, so a check says what the game must show, not what some earlier
// run showed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "shots.hpp"
#include "demo/art.hpp"
#include "demo/demo_game.hpp"
#include "demo/maps.hpp"
#include "demo/sprites.hpp"
#include "demo/textboxes.hpp"
#include "demo/tiles.hpp"
#include "demo/title.hpp"
#include "gamekit/gamekit.hpp"
#include "world/party.hpp"
#include "platform/text.hpp"
#include "player_run.hpp"
#include "test_util.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int kScreenW = 320, kScreenH = 200, kTile = 20;
constexpr int kFramesPerStep = 5;  // 20 pixels at the heroes' speed of 4

// ---- the input script --------------------------------------------------------------

// Input lines built from walks, taps, waits and shots.
class Script {
public:
    explicit Script(int first) : t_(first) {}

    // Holds an arrow key so that the leader takes exactly `tiles` steps: a
    // step starts on each frame the leader stands on a tile with the key
    // held, and lasts five frames.
    Script& walk(const std::string& key, int tiles) {
        line(t_, "down " + key);
        line(t_ + kFramesPerStep * tiles - 2, "up " + key);
        t_ += kFramesPerStep * tiles + 1;
        return *this;
    }
    // Holds the key down for one frame only (a turn, or a step that is
    // blocked).
    Script& nudge(const std::string& key) {
        line(t_, "tap " + key);
        t_ += 3;
        return *this;
    }
    Script& tap(const std::string& key) {
        line(t_, "tap " + key);
        t_ += 2;
        return *this;
    }
    Script& wait(int frames) {
        t_ += frames;
        return *this;
    }
    Script& shot(const std::string& name) {
        line(t_, "shot " + name + ".bmp");
        t_ += 1;
        return *this;
    }
    // A line at a snapshot of its own (the script is put in order at the
    // end).
    Script& at(int snapshot, const std::string& what) {
        line(snapshot, what);
        return *this;
    }
    // The snapshot the next line will use.
    int now() const { return t_; }
    // The lines in time order, as the input script must be.
    std::string text() const {
        std::string out;
        for (const auto& [t, l] : lines_) out += std::to_string(t) + " " + l + "\n";
        return out;
    }

private:
    void line(int at, const std::string& what) { lines_.emplace(at, what); }
    int t_;
    std::multimap<int, std::string> lines_;
};

// ---- shots -------------------------------------------------------------------------

struct Shot {
    bool ok = false;
    gamekit::Pixels pixels;             // 320 x 200 colour numbers, top row first
    std::vector<uint8_t> colour_table;  // 1024 bytes: blue, green, red, 0
    int at(int x, int y) const { return vntest::page_pixel(pixels, x, y); }
};

Shot read_shot(const std::string& path) {
    Shot s;
    s.pixels = vntest::shot_page(path);
    if (s.pixels.empty()) return s;
    gamekit::Bytes b = gamekit::read_file(path);
    s.colour_table.assign(b.begin() + 54, b.begin() + 1078);
    s.ok = b[0] == 'B' && b[1] == 'M';
    return s;
}

// ---- what the demo was made of ---------------------------------------------------

struct DemoPictures {
    std::vector<std::vector<gamekit::Pixels>> sets = demo::walkabout_sets();
    std::vector<gamekit::Palette16> palettes = demo::walkabout_palettes();
    std::vector<gamekit::Pixels> tiles = demo::tileset_tiles();
    gamekit::MapDefinition town = demo::demo_maps()[demo::kTownMap];
    gamekit::MapDefinition field = demo::demo_maps()[demo::kFieldMap];

    // Frame `frame` of walkabout set `set` drawn at screen (x, y): every
    // pixel that is not see-through has its palette colour.
    bool walkabout_at(const Shot& shot, int x, int y, int set, int frame) const {
        const gamekit::Pixels& f = sets.at(static_cast<std::size_t>(set)).at(static_cast<std::size_t>(frame));
        for (int j = 0; j < kTile; ++j)
            for (int i = 0; i < kTile; ++i) {
                int v = f[static_cast<std::size_t>(j * kTile + i)];
                if (v != 0 && shot.at(x + i, y + j) != palettes[static_cast<std::size_t>(set)][static_cast<std::size_t>(v)])
                    return false;
            }
        return true;
    }
    // Either walking frame of a direction (0 up, 1 right, 2 down, 3 left).
    bool facing_at(const Shot& shot, int x, int y, int set, int direction) const {
        return walkabout_at(shot, x, y, set, 2 * direction) || walkabout_at(shot, x, y, set, 2 * direction + 1);
    }
    // Tileset tile `tile` drawn whole at screen (x, y).
    bool tile_at(const Shot& shot, int x, int y, int tile) const {
        const gamekit::Pixels& t = tiles.at(static_cast<std::size_t>(tile));
        for (int j = 0; j < kTile; ++j)
            for (int i = 0; i < kTile; ++i)
                if (shot.at(x + i, y + j) != t[static_cast<std::size_t>(j * kTile + i)]) return false;
        return true;
    }
    int town_tile(int x, int y) const { return town.tiles.at(x, y); }
    int field_tile(int x, int y) const { return field.tiles.at(x, y); }
};

// Every pixel of the program font's glyphs of `text`, with the first
// glyph's top-left corner at (x, y), has colour `colour`.
bool text_at(const Shot& shot, const std::string& text, int x, int y, int colour) {
    const vn::Font& font = vn::builtin_font();
    for (std::size_t i = 0; i < text.size(); ++i)
        for (int col = 0; col < 8; ++col) {
            const int c = static_cast<unsigned char>(text[i]);
            const int bits = (font[static_cast<std::size_t>(4 * c + col / 2)] >> (8 * (col % 2))) & 0xFF;
            for (int row = 0; row < 8; ++row)
                if (bits >> row & 1 && shot.at(x + static_cast<int>(i) * 8 + col, y + row) != colour) return false;
        }
    return true;
}

// The town's camera while the leader stands at map pixel (x, y): centred on
// the leader, stopped at the map's edges.
struct Camera {
    int x, y;
};
Camera town_camera(int x, int y) {
    auto bound = [](int v, int low, int high) { return v < low ? low : v > high ? high : v; };
    return {bound(x - 150, 0, 32 * kTile - kScreenW), bound(y - 90, 0, 24 * kTile - kScreenH)};
}
Camera town_camera_at_tile(int tx, int ty) { return town_camera(tx * kTile, ty * kTile); }

// ---- the run -----------------------------------------------------------------------------

// The script and the moments its checks need.
struct Route {
    Script script{0};
    int water_shots = 16;
    int step_shot_frames = 2;  // the "step" shot, this many frames into a step
    int bog_arrivals = 0;      // steps onto the bog before the last one
    int alive_x = 0;           // where the leader stands then, facing
    int alive_direction = 0;
};

// The title screen, then the walk through town, then the bog, where the
// leader has `hp` hit points.
Route make_route(int hp) {
    Route r;
    Script& s = r.script;
    s.at(10, "shot title.bmp").at(12, "tap enter").wait(40).shot("start");
    s.walk("up", 2).walk("right", 5);  // over the coin at (20, 10)
    s.walk("up", 1).walk("right", 4).shot("before_push");
    s.nudge("right").wait(kFramesPerStep + 1).shot("pushed");
    s.walk("right", 1).walk("up", 1).walk("right", 1).nudge("right").shot("at_chest");
    s.tap("enter").wait(2).shot("opened");
    s.walk("left", 1).walk("down", 1).walk("left", 5).walk("down", 1).walk("left", 5);  // back to (15, 10)
    // Bree stands at (13, 10): her box appears a line a frame, the down key
    // chooses "Not yet", and the use key closes it.
    s.walk("left", 1).tap("enter").wait(8).shot("bree_asks");
    s.tap("down").shot("bree_not_yet").tap("enter").wait(1);
    s.walk("right", 1);  // (15, 10)
    s.walk("down", 3);                                                                 // (15, 13)
    s.at(s.now() + r.step_shot_frames, "shot step.bmp").walk("down", 2).wait(2);        // (15, 15)
    for (int i = 0; i < r.water_shots; ++i) s.shot("water" + std::to_string(i));
    s.walk("down", 7).shot("gate");                      // (15, 22), the gate below
    // Through the gate to the meadows (a fade out and in), a step down the
    // road and back onto the gate, home onto the town's gateway and a step
    // up into the town.
    s.walk("down", 1).wait(2).shot("meadows");
    s.walk("down", 1).walk("up", 1).wait(2).walk("up", 1).shot("home");  // (15, 22)
    s.walk("up", 3).walk("right", 12).walk("down", 2);  // (27, 21), two steps onto the bog
    // Back and forth on the bog until one more step would fell the leader.
    r.bog_arrivals = (hp + demo::kBogDamage - 1) / demo::kBogDamage - 1;
    r.alive_x = 27;
    r.alive_direction = 2;
    for (int step = 2; step < r.bog_arrivals; ++step) {
        const bool left = step % 2 == 0;
        s.walk(left ? "left" : "right", 1);
        r.alive_x = left ? 26 : 27;
        r.alive_direction = left ? 3 : 1;
    }
    s.wait(2).shot("alive");
    s.walk(r.alive_x == 27 ? "left" : "right", 1).wait(60).shot("title_again");
    return r;
}

class DemoGame : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = gamekit::make_temp_dir("demo-e2e");
        const gamekit::Hero ash = demo::demo_heroes().at(0);
        hp_ = vn::stat_at_level(ash.start_level, ash.stats[0][0], ash.stats[0][1]);
        route_ = make_route(hp_);
        gamekit::write_file(dir_ + "/input.txt", gamekit::text_bytes(route_.script.text()));
        fs::create_directories(dir_ + "/tmp");
        run_ = vntest::run_player_in(dir_, {"--headless", "--input", dir_ + "/input.txt", VORNAVEL_BUILD_DIR "/demo/demo.rpg"},
                                     {{"TEMP", dir_ + "/tmp"}, {"TMP", dir_ + "/tmp"}, {"TMPDIR", dir_ + "/tmp"}});
    }
    static void TearDownTestSuite() { gamekit::remove_tree(dir_); }

    static Shot shot(const std::string& name) { return read_shot(dir_ + "/" + name + ".bmp"); }

    static std::string dir_;
    static vntest::PlayerRun run_;
    static Route route_;
    static int hp_;
    static DemoPictures demo_;
};

std::string DemoGame::dir_;
vntest::PlayerRun DemoGame::run_;
Route DemoGame::route_;
int DemoGame::hp_ = 0;
DemoPictures DemoGame::demo_;

TEST_F(DemoGame, TitleScreenShowsTheBackdropAndTheSongsLoad) {
    EXPECT_EQ(run_.exit_code, 0) << run_.err;
    const std::string log = vntest::read_text(dir_ + "/g_debug.txt");
    // The audio device opened (on the silent driver), so every song was
    // handed to the audio library, which took it.
    EXPECT_EQ(log.find("Can't open audio"), std::string::npos) << log;
    EXPECT_EQ(log.find("Could not load song"), std::string::npos) << log;

    // The title backdrop, in the game's own colours.
    Shot s = shot("title");
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.pixels, demo::title_backdrop());
    std::vector<int> colours = demo::master_colours();
    for (int c = 0; c < 256; ++c) {
        EXPECT_EQ(s.colour_table[static_cast<std::size_t>(4 * c + 2)], colours[static_cast<std::size_t>(3 * c)] * 4);
        EXPECT_EQ(s.colour_table[static_cast<std::size_t>(4 * c + 1)], colours[static_cast<std::size_t>(3 * c + 1)] * 4);
        EXPECT_EQ(s.colour_table[static_cast<std::size_t>(4 * c)], colours[static_cast<std::size_t>(3 * c + 2)] * 4);
    }
}

TEST_F(DemoGame, NewGameStartsInTownWhereSteppingOnTheCoinTakesIt) {
    Shot s = shot("start");
    ASSERT_TRUE(s.ok);
    // The leader in the middle of the screen, facing down.
    EXPECT_TRUE(demo_.facing_at(s, 150, 90, demo::kAsh, 2));
    // "Willowby" centred at the bottom in white (interface colour 13).
    const std::string name = "Willowby";
    const vn::Font& font = vn::builtin_font();
    const int x0 = vn::centre_text_x(name, 160) + 1, y0 = 180 + 1;
    for (std::size_t i = 0; i < name.size(); ++i)
        for (int col = 0; col < 8; ++col) {
            int c = static_cast<unsigned char>(name[i]);
            int bits = (font[static_cast<std::size_t>(4 * c + col / 2)] >> (8 * (col % 2))) & 0xFF;
            for (int row = 0; row < 8; ++row)
                if (bits >> row & 1) {
                    EXPECT_EQ(s.at(x0 + static_cast<int>(i) * 8 + col, y0 + row), demo::kWhite);
                }
        }
    // The coin lies in the street, turning.
    Camera cam = town_camera_at_tile(demo::kStartX, demo::kStartY);
    const int cx = demo::kCoinX * kTile - cam.x, cy = demo::kCoinY * kTile - cam.y;
    EXPECT_TRUE(demo_.facing_at(s, cx, cy, demo::kCoin, 2));
    // Once the leader has walked over it, its tile shows the street alone.
    Shot later = shot("before_push");
    ASSERT_TRUE(later.ok);
    cam = town_camera_at_tile(24, 9);
    EXPECT_TRUE(demo_.tile_at(later, demo::kCoinX * kTile - cam.x, demo::kCoinY * kTile - cam.y,
                              demo_.town_tile(demo::kCoinX, demo::kCoinY)));
}

TEST_F(DemoGame, TheCrateMovesOneTileAndTheChestOpensTheGate) {
    Shot before = shot("before_push"), after = shot("pushed");
    ASSERT_TRUE(before.ok && after.ok);
    Camera cam = town_camera_at_tile(24, 9);
    auto sx = [&](int tx) { return tx * kTile - cam.x; };
    const int sy = demo::kCrateY * kTile - cam.y;
    EXPECT_TRUE(demo_.facing_at(before, sx(24), sy, demo::kAsh, 1));
    EXPECT_TRUE(demo_.walkabout_at(before, sx(demo::kCrateX), sy, demo::kCrate, 4));
    // The leader stays where he stood; the crate is one tile on, and its
    // old place shows the garden's fenced opening again.
    EXPECT_TRUE(demo_.facing_at(after, sx(24), sy, demo::kAsh, 1));
    EXPECT_TRUE(demo_.walkabout_at(after, sx(demo::kCrateX + 1), sy, demo::kCrate, 4));
    EXPECT_TRUE(demo_.tile_at(after, sx(demo::kCrateX), sy, demo_.town_tile(demo::kCrateX, demo::kCrateY)));

    // The use key on the closed chest: it stands open.
    Shot at_chest = shot("at_chest"), opened = shot("opened");
    ASSERT_TRUE(at_chest.ok && opened.ok);
    cam = town_camera_at_tile(26, 8);
    const int x = demo::kChestX * kTile - cam.x, y = demo::kChestY * kTile - cam.y;
    EXPECT_TRUE(demo_.facing_at(at_chest, x - kTile, y, demo::kAsh, 1));
    EXPECT_TRUE(demo_.walkabout_at(at_chest, x, y, demo::kChestClosed, 4));
    EXPECT_FALSE(demo_.walkabout_at(at_chest, x, y, demo::kChestOpen, 4));
    EXPECT_TRUE(demo_.walkabout_at(opened, x, y, demo::kChestOpen, 4));
    EXPECT_FALSE(demo_.walkabout_at(opened, x, y, demo::kChestClosed, 4));

    // With the chest open the gate in the south wall is gone.
    Shot gate = shot("gate");
    ASSERT_TRUE(gate.ok);
    cam = town_camera_at_tile(demo::kGateX, demo::kGateY - 1);
    const int gx = demo::kGateX * kTile - cam.x, gy = demo::kGateY * kTile - cam.y;
    EXPECT_TRUE(demo_.facing_at(gate, gx, gy - kTile, demo::kAsh, 2));
    EXPECT_TRUE(demo_.tile_at(gate, gx, gy, demo::kGateway));
    EXPECT_FALSE(demo_.walkabout_at(gate, gx, gy, demo::kGate, 4));
}

TEST_F(DemoGame, BreeAsksToComeAlongAndTheDownKeyChoosesNotYet) {
    Shot asks = shot("bree_asks"), not_yet = shot("bree_not_yet");
    ASSERT_TRUE(asks.ok && not_yet.ok);
    const gamekit::Textbox box = demo::demo_textboxes().at(demo::kBoxBree);
    // The box at the top of the screen: its top edge at y 4 in the edge
    // colour of box style 1 (blue shade 12), its lines from (7, 8) on, each
    // outlined, so the glyphs lie one pixel right and down, in white.
    for (int x : {4, 100, 315}) EXPECT_EQ(asks.at(x, 4), demo::shade(demo::kBlue, 12)) << x;
    EXPECT_TRUE(text_at(asks, box.lines[0], 8, 9, demo::kWhite));
    EXPECT_TRUE(text_at(asks, box.lines[1], 8, 19, demo::kWhite));
    // The choices centred on x 160 at y 102 and 112: the chosen one in
    // interface colour 3 (14), the other in colour 1 (7).
    auto choice_at = [&](const Shot& s, int i, int colour) {
        const std::string& text = box.choices[static_cast<std::size_t>(i)];
        return text_at(s, text, vn::centre_text_x(text, 160) + 1, 103 + 10 * i, colour);
    };
    EXPECT_TRUE(choice_at(asks, 0, 14));
    EXPECT_TRUE(choice_at(asks, 1, 7));
    EXPECT_TRUE(choice_at(not_yet, 0, 7));
    EXPECT_TRUE(choice_at(not_yet, 1, 14));
}

TEST_F(DemoGame, TheTownGateLeadsToTheMeadowsAndBack) {
    // On the meadows' gate (10, 5): the world wraps, so the camera is
    // centred on the leader; the road runs down from the gate.
    Shot meadows = shot("meadows");
    ASSERT_TRUE(meadows.ok);
    const Camera field_cam{demo::kFieldGateX * kTile - 150, demo::kFieldGateY * kTile - 90};
    EXPECT_TRUE(demo_.facing_at(meadows, 150, 90, demo::kAsh, 2));
    for (int y = demo::kFieldGateY + 1; y <= demo::kFieldGateY + 3; ++y)
        EXPECT_TRUE(demo_.tile_at(meadows, demo::kFieldGateX * kTile - field_cam.x, y * kTile - field_cam.y,
                                  demo_.field_tile(demo::kFieldGateX, y)))
            << y;

    // Back through the gate and one step up into the town.
    Shot home = shot("home");
    ASSERT_TRUE(home.ok);
    const Camera cam = town_camera_at_tile(demo::kGateX, demo::kGateY - 1);
    const int x = demo::kGateX * kTile - cam.x, y = (demo::kGateY - 1) * kTile - cam.y;
    EXPECT_TRUE(demo_.facing_at(home, x, y, demo::kAsh, 0));
    EXPECT_TRUE(demo_.tile_at(home, x, y - kTile, demo_.town_tile(demo::kGateX, demo::kGateY - 2)));
}

TEST_F(DemoGame, TheStreetScrollsUnderTheWalkingLeaderAndTheWaterMoves) {
    Shot s = shot("step");
    ASSERT_TRUE(s.ok);
    // Two frames into the step from (15, 13) down to (15, 14): the leader
    // has moved 8 of its 20 pixels and the camera with it.
    const int moved = 4 * route_.step_shot_frames;
    Camera cam = town_camera(15 * kTile, 13 * kTile + moved);
    EXPECT_TRUE(demo_.facing_at(s, 150, 90, demo::kAsh, 2));
    EXPECT_TRUE(demo_.tile_at(s, 15 * kTile - cam.x, 17 * kTile - cam.y, demo::kBridge));
    EXPECT_FALSE(demo_.tile_at(s, 15 * kTile - cam.x, 17 * kTile - cam.y + moved, demo::kBridge));

    // Standing by the stream west of the bridge: its three frames take
    // turns, five map frames each.
    cam = town_camera_at_tile(15, 15);
    const int tx = 14, ty = 17, x = tx * kTile - cam.x, y = ty * kTile - cam.y;
    const int base = demo_.town_tile(tx, ty) - demo::kWaterTile + demo::kWaterFrames;
    std::vector<int> frames;
    for (int i = 0; i < route_.water_shots; ++i) {
        Shot w = shot("water" + std::to_string(i));
        ASSERT_TRUE(w.ok);
        int seen = -1;
        for (int f = 0; f < demo::kWaterFrameCount; ++f)
            if (demo_.tile_at(w, x, y, base + 16 * f)) seen = f;
        EXPECT_GE(seen, 0) << "shot " << i;
        frames.push_back(seen);
    }
    EXPECT_EQ(std::set<int>(frames.begin(), frames.end()).size(), 3u);
    int changes = 0;
    for (std::size_t i = 1; i < frames.size(); ++i) {
        if (frames[i] == frames[i - 1]) continue;
        EXPECT_EQ(frames[i], (frames[i - 1] + 1) % demo::kWaterFrameCount) << "shot " << i;
        ++changes;
    }
    EXPECT_GE(changes, 2);
}

TEST_F(DemoGame, TheBogHurtsEveryStepUntilThePartyFalls) {
    // One step short of the leader's hit points the party still stands on
    // the bog; the next step ends the game and the title screen returns.
    Shot alive = shot("alive"), title = shot("title_again");
    ASSERT_TRUE(alive.ok && title.ok);
    ASSERT_GT(hp_, demo::kBogDamage * route_.bog_arrivals);
    Camera cam = town_camera_at_tile(route_.alive_x, 21);
    EXPECT_TRUE(demo_.facing_at(alive, route_.alive_x * kTile - cam.x, 21 * kTile - cam.y, demo::kAsh,
                                route_.alive_direction));
    EXPECT_EQ(title.pixels, demo::title_backdrop());
}

}  // namespace

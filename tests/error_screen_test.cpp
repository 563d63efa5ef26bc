#include <gtest/gtest.h>

#include <cerrno>
#include <stdexcept>
#include <system_error>

#include "game/game.hpp"
#include "platform/backend/headless_input.hpp"
#include "platform/graphics.hpp"
#include "platform/records.hpp"
#include "game/run.hpp"
#include "game_fixture.hpp"
#include "run_util.hpp"
#include "world/error_report.hpp"
#include "game/harness.hpp"
#include "test_util.hpp"

using namespace vn;

namespace {

// A headless run on an input script, as the long options set it up: the
// window, the input and the error screen, then `body`.
vntest::Ended scripted_run(const std::string& script, const std::function<void(Game&, Clock&)>& body) {
    gamekit::write_file("script.txt", gamekit::text_bytes(script));
    RunOptions options;
    EXPECT_EQ(take_long_options({"vornavel", "--headless", "--input", "script.txt"}, options, stdout, stderr), -1);
    Run run;
    set_up_platform(run, options);
    Game game(run.platform);
    vntest::Ended ended = vntest::run_captured([&] {
        open_video(game.video);
        start_input(game.input, game.video);
        install_error_screen(game, *run.clock);
        body(game, *run.clock);
    });
    set_error_screen_handler(nullptr);
    stop_input(game.input);
    close_video(game.video);
    return ended;
}

int pixel(const Video& v, int x, int y) { return page_memory(v, 0)[static_cast<std::size_t>(y * 320 + x)]; }

// The pixels of colour c in a band of rows.
int count_in_rows(const Video& v, int y0, int y1, int colour, int x0 = 0, int x1 = 319) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) n += pixel(v, x, y) == colour;
    return n;
}

}  // namespace

TEST(ErrorScreen, Layout) {
    vntest::OwnGame own;
    Game& game = own.game;
    auto backend = std::make_unique<HeadlessVideo>();
    HeadlessVideo& window = *backend;
    game.video.backend = std::move(backend);
    open_video(game.video);
    game.video.visible_page = 1;
    const InterfaceColours& ui = game.interface.colours;
    const std::string message = "font missing from /w/quest";
    draw_error_screen(game.video, ui, message);

    EXPECT_EQ(game.video.visible_page, 0);
    // Shown again once drawn: the window holds the finished page.
    auto p0 = page_memory(game.video, 0);
    EXPECT_TRUE(std::equal(p0.begin(), p0.end(), window.page.begin()));
    // The 300 x 180 box of style 3 around (160, 100): border on the top
    // and left rows of the fill, one pixel outside it right and below.
    EXPECT_EQ(pixel(game.video, 10, 10), ui[box_border_colour(3)]);
    EXPECT_EQ(pixel(game.video, 310, 190), ui[box_border_colour(3)]);
    EXPECT_EQ(pixel(game.video, 11, 11), ui[box_fill_colour(3)]);
    EXPECT_EQ(pixel(game.video, 309, 189), ui[box_fill_colour(3)]);
    EXPECT_EQ(pixel(game.video, 9, 9), 0);
    // The message centred at y 20 in colour 13 (outlined: drawn one pixel
    // right and down of x, y), the three lines at x 15 in colour 1.
    int x = centre_text_x(message, 160);
    EXPECT_EQ(x, 56);
    EXPECT_GT(count_in_rows(game.video, 21, 28, ui[13], x + 1, x + 8 * 26), 60);
    EXPECT_EQ(count_in_rows(game.video, 21, 28, ui[13], 0, x), 0);
    EXPECT_EQ(count_in_rows(game.video, 21, 28, ui[13], x + 8 * 26 + 1, 319), 0);
    for (int line = 0; line < 3; ++line) {
        EXPECT_GT(count_in_rows(game.video, 41 + 10 * line, 48 + 10 * line, ui[1], 16, 319), 60) << line;
        EXPECT_EQ(count_in_rows(game.video, 41 + 10 * line, 48 + 10 * line, ui[1], 0, 15), 0) << line;
    }
    EXPECT_EQ(count_in_rows(game.video, 71, 189, ui[1]), 0);
}

TEST(ErrorScreen, AnyKeyGoesOnAndEscEndsTheProgram) {
    vntest::TempDir dir;
    const std::string script =
        "1 shot first.bmp\n"
        "2 tap a         # goes on\n"
        "+3 shot second.bmp\n"
        "+2 tap esc\n";
    auto body = [](Game& game, Clock&) {
        std::array<int32_t, 768> palette{};
        bool loaded = load_bsave_lump("missing.mas", palette, "master palette missing from /w/quest");
        std::printf("went on %d\n", loaded ? 1 : 0);
        std::fflush(stdout);
        show_error_screen("font missing from /w/quest");
        std::printf("not reached\n");
        (void)game;
    };
    vntest::Ended r = scripted_run(script, body);
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.keep_workspace);
    EXPECT_EQ(r.out, "went on 0\nfont missing from /w/quest\n");
    EXPECT_EQ(r.err, "");

    // The shots are the screens that were shown: the same as drawing them.
    vntest::OwnGame own;
    Game& reference = own.game;
    reference.video.backend = std::make_unique<HeadlessVideo>();
    open_video(reference.video);
    draw_error_screen(reference.video, reference.interface.colours, "master palette missing from /w/quest");
    auto want = page_bitmap(page_memory(reference.video, 0), reference.video.master);
    gamekit::Bytes first = gamekit::read_file("first.bmp");
    ASSERT_EQ(first.size(), static_cast<std::size_t>(kBitmapBytes));
    EXPECT_TRUE(std::equal(first.begin(), first.end(), want.begin()));
    draw_error_screen(reference.video, reference.interface.colours, "font missing from /w/quest");
    want = page_bitmap(page_memory(reference.video, 0), reference.video.master);
    gamekit::Bytes second = gamekit::read_file("second.bmp");
    EXPECT_TRUE(std::equal(second.begin(), second.end(), want.begin()));

    // The same script gives the same files again.
    std::rename("first.bmp", "first-1.bmp");
    std::rename("second.bmp", "second-1.bmp");
    vntest::Ended again = scripted_run(script, body);
    EXPECT_EQ(again.out, r.out);
    EXPECT_EQ(gamekit::read_file("first.bmp"), gamekit::read_file("first-1.bmp"));
    EXPECT_EQ(gamekit::read_file("second.bmp"), gamekit::read_file("second-1.bmp"));
}

TEST(ErrorScreen, CloseButtonDoesNotLeaveItAndTheScriptEnds) {
    vntest::TempDir dir;
    vntest::Ended r = scripted_run("0 tap enter\n", [](Game&, Clock&) {
        show_error_screen("one");  // Enter at snapshot 0
        std::printf("after one\n");
        std::fflush(stdout);
        show_error_screen("two");  // the close comes at snapshot 2
    });
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(r.out, "after one\n");
    EXPECT_EQ(r.err, "input script ended\n");
}

TEST(ErrorScreen, MessageIsVisibleWhileFadedOut) {
    vntest::OwnGame own;
    Game& game = own.game;
    game.video.backend = std::make_unique<HeadlessVideo>();
    open_video(game.video);
    for (std::size_t i = 0; i < 768; ++i) game.video.master[i] = 40;
    game.video.faded_in = false;  // the packed palette is all black
    game.input.poll_at_snapshot = true;
    InputScript script;
    std::string error;
    ASSERT_TRUE(parse_input_script("1 tap space", "s", script, error));
    PackedPalette during{};
    game.input.backend = std::make_unique<ScriptInput>(
        script, ScriptHooks{[&](const std::string&) {}, [] {}});
    VirtualClock clock;
    clock.pump = [&] { during = game.video.packed; };
    run_error_screen(game, clock, "x");
    EXPECT_EQ(during[7], 40u | (40u << 8) | (40u << 16));
    EXPECT_EQ(game.video.packed[7], 0u);
}

TEST(FatalErrorReport, Lines) {
    vntest::TempDir dir;
    vntest::Ended r = vntest::run_captured([] { fatal_error_report("/opt/vornavel/", "./vornavel", 13); });
    // Every line but the memory figure is fixed.
    std::size_t mem = r.out.find("Memory Info:");
    ASSERT_NE(mem, std::string::npos) << r.out;
    std::size_t digits_end = r.out.find('\n', mem);
    std::string figure = r.out.substr(mem + 12, digits_end - mem - 12);
    EXPECT_FALSE(figure.empty());
    EXPECT_EQ(figure.find_first_not_of("0123456789"), std::string::npos) << figure;
    EXPECT_EQ(r.out.substr(0, mem),
              "Please report this exact error message to the VORNAVEL player's issue tracker\n"
              "Be sure to describe in detail what you were doing when it happened\n"
              "\n"
              "VORNAVEL Player wip 20060731\n");
    EXPECT_EQ(r.out.substr(digits_end), "\nExecutable: /opt/vornavel/./vornavel\nError code 13\n");

    EXPECT_EQ(error_code_of(std::system_error(EACCES, std::generic_category())), EACCES);
    EXPECT_EQ(error_code_of(std::bad_alloc()), ENOMEM);
    errno = 0;
    EXPECT_EQ(error_code_of(std::runtime_error("x")), 1);
}

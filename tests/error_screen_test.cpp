#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <system_error>
#include <vector>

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

// A page's pixels, row by row.
using Picture = std::vector<uint8_t>;

Picture page_picture(const Video& v) {
    auto p = page_memory(v, 0);
    return Picture(p.begin(), p.end());
}

// The pixels of an 8-bit BMP of a page, whose rows run bottom to top after
// the 1078 bytes of header and colour table.
Picture bitmap_picture(const gamekit::Bytes& bmp) {
    Picture p(static_cast<std::size_t>(kPageBytes), 0);
    if (bmp.size() != static_cast<std::size_t>(kBitmapBytes)) return p;
    for (int y = 0; y < 200; ++y)
        std::copy_n(bmp.begin() + 1078 + (199 - y) * 320, 320, p.begin() + y * 320);
    return p;
}

int pixel(const Picture& p, int x, int y) { return p[static_cast<std::size_t>(y * 320 + x)]; }

// The pixels of colour c in a band of rows.
int count_in_rows(const Picture& p, int y0, int y1, int colour, int x0 = 0, int x1 = 319) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) n += pixel(p, x, y) == colour;
    return n;
}

// The built-in interface colours the screen uses: box style 3 (fill 50,
// border 60), entry 13 (15) for the message and entry 1 (7) for the lines.
constexpr int kBoxFill = 50, kBoxBorder = 60, kMessageColour = 15, kLineColour = 7;

// The error screen for a message: the 300 x 180 box of style 3 around
// (160, 100) with its border on the top and left rows of the fill and one
// pixel outside it right and below; the message centred at y 20 (outlined:
// drawn one pixel right and down of x, y; x = 160 - 4 per character), the
// three lines at x 15.
void expect_error_screen(const Picture& p, const std::string& message) {
    EXPECT_EQ(pixel(p, 10, 10), kBoxBorder);
    EXPECT_EQ(pixel(p, 310, 190), kBoxBorder);
    EXPECT_EQ(pixel(p, 11, 11), kBoxFill);
    EXPECT_EQ(pixel(p, 309, 189), kBoxFill);
    EXPECT_EQ(pixel(p, 9, 9), 0);
    const int x = 160 - 4 * static_cast<int>(message.size());
    const int end = x + 8 * static_cast<int>(message.size());
    EXPECT_GT(count_in_rows(p, 21, 28, kMessageColour, x + 1, end), 60);
    EXPECT_EQ(count_in_rows(p, 21, 28, kMessageColour, 0, x), 0);
    EXPECT_EQ(count_in_rows(p, 21, 28, kMessageColour, end + 1, 319), 0);
    for (int line = 0; line < 3; ++line) {
        EXPECT_GT(count_in_rows(p, 41 + 10 * line, 48 + 10 * line, kLineColour, 16, 319), 60) << line;
        EXPECT_EQ(count_in_rows(p, 41 + 10 * line, 48 + 10 * line, kLineColour, 0, 15), 0) << line;
    }
    EXPECT_EQ(count_in_rows(p, 71, 189, kLineColour), 0);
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
    expect_error_screen(page_picture(game.video), message);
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

    // The shots are the screens that were shown, one for each message.
    gamekit::Bytes first = gamekit::read_file("first.bmp");
    ASSERT_EQ(first.size(), static_cast<std::size_t>(kBitmapBytes));
    {
        SCOPED_TRACE("first shot");
        expect_error_screen(bitmap_picture(first), "master palette missing from /w/quest");
    }
    gamekit::Bytes second = gamekit::read_file("second.bmp");
    ASSERT_EQ(second.size(), static_cast<std::size_t>(kBitmapBytes));
    {
        SCOPED_TRACE("second shot");
        expect_error_screen(bitmap_picture(second), "font missing from /w/quest");
    }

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

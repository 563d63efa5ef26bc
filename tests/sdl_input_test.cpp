#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <string>

#include "platform/backend/sdl_input.hpp"
#include "platform/backend/sdl_video.hpp"
#include "platform/clock.hpp"
#include "platform/input.hpp"
#include "platform/video.hpp"

using namespace vn;

namespace {

void push_key(Uint32 type, SDL_Scancode sc) {
    SDL_Event e{};
    e.type = type;
    e.key.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = sc;
    SDL_PushEvent(&e);
}

bool on_path(const char* program) {
    std::string cmd = std::string("command -v ") + program + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

}  // namespace

TEST(SdlInput, ScanCodesOfEveryNamedKey) {
    const std::pair<SDL_Scancode, int> keys[] = {
        {SDL_SCANCODE_ESCAPE, 1},     {SDL_SCANCODE_1, 2},           {SDL_SCANCODE_9, 10},
        {SDL_SCANCODE_0, 11},         {SDL_SCANCODE_MINUS, 12},      {SDL_SCANCODE_EQUALS, 13},
        {SDL_SCANCODE_BACKSPACE, 14}, {SDL_SCANCODE_TAB, 15},        {SDL_SCANCODE_Q, 16},
        {SDL_SCANCODE_W, 17},         {SDL_SCANCODE_E, 18},          {SDL_SCANCODE_R, 19},
        {SDL_SCANCODE_T, 20},         {SDL_SCANCODE_Y, 21},          {SDL_SCANCODE_U, 22},
        {SDL_SCANCODE_I, 23},         {SDL_SCANCODE_O, 24},          {SDL_SCANCODE_P, 25},
        {SDL_SCANCODE_LEFTBRACKET, 26}, {SDL_SCANCODE_RIGHTBRACKET, 27}, {SDL_SCANCODE_RETURN, 28},
        {SDL_SCANCODE_KP_ENTER, 28},  {SDL_SCANCODE_LCTRL, 29},      {SDL_SCANCODE_RCTRL, 29},
        {SDL_SCANCODE_A, 30},         {SDL_SCANCODE_S, 31},          {SDL_SCANCODE_D, 32},
        {SDL_SCANCODE_F, 33},         {SDL_SCANCODE_G, 34},          {SDL_SCANCODE_H, 35},
        {SDL_SCANCODE_J, 36},         {SDL_SCANCODE_K, 37},          {SDL_SCANCODE_L, 38},
        {SDL_SCANCODE_SEMICOLON, 39}, {SDL_SCANCODE_APOSTROPHE, 40}, {SDL_SCANCODE_GRAVE, 41},
        {SDL_SCANCODE_LSHIFT, 42},    {SDL_SCANCODE_BACKSLASH, 43},  {SDL_SCANCODE_Z, 44},
        {SDL_SCANCODE_X, 45},         {SDL_SCANCODE_C, 46},          {SDL_SCANCODE_V, 47},
        {SDL_SCANCODE_B, 48},         {SDL_SCANCODE_N, 49},          {SDL_SCANCODE_M, 50},
        {SDL_SCANCODE_COMMA, 51},     {SDL_SCANCODE_PERIOD, 52},     {SDL_SCANCODE_SLASH, 53},
        {SDL_SCANCODE_RSHIFT, 54},    {SDL_SCANCODE_KP_MULTIPLY, 55}, {SDL_SCANCODE_LALT, 56},
        {SDL_SCANCODE_RALT, 56},      {SDL_SCANCODE_SPACE, 57},      {SDL_SCANCODE_CAPSLOCK, 58},
        {SDL_SCANCODE_F1, 59},        {SDL_SCANCODE_F5, 63},         {SDL_SCANCODE_F10, 68},
        {SDL_SCANCODE_NUMLOCKCLEAR, 69}, {SDL_SCANCODE_SCROLLLOCK, 70}, {SDL_SCANCODE_HOME, 71},
        {SDL_SCANCODE_KP_7, 71},      {SDL_SCANCODE_UP, 72},         {SDL_SCANCODE_KP_8, 72},
        {SDL_SCANCODE_PAGEUP, 73},    {SDL_SCANCODE_KP_MINUS, 74},   {SDL_SCANCODE_LEFT, 75},
        {SDL_SCANCODE_KP_5, 76},      {SDL_SCANCODE_RIGHT, 77},      {SDL_SCANCODE_KP_PLUS, 78},
        {SDL_SCANCODE_END, 79},       {SDL_SCANCODE_DOWN, 80},       {SDL_SCANCODE_PAGEDOWN, 81},
        {SDL_SCANCODE_KP_3, 81},      {SDL_SCANCODE_INSERT, 82},     {SDL_SCANCODE_DELETE, 83},
        {SDL_SCANCODE_F11, 87},       {SDL_SCANCODE_F12, 88},        {SDL_SCANCODE_F13, 0},
        {SDL_SCANCODE_UNKNOWN, 0},
    };
    for (const auto& [sc, code] : keys) EXPECT_EQ(pc_scan_code(sc), code) << SDL_GetScancodeName(sc);
}

TEST(SdlInput, EventsAreRecordedAsTheyArrive) {
    Input in;
    in.backend = std::make_unique<SdlInput>();
    in.poll_at_snapshot = true;
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

    // Down and up again before the snapshot: seen once.
    push_key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT);
    push_key(SDL_KEYUP, SDL_SCANCODE_RIGHT);
    update_keys(in);
    EXPECT_EQ(key_value(in, kScanRight), 3);
    update_keys(in);
    EXPECT_EQ(key_value(in, kScanRight), 0);

    // Held, with the library's own repeats ignored.
    push_key(SDL_KEYDOWN, SDL_SCANCODE_F12);
    update_keys(in);
    EXPECT_EQ(key_value(in, kScanF12), 3);
    push_key(SDL_KEYDOWN, SDL_SCANCODE_F12);
    update_keys(in);
    EXPECT_EQ(key_value(in, kScanF12), 1);
    push_key(SDL_KEYUP, SDL_SCANCODE_F12);
    update_keys(in);
    EXPECT_EQ(key_value(in, kScanF12), 0);

    // The close button is the pseudo-key for one snapshot.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    update_keys(in);
    EXPECT_EQ(key_value(in, kWindowCloseKey), 1);
    update_keys(in);
    EXPECT_EQ(key_value(in, kWindowCloseKey), 0);

    // The pointer in window pixels through zoom 2 and a 40-row border, and
    // a click that is over before the read.
    std::mutex lock;
    start_input(in, lock, 2, 40);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 301;
    motion.motion.y = 241;
    SDL_PushEvent(&motion);
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_RIGHT;
    click.button.x = 301;
    click.button.y = 241;
    SDL_PushEvent(&click);
    click.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&click);
    pump_input(in);
    MouseReading m = read_mouse(in);
    EXPECT_EQ(m.x, 150);
    EXPECT_EQ(m.y, 100);
    EXPECT_EQ(m.new_clicks, kMouseRight);
    stop_input(in);
}

// A real window under Xvfb: keys typed with xdotool reach the snapshot as
// their scan codes, through the poll thread.
TEST(SdlInputXvfb, XdotoolKeysArriveAsScanCodes) {
    if (std::getenv("VORNAVEL_XVFB_CHILD")) {
        Video video;
        video.backend = make_sdl_video();
        set_window_title(video, "vornavel keys");
        open_video(video);
        Input in;
        in.backend = std::make_unique<SdlInput>();
        start_input(in, video);
        SystemClock clock;
        clock.pump = [&] { pump_input(in); };
        std::system(
            "(sleep 0.3; for k in Right a Escape F12 Prior space Return; do xdotool keydown $k; sleep 0.15; "
            "xdotool keyup $k; sleep 0.05; done; xdotool mousemove 452 324 click 1) >/dev/null 2>&1 &");
        std::map<int, int> seen;  // scan code: the highest value read
        MouseReading clicked{};
        double end = clock.now() + 4.0;
        while (clock.now() < end && !(clicked.new_clicks & kMouseLeft)) {
            update_keys(in);
            for (int k = 1; k < kScanCodes; ++k)
                if (key_value(in, k) > 0) seen[k] = std::max(seen[k], key_value(in, k));
            MouseReading m = read_mouse(in);
            if (m.new_clicks) clicked = m;
            clock.sleep_ms(20);
        }
        stop_input(in);
        const std::map<int, int> want = {{77, 3}, {30, 3}, {1, 3}, {88, 3}, {73, 3}, {57, 3}, {28, 3}};
        EXPECT_EQ(seen, want);
        // Screen (452, 324) is window (260, 140) of the 640 x 400 window
        // centred on the 1024 x 768 screen: page (130, 70).
        EXPECT_EQ(clicked.new_clicks, kMouseLeft);
        EXPECT_EQ(clicked.x, 130);
        EXPECT_EQ(clicked.y, 70);
        std::exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    if (!on_path("xvfb-run") || !on_path("xdotool")) GTEST_SKIP() << "xvfb-run or xdotool missing";
    // Under sanitizers, the X and GL libraries behind the window are not
    // ours to check.
    std::string cmd =
        "VORNAVEL_XVFB_CHILD=1 SDL_VIDEODRIVER=x11 ASAN_OPTIONS=alloc_dealloc_mismatch=0:detect_leaks=0 "
        "timeout 60 xvfb-run -a -s '-screen 0 1024x768x24' "
        "/proc/" + std::to_string(getpid()) + "/exe --gtest_filter=SdlInputXvfb.XdotoolKeysArriveAsScanCodes";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[512];
    while (fgets(buf, sizeof buf, p)) out += buf;
    int status = pclose(p);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
}

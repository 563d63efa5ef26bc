/*
 * Checks how SDL events become the player's key values and mouse readings. The first tests push
 * synthetic events into SDL's queue and read them back in the same process, one snapshot at a
 * time, so each result follows only from the events queued before it. The last test needs real key
 * presses, so it starts this same program again under a virtual X server and judges it by its exit
 * status. An environment variable tells the two runs apart. Input is started with a zoom and
 * border, or with a video, before the mouse is read, and is stopped again before its owner goes
 * away.
 */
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

// Only the scan code is filled in; the key symbol, the modifiers and the repeat flag stay 0, so a
// second SDL_KEYDOWN for the same key is not marked as a repeat. SDL_PushEvent copies the event,
// so the local one may go out of scope.
void push_key(Uint32 type, SDL_Scancode sc) {
    SDL_Event e{};
    e.type = type;
    e.key.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = sc;
    SDL_PushEvent(&e);
}

// The shell's own "command -v" fails when it finds no such program, and std::system hands that
// status back; 0 means found. The name goes into the command unquoted, so it must be a plain word.
bool on_path(const char* program) {
    std::string cmd = std::string("command -v ") + program + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

}  // namespace

TEST(SdlInput, ScanCodesOfEveryNamedKey) {
    // Several SDL keys may share one code: both Enter keys, both Ctrl keys and both Alt keys do,
    // and keypad 7 gives the same code as Home. The last two rows hold the other rule: a key
    // without a code gives 0.
    const std::pair<SDL_Scancode, int> keys[] = {
        {SDL_SCANCODE_ESCAPE, kScanEsc},
        {SDL_SCANCODE_1, kScan1},
        {SDL_SCANCODE_9, kScan9},
        {SDL_SCANCODE_0, kScan0},
        {SDL_SCANCODE_MINUS, kScanMinus},
        {SDL_SCANCODE_EQUALS, kScanEquals},
        {SDL_SCANCODE_BACKSPACE, kScanBackspace},
        {SDL_SCANCODE_TAB, kScanTab},
        {SDL_SCANCODE_Q, kScanQ},
        {SDL_SCANCODE_W, kScanW},
        {SDL_SCANCODE_E, kScanE},
        {SDL_SCANCODE_R, kScanR},
        {SDL_SCANCODE_T, kScanT},
        {SDL_SCANCODE_Y, kScanY},
        {SDL_SCANCODE_U, kScanU},
        {SDL_SCANCODE_I, kScanI},
        {SDL_SCANCODE_O, kScanO},
        {SDL_SCANCODE_P, kScanP},
        {SDL_SCANCODE_LEFTBRACKET, kScanLeftBracket},
        {SDL_SCANCODE_RIGHTBRACKET, kScanRightBracket},
        {SDL_SCANCODE_RETURN, kScanEnter},
        {SDL_SCANCODE_KP_ENTER, kScanEnter},
        {SDL_SCANCODE_LCTRL, kScanCtrl},
        {SDL_SCANCODE_RCTRL, kScanCtrl},
        {SDL_SCANCODE_A, kScanA},
        {SDL_SCANCODE_S, kScanS},
        {SDL_SCANCODE_D, kScanD},
        {SDL_SCANCODE_F, kScanF},
        {SDL_SCANCODE_G, kScanG},
        {SDL_SCANCODE_H, kScanH},
        {SDL_SCANCODE_J, kScanJ},
        {SDL_SCANCODE_K, kScanK},
        {SDL_SCANCODE_L, kScanL},
        {SDL_SCANCODE_SEMICOLON, kScanSemicolon},
        {SDL_SCANCODE_APOSTROPHE, kScanApostrophe},
        {SDL_SCANCODE_GRAVE, kScanGrave},
        {SDL_SCANCODE_LSHIFT, kScanLeftShift},
        {SDL_SCANCODE_BACKSLASH, kScanBackslash},
        {SDL_SCANCODE_Z, kScanZ},
        {SDL_SCANCODE_X, kScanX},
        {SDL_SCANCODE_C, kScanC},
        {SDL_SCANCODE_V, kScanV},
        {SDL_SCANCODE_B, kScanB},
        {SDL_SCANCODE_N, kScanN},
        {SDL_SCANCODE_M, kScanM},
        {SDL_SCANCODE_COMMA, kScanComma},
        {SDL_SCANCODE_PERIOD, kScanPeriod},
        {SDL_SCANCODE_SLASH, kScanSlash},
        {SDL_SCANCODE_RSHIFT, kScanRightShift},
        {SDL_SCANCODE_KP_MULTIPLY, kScanKpMultiply},
        {SDL_SCANCODE_LALT, kScanAlt},
        {SDL_SCANCODE_RALT, kScanAlt},
        {SDL_SCANCODE_SPACE, kScanSpace},
        {SDL_SCANCODE_CAPSLOCK, kScanCapsLock},
        {SDL_SCANCODE_F1, kScanF1},
        {SDL_SCANCODE_F5, kScanF5},
        {SDL_SCANCODE_F10, kScanF10},
        {SDL_SCANCODE_NUMLOCKCLEAR, kScanNumLock},
        {SDL_SCANCODE_SCROLLLOCK, kScanScrollLock},
        {SDL_SCANCODE_HOME, kScanHome},
        {SDL_SCANCODE_KP_7, kScanHome},
        {SDL_SCANCODE_UP, kScanUp},
        {SDL_SCANCODE_KP_8, kScanUp},
        {SDL_SCANCODE_PAGEUP, kScanPageUp},
        {SDL_SCANCODE_KP_MINUS, kScanKpMinus},
        {SDL_SCANCODE_LEFT, kScanLeft},
        {SDL_SCANCODE_KP_5, kScanKp5},
        {SDL_SCANCODE_RIGHT, kScanRight},
        {SDL_SCANCODE_KP_PLUS, kScanKpPlus},
        {SDL_SCANCODE_END, kScanEnd},
        {SDL_SCANCODE_DOWN, kScanDown},
        {SDL_SCANCODE_PAGEDOWN, kScanPageDown},
        {SDL_SCANCODE_KP_3, kScanPageDown},
        {SDL_SCANCODE_INSERT, kScanInsert},
        {SDL_SCANCODE_DELETE, kScanDelete},
        {SDL_SCANCODE_F11, kScanF11},
        {SDL_SCANCODE_F12, kScanF12},
        {SDL_SCANCODE_F13, 0},
        {SDL_SCANCODE_UNKNOWN, 0},
    };
    for (const auto& [sc, code] : keys) EXPECT_EQ(pc_scan_code(sc), code) << SDL_GetScancodeName(sc);
}

TEST(SdlInput, EventsAreRecordedAsTheyArrive) {
    Input in;
    in.backend = std::make_unique<SdlInput>();
    in.poll_at_snapshot = true;
    // Empties the queue after the back end is made and before the first push, so that no event
    // left from elsewhere shows up in the snapshots counted below.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

    // Down and up again before the snapshot: seen once.
    push_key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT);
    push_key(SDL_KEYUP, SDL_SCANCODE_RIGHT);
    update_keys(in);
    // A fresh press reads 3 and a key still held reads 1, so the 2 marks the new press. Here the
    // key is already up again, yet the press must not be lost: it reads 3 once and 0 in the next
    // snapshot.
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
    // It reads 1 and not 3 as a fresh key does, and it falls back to 0 without any release event.
    EXPECT_EQ(key_value(in, kWindowCloseKey), 1);
    update_keys(in);
    EXPECT_EQ(key_value(in, kWindowCloseKey), 0);

    // The pointer in window pixels through zoom 2 and a 40-row border, and
    // a click that is over before the read.
    std::mutex lock;
    // The mutex is declared before this call and outlives stop_input below, so the input can use
    // it for as long as it runs.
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
    // The same event is sent again with only its type changed, so the release has the button and
    // position of the press.
    click.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&click);
    pump_input(in);
    MouseReading m = read_mouse(in);
    // x is 301 / 2 = 150 and y is (241 - 40) / 2 = 100, both rounded down. The odd window
    // coordinates are there to show the rounding, and the border is taken off before the division.
    EXPECT_EQ(m.x, 150);
    EXPECT_EQ(m.y, 100);
    EXPECT_EQ(m.new_clicks, kMouseRight);
    stop_input(in);
}

// A real window under Xvfb: keys typed with xdotool reach the snapshot as
// their scan codes, through the poll thread.
TEST(SdlInputXvfb, XdotoolKeysArriveAsScanCodes) {
    // Set only in the command that the outer run builds below, so this branch is the inner run,
    // which has the virtual screen.
    if (std::getenv("VORNAVEL_XVFB_CHILD")) {
        Video video;
        video.backend = make_sdl_video();
        set_window_title(video, "vornavel keys");
        open_video(video);
        Input in;
        in.backend = std::make_unique<SdlInput>();
        start_input(in, video);
        SystemClock clock;
        // The loop below never calls pump_input itself; it only sleeps on this clock, which is
        // given the pump.
        clock.pump = [&] { pump_input(in); };
        // The trailing & puts the typing in the background, so std::system returns at once and the
        // loop is already reading while keys arrive. Seven keys of 0.2 s after a 0.3 s wait take
        // about 1.7 s, well inside the 4 s limit. The click comes last and ends the loop.
        std::system(
            "(sleep 0.3; for k in Right a Escape F12 Prior space Return; do xdotool keydown $k; sleep 0.15; "
            "xdotool keyup $k; sleep 0.05; done; xdotool mousemove 452 324 click 1) >/dev/null 2>&1 &");
        std::map<int, int> seen;  // scan code: the highest value read
        MouseReading clicked{};
        double end = clock.now() + 4.0;
        while (clock.now() < end && !(clicked.new_clicks & kMouseLeft)) {
            update_keys(in);
            // Starts at 1 because 0 means a key without a code. The highest value is kept since a
            // press reads 3 once and then 1 while the key is down.
            for (int k = 1; k < kScanCodes; ++k)
                if (key_value(in, k) > 0) seen[k] = std::max(seen[k], key_value(in, k));
            MouseReading m = read_mouse(in);
            if (m.new_clicks) clicked = m;
            clock.sleep_ms(20);
        }
        stop_input(in);
        const std::map<int, int> want = {{kScanRight, 3}, {kScanA, 3},     {kScanEsc, 3},  {kScanF12, 3},
                                          {kScanPageUp, 3}, {kScanSpace, 3}, {kScanEnter, 3}};
        // Compares whole maps, so an extra key fails the test just as a missing one does.
        EXPECT_EQ(seen, want);
        // Screen (452, 324) is window (260, 140) of the 640 x 400 window
        // centred on the 1024 x 768 screen: page (130, 70).
        EXPECT_EQ(clicked.new_clicks, kMouseLeft);
        EXPECT_EQ(clicked.x, 130);
        EXPECT_EQ(clicked.y, 70);
        // Leaves here so that the inner run does not go on to start another X server; the exit
        // code is how the outer run learns of failures.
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
    // The command names this program through the outer process's own id, since /proc/self would
    // mean whichever program reads it. That process stays alive in pclose until the inner run
    // ends.
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[512];
    while (fgets(buf, sizeof buf, p)) out += buf;
    // pclose gives a wait status, not an exit code, so a run killed by a signal and one that
    // returned an error must both be told from 0. The collected output is shown on failure.
    int status = pclose(p);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
}

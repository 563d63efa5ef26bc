/*
 * Drives the key, text entry, control and mouse functions through a fake device, so no keyboard or
 * window is needed. A typical test sets keys, buttons or the pointer on the FakeInput, lets a poll
 * carry them into the Input, then takes a snapshot with update_keys or read_mouse and checks what
 * it yields. Key tests that set poll_at_snapshot need no poll_input call, because the snapshot
 * then polls by itself. The last test uses the real poll thread instead and shares a mutex with
 * it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>
#include <string>

#include "input_fakes.hpp"
#include "platform/clock.hpp"
#include "platform/input.hpp"

using namespace vn;
using vntest::FakeInput;

namespace {

// Plays a sequence through the real poll and snapshot: "d" the key goes
// down, "u" up, "p" one poll, "sN" a snapshot that must read N, "sN*k" k
// such snapshots each preceded by a poll.
void play(const std::string& steps, int scan = kScanRight) {
    // A new Input for each sequence keeps key states and repeat counters from leaking into the
    // next row of the table.
    Input in;
    FakeInput& fake = vntest::use_fake_input(in);
    std::istringstream words(steps);
    std::string w;
    int n = 0;
    while (words >> w) {
        ++n;
        if (w == "d") {
            fake.press(scan);
        } else if (w == "u") {
            fake.release(scan);
        } else if (w == "p") {
            poll_input(in);
        } else if (w[0] == 's') {
            std::size_t star = w.find('*');
            // The star's position serves as a length here, so the substring can include the star:
            // "s3*13" gives "3*", and stoi stops at the star and returns 3. Without a star, npos
            // takes the rest of the word.
            int want = std::stoi(w.substr(1, star));
            int times = star == std::string::npos ? 1 : std::stoi(w.substr(star + 1));
            for (int t = 0; t < times; ++t) {
                // Only the starred form polls. A plain "sN" reads what earlier "p" words left, so
                // a row can take several snapshots after one poll.
                if (star != std::string::npos) poll_input(in);
                update_keys(in);
                // A failed ASSERT_EQ returns from play only; the caller's loop still goes on to
                // its next row.
                ASSERT_EQ(key_value(in, scan), want) << "step " << n << " (" << w << ", snapshot " << t
                                                     << ") of \"" << steps << "\"";
            }
        }
    }
}

}  // namespace

// In these rows 3 is a press that the latest poll saw, or a repeat; 2 is a press already over by
// the latest poll; 1 is a key held between repeats; 0 is a key that is up.
TEST(KeyValues, SequencesThroughThePoll) {
    struct Case {
        const char* what;
        const char* steps;
    };
    // The repeat delay counts snapshots, not polls: six snapshots read 1 after the first 3,
    // whether one, two or three polls lie between them. A repeat also needs a new poll, so the row
    // without polls reads 1 eight times and gets its next 3 only after a "p".
    const Case cases[] = {
        {"a tap between two snapshots reads 2, then 0", "s0 p d p u p s2 p s0"},
        {"a tap too short for any poll to see it down is still seen", "s0 d u p p s2 p s0"},
        {"a tap seen by the last poll before the snapshot reads 3", "s0 d u p s3 p s0"},
        // One poll per snapshot: the first press gives 3, the counter of 7 is
        // one down by the first snapshot, so six snapshots read 1 before the
        // repeats start, then every snapshot repeats.
        {"held for 20 snapshots, one poll each", "d s3*1 s1*6 s3*13"},
        {"held with several polls per snapshot", "d p p s3 p p s1 p p s1 p s1 p s1 p s1 p p p s1 p s3 p s3"},
        {"frames faster than the poll: no repeat without a poll", "d p s3 s1 s1 s1 s1 s1 s1 s1 s1 p s3 s1 p s3"},
        {"released while repeating", "d s3*1 s1*6 s3*2 u p s0"},
        {"pressed again after a release starts over", "d s3*1 s1*2 u s0*1 d s3*1 s1*6 s3*1"},
        {"a key that is not pressed reads 0", "p s0 p s0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        play(c.steps);
    }
}

TEST(KeyValues, OutOfRangeCodesReadZero) {
    Input in;
    FakeInput& fake = vntest::use_fake_input(in);
    in.poll_at_snapshot = true;
    fake.press(0);
    // 127 is the highest code that can be read, so pressing it shows that the limit cuts off 128
    // and not the last real key.
    fake.press(127);
    update_keys(in);
    EXPECT_EQ(key_value(in, 127), 3);
    EXPECT_EQ(key_value(in, 128), 0);
    EXPECT_EQ(key_value(in, -2), 0);
    EXPECT_EQ(key_value(in, 100000), 0);
}

TEST(KeyValues, WindowCloseIsThePseudoKeyForOneSnapshot) {
    Input in;
    FakeInput& fake = vntest::use_fake_input(in);
    in.poll_at_snapshot = true;
    fake.close = true;
    update_keys(in);
    EXPECT_EQ(key_value(in, kWindowCloseKey), 1);
    // The test leaves fake.close alone between the two snapshots; the second one must read 0 all
    // the same.
    update_keys(in);
    EXPECT_EQ(key_value(in, kWindowCloseKey), 0);
}

TEST(KeyValues, ResetClearsEveryTable) {
    Input in;
    FakeInput& fake = vntest::use_fake_input(in);
    fake.press(kScanA);
    // Without this poll the tables would hold nothing of the press, and the reset would have
    // nothing to clear.
    poll_input(in);
    reset_key_tables(in);
    for (int i = 0; i < kScanCodes; ++i) {
        EXPECT_EQ(in.keys.state[static_cast<std::size_t>(i)], 0);
        // An idle repeat counter is -1, not 0 as in the state table, so the two tables cannot be
        // cleared with the same value.
        EXPECT_EQ(in.keys.repeat[static_cast<std::size_t>(i)], -1);
    }
}

TEST(WaitForKey, ReturnsTheFirstNewPressEvery50ms) {
    Input in;
    FakeInput& fake = vntest::use_fake_input(in);
    in.poll_at_snapshot = true;
    VirtualClock clock;
    // The close button does not end the wait; the key pressed on the third
    // sleep does.
    fake.close = true;
    int sleeps = 0;
    clock.pump = [&] {
        if (++sleeps == 3) fake.press(kScanSpace);
    };
    EXPECT_EQ(wait_for_key(in, clock), kScanSpace);
    // Three sleeps of 50 ms make 0.15 s, so the key is noticed right after the sleep that pressed
    // it. The comparison allows for the rounding of added fractions.
    EXPECT_DOUBLE_EQ(clock.now(), 0.15);
}

TEST(TextEntry, TypesOneCharacterPerStep) {
    struct Case {
        const char* what;
        std::string before;
        std::vector<int> pressed;
        std::vector<int> held;
        int max;
        std::string after;
    };
    // With a limit of 3, "Abc" plus backspace and Z gives "Abz": the deletion comes first and
    // makes room for the letter. Z and Q pressed together give "q" although Z is listed first, so
    // the scan code decides and not the order of pressing.
    const Case cases[] = {
        {"a letter", "Bo", {kScanD}, {}, 8, "Bod"},
        {"shift and the apostrophe give a double quote", "", {kScanApostrophe}, {kScanLeftShift}, 8, "\""},
        {"right shift works too", "", {kScan1}, {kScanRightShift}, 8, "!"},
        {"space", "A", {kScanSpace}, {}, 8, "A "},
        {"backspace", "Abc", {kScanBackspace}, {}, 8, "Ab"},
        {"backspace on an empty text", "", {kScanBackspace}, {}, 8, ""},
        {"backspace, then a letter in the same step", "Abc", {kScanBackspace, kScanZ}, {}, 3, "Abz"},
        {"full text takes nothing", "Abc", {kScanZ}, {}, 3, "Abc"},
        {"only the first key in scan order", "", {kScanZ, kScanQ}, {}, 8, "q"},
        {"keys without a character type nothing", "", {kScanF1, kScanUp, kScanEnter}, {}, 8, ""},
        {"backslash and its shifted bar", "", {kScanBackslash}, {kScanLeftShift}, 8, "|"},
        {"grave and tilde", "", {kScanGrave}, {}, 8, "`"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Input in;
        FakeInput& fake = vntest::use_fake_input(in);
        in.poll_at_snapshot = true;
        for (int k : c.held) fake.press(k);
        update_keys(in);  // the held keys are now down but not new
        // Keys pressed after the first snapshot are new in the second one, while shift from the
        // held list counts as merely down.
        for (int k : c.pressed) fake.press(k);
        update_keys(in);
        std::string text = c.before;
        text_entry_step(in, text, c.max);
        EXPECT_EQ(text, c.after);
    }
}

TEST(TextEntry, CharacterTable) {
    EXPECT_EQ(key_character(kScan1, false), '1');
    EXPECT_EQ(key_character(kScan2, true), '@');
    EXPECT_EQ(key_character(kScan0, false), '0');
    EXPECT_EQ(key_character(kScanEquals, true), '+');
    EXPECT_EQ(key_character(kScanRightBracket, true), '}');
    EXPECT_EQ(key_character(kScanSemicolon, true), ':');
    EXPECT_EQ(key_character(kScanSlash, true), '?');
    EXPECT_EQ(key_character(kScanTab, false), 0);
    // Space has no entry in the character table, yet text_entry_step types it, so the step must
    // handle that key itself.
    EXPECT_EQ(key_character(kScanSpace, false), 0);
    EXPECT_EQ(key_character(kScanLeftShift, false), 0);
    EXPECT_EQ(key_character(-1, false), 0);
    EXPECT_EQ(key_character(200, true), 0);
}

TEST(Controls, DefaultKeys) {
    Input in;
    const std::array<int32_t, kControlKeyCount> want = {kScanUp,  kScanDown, kScanLeft, kScanRight, kScanSpace,
                                                         kScanEnter, kScanCtrl, kScanEsc, kScanAlt, kScanEsc,
                                                         kScanTab, kScanJ,    kScanComma};
    // Zeros beforehand make sure that the values compared below come from load_default_controls.
    in.control_keys.fill(0);
    in.joystick.fill(0);
    load_default_controls(in);
    EXPECT_EQ(in.control_keys, want);
    // 150 and 650 of a 0-800 scale centred on 400, on the -100..100 one.
    EXPECT_EQ(in.joystick[kJoyUpThreshold], -62);
    // (650 - 400) / 400 * 100 is 62.5; the half is dropped on both sides, which keeps the
    // thresholds symmetric.
    EXPECT_EQ(in.joystick[kJoyDownThreshold], 62);
    EXPECT_EQ(in.joystick[kJoyLeftThreshold], -62);
    EXPECT_EQ(in.joystick[kJoyRightThreshold], 62);
}

TEST(Mouse, PositionThroughZoomAndBorder) {
    std::mutex lock;
    Input in;
    FakeInput& fake = vntest::use_fake_input(in);
    in.poll_at_snapshot = true;  // no thread: the test polls
    start_input(in, lock, 2, 40);
    EXPECT_FALSE(fake.pointer_visible);
    EXPECT_EQ(fake.pointer().window_x, 0);
    EXPECT_EQ(fake.pointer().window_y, 40);

    // With zoom 2 and a border of 40, page position (10, 10) is window position (20, 60); reading
    // it back must undo both steps.
    move_mouse(in, 10, 10);
    MouseReading r = read_mouse(in);
    EXPECT_EQ(r.x, 10);
    EXPECT_EQ(r.y, 10);

    // Window (641, 21) is above the picture and right of it: limited to the
    // page. Then a smaller region limits further.
    fake.set_pointer(641, 21);
    // 641 / 2 is 320, one past the last column 319, and 21 lies above the border of 40, which
    // gives row 0.
    r = read_mouse(in);
    EXPECT_EQ(r.x, 319);
    EXPECT_EQ(r.y, 0);
    // The arguments are the x range, then the y range. Window (10, 440) would be page (5, 200) and
    // is pulled to (20, 60).
    set_mouse_region(in, 20, 100, 30, 60);
    fake.set_pointer(10, 440);
    r = read_mouse(in);
    EXPECT_EQ(r.x, 20);
    EXPECT_EQ(r.y, 60);
    stop_input(in);
}

TEST(Mouse, ClicksAccumulateUntilRead) {
    Input in;
    FakeInput& fake = vntest::use_fake_input(in);
    fake.set_pointer(100, 50);
    // A click that the poll saw and that is over before the read.
    fake.click(kMouseLeft);
    poll_input(in);
    fake.buttons = 0;
    poll_input(in);
    MouseReading r = read_mouse(in);
    EXPECT_EQ(r.new_clicks, kMouseLeft);
    // The finished click also shows in buttons for this one read, so a caller that looks only at
    // buttons does not miss it.
    EXPECT_EQ(r.buttons, kMouseLeft);
    r = read_mouse(in);
    EXPECT_EQ(r.new_clicks, 0);
    EXPECT_EQ(r.buttons, 0);
    // Held: down, but new only once.
    fake.click(kMouseRight);
    // No poll_input call comes before this read, so read_mouse has to look at the device itself.
    r = read_mouse(in);
    EXPECT_EQ(r.new_clicks, kMouseRight);
    r = read_mouse(in);
    EXPECT_EQ(r.new_clicks, 0);
    EXPECT_EQ(r.buttons, kMouseRight);
    // Outside the window: the last position stays and nothing is new.
    fake.buttons = 0;
    // This read takes in the release of the right button, so that the checks below see the left
    // one alone.
    read_mouse(in);
    fake.set_pointer(5, 5, false);
    fake.click(kMouseLeft);
    r = read_mouse(in);
    EXPECT_EQ(r.x, 100);
    EXPECT_EQ(r.y, 50);
    EXPECT_EQ(r.new_clicks, 0);
    EXPECT_EQ(r.buttons, kMouseLeft);
    EXPECT_TRUE(mouse_available());
}

TEST(PollThread, SeesATapBetweenSnapshots) {
    std::mutex lock;
    Input in;
    // The backend takes ownership of the fake; the raw pointer is valid only as long as the Input
    // keeps it.
    FakeInput* fake = new FakeInput;
    in.backend.reset(fake);
    start_input(in, lock, 1, 0);
    update_keys(in);
    {
        // Holding the mutex given to start_input puts the press and the release between two polls.
        // The block ends before the sleep so that polling can go on.
        std::lock_guard<std::mutex> g(lock);
        fake->press(kScanEnter);
        fake->release(kScanEnter);
    }
    // The poll thread runs every 25 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    // 80 ms leaves time for about three polls. After a single poll the tap would still read 3, as
    // in the sequence table above; the expected 2 needs at least two.
    update_keys(in);
    EXPECT_EQ(key_value(in, kScanEnter), 2);
    update_keys(in);
    EXPECT_EQ(key_value(in, kScanEnter), 0);
    stop_input(in);
    EXPECT_FALSE(in.poll.thread.joinable());
}

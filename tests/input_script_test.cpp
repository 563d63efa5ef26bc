/*
 * Checks input scripts from their text to their effect on the player. Script text is parsed into a
 * list of events, each with an absolute snapshot number; ScriptInput then plays such a list as the
 * back end of an Input, where one update_keys call is one snapshot. The option tests cover the
 * last step, how --input, --seed and --headless are taken off the command line, first by a direct
 * call and then by running the player itself. Error texts and exit codes are compared exactly, so
 * rewording a message means changing the tables here too.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/backend/headless_input.hpp"
#include "platform/input.hpp"
#include "platform/input_script.hpp"
#include "game/options.hpp"
#include "player_run.hpp"
#include "test_util.hpp"

using namespace vn;

namespace {

// The name t.txt only labels error messages, since the text comes from memory. EXPECT is used
// because gtest's ASSERT macros cannot return from a function with a result, so a failed parse
// still hands back whatever was filled in.
InputScript parse_ok(const std::string& text) {
    InputScript s;
    std::string error;
    EXPECT_TRUE(parse_input_script(text, "t.txt", s, error)) << error;
    return s;
}

}  // namespace

// A tap becomes a press and a release one snapshot later, but +N counts from the number the
// previous line gave, not from that release: 2 tap space ends at 3, yet +30 gives 32. Likewise 38
// and +2 give 40, and +0 stays at 40, with events of one snapshot kept in script order.
TEST(InputScript, EventsBySnapshot) {
    InputScript s = parse_ok(
        "# the demo walk\n"
        "2 tap space          # leave the title screen\n"
        "\n"
        "+30 DOWN Right\n"
        "+6 up right\n"
        "38 down 01\n"
        "+2 shot /tmp/after walk.bmp\n"
        "+0 close\n"
        "41 down 127\n");
    struct Want {
        long long snapshot;
        ScriptEvent::Kind kind;
        int key;
        std::string path;
    };
    // The key 01 is read as scan code 1, which is Esc, while a single digit names the digit key.
    // The shot path keeps its inner space.
    const std::vector<Want> want = {
        {2, ScriptEvent::kDown, kScanSpace, ""},
        {3, ScriptEvent::kUp, kScanSpace, ""},
        {32, ScriptEvent::kDown, kScanRight, ""},
        {38, ScriptEvent::kUp, kScanRight, ""},
        {38, ScriptEvent::kDown, kScanEsc, ""},
        {40, ScriptEvent::kShot, 0, "/tmp/after walk.bmp"},
        {40, ScriptEvent::kClose, 0, ""},
        {41, ScriptEvent::kDown, 127, ""},
    };
    // Must be fatal, as the loop below indexes events by the positions in want.
    ASSERT_EQ(s.events.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s.events[i].snapshot, want[i].snapshot);
        EXPECT_EQ(s.events[i].kind, want[i].kind);
        EXPECT_EQ(s.events[i].key, want[i].key);
        EXPECT_EQ(s.events[i].path, want[i].path);
    }
}

// Every key name of input scripts and its PC scan code.
TEST(InputScript, KeyNames) {
    std::vector<std::pair<std::string, int>> names = {
        {"esc", 1},         {"0", 11},          {"minus", 12},      {"equals", 13},      {"backspace", 14},
        {"tab", 15},        {"lbracket", 26},   {"rbracket", 27},   {"enter", 28},       {"ctrl", 29},
        {"semicolon", 39},  {"apostrophe", 40}, {"grave", 41},      {"lshift", 42},      {"backslash", 43},
        {"comma", 51},      {"period", 52},     {"slash", 53},      {"rshift", 54},      {"kpmultiply", 55},
        {"alt", 56},        {"space", 57},      {"capslock", 58},   {"numlock", 69},     {"scrolllock", 70},
        {"home", 71},       {"up", 72},         {"pgup", 73},       {"kpminus", 74},     {"left", 75},
        {"kp5", 76},        {"right", 77},      {"kpplus", 78},     {"end", 79},         {"down", 80},
        {"pgdn", 81},       {"insert", 82},     {"delete", 83},     {"f11", 87},         {"f12", 88},
    };
    // The rows of the keyboard run in scan-code order.
    auto row = [&](const std::string& keys, int first) {
        // Each key gets the code after its left neighbour: with first 16, q is 16 and p is 25.
        for (std::size_t i = 0; i < keys.size(); ++i)
            names.push_back({std::string(1, keys[i]), first + static_cast<int>(i)});
    };
    row("123456789", 2);
    row("qwertyuiop", 16);
    row("asdfghjkl", 30);
    row("zxcvbnm", 44);
    // F1 to F10 are 59 to 68; F11 and F12 do not follow on from them and so stand in the table
    // above.
    for (int f = 1; f <= 10; ++f) names.push_back({"f" + std::to_string(f), 58 + f});
    ASSERT_EQ(names.size(), 85u);
    for (const auto& [name, code] : names) EXPECT_EQ(script_key_code(name), code) << name;

    // Numbers, and names in any case.
    const std::pair<const char*, int> others[] = {
        {"10", 10}, {"127", 127}, {"05", 5}, {"F12", 88}, {"Esc", 1}, {"128", 0}, {"00", 0}, {"f13", 0}, {"", 0},
    };
    // A result of 0 means no such key, which is why 00 and 128 give it. Two digits make a scan
    // code, so 10 is code 10, whereas the name 1 is code 2.
    for (const auto& [name, code] : others) EXPECT_EQ(script_key_code(name), code) << name;
}

TEST(InputScript, MalformedLinesNameFileAndLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Blank and comment lines still count in the reported line number. The last two rows test
    // different limits: fourteen digits are refused as a number, while twelve digits are accepted
    // and only the sum with the second line's step is too far.
    const Case cases[] = {
        {"x tap a", "t.txt:1: \"x\" is not a snapshot number or +N"},
        {"1 tap a\n-3 tap a", "t.txt:2: \"-3\" is not a snapshot number or +N"},
        {"+ tap a", "t.txt:1: \"+\" is not a snapshot number or +N"},
        {"5 tap a\n\n4 tap b", "t.txt:3: snapshot 4 goes back before snapshot 5"},
        {"3", "t.txt:1: an action is missing after 3"},
        {"3 press a", "t.txt:1: unknown action \"press\""},
        {"3 down", "t.txt:1: down needs a key"},
        {"3 up # no key", "t.txt:1: up needs a key"},
        {"3 tap nokey", "t.txt:1: unknown key \"nokey\""},
        {"3 tap 0 1", "t.txt:1: unexpected \"1\" after the key"},
        {"3 tap 200", "t.txt:1: unknown key \"200\""},
        {"3 close now", "t.txt:1: unexpected \"now\" after close"},
        {"# fine\n3 shot", "t.txt:2: shot needs a file name"},
        {"99999999999999 tap a", "t.txt:1: \"99999999999999\" is not a snapshot number or +N"},
        {"999999999999 tap a\n+999999999999 tap a", "t.txt:2: snapshot +999999999999 is too far away"},
    };
    for (const Case& c : cases) {
        InputScript s;
        std::string error;
        EXPECT_FALSE(parse_input_script(c.text, "t.txt", s, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

// A directory is refused like a missing file, and the message carries no line number because no
// line was read.
TEST(InputScript, UnreadableFile) {
    vntest::TempDir dir;
    InputScript s;
    std::string error;
    EXPECT_FALSE(load_input_script(dir.file("none.txt"), s, error));
    EXPECT_EQ(error, dir.file("none.txt") + ": cannot be read");
    EXPECT_FALSE(load_input_script(dir.path(), s, error));
    EXPECT_EQ(error, dir.path() + ": cannot be read");
}

TEST(ScriptInput, KeysShotsAndTheFinalClose) {
    InputScript script = parse_ok("1 tap a\n3 down b\n+1 shot s.bmp\n5 up b\n");
    // The hooks below capture shots and ended by reference, so both are declared before the Input
    // that comes to own the back end and outlive it.
    std::vector<std::pair<long long, std::string>> shots;
    int ended = 0;
    Input in;
    auto backend = std::make_unique<ScriptInput>(
        script, ScriptHooks{[&](const std::string& p) { shots.push_back({-1, p}); }, [&] { ++ended; }});
    // Kept because ownership moves into the Input on the next line; the pointer stays valid as
    // long as that back end is not replaced.
    ScriptInput* s = backend.get();
    in.backend = std::move(backend);
    in.poll_at_snapshot = true;

    // Snapshot: a, b, close.
    const int want[][3] = {{0, 0, 0}, {3, 0, 0}, {0, 0, 0}, {0, 3, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 1}, {0, 0, 0}};
    // A key reads 3 at the snapshot where it goes down and 1 while it stays held, so b is 3 at 3,
    // 1 at 4 and 0 once released at 5. The last event is at 5, so the close follows at 6 and shows
    // for one snapshot only.
    for (int n = 0; n < 8; ++n) {
        update_keys(in);
        // The hook is not told the snapshot, so it stores -1 and the loop fills in the number of
        // the update that has just run.
        if (!shots.empty() && shots.back().first == -1) shots.back().first = n;
        EXPECT_EQ(key_value(in, kScanA), want[n][0]) << n;
        EXPECT_EQ(key_value(in, kScanB), want[n][1]) << n;
        EXPECT_EQ(key_value(in, kWindowCloseKey), want[n][2]) << n;
    }
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].first, 4);
    EXPECT_EQ(shots[0].second, "s.bmp");

    // The close came at snapshot 6; the run is given up at 6 + 1000.
    while (s->snapshot() < 6 + kScriptEndGrace) update_keys(in);
    // The pair of checks pins the exact snapshot: the end hook has not run when the counter
    // reaches the limit, and the very next update runs it once.
    EXPECT_EQ(ended, 0);
    update_keys(in);
    EXPECT_EQ(ended, 1);
}

// With no events the close comes at the first snapshot. The hooks can be left empty because this
// single update takes no shot and is far from the end of the grace period.
TEST(ScriptInput, AnEmptyScriptClosesAtOnce) {
    Input in;
    in.backend = std::make_unique<ScriptInput>(InputScript{}, ScriptHooks{});
    in.poll_at_snapshot = true;
    update_keys(in);
    EXPECT_EQ(key_value(in, kWindowCloseKey), 1);
}

TEST(LongOptions, TakenOutOfTheGameCommandLine) {
    vntest::TempDir dir;
    gamekit::write_file(dir.file("s.txt"), gamekit::text_bytes("0 tap esc\n"));
    RunOptions o;
    // The result -1 means carry on, where 0 or more is an exit code. The 1 after --headless is not
    // taken as its value: it stays in the game's arguments, in order, with -z and the file name.
    int code = take_long_options({"vornavel", "-z", "--headless", "1", "--input", dir.file("s.txt"), "game.rpg"}, o,
                                 stdout, stderr);
    EXPECT_EQ(code, -1);
    EXPECT_EQ(o.program, "vornavel");
    EXPECT_EQ(o.game_args, (std::vector<std::string>{"-z", "1", "game.rpg"}));
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.script.events.size(), 2u);
    ASSERT_TRUE(o.seed.has_value());
    EXPECT_EQ(*o.seed, 1u);  // an input script without --seed

    RunOptions p;
    // The largest seed that fits in 32 bits; the next number up is refused in the test below.
    EXPECT_EQ(take_long_options({"vornavel", "--seed", "4294967295", "g"}, p, stdout, stderr), -1);
    EXPECT_EQ(*p.seed, 4294967295u);
    EXPECT_FALSE(p.headless);
    RunOptions q;
    // Without a script or --seed the seed stays unset, unlike the fixed 1 that a script brings.
    EXPECT_EQ(take_long_options({"vornavel"}, q, stdout, stderr), -1);
    EXPECT_FALSE(q.seed.has_value());
}

TEST(LongOptions, ErrorsExitWith2BeforeAnythingStarts) {
    vntest::TempDir dir;
    gamekit::write_file(dir.file("bad.txt"), gamekit::text_bytes("0 tap esc\n# ok\n4 jump\n"));
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* first_err_line;  // "" for no error output
        const char* out_start;
    };
    // The second row shows that an unknown option wins over an earlier --help. The file names are
    // relative because the player is run inside the temporary directory.
    const Case cases[] = {
        {{"--bogus", "game.rpg"}, 2, "vornavel: unknown option --bogus", ""},
        {{"--help", "--bogus"}, 2, "vornavel: unknown option --bogus", ""},
        {{"--input"}, 2, "vornavel: --input needs a file", ""},
        {{"--input", "missing.txt"}, 2, "vornavel: missing.txt: cannot be read", ""},
        {{"--input", "bad.txt"}, 2, "vornavel: bad.txt:3: unknown action \"jump\"", ""},
        {{"--seed", "x"}, 2, "vornavel: --seed needs a number from 0 to 4294967295", ""},
        {{"--seed", "4294967296"}, 2, "vornavel: --seed needs a number from 0 to 4294967295", ""},
        {{"--help"}, 0, "", "usage: vornavel"},
        {{"--version"}, 0, "", "VORNAVEL Player wip 20060731\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        vntest::PlayerRun r = vntest::run_player_in(dir.path(), c.args, {});
        EXPECT_EQ(r.exit_code, c.code);
        // An empty first_err_line marks a run that should succeed, so it selects which output
        // stream must stay empty.
        if (*c.first_err_line) {
            EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.first_err_line);
            EXPECT_NE(r.err.find("usage: vornavel"), std::string::npos);
            EXPECT_EQ(r.out, "");
        } else {
            EXPECT_EQ(r.err, "");
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test.
            EXPECT_EQ(r.out.rfind(c.out_start, 0), 0u);
        }
    }
}

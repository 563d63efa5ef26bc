// The player as a program on games whose title song is damaged: the song
// plays nothing, is logged once, and the run goes on and ends as usual,
// scripted on virtual time and in real time on the mixer's silent driver.
// And the synthesizer's worker threads that wait without spinning.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>

#include "gamekit/audio.hpp"
#include "gamekit/gamekit.hpp"
#include "gamekit/graphics.hpp"
#include "platform/text.hpp"
#include "player_run.hpp"
#include "test_util.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using gamekit::Bytes;
using Deadline = std::chrono::steady_clock::time_point;

Deadline seconds_from_now(int s) { return std::chrono::steady_clock::now() + std::chrono::seconds(s); }

// The player started in a directory of its own with TEMP, TMP and TMPDIR of
// its own, and `env` changing its environment (an empty value removes a
// variable). Standard error is read through a pipe, so that a run that floods
// it fills no disk: its size is counted and its start kept.
class BoundedPlayer {
public:
    BoundedPlayer(const std::string& cwd, const std::string& temp, const std::vector<std::string>& args,
                  const std::map<std::string, std::string>& env = {}) {
        std::map<std::string, std::string> vars = {{"TEMP", temp}, {"TMP", temp}, {"TMPDIR", temp}};
        for (const auto& [k, v] : env) vars[k] = v;
        std::vector<std::string> env_strings = vntest::environment_with(vars);
        std::vector<char*> envp = vntest::c_strings(env_strings);
        std::vector<std::string> argv_strings = vntest::player_arguments(args);
        std::vector<char*> argv = vntest::c_strings(argv_strings);

        int err_pipe[2];
        if (pipe2(err_pipe, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
        posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(err_pipe[1]);
        err_fd_ = err_pipe[0];
    }
    ~BoundedPlayer() {
        if (running()) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (err_fd_ >= 0) close(err_fd_);
    }
    BoundedPlayer(const BoundedPlayer&) = delete;
    BoundedPlayer& operator=(const BoundedPlayer&) = delete;

    // Reads standard error until the player ends or the deadline passes;
    // true when it ended by itself.
    bool wait_until(Deadline deadline) {
        while (running() && std::chrono::steady_clock::now() < deadline) {
            drain_errors(50);
            if (waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
        }
        if (ended_) drain_errors(0);
        return ended_;
    }
    // Reads standard error for a while, returning early once `done` holds.
    template <class Condition>
    bool watch_until(Condition done, Deadline deadline) {
        while (!done() && running() && std::chrono::steady_clock::now() < deadline) drain_errors(50);
        return done();
    }
    void signal(int sig) {
        if (running()) kill(pid_, sig);
    }

    bool running() const { return pid_ > 0 && !ended_; }
    pid_t pid() const { return pid_; }
    int exit_code() const { return ended_ && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1; }
    std::size_t error_bytes() const { return error_bytes_; }
    const std::string& error_start() const { return error_start_; }

private:
    void drain_errors(int timeout_ms) {
        if (err_fd_ < 0) return;
        pollfd p{err_fd_, POLLIN, 0};
        if (poll(&p, 1, timeout_ms) <= 0) return;
        char buf[65536];
        ssize_t got = read(err_fd_, buf, sizeof buf);
        if (got <= 0) return;
        error_bytes_ += static_cast<std::size_t>(got);
        if (error_start_.size() < 2000) error_start_.append(buf, static_cast<std::size_t>(std::min<ssize_t>(got, 2000)));
    }

    pid_t pid_ = -1;
    int err_fd_ = -1;
    int status_ = 0;
    bool ended_ = false;
    std::size_t error_bytes_ = 0;
    std::string error_start_;
};

// The program's own font as a ".fnt" lump.
Bytes font_lump() {
    gamekit::Glyphs glyphs{};
    const vn::Font& font = vn::builtin_font();
    for (std::size_t c = 0; c < 256; ++c)
        for (std::size_t k = 0; k < 8; ++k)
            glyphs[c][k] = static_cast<uint8_t>((font[4 * c + k / 2] >> (8 * (k % 2))) & 0xFF);
    return gamekit::font(glyphs);
}

// A game whose title screen plays song 0 from the given lump.
gamekit::Kit game_with_title_song(const std::string& lump, const Bytes& song) {
    std::vector<int> colours(768);
    for (int i = 0; i < 768; ++i) colours[static_cast<std::size_t>(i)] = (i * 3) % 64;
    gamekit::Kit kit("quest");
    kit.add_game(".mas", gamekit::master_palette(colours));
    kit.add_game(".fnt", font_lump());
    kit.gen(2) = 1;  // title music: song 0
    kit.add(lump, song);
    return kit;
}

struct DamagedSong {
    const char* what;
    const char* lump;
    Bytes bytes;
    const char* handed;  // the file the player would hand to the mixer
};

std::vector<DamagedSong> damaged_songs() {
    Bytes truncated = gamekit::midi_tune(0, {60, 64, 67}, 48);
    truncated.resize(30);
    return {
        {"not a MIDI file", "song0.mid", gamekit::text_bytes("this is no MIDI file, only text"), "song0.mid"},
        {"a truncated MIDI file", "song0.mid", truncated, "song0.mid"},
        {"a MIDI file without events", "song0.mid", gamekit::midi_file({}, 96), "song0.mid"},
        {"a BAM song that converts to no events", "song0.bam", gamekit::Bam().delay(8).end().bytes(), "song0.bam-6.bmd"},
    };
}

// The value of a variable in the environment the process was started with
// last; "" when it has none.
std::string started_with(pid_t pid, const std::string& name) {
    std::string environment = vntest::read_text("/proc/" + std::to_string(pid) + "/environ");
    const std::string prefix = name + "=";
    for (std::size_t at = 0; at < environment.size();) {
        std::size_t end = environment.find('\0', at);
        if (end == std::string::npos) end = environment.size();
        if (environment.compare(at, prefix.size(), prefix) == 0) return environment.substr(at + prefix.size(), end - at - prefix.size());
        at = end + 1;
    }
    return "";
}

struct SongRun {
    vntest::TempDir dir{"vnsong"};
    std::string temp = dir.file("tmp");
    std::string workspace = temp + "/vornavel-" + std::to_string(getuid()) + "/playing.tmp";
    explicit SongRun(const DamagedSong& song) {
        fs::create_directories(temp);
        game_with_title_song(song.lump, song.bytes).write_archive(dir.file("quest.rpg"));
    }
    std::vector<std::string> want_log(const DamagedSong& song) const {
        return {"Could not load song " + workspace + "/" + song.handed};
    }
};

}  // namespace

TEST(DamagedSongs, AScriptedRunPlaysNothingLogsOnceAndEnds) {
    for (const DamagedSong& song : damaged_songs()) {
        SCOPED_TRACE(song.what);
        SongRun run(song);
        gamekit::write_file(run.dir.file("input.txt"), gamekit::text_bytes("20 shot title.bmp\n"));
        BoundedPlayer player(run.dir.path(), run.temp, {"--headless", "--input", "input.txt", "quest.rpg"});
        ASSERT_TRUE(player.wait_until(seconds_from_now(20))) << "the player hung";
        EXPECT_EQ(player.exit_code(), 0);
        EXPECT_EQ(player.error_start(), "");
        EXPECT_TRUE(fs::exists(run.dir.file("title.bmp")));
        EXPECT_EQ(vntest::debug_lines(), run.want_log(song));
        EXPECT_FALSE(fs::exists(run.workspace));
    }
}

TEST(DamagedSongs, ARealTimeRunOnTheMixerEndsOnSigterm) {
    // All songs at once: each player sits on its title screen, on the
    // mixer's silent driver, until it is told to end.
    std::vector<DamagedSong> songs = damaged_songs();
    std::vector<std::unique_ptr<SongRun>> runs;
    std::vector<std::unique_ptr<BoundedPlayer>> players;
    for (const DamagedSong& song : songs) {
        runs.push_back(std::make_unique<SongRun>(song));
        players.push_back(std::make_unique<BoundedPlayer>(runs.back()->dir.path(), runs.back()->temp,
                                                          std::vector<std::string>{"--headless", "quest.rpg"}));
    }
    for (std::size_t i = 0; i < songs.size(); ++i) {
        std::string log = runs[i]->dir.file("g_debug.txt");
        EXPECT_TRUE(players[i]->watch_until([&] { return fs::exists(log); }, seconds_from_now(10))) << songs[i].what;
        players[i]->signal(SIGTERM);
    }
    for (std::size_t i = 0; i < songs.size(); ++i) {
        SCOPED_TRACE(songs[i].what);
        SongRun& run = *runs[i];
        BoundedPlayer& player = *players[i];
        ASSERT_TRUE(player.wait_until(seconds_from_now(10))) << "SIGTERM did not end the player";
        EXPECT_EQ(player.exit_code(), 128 + SIGTERM);
        EXPECT_LT(player.error_bytes(), 1000u) << player.error_start();
        EXPECT_EQ(vntest::read_text(run.dir.file("g_debug.txt")), run.want_log(songs[i])[0] + "\n");
        EXPECT_FALSE(fs::exists(run.workspace));
    }
}

TEST(OpenMpWorkers, WaitPassivelyUnlessTheUserChoseAPolicy) {
    // libgomp reads its policy when it starts with the mixer, before main:
    // the player runs itself again with the policy in its environment.
    const DamagedSong good{"a tune", "song0.mid", gamekit::midi_tune(0, {60, 64}, 48), "song0.mid"};
    struct Case {
        std::map<std::string, std::string> env;
        const char* policy;
    };
    const Case cases[] = {{{{"OMP_WAIT_POLICY", ""}}, "PASSIVE"}, {{{"OMP_WAIT_POLICY", "passive"}}, "passive"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.policy);
        SongRun run(good);
        BoundedPlayer player(run.dir.path(), run.temp, {"--headless", "quest.rpg"}, c.env);
        // Its workspace is made after it started again.
        EXPECT_TRUE(player.watch_until([&] { return fs::exists(run.workspace + "/lockfile.tmp"); }, seconds_from_now(10)));
        EXPECT_EQ(started_with(player.pid(), "OMP_WAIT_POLICY"), c.policy);
        player.signal(SIGTERM);
        ASSERT_TRUE(player.wait_until(seconds_from_now(10)));
        EXPECT_EQ(player.exit_code(), 128 + SIGTERM);
        EXPECT_EQ(player.error_start(), "");
    }
}

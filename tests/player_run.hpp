#pragma once
// Runs the built player as a separate process for end-to-end tests: in a
// directory of the test's own, with TEMP, TMP and TMPDIR of its own, so
// that parallel runs never share a workspace.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_util.hpp"

extern char** environ;

namespace vntest {

struct PlayerRun {
    int exit_code = -1;
    std::string out;
    std::string err;
};

// This process's environment with `env` added or replaced (an empty value
// removes a variable), as "NAME=value" strings.
inline std::vector<std::string> environment_with(const std::map<std::string, std::string>& env) {
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e; ++e) {
        std::string s = *e;
        std::size_t eq = s.find('=');
        if (eq != std::string::npos) vars[s.substr(0, eq)] = s.substr(eq + 1);
    }
    for (const auto& [k, v] : env) {
        if (v.empty())
            vars.erase(k);
        else
            vars[k] = v;
    }
    std::vector<std::string> strings;
    for (const auto& [k, v] : vars) strings.push_back(k + "=" + v);
    return strings;
}

// VORNAVEL_BINARY followed by the arguments.
inline std::vector<std::string> player_arguments(const std::vector<std::string>& args) {
    std::vector<std::string> strings{VORNAVEL_BINARY};
    strings.insert(strings.end(), args.begin(), args.end());
    return strings;
}

// The strings as the array of pointers that exec takes, ending in null.
inline std::vector<char*> c_strings(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// A started player: its process and where its output goes.
struct StartedPlayer {
    pid_t pid = -1;
    std::string out_file;
    std::string err_file;
};

// Starts VORNAVEL_BINARY with `args` in `cwd`; `env` adds or replaces
// variables (an empty value removes one).
inline StartedPlayer start_player_in(const std::string& cwd, const std::vector<std::string>& args,
                                     const std::map<std::string, std::string>& env) {
    std::vector<std::string> env_strings = environment_with(env);
    std::vector<char*> envp = c_strings(env_strings);
    std::vector<std::string> argv_strings = player_arguments(args);
    std::vector<char*> argv = c_strings(argv_strings);

    StartedPlayer started{-1, cwd + "/.player-stdout", cwd + "/.player-stderr"};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, started.out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, started.err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    if (posix_spawn(&started.pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) started.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return started;
}

// Waits for a started player to end and collects what it printed.
inline PlayerRun finish_player(const StartedPlayer& started) {
    PlayerRun run;
    int status = 0;
    if (started.pid > 0 && waitpid(started.pid, &status, 0) == started.pid && WIFEXITED(status))
        run.exit_code = WEXITSTATUS(status);
    run.out = read_text(started.out_file);
    run.err = read_text(started.err_file);
    unlink(started.out_file.c_str());
    unlink(started.err_file.c_str());
    return run;
}

// Runs VORNAVEL_BINARY with `args` in `cwd` to its end.
inline PlayerRun run_player_in(const std::string& cwd, const std::vector<std::string>& args,
                               const std::map<std::string, std::string>& env) {
    return finish_player(start_player_in(cwd, args, env));
}

// A game played by the built player from an input script, in a directory
// of the test's own with its own temporary directory; the shots it writes
// are found there by name.
struct ScriptedGame {
    explicit ScriptedGame(const std::string& tag) : dir(tag) { std::filesystem::create_directories(temp); }

    // Plays the game with the script; the run must end cleanly.
    void play(const gamekit::Kit& kit, const std::string& script) {
        kit.write_archive(dir.file("quest.rpg"));
        gamekit::write_file(dir.file("input.txt"), gamekit::text_bytes(script));
        PlayerRun r = run_player_in(dir.path(), {"--headless", "--input", dir.file("input.txt"), "quest.rpg"},
                                    {{"TEMP", temp}, {"TMP", temp}, {"TMPDIR", temp}});
        ASSERT_EQ(r.exit_code, 0) << r.err;
    }
    std::string shot(const std::string& name) const { return dir.file(name); }

    TempDir dir;
    std::string temp = dir.file("tmp");
};

}  // namespace vntest

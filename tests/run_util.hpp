#pragma once
// Running a piece of the program that may leave it, in this process, and
// collecting its exit code and what it printed.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "platform/program_exit.hpp"
#include "test_util.hpp"

namespace vntest {

struct Ended {
    int code = -1;  // the exit code; 100 when the piece returned
    bool keep_workspace = false;
    std::string out;
    std::string err;
};

// Runs the function with standard output and error going to files in the
// current directory; leaving the program gives its exit code.
inline Ended run_captured(const std::function<void()>& body) {
    std::fflush(stdout);
    std::fflush(stderr);
    const int saved_out = ::dup(1), saved_err = ::dup(2);
    std::FILE* out = std::fopen("captured-out.txt", "w");
    std::FILE* err = std::fopen("captured-err.txt", "w");
    ::dup2(::fileno(out), 1);
    ::dup2(::fileno(err), 2);
    Ended r;
    try {
        body();
        r.code = 100;
    } catch (const vn::ProgramExit& exit) {
        r.code = exit.code;
        r.keep_workspace = exit.keep_workspace;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(saved_out, 1);
    ::dup2(saved_err, 2);
    ::close(saved_out);
    ::close(saved_err);
    std::fclose(out);
    std::fclose(err);
    r.out = read_text("captured-out.txt");
    r.err = read_text("captured-err.txt");
    std::remove("captured-out.txt");
    std::remove("captured-err.txt");
    return r;
}

// Runs the function in a child process, for a piece that changes the
// process itself (its limits, its signals); standard output and error go
// to files; a function that returns ends the child with exit code 100.
// A child that ends the process never runs its destructors, so it gets a
// temporary directory of its own (TEMP, TMP and TMPDIR), which the parent
// removes with whatever the child left in it.
inline Ended run_in_child(const std::function<void()>& body) {
    const std::string scratch = gamekit::make_temp_dir("child");
    const std::string out = scratch + "/child-out.txt", err = scratch + "/child-err.txt";
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t pid = fork();
    if (pid == 0) {
        for (const char* name : {"TEMP", "TMP", "TMPDIR"}) setenv(name, scratch.c_str(), 1);
        if (!std::freopen(out.c_str(), "w", stdout) || !std::freopen(err.c_str(), "w", stderr)) _exit(101);
        body();
        std::fflush(stdout);
        _exit(100);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    Ended r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = read_text(out);
    r.err = read_text(err);
    gamekit::remove_tree(scratch);
    return r;
}

}  // namespace vntest

#pragma once
// Running a piece of the program that ends the process in a child process,
// and collecting its exit code and output.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "test_util.hpp"

namespace vntest {

struct Ended {
    int code = -1;  // the exit code; -1 when the process did not exit normally
    std::string out;
    std::string err;
};

// Runs the function in a child process whose standard output and error go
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

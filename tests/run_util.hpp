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
inline Ended run_in_child(const std::function<void()>& body) {
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t pid = fork();
    if (pid == 0) {
        if (!std::freopen("child-out.txt", "w", stdout) || !std::freopen("child-err.txt", "w", stderr)) _exit(101);
        body();
        std::fflush(stdout);
        _exit(100);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    Ended r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = read_text("child-out.txt");
    r.err = read_text("child-err.txt");
    return r;
}

}  // namespace vntest

#pragma once
// Running a piece of the program that may leave it, in this process, and
// collecting its exit code and what it printed.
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

}  // namespace vntest

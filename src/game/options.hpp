#pragma once
// The program's own long options, taken out of the command line before the
// game's options and game argument are read.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/input_script.hpp"

namespace vn {

extern const char* const kUsage;

struct RunOptions {
    std::string program;  // argument 0
    // The game's command line: every argument that is not a long option.
    std::vector<std::string> game_args;
    bool headless = false;  // no window, audio on the silent driver
    // With an input file the keys come from `script` and time is virtual.
    std::string input_file;
    InputScript script;
    // The random seed; none means from the clock. An input file without
    // --seed gives 1.
    std::optional<uint32_t> seed;
};

// Reads the long options. Returns -1 when the program goes on; otherwise it
// has printed what was asked (--help, --version: exit code 0) or what is
// wrong and the usage (exit code 2), and returns the exit code.
int take_long_options(const std::vector<std::string>& args, RunOptions& out, std::FILE* stdout_file,
                      std::FILE* stderr_file);

}  // namespace vn

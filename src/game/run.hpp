#pragma once
// What lives for the whole run of the program, across every game it plays:
// where it runs and how it was started, the workspace lock, the random
// seed, and the machine (window, input source, audio, clock).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "game/command_line.hpp"
#include "platform/clock.hpp"
#include "platform/platform.hpp"

namespace vn {

struct Run {
    std::string argument0;             // the program's name as it was started
    CommandLine command_line;
    std::string temp_dir;              // the private temporary directory, ending in "/"
    std::string base_name;             // argument 0 without directory and extension
    std::string executable_dir;        // ending in "/"
    int lock_fd = -1;                  // the lock on workspace/"lockfile.tmp" while held
    std::string workspace;             // temp_dir + "playing.tmp"
    std::optional<uint32_t> seed;      // the random seed asked for; none: from the clock

    Platform platform;
    std::unique_ptr<Clock> clock;
};

}  // namespace vn

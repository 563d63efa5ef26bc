#pragma once
// The game's own command line: the short options and the game argument.
// The player's long options ("--...") are taken out before this is read.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/utility.hpp"

namespace vn {

struct CommandLine {
    std::string game_argument;        // the last argument that is not an option
    std::optional<bool> windowed;     // -w / -f, the last one wins
    std::optional<int> zoom;          // 1 or 2
    std::optional<bool> border;       // true for -b 1
    std::optional<int> depth;         // 8, 24 or 32
};

// Reads `args` (the arguments after the program name) up to the first empty
// one. An argument starting with "-" is an option; any other is the game
// argument ("/" starts an absolute path, not an option). An option other
// than "w", "windowed", "f" and "fullscreen" takes the next argument as its
// value only when that argument starts with a digit. An option this program
// does not know is ignored (with its value) and named through `report`.
CommandLine parse_command_line(const std::vector<std::string>& args,
                               const std::function<void(const std::string&)>& report = print_problem);

}  // namespace vn

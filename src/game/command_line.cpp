/*
 * Reads the arguments once from left to right, so a later option or game argument replaces an
 * earlier one. Options that never appear leave their optional empty, which lets the caller tell
 * "not given" from a chosen value.
 */
#include "game/command_line.hpp"

#include <climits>

namespace vn {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The number the text starts with; a value too large for an int is limited.
int leading_number(const std::string& text) {
    // The limit is tested after each digit, so the wider type cannot overflow: "12x" gives 12,
    // "99999999999" gives INT_MAX.
    long long value = 0;
    for (char c : text) {
        if (!is_digit(c)) break;
        value = value * 10 + (c - '0');
        if (value > INT_MAX) return INT_MAX;
    }
    return static_cast<int>(value);
}

bool known_option(const std::string& name) {
    for (const char* known : {"w", "windowed", "f", "fullscreen", "z", "zoom", "b", "border", "d", "depth"})
        if (name == known) return true;
    return false;
}

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& args,
                               const std::function<void(const std::string&)>& report) {
    CommandLine out;
    for (std::size_t i = 0; i < args.size() && !args[i].empty(); ++i) {
        const std::string& arg = args[i];
        if (arg[0] != '-') {
            out.game_argument = arg;
            continue;
        }
        std::string name = arg.substr(1);
        // No early exit here: in "-q 5 a.rpg" the 5 must still be consumed below, or it would
        // become the game argument.
        if (!known_option(name)) report("unknown option " + arg + " (ignored)");
        if (name == "w" || name == "windowed") {
            out.windowed = true;
            continue;
        }
        if (name == "f" || name == "fullscreen") {
            out.windowed = false;
            continue;
        }
        // In "-z a.rpg" zoom stays unset and "a.rpg" is left for the next round.
        if (i + 1 >= args.size() || args[i + 1].empty() || !is_digit(args[i + 1][0])) continue;
        int value = leading_number(args[++i]);
        // Unlisted values fall back: zoom 3 becomes 2, depth 16 becomes 8.
        if (name == "z" || name == "zoom")
            out.zoom = value == 1 ? 1 : 2;
        else if (name == "b" || name == "border")
            out.border = value == 1;
        else if (name == "d" || name == "depth")
            out.depth = value == 24 || value == 32 ? value : 8;
    }
    return out;
}

}  // namespace vn

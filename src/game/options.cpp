/*
 * Splits the command line into the long options, handled here, and the rest, passed on in order as
 * the game's arguments. The loop only records what it finds; printing the help or version and
 * loading the input script wait until it ends, so a malformed option anywhere turns the whole
 * command line into a usage error.
 */
#include "game/options.hpp"

#include "core/version.hpp"

namespace vn {

const char* const kUsage =
    "usage: vornavel [options] [game.rpg | game directory]\n"
    "\n"
    "game options:\n"
    "  -w, -windowed       play in a window\n"
    "  -f, -fullscreen     play full screen\n"
    "  -z, -zoom N         zoom the window by 1 or 2\n"
    "  -b, -border N       1 adds a border above and below the picture\n"
    "  -d, -depth N        colour depth 8, 24 or 32\n"
    "\n"
    "player options:\n"
    "  --help              print this text and exit\n"
    "  --version           print the version and exit\n"
    "  --headless          open no window; audio on the silent driver\n"
    "  --input FILE        read scripted input from FILE, on virtual time\n"
    "  --seed N            seed the random generator with N\n";

namespace {

int usage_error(std::FILE* err, const std::string& line) {
    std::fprintf(err, "vornavel: %s\n%s", line.c_str(), kUsage);
    return 2;
}

// A seed: decimal digits that fit in 32 bits.
bool parse_seed(const std::string& s, uint32_t& out) {
    // Ten digits are enough for 4294967295 and keep the sum far from 64-bit overflow; 4294967296
    // passes here and fails the range test below. Longer input is refused even when the extra
    // digits are leading zeros.
    if (s.empty() || s.size() > 10) return false;
    uint64_t n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + static_cast<uint64_t>(c - '0');
    }
    if (n > 0xFFFFFFFFull) return false;
    out = static_cast<uint32_t>(n);
    return true;
}

}  // namespace

int take_long_options(const std::vector<std::string>& args, RunOptions& out, std::FILE* stdout_file,
                      std::FILE* stderr_file) {
    bool help = false;
    bool version = false;
    bool has_input = false;
    if (!args.empty()) out.program = args[0];
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Matches only at the start of the argument, so -w goes to the game's arguments and a bare
        // -- is an unknown option.
        if (a.rfind("--", 0) != 0) {
            out.game_args.push_back(a);
            continue;
        }
        if (a == "--help") {
            help = true;
        } else if (a == "--version") {
            version = true;
        } else if (a == "--headless") {
            out.headless = true;
        } else if (a == "--input") {
            if (i + 1 >= args.size() || args[i + 1].empty()) return usage_error(stderr_file, "--input needs a file");
            // Stepping i past the file name keeps it from being read as an option, even if it
            // begins with --.
            out.input_file = args[++i];
            has_input = true;
        } else if (a == "--seed") {
            uint32_t seed = 0;
            if (i + 1 >= args.size() || !parse_seed(args[i + 1], seed))
                return usage_error(stderr_file, "--seed needs a number from 0 to 4294967295");
            out.seed = seed;
            ++i;
        } else {
            return usage_error(stderr_file, "unknown option " + a);
        }
    }
    // Help wins when both were given.
    if (help) {
        std::fputs(kUsage, stdout_file);
        return 0;
    }
    if (version) {
        std::fprintf(stdout_file, "%s\n", kVersionBanner);
        return 0;
    }
    if (has_input) {
        std::string error;
        if (!load_input_script(out.input_file, out.script, error)) return usage_error(stderr_file, error);
        // Applied after the loop, so a --seed on either side of --input is kept.
        if (!out.seed) out.seed = 1;
    }
    return -1;
}

}  // namespace vn

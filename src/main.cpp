#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "version.hpp"

namespace {

const char* kUsage =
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

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    for (const std::string& a : args) {
        if (a.rfind("--", 0) != 0) continue;
        if (a == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (a == "--version") {
            std::printf("%s\n", vn::kVersionBanner);
            return 0;
        }
        if (a != "--headless" && a != "--input" && a != "--seed") {
            std::fprintf(stderr, "vornavel: unknown option %s\n%s", a.c_str(), kUsage);
            return 2;
        }
    }
    std::fputs(kUsage, stdout);
    return 0;
}

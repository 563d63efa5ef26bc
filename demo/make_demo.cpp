// Builds the demo game archive: make_demo OUTPUT.rpg
#include <cstdio>
#include <exception>

#include "demo/demo_game.hpp"

int main(int argc, char** argv) {
    // argc counts the program name too, so only a single argument passes; bad usage exits with 2,
    // a failed build with 1.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_demo OUTPUT.rpg\n");
        return 2;
    }
    try {
        demo::demo_kit().write_archive(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_demo: %s\n", e.what());
        return 1;
    }
    return 0;
}

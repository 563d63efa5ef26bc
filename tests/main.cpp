#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    // The tests never open a real window or sound card unless they ask to.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// "joyset.ini" of arbitrary bytes, read from a file as the player reads it:
// the button words stay 2 or 3 whatever the lines hold.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/joystick.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A private directory for the file, removed when the run ends.
    static const struct Dir {
        std::string path = "/tmp/vornavel-fuzz-joyset-" + std::to_string(getpid());
        Dir() { ::mkdir(path.c_str(), 0700); }
        ~Dir() { ::rmdir(path.c_str()); }
    } scratch;
    const std::string& dir = scratch.path;
    static vn::Input in;
    in.settings_dir = dir;
    std::string path = dir + "/joyset.ini";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    in.joystick[vn::kJoyUseButton] = 2;
    in.joystick[vn::kJoyCancelButton] = 3;
    if (!vn::read_joystick_settings(in)) std::abort();
    for (int w : {vn::kJoyUseButton, vn::kJoyCancelButton})
        if (in.joystick[static_cast<std::size_t>(w)] != 2 && in.joystick[static_cast<std::size_t>(w)] != 3) std::abort();
    std::remove(path.c_str());
    return 0;
}

// BSAVE lumps of arbitrary bytes, loaded into a general-data-sized and a
// scratch-sized array.
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/records.hpp"
#include "platform/error_screen.hpp"

// Each input goes into one file named after the process id, which both loads read in turn before
// it is deleted; the loaded values are not compared with anything, so an input fails only by
// crashing or tripping a sanitizer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/vornavel-fuzz-bsave-" + std::to_string(getpid());
    // The comma expression yields true, so the static's initialiser installs the empty handler
    // once, on the first input.
    static bool quiet = (vn::set_error_screen_handler([](const std::string&) {}), true);
    (void)quiet;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    // An empty input still leaves a zero-length file to load.
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);

    std::array<int32_t, 105> small{};
    vn::load_bsave_lump(path, small, "fuzz");
    // Static keeps these 65540 bytes off the stack; they are zeroed only once, while the smaller
    // array starts from zero on each input.
    static std::array<int32_t, 16385> big{};
    vn::load_bsave_lump(path, big, "fuzz");
    std::remove(path.c_str());
    return 0;
}

// Start-up as a whole on an arbitrary game archive: the whole program runs
// in this process with a window in memory and scripted input on virtual
// time, through the unpacking, the general data, font and master palette,
// any version warning or error screen, the title screen and the first map
// frames, until the script's end closes it. Every run ends with one of the
// program's own exit codes, and a clean end leaves no workspace behind.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/options.hpp"
#include "game/startup.hpp"

namespace {

namespace fs = std::filesystem;

void write_file(const std::string& path, const void* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

std::string make_scratch_dir() {
    std::string pattern = (fs::temp_directory_path() / "fuzz-startup-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
}

// A scratch directory for the whole fuzzing run: the archive, the input
// script and the temporary directory the workspace is made in.
struct Scratch {
    std::string dir = make_scratch_dir();
    std::string archive = dir + "/game.rpg";
    std::string script = dir + "/input.txt";
    std::string temp = dir + "/tmp";
    std::string workspace = temp + "/vornavel-" + std::to_string(getuid()) + "/playing.tmp";
    Scratch() {
        fs::create_directories(temp);
        for (const char* name : {"TEMP", "TMP", "TMPDIR"}) setenv(name, temp.c_str(), 1);
        // A key for a warning or an error screen, the title's start, a walk.
        const std::string keys =
            "2 tap space\n"
            "+4 tap enter\n"
            "+4 down right\n"
            "+12 up right\n"
            "+2 tap enter\n";
        write_file(script, keys.data(), keys.size());
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Scratch scratch;
    write_file(scratch.archive, data, size);
    vn::RunOptions options;
    if (vn::take_long_options({"vornavel", "--headless", "--input", scratch.script, scratch.archive}, options,
                              stdout, stderr) != -1)
        std::abort();
    const int code = vn::run_program(options);
    // 0: a clean end; 1: a lump that cannot be written; 3: a screen that
    // waited past the script's end.
    if (code != 0 && code != 1 && code != 3) std::abort();
    if (fs::exists(scratch.workspace)) std::abort();
    return 0;
}

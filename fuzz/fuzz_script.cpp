// Scripts from arbitrary ".vsx" bytes: the input is script 1 and script 2
// of the workspace. Script 1 starts as an event does, script 2 is
// triggered on top of it in the fourth frame, and the interpreter runs
// eight frames, each cut short after 2^13 passes, with the debug display
// drawn after each. The same input runs a second time pass by pass; when
// neither run was cut short, both must leave the same globals, locals,
// registers and error boxes.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/game.hpp"
#include "platform/backend/video_backend.hpp"
#include "platform/clock.hpp"
#include "script/interpreter.hpp"
#include "script/script_debug.hpp"
#include "script/script_memory.hpp"

namespace {

constexpr int kFrames = 8;
constexpr int kPassesPerFrame = 1 << 13;

struct CutShort {};

const std::string& workspace() {
    struct Workspace {
        std::string dir = "/tmp/vornavel-fuzz-script-" + std::to_string(getpid());
        Workspace() { std::filesystem::create_directories(dir); }
        ~Workspace() {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    };
    static const Workspace ws;
    return ws.dir;
}

void write_lump(const std::string& path, const uint8_t* data, size_t size) {
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

struct Outcome {
    bool cut_short = false;
    std::vector<std::string> errors;
    std::vector<int32_t> globals;
    std::vector<int32_t> heap;
    int current = 0;
    int32_t scriptret = 0;
};

// The machine of every run: a headless window opened once.
vn::Platform& platform() {
    static vn::Platform* machine = [] {
        auto* p = new vn::Platform;
        p->video.backend = std::make_unique<vn::HeadlessVideo>();
        vn::open_video(p->video);
        return p;
    }();
    return *machine;
}

Outcome play(bool shortcut, bool draw) {
    Outcome out;
    auto game = std::make_unique<vn::Game>(platform());
    game->files.workspace = workspace();
    game->interpreter.shortcut_expressions = shortcut;
    vn::VirtualClock clock;
    vn::InterpreterHooks hooks;
    hooks.error = [&out](const std::string& message) { out.errors.push_back(message); };
    hooks.long_run = [] { throw CutShort{}; };
    vn::ScriptMemory& m = game->scripts;
    try {
        vn::run_script(*game, hooks.error, 1, m.current + 1, true, "fuzz");
        for (int frame = 0; frame < kFrames; ++frame) {
            if (frame == 3) vn::run_script(*game, hooks.error, 2, m.current + 1, true, "fuzz");
            // The long-run check comes after kPassesPerFrame passes.
            game->interpreter.passes = vn::kLongRunPasses - kPassesPerFrame;
            vn::interpret(*game, clock, hooks);
            if (draw) vn::draw_script_debug(game->video, game->interface.colours, m, frame % 2 == 1, 2);
        }
    } catch (const CutShort&) {
        out.cut_short = true;
    }
    out.globals.assign(game->tags.globals.begin(), game->tags.globals.end());
    out.heap.assign(m.heap.begin(), m.heap.end());
    out.current = m.current;
    out.scriptret = game->interpreter.scriptret;
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& ws = workspace();
    write_lump(ws + "/1.vsx", data, size);
    write_lump(ws + "/2.vsx", data, size);
    const Outcome at_once = play(true, true);
    if (at_once.cut_short) return 0;
    const Outcome by_passes = play(false, false);
    if (by_passes.cut_short) return 0;
    if (at_once.errors != by_passes.errors || at_once.globals != by_passes.globals || at_once.heap != by_passes.heap ||
        at_once.current != by_passes.current || at_once.scriptret != by_passes.scriptret)
        __builtin_trap();
    return 0;
}

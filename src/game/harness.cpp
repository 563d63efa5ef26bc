/*
 * Fits a run with its back ends and clock from two independent choices. The headless option
 * decides the video, while an input file decides the input, the clock and the audio, so a script
 * can also drive a visible window. The pump set at the end ties the clock to the input.
 */
#include "game/harness.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/backend/headless_audio.hpp"
#include "platform/backend/headless_input.hpp"
#include "platform/backend/sdl_audio.hpp"
#include "platform/backend/sdl_input.hpp"
#include "platform/backend/sdl_video.hpp"
#include "platform/graphics.hpp"
#include "platform/program_exit.hpp"

namespace vn {

void set_up_platform(Run& run, const RunOptions& options) {
    Video& video = run.platform.video;
    Input& input = run.platform.input;
    if (options.headless) {
        video.backend = std::make_unique<HeadlessVideo>();
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    } else {
        video.backend = make_sdl_video();
    }

    if (!options.input_file.empty()) {
        ScriptHooks hooks;
        hooks.shot = [&video](const std::string& path) {
            // A nonzero result is an errno value, which strerror turns into text.
            if (int error = write_shown_page(video, path)) {
                std::fprintf(stderr, "vornavel: cannot write %s: %s\n", path.c_str(), std::strerror(error));
                throw ProgramExit{1};
            }
        };
        hooks.ended = [] {
            std::fputs("input script ended\n", stderr);
            throw ProgramExit{3};
        };
        input.backend = std::make_unique<ScriptInput>(options.script, std::move(hooks));
        input.poll_at_snapshot = true;
        run.clock = std::make_unique<VirtualClock>();
        // The audio takes its time from this clock, so the clock has to be made first.
        run.platform.audio.backend = std::make_unique<HeadlessAudio>(*run.clock);
    } else {
        input.backend = std::make_unique<SdlInput>();
        input.poll_at_snapshot = false;
        run.clock = std::make_unique<SystemClock>();
        run.platform.audio.backend = make_sdl_audio();
    }
    // Set last because both branches make a new clock; input is held by reference and lives in
    // run.
    run.clock->pump = [&input] { pump_input(input); };
}

}  // namespace vn

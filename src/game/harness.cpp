#include "game/harness.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/game.hpp"
#include "platform/backend/headless_input.hpp"
#include "platform/backend/sdl_input.hpp"
#include "platform/backend/sdl_video.hpp"
#include "world/controls.hpp"
#include "platform/graphics.hpp"

namespace vn {

std::unique_ptr<Clock> set_up_platform(Game& game, const RunOptions& options) {
    if (options.headless) {
        game.video.backend = std::make_unique<HeadlessVideo>();
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    } else {
        game.video.backend = make_sdl_video();
    }

    std::unique_ptr<Clock> clock;
    if (!options.input_file.empty()) {
        ScriptHooks hooks;
        hooks.shot = [&game](const std::string& path) {
            if (int error = write_shown_page(game.video, path)) {
                std::fprintf(stderr, "vornavel: cannot write %s: %s\n", path.c_str(), std::strerror(error));
                end_program(game, 1);
            }
        };
        hooks.ended = [&game] {
            std::fputs("input script ended\n", stderr);
            end_program(game, 3);
        };
        game.input.backend = std::make_unique<ScriptInput>(options.script, std::move(hooks));
        game.input.poll_at_snapshot = true;
        clock = std::make_unique<VirtualClock>();
    } else {
        game.input.backend = std::make_unique<SdlInput>();
        game.input.poll_at_snapshot = false;
        clock = std::make_unique<SystemClock>();
    }
    clock->pump = [&game] { pump_input(game.input); };
    return clock;
}

}  // namespace vn

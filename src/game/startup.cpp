#include "game/startup.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <span>
#include <vector>

#include "browser/browser.hpp"
#include "game/game.hpp"
#include "platform/joystick.hpp"
#include "core/archive.hpp"
#include "core/error_report.hpp"
#include "game/game_choice.hpp"
#include "game/game_data.hpp"
#include "game/game_run.hpp"
#include "game/harness.hpp"
#include "game/title_screen.hpp"
#include "core/workspace.hpp"

namespace vn {

const char* const kProjectAddress = "the player's project page";

namespace {

constexpr const char* kStartTitle = "V.O.R.N.A.V.L";

// The restart point: every game-wide array is made anew, while what belongs
// to the whole run (the window, the input source, the command line, the
// workspace lock) carries over.
void fresh_game_state(Game& game) {
    std::unique_ptr<VideoBackend> video_backend = std::move(game.video.backend);
    ScreenOptions screen = game.video.options;
    std::unique_ptr<InputBackend> input_backend = std::move(game.input.backend);
    bool poll_at_snapshot = game.input.poll_at_snapshot;
    std::string settings_dir = game.input.settings_dir;
    Program kept;
    kept.argument0 = game.program.argument0;
    kept.command_line = game.program.command_line;
    kept.temp_dir = game.program.temp_dir;
    kept.base_name = game.program.base_name;
    kept.executable_dir = game.program.executable_dir;
    kept.lock_fd = game.program.lock_fd;
    kept.seed = game.program.seed;

    std::destroy_at(&game);
    std::construct_at(&game);

    game.video.backend = std::move(video_backend);
    game.video.options = screen;
    game.input.backend = std::move(input_backend);
    game.input.poll_at_snapshot = poll_at_snapshot;
    game.input.settings_dir = settings_dir;
    game.program = std::move(kept);
}

[[noreturn]] void workspace_failure(Game& game, int error) {
    stop_input(game.input);
    close_video(game.video);
    for (const std::string& line : lock_message(game.program.base_name, game.files.workspace, error))
        std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    std::exit(1);
}

// The window could not be opened (the back end said why on standard
// error): nothing is played.
[[noreturn]] void window_failure(Game& game) {
    release_workspace(game.files.workspace, game.program.lock_fd);
    close_video(game.video);
    std::exit(1);
}

// A lump that could not be written: a game with lumps missing cannot be
// played, so the run is closed (workspace removed) and the program ends.
[[noreturn]] void unpack_failure(Game& game, const UnpackFailure& failure) {
    close_game_run(game);
    stop_input(game.input);
    close_video(game.video);
    std::fprintf(stderr, "vornavel: cannot unpack %s: %s: %s\n", game.files.game_path.c_str(), failure.file.c_str(),
                 std::strerror(failure.error));
    std::exit(1);
}

// A seed from the wall clock, for runs that ask for none.
uint64_t clock_seed() {
    return static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

void loading_screen(Game& game) {
    Video& video = game.video;
    int page = video.visible_page;
    if (!game.program.game_given) {
        fill_rect(video, 4, 3, 312, 14, 9, page);
        fill_rect(video, 5, 4, 310, 12, 1, page);
    }
    const std::string text = "Loading...";
    print_outlined(video, game.interface.colours, text, centre_text_x(text, 160), 6,
                   interface_colour(game.interface.colours, kUiText), page);
    show_page(video, page);
}

// Leaving the title loop of a game chosen in the browser: everything the
// run opened is closed, and start-up starts over (the lock stays ours).
void end_browser_game(Game& game, Clock& clock) {
    fade_music_volume(game.audio, clock, 0);
    fade_out(game.video, clock, 0, 0, 0);
    close_sound_player(game.audio);
    close_music_player(game.audio);
    set_music_volume(game.audio, game.program.music_volume);
    stop_input(game.input);
    close_video(game.video);
}

// The title loop plays games until it is left; then the program ends, or
// for a game chosen in the browser start-up starts over.
void title_loop(Game& game, Clock& clock) {
    run_title_loop(game, clock);
    if (game.program.game_given) exit_program(game, clock, true);
    end_browser_game(game, clock);
}

// Start-up from the restart point to the title loop; returns when start-up
// starts over.
void start_up(Game& game, Clock& clock) {
    Program& p = game.program;
    Video& video = game.video;
    game.files.workspace = p.temp_dir + "playing.tmp";

    if (int error = create_workspace(game.files.workspace, p.lock_fd)) workspace_failure(game, error);

    detect_joysticks(game.input);
    p.visible_page = 0;
    p.drawing_page = 1;
    p.frame_delay = 80;
    game.map_mode.rng = Rng(p.seed ? *p.seed : clock_seed());

    set_start_palette(video.master);

    set_font(video, builtin_font());
    load_default_colours(game.interface);
    if (!open_video(video)) window_failure(game);
    start_input(game.input, video.input_lock, video.options.zoom, video.options.offset);
    set_window_title(video, kStartTitle);
    install_error_screen(game, clock);
    game.input.exit_program = [&game, &clock](int) {
        fade_music_volume(game.audio, clock, 0);
        close_game_run(game);
    };

    set_text_colours(video, interface_colour(game.interface.colours, kUiText), 0);

    open_sound_player(game.audio);
    p.music_volume = get_music_volume(game.audio);
    set_music_volume(game.audio, 0);
    load_default_controls(game.input);

    GameSources sources{p.command_line.game_argument, current_directory(), p.base_name, p.executable_dir, [&] {
                            std::string start;
                            return browse_for_game(game, clock, start, "*.rpg", p.temp_dir, 1);
                        }};
    GameChoice choice = choose_game(sources);
    if (choice.game_file.empty()) exit_program(game, clock, false);
    game.files.game_path = choice.game_file;
    p.game_given = choice.given;
    p.unpacked = choice.unpacked;

    loading_screen(game);

    const std::string destination = game.files.workspace + "/";
    UnpackFailure failure = p.unpacked ? copy_game_directory(game.files.game_path, game.files.workspace)
                                       : unlump_archive(game.files.game_path, "", destination);
    if (failure) unpack_failure(game, failure);

    game.files.archinym = read_archinym(game.files.workspace, game.files.game_path);
    game.files.prefix = lump_prefix(game.files.workspace, game.files.archinym);
    set_window_title(video, game_window_title(game.files));

    copy_battle_data(game.files);
    if (UnpackFailure scripts = unlump_archive(game.files.prefix + ".vsp", "", destination))
        unpack_failure(game, scripts);

    fade_out(video, clock, 0, 0, 0);
    p.fade_in_countdown = 1;

    load_game_data(game);
    check_game_version(game, clock, game.gen[kGenVersion]);

    load_default_colours(game.interface);
    set_font(video, p.font);

    load_encounter_frequencies(game.files.prefix, p.encounter_frequency);

    title_loop(game, clock);
}

}  // namespace

int run_program(const RunOptions& options) {
    auto owned = std::make_unique<Game>();
    Game& game = *owned;
    Program& p = game.program;
    PrivateDirectory temp = private_temp_directory(temp_base_directory());
    if (temp.path.empty()) {
        std::fprintf(stderr, "vornavel: %s\n", temp.error.c_str());
        return 1;
    }
    p.temp_dir = temp.path;
    p.argument0 = options.program;
    p.command_line = parse_command_line(options.game_args);
    p.base_name = program_base_name(options.program);
    p.executable_dir = executable_directory(options.program);
    p.seed = options.seed;

    std::unique_ptr<Clock> clock = set_up_platform(game, options);
    const CommandLine& cl = p.command_line;
    if (cl.zoom) set_screen_option(game.video, "zoom", *cl.zoom);
    if (cl.border) set_screen_option(game.video, "border", *cl.border ? 1 : 0);
    if (cl.depth) set_screen_option(game.video, "depth", *cl.depth);
    if (cl.windowed) set_windowed(game.video, *cl.windowed ? 1 : 0);

    try {
        for (;;) {
            start_up(game, *clock);
            fresh_game_state(game);
        }
    } catch (const std::exception& e) {
        fatal_error_report(game, error_code_of(e), [&game] { close_game_run(game); });
    }
}

void check_game_version(Game& game, Clock& clock, int version) {
    if (version == 5 || version == 6) return;
    Video& video = game.video;
    std::span<const int32_t> ui = game.interface.colours;
    clear_page(video, 0);
    clear_page(video, 1);
    show_page(video, 0);
    draw_box(video, ui, 160, 100, 240, 100, 3, 0);
    std::vector<std::string> lines;
    if (version < 5) {
        print_outlined(video, ui, "Obsolete RPG File", 52, 70, interface_colour(ui, 3), 0);
        lines = {"this game was created with", "an obsolete version of the", "VORNAVEL. It may not run",
                 "as intended."};
    } else {
        print_outlined(video, ui, "Unsupported RPG File", 52, 70, interface_colour(ui, kUiText), 0);
        lines = {"this game has features", "that are not supported in", "this version of the",
                 "VORNAVEL. Download the", "latest version at", kProjectAddress};
    }
    set_text_colours(video, interface_colour(ui, kUiMenuItem), 0);
    for (std::size_t i = 0; i < lines.size(); ++i) print_text(video, lines[i], 52, 82 + 8 * static_cast<int>(i), 0);
    fade_in(video, clock);
    show_page(video, 0);
    wait_for_key(game.input, clock);
    fade_out(video, clock, 0, 0, 0);
}

void exit_program(Game& game, Clock& clock, bool fade) {
    fade_music_volume(game.audio, clock, 0);
    if (fade) fade_out(game.video, clock, 0, 0, 0);
    close_game_run(game);
    stop_input(game.input);
    close_video(game.video);
    std::exit(0);
}

void close_game_run(Game& game) {
    close_foemap(game.map);
    release_workspace(game.files.workspace, game.program.lock_fd);
    close_sound_player(game.audio);
    close_music_player(game.audio);
    set_music_volume(game.audio, game.program.music_volume);
}

}  // namespace vn

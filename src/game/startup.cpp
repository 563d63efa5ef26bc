#include "game/startup.hpp"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <span>
#include <vector>

#include "browser/browser.hpp"
#include "game/game.hpp"
#include "game/run.hpp"
#include "platform/joystick.hpp"
#include "platform/program_exit.hpp"
#include "platform/signals.hpp"
#include "core/archive.hpp"
#include "world/error_report.hpp"
#include "game/game_choice.hpp"
#include "game/game_data.hpp"
#include "game/game_hooks.hpp"
#include "game/game_run.hpp"
#include "game/harness.hpp"
#include "game/title_screen.hpp"
#include "core/workspace.hpp"

namespace vn {

const char* const kProjectAddress = "the player's project page";

namespace {

constexpr const char* kStartTitle = "V.O.R.N.A.V.L";

// The workspace is held by another copy of the player: the lock message,
// and the run ends with exit code 1, leaving the workspace to its owner.
[[noreturn]] void workspace_failure(Run& run, int error) {
    stop_input(run.platform.input);
    close_video(run.platform.video);
    for (const std::string& line : lock_message(run.base_name, run.workspace, error))
        std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    throw ProgramExit{1, true};
}

// The window could not be opened (the back end said why on standard
// error): nothing is played.
[[noreturn]] void window_failure() { throw ProgramExit{1}; }

// A lump that could not be written: a game with lumps missing cannot be
// played, so the run is closed (workspace removed) and the program ends.
[[noreturn]] void unpack_failure(const Game& game, const UnpackFailure& failure) {
    std::fprintf(stderr, "vornavel: cannot unpack %s: %s: %s\n", game.files.game_path.c_str(), failure.file.c_str(),
                 std::strerror(failure.error));
    throw ProgramExit{1};
}

// A seed from the wall clock, for runs that ask for none.
uint64_t clock_seed() {
    return static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

void loading_screen(Game& game) {
    Video& video = game.video;
    int page = video.visible_page;
    if (!game.game_given) {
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
    set_music_volume(game.audio, game.flow.music_volume);
    stop_input(game.input);
    close_video(game.video);
}

// Start-up from the restart point through the title loop. Returns true
// when start-up starts over with a new game state (after a game chosen in
// the browser), false when the program ends.
bool start_up(Run& run, Game& game) {
    Clock& clock = *run.clock;
    Video& video = game.video;
    game.files.workspace = run.workspace;

    if (int error = create_workspace(game.files.workspace, run.lock_fd)) workspace_failure(run, error);

    detect_joysticks(game.input);
    video.visible_page = 0;
    video.drawing_page = 1;
    game.rng = Rng(run.seed ? *run.seed : clock_seed());
    connect_map_hooks(game, clock);

    set_start_palette(video.master);

    set_font(video, builtin_font());
    load_default_colours(game.interface);
    if (!open_video(video)) window_failure();
    start_input(game.input, video.input_lock, video.options.zoom, video.options.offset);
    set_window_title(video, kStartTitle);
    install_error_screen(game, clock);

    set_text_colours(video, interface_colour(game.interface.colours, kUiText), 0);

    open_sound_player(game.audio);
    game.flow.music_volume = get_music_volume(game.audio);
    set_music_volume(game.audio, 0);
    load_default_controls(game.input);

    GameSources sources{run.command_line.game_argument, current_directory(), run.base_name, run.executable_dir,
                        [&] {
                            std::string start;
                            return browse_for_game(game, clock, start, "*.rpg", run.temp_dir, 1);
                        }};
    GameChoice choice = choose_game(sources);
    if (choice.game_file.empty()) {
        fade_music_volume(game.audio, clock, 0);
        return false;
    }
    game.files.game_path = choice.game_file;
    game.game_given = choice.given;
    game.unpacked = choice.unpacked;

    loading_screen(game);

    const std::string destination = game.files.workspace + "/";
    UnpackFailure failure = game.unpacked ? copy_game_directory(game.files.game_path, game.files.workspace)
                                          : unlump_archive(game.files.game_path, "", destination);
    if (failure) unpack_failure(game, failure);

    game.files.archinym = read_archinym(game.files.workspace, game.files.game_path);
    game.files.prefix = lump_prefix(game.files.workspace, game.files.archinym);
    set_window_title(video, game_window_title(game.files));

    copy_battle_data(game.files);
    if (UnpackFailure scripts = unlump_archive(game.files.prefix + ".vsp", "", destination))
        unpack_failure(game, scripts);

    fade_out(video, clock, 0, 0, 0);
    game.flow.fade_in_countdown = 1;

    load_game_data(game);
    check_game_version(game, clock, game.gen[kGenVersion]);

    load_default_colours(game.interface);
    set_font(video, game.font);

    load_encounter_frequencies(game.files.prefix, game.encounter_frequency);

    run_title_loop(game, clock);
    if (game.game_given) {
        fade_music_volume(game.audio, clock, 0);
        fade_out(video, clock, 0, 0, 0);
        return false;
    }
    end_browser_game(game, clock);
    return true;
}

// Closes what the run opened (the music faded out first when asked).
// Nothing here takes in input any more, so no second way out can start
// while the first is being taken.
void close_run(Run& run, Game* game, bool clean_workspace, bool fade_music = false) {
    run.clock->pump = nullptr;
    set_error_screen_handler(nullptr);
    if (fade_music && game) fade_music_volume(game->audio, *run.clock, 0);
    if (clean_workspace && game) close_game_run(run, *game);
    stop_input(run.platform.input);
    close_video(run.platform.video);
}

}  // namespace

int run_program(const RunOptions& options) {
    install_exit_signals();
    auto run = std::make_unique<Run>();
    PrivateDirectory temp = private_temp_directory(temp_base_directory());
    if (temp.path.empty()) {
        std::fprintf(stderr, "vornavel: %s\n", temp.error.c_str());
        return 1;
    }
    run->temp_dir = temp.path;
    run->workspace = run->temp_dir + "playing.tmp";
    run->argument0 = options.program;
    run->command_line = parse_command_line(options.game_args);
    run->base_name = program_base_name(options.program);
    run->executable_dir = executable_directory(options.program);
    run->seed = options.seed;

    set_up_platform(*run, options);
    Video& video = run->platform.video;
    const CommandLine& cl = run->command_line;
    if (cl.zoom) set_screen_option(video, "zoom", *cl.zoom);
    if (cl.border) set_screen_option(video, "border", *cl.border ? 1 : 0);
    if (cl.depth) set_screen_option(video, "depth", *cl.depth);
    if (cl.windowed) set_windowed(video, *cl.windowed ? 1 : 0);

    std::unique_ptr<Game> game;
    try {
        do {
            game = std::make_unique<Game>(run->platform);
        } while (start_up(*run, *game));
        close_run(*run, game.get(), true);
        return 0;
    } catch (const ProgramExit& exit) {
        close_run(*run, game.get(), !exit.keep_workspace, !exit.keep_workspace);
        return exit.code;
    } catch (const std::exception& e) {
        int code = error_code_of(e);
        close_run(*run, game.get(), true);
        fatal_error_report(run->executable_dir, run->argument0, code);
        return 1;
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

void close_game_run(Run& run, Game& game) {
    close_foemap(game.map);
    free_script_stack(game.scripts.stack);
    release_workspace(game.files.workspace, run.lock_fd);
    close_sound_player(game.audio);
    close_music_player(game.audio);
    set_music_volume(game.audio, game.flow.music_volume);
}

}  // namespace vn

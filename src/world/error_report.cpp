/*
 * Puts a message on screen for the player to dismiss, and turns an unexpected exception into a
 * text report. install_error_screen wraps a game and a clock in a handler that calls
 * run_error_screen, which draws, waits for one key and then either returns to the caller or throws
 * ProgramExit. The fatal path needs neither window nor game: error_code_of supplies a number, and
 * fatal_error_report prints what fatal_error_text builds.
 */
#include "world/error_report.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <new>
#include <system_error>

#include "world/interface.hpp"
#include "platform/audio.hpp"
#include "platform/graphics.hpp"
#include "platform/input.hpp"
#include "platform/program_exit.hpp"
#include "platform/text.hpp"
#include "platform/video.hpp"
#include "core/version.hpp"
#include "world/world.hpp"

namespace vn {

const char* const kErrorReportAddress = "the VORNAVEL player's issue tracker";

namespace {

constexpr const char* kEscLines[] = {
    "Press ESC to cleanly close the program",
    "or any other key to ignore the",
    "error and try to continue playing.",
};

// Bytes of memory still available to programs.
long long available_memory() {
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    long long kb = 0;
    std::string unit;
    // Reads key, number and unit in turn: "MemAvailable: 2048 kB" returns 2097152. If the file
    // cannot be opened the loop ends at once and sysconf is asked instead.
    while (meminfo >> key >> kb >> unit)
        if (key == "MemAvailable:") return kb * 1024;
    long pages = ::sysconf(_SC_AVPHYS_PAGES);
    long size = ::sysconf(_SC_PAGESIZE);
    // sysconf gives -1 on failure, which ends as 0 here. The cast widens the product before it is
    // formed.
    return pages > 0 && size > 0 ? static_cast<long long>(pages) * size : 0;
}

}  // namespace

void draw_error_screen(Video& video, std::span<const int32_t> ui, const std::string& message) {
    show_page(video, 0);
    draw_box(video, ui, 160, 100, 300, 180, 3, 0);
    print_outlined(video, ui, message, centre_text_x(message, 160), 20, interface_colour(ui, 13), 0);
    for (int i = 0; i < 3; ++i) print_outlined(video, ui, kEscLines[i], 15, 40 + 10 * i, interface_colour(ui, 1), 0);
    show_page(video, 0);
}

void run_error_screen(World& game, Clock& clock, const std::string& message) {
    Video& video = game.video;
    // A screen faded out would hide the message: it is shown in the master
    // palette and the faded palette comes back afterwards.
    bool faded = !video.faded_in;
    // Copied before set_palette, so that the faded palette can be put back after the key.
    PackedPalette before = video.packed;
    if (faded) set_palette(video, video.master);
    draw_error_screen(video, game.interface.colours, message);
    int key = wait_for_key(game.input, clock);
    if (key == kScanEsc) {
        close_music_player(game.audio);
        stop_input(game.input);
        close_video(video);
        std::printf("%s\n", message.c_str());
        std::fflush(stdout);
        // Thrown rather than exiting here, so the callers' destructors run on the way to whoever
        // catches it.
        throw ProgramExit{0, true};
    }
    if (faded) {
        video.packed = before;
        std::lock_guard<std::mutex> hold(video.input_lock);
        apply_palette(video);
    }
}

ErrorScreenHandler install_error_screen(World& game, Clock& clock) {
    return set_error_screen_handler(
        [&game, &clock](const std::string& message) { run_error_screen(game, clock, message); });
}

std::string fatal_error_text(const std::string& executable_dir, const std::string& argument0, int error_code) {
    // Directory and argument 0 are joined as they come, so the directory has to bring its own
    // trailing slash.
    return std::string("Please report this exact error message to ") + kErrorReportAddress + "\n" +
           "Be sure to describe in detail what you were doing when it happened\n"
           "\n" +
           kVersionBanner + "\n" + "Memory Info:" + std::to_string(available_memory()) + "\n" +
           "Executable: " + executable_dir + argument0 + "\n" + "Error code " + std::to_string(error_code) + "\n";
}

int error_code_of(const std::exception& e) {
    if (auto* s = dynamic_cast<const std::system_error*>(&e)) return s->code().value();
    if (dynamic_cast<const std::bad_alloc*>(&e)) return ENOMEM;
    // errno is read as it stands now, so a library call made since the failure may have changed
    // it. The 1 keeps this branch from reporting 0.
    return errno != 0 ? errno : 1;
}

void fatal_error_report(const std::string& executable_dir, const std::string& argument0, int error_code) {
    // fputs prints percent signs in the paths literally, where printf would take them as formats.
    std::fputs(fatal_error_text(executable_dir, argument0, error_code).c_str(), stdout);
    std::fflush(stdout);
}

}  // namespace vn

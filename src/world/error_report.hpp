#pragma once
// The error screen that data problems raise, and the report printed after
// an unexpected failure.
#include <exception>
#include <span>
#include <string>

#include "platform/error_screen.hpp"

namespace vn {

struct World;
struct Video;
class Clock;

// Where error reports go.
extern const char* const kErrorReportAddress;

// Shows page 0 with the message and the three lines that offer ESC, drawn
// with the interface colours, and presents it again once drawn.
void draw_error_screen(Video& video, std::span<const int32_t> ui, const std::string& message);
// The error screen: drawn (in the master palette when the screen is faded
// out, which is restored afterwards), then the next newly pressed key. ESC
// closes the music player and the window, prints the message on standard
// output and leaves the program with exit code 0, leaving the workspace as
// it is; any other key returns.
void run_error_screen(World& game, Clock& clock, const std::string& message);
// Makes run_error_screen the screen of show_error_screen (once the window
// is open) and returns the handler it replaces; the game and the clock
// must outlive the installation.
ErrorScreenHandler install_error_screen(World& game, Clock& clock);

// The lines of the fatal error report.
std::string fatal_error_text(const std::string& executable_dir, const std::string& argument0, int error_code);
// The run-time error number of an exception: the code of a system error,
// ENOMEM when memory ran out, else errno, else 1.
int error_code_of(const std::exception& e);
// After an unexpected failure, once the window and the game run are
// closed: the report with the program's directory and argument 0 on
// standard output.
void fatal_error_report(const std::string& executable_dir, const std::string& argument0, int error_code);

}  // namespace vn

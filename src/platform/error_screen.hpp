#pragma once
#include <functional>
#include <string>

namespace vn {

// Shows the error screen with the message and returns when the player
// chooses to go on (ESC ends the program inside the handler). Until the
// window is open the handler only prints the message to standard error;
// the window layer installs the real screen.
void show_error_screen(const std::string& message);

using ErrorScreenHandler = std::function<void(const std::string&)>;
// Replaces the handler and returns the previous one.
ErrorScreenHandler set_error_screen_handler(ErrorScreenHandler handler);

}  // namespace vn

/*
 * Passes messages to one replaceable handler, kept in a function-local static so that it is
 * constructed on first use.
 */
#include "platform/error_screen.hpp"

#include <cstdio>

namespace vn {

namespace {
void print_message(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
}
ErrorScreenHandler& handler_slot() {
    static ErrorScreenHandler handler = print_message;
    return handler;
}
}  // namespace

void show_error_screen(const std::string& message) {
    ErrorScreenHandler& h = handler_slot();
    if (h) h(message);
}

ErrorScreenHandler set_error_screen_handler(ErrorScreenHandler handler) {
    ErrorScreenHandler old = std::move(handler_slot());
    // An empty handler brings back the printing one, so the slot stays callable.
    handler_slot() = handler ? std::move(handler) : ErrorScreenHandler(print_message);
    return old;
}

}  // namespace vn

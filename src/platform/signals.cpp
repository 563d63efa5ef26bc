/*
 * Turns an exit signal into an exception: the handler just stores the number, and
 * leave_on_exit_signal, called from ordinary code, reads it and throws.
 */
#include "platform/signals.hpp"

#include <csignal>
#include <initializer_list>

#include "platform/program_exit.hpp"

namespace vn {

namespace {

volatile std::sig_atomic_t g_exit_signal = 0;

void note_signal(int signal) { g_exit_signal = signal; }

}  // namespace

void install_exit_signals() {
    struct sigaction action {};
    action.sa_handler = note_signal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

void leave_on_exit_signal() {
    if (int signal = g_exit_signal) {
        // Cleared before the throw, so one signal ends the program once.
        g_exit_signal = 0;
        throw ProgramExit{128 + signal};
    }
}

}  // namespace vn

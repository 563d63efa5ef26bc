#pragma once
// SIGINT, SIGTERM and SIGHUP end every run cleanly: the handler only notes
// the signal, and the main thread leaves the program the next time it
// waits or takes in window events.
namespace vn {

// Installs the handlers (before the window and audio libraries start, so
// they keep ours).
void install_exit_signals();
// Throws ProgramExit with 128 + the signal number once one has arrived.
void leave_on_exit_signal();

}  // namespace vn

#pragma once
// Leaving the program from anywhere: the emergency quit, the window's close
// button, the end of an input script, a signal, the error screen's ESC, a
// start-up failure. It is thrown where the decision is made and caught only
// where the run is held, which closes what the run opened and hands the
// exit code back to main.
namespace vn {

struct ProgramExit {
    int code = 0;
    // The error screen's ESC leaves the workspace as it is.
    bool keep_workspace = false;
};

}  // namespace vn

#pragma once
// Input scripts: scripted key presses by key snapshot, for runs without a
// keyboard.
//
//     WHEN ACTION [ARGUMENT]      # comment
//
// WHEN is a snapshot number N (counted from 0) or +N (N after the previous
// line); ACTION is down KEY, up KEY, tap KEY, close, or shot PATH. KEY is a
// key name (esc, a, f12, ...) or a scan code 1-127 in decimal; the names
// "0" to "9" are the digit keys, so codes 1-9 are written "01" to "09".
#include <string>
#include <vector>

namespace vn {

struct ScriptEvent {
    enum Kind { kDown, kUp, kClose, kShot };
    long long snapshot = 0;
    Kind kind = kDown;
    int key = 0;       // kDown, kUp
    std::string path;  // kShot
};

struct InputScript {
    // In snapshot order; events of one snapshot in the order of their lines.
    std::vector<ScriptEvent> events;
};

// The scan code of a key name, or 0.
int script_key_code(const std::string& name);

// Parses a script. On a line that cannot be parsed returns false with
// `error` = "FILE:LINE: what is wrong".
bool parse_input_script(const std::string& text, const std::string& file_name, InputScript& out,
                        std::string& error);
// Reads and parses a script file; a missing or unreadable file is an error
// that names it.
bool load_input_script(const std::string& path, InputScript& out, std::string& error);

}  // namespace vn

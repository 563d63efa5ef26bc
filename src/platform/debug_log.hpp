#pragma once
#include <string>

namespace vn {

// Appends one line to "g_debug.txt" in the current directory, with every
// control character and byte above 126 written as "\x" and two lower-case
// hexadecimal digits. The file is opened and closed for every line, never
// through a link in its place; a failure to write is never reported.
void debug_log(const std::string& line);

}  // namespace vn

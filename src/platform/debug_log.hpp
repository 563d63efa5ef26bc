#pragma once
#include <string>

namespace vn {

// Appends one line to "g_debug.txt" in the current directory. The file is
// opened and closed for every line, never through a link in its place; a
// failure to write is never reported.
void debug_log(const std::string& line);

}  // namespace vn

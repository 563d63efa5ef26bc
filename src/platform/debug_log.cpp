#include "platform/debug_log.hpp"

#include "platform/safe_file.hpp"

namespace vn {

void debug_log(const std::string& line) { append_to_file("g_debug.txt", text_bytes(line + "\n")); }

}  // namespace vn

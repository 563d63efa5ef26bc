#include "platform/debug_log.hpp"

#include <cstdio>

namespace vn {

void debug_log(const std::string& line) {
    std::FILE* f = std::fopen("g_debug.txt", "ab");
    if (!f) return;
    std::fwrite(line.data(), 1, line.size(), f);
    std::fputc('\n', f);
    std::fclose(f);
}

}  // namespace vn

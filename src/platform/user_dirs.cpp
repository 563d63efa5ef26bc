/*
 * Settles on a directory by trying candidates in turn: the caller's own suggestion, then one built
 * from an environment variable and created on demand. An empty string stands for failure, so
 * callers must test for it before adding a file name.
 */
#include "platform/user_dirs.hpp"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/utility.hpp"

namespace vn {

namespace {

// The value of an environment variable when it is an absolute path,
// without trailing "/"s; none otherwise.
bool absolute_variable(const char* name, std::string& value) {
    const char* v = std::getenv(name);
    if (!v || v[0] != '/') return false;
    value = v;
    while (!value.empty() && value.back() == '/') value.pop_back();
    // A value of "/" is empty by now but still counts as found: XDG_DATA_HOME=/ leads to
    // "/vornavel".
    return true;
}

}  // namespace

std::string user_directory(UserFiles kind) {
    const bool settings = kind == UserFiles::kSettings;
    std::string base;
    if (!absolute_variable(settings ? "XDG_CONFIG_HOME" : "XDG_DATA_HOME", base)) {
        if (!absolute_variable("HOME", base)) return "";
        base += settings ? "/.config" : "/.local/share";
    }
    return base + "/vornavel";
}

std::string directory_to_write(const std::string& beside, UserFiles kind) {
    if (!beside.empty() && dir_exists(beside) && ::access(beside.c_str(), W_OK) == 0) return beside;
    const std::string own = user_directory(kind);
    if (own.empty()) return "";
    std::error_code ignored;
    // The error code stops this call from throwing; the test below decides.
    std::filesystem::create_directories(own, ignored);
    return dir_exists(own) ? own : "";
}

}  // namespace vn

#pragma once
// Helpers shared by the tests: a temporary directory that the test runs in,
// and file reading.
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "gamekit/gamekit.hpp"
#include "platform/error_screen.hpp"

namespace vntest {

// A fresh temporary directory that is also the current directory while the
// object lives (so "g_debug.txt" lands there); removed afterwards.
class TempDir {
public:
    explicit TempDir(const std::string& tag = "vntest") : path_(gamekit::make_temp_dir(tag)) {
        char buf[4096];
        if (getcwd(buf, sizeof buf)) old_cwd_ = buf;
        if (chdir(path_.c_str()) != 0) path_.clear();
    }
    ~TempDir() {
        if (!old_cwd_.empty() && chdir(old_cwd_.c_str()) != 0) {
        }
        gamekit::remove_tree(path_);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
    std::string old_cwd_;
};

// Records the messages of every error screen shown while it lives, in
// place of the screen.
struct ErrorRecorder {
    std::vector<std::string> messages;
    vn::ErrorScreenHandler old;
    ErrorRecorder() {
        old = vn::set_error_screen_handler([this](const std::string& m) { messages.push_back(m); });
    }
    ~ErrorRecorder() { vn::set_error_screen_handler(old); }
    ErrorRecorder(const ErrorRecorder&) = delete;
    ErrorRecorder& operator=(const ErrorRecorder&) = delete;
};

// An environment variable set for the scope, then put back as it was.
struct ScopedEnv {
    std::string name;
    std::string old;
    bool had;
    ScopedEnv(const char* n, const std::string& value) : name(n) {
        const char* o = std::getenv(n);
        had = o != nullptr;
        if (o) old = o;
        setenv(n, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (had)
            setenv(name.c_str(), old.c_str(), 1);
        else
            unsetenv(name.c_str());
    }
};

inline std::string read_text(const std::string& path) {
    gamekit::Bytes b = gamekit::read_file(path);
    return std::string(b.begin(), b.end());
}

// The lines of the debug log in the current directory.
inline std::vector<std::string> debug_lines() {
    std::vector<std::string> out;
    std::string text = read_text("g_debug.txt");
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

}  // namespace vntest

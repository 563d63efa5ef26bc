#pragma once
#include <unistd.h>

namespace vn {

// An open file descriptor, closed when it goes out of scope.
struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    explicit operator bool() const { return fd >= 0; }
    // Hands the descriptor on; this object no longer closes it.
    int release() {
        int f = fd;
        fd = -1;
        return f;
    }
};

}  // namespace vn

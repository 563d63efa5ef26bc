/*
 * Writes byte spans to files and reports failures as errno values. Creating and replacing share
 * open flags that refuse an existing name, so both write to a file made by the call itself.
 * Replacing then syncs, closes and renames, in that order; appending opens the file in place and
 * checks its type before writing.
 */
#include "platform/safe_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/utility.hpp"

namespace vn {

namespace {

// A new name only: never an existing file, never through a link.
constexpr int kCreateNew = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
constexpr int kMaxTemporaryNames = 100;

int write_all(int fd, std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
        ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // A write may take only part of the bytes; the rest goes round again.
        bytes = bytes.subspan(static_cast<std::size_t>(put));
    }
    return 0;
}

// Writes the bytes, on request makes them durable, and closes the file;
// the errno of the first failure.
int write_and_close(int fd, std::span<const uint8_t> bytes, bool durable) {
    int error = write_all(fd, bytes);
    // The content has to reach the disk before replace_file renames the file, or a crash could
    // leave the name on incomplete data.
    if (!error && durable && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && !error) error = errno;
    return error;
}

// A name beside `path` for the new content: hidden, and different for
// every call of this process.
std::string temporary_name(const std::string& path) {
    static std::atomic<unsigned> count{0};
    const std::size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    return dir + "." + file_name_part(path) + "." + std::to_string(::getpid()) + "-" + std::to_string(count++) +
           ".tmp";
}

}  // namespace

int create_new_file(const std::string& path, std::span<const uint8_t> bytes) {
    int fd = ::open(path.c_str(), kCreateNew, 0666);
    if (fd < 0) return errno;
    int error = write_and_close(fd, bytes, false);
    // O_EXCL succeeded, so the name removed here is one this call made.
    if (error) ::unlink(path.c_str());
    return error;
}

int replace_file(const std::string& path, std::span<const uint8_t> bytes) {
    struct stat st;
    // lstat looks at the entry itself, so a link is judged as a link and not by its target.
    if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return EEXIST;
    for (int attempt = 0; attempt < kMaxTemporaryNames; ++attempt) {
        const std::string temporary = temporary_name(path);
        int fd = ::open(temporary.c_str(), kCreateNew, 0666);
        // The next attempt takes a new count and so another name.
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return errno;
        int error = write_and_close(fd, bytes, true);
        if (!error && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
        if (error) ::unlink(temporary.c_str());
        return error;
    }
    return EEXIST;
}

int append_to_file(const std::string& path, std::span<const uint8_t> bytes) {
    // O_NONBLOCK keeps the open from waiting on a pipe, which the type check below then refuses.
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return EEXIST;
    }
    return write_and_close(fd, bytes, false);
}

}  // namespace vn

/*
 * Sets up, fills and tears down the directory a game is played from. Creation takes the lock first
 * and empties the directory afterwards, so files of a run that still holds the lock are not
 * touched; release keeps the lock until the directory is gone. The caller owns the lock descriptor
 * and passes it to both, with a negative value meaning no lock. Entries are reached relative to
 * open directory descriptors with links refused, so replacing a path by a link midway cannot lead
 * the work elsewhere. Most steps return 0 or an errno, and the first failure ends the operation.
 */
#include "core/workspace.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/records.hpp"
#include "platform/unique_fd.hpp"

namespace vn {

namespace {

constexpr const char* kLockFile = "lockfile.tmp";
constexpr std::size_t kCopyChunkBytes = 1 << 16;

bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Copies the open file `in` to the new file `name` in the directory;
// returns 0 or the errno of the failure.
int copy_into(int in, int dir_fd, const std::string& name) {
    // O_EXCL makes an existing name fail with EEXIST, so no file is ever overwritten.
    Fd out(::openat(dir_fd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (out.fd < 0) return errno;
    std::vector<char> buffer(kCopyChunkBytes);
    for (;;) {
        ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno;
        if (got == 0) break;
        // A write may accept less than it was given: of 65536 bytes with 40000 taken, the next
        // round writes the other 25536 from offset 40000.
        for (ssize_t done = 0; done < got;) {
            ssize_t put = ::write(out.fd, buffer.data() + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno == EINTR) continue;
            if (put < 0) return errno;
            done += put;
        }
    }
    // Some file systems report a write error only at close, so its result counts too. The release
    // beforehand leaves nothing for the destructor to close a second time.
    return ::close(out.release()) == 0 ? 0 : errno;
}

int open_directory(const std::string& path) {
    return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// The names in a directory opened as `dir_fd`, without "." and "..".
std::vector<std::string> directory_names(int dir_fd) {
    std::vector<std::string> names;
    // closedir closes the descriptor it was given, so it gets a duplicate and the caller's stays
    // open. Both share one read position, so a second listing through the same descriptor would
    // start at the end.
    int copy = ::dup(dir_fd);
    if (copy < 0) return names;
    DIR* d = ::fdopendir(copy);
    if (!d) {
        ::close(copy);
        return names;
    }
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(d);
    // The whole list is complete before a caller deletes anything, and sorting makes the order
    // independent of the file system.
    std::sort(names.begin(), names.end());
    return names;
}

int clean_directory(int dir_fd, bool keep_lock);

// Deletes the entry `name`: a directory with all it holds, anything else
// (a link too) itself.
int remove_entry(int dir_fd, const std::string& name) {
    struct stat st;
    // An entry that has vanished already counts as deleted, here and at the unlink below.
    if (::fstatat(dir_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT ? 0 : errno;
    if (S_ISDIR(st.st_mode)) {
        Fd sub(::openat(dir_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (sub.fd < 0) return errno;
        // A directory must be empty before it can be removed. The lock name is special only at the
        // top level, so a nested "lockfile.tmp" goes as well.
        if (int error = clean_directory(sub.fd, false)) return error;
    }
    if (::unlinkat(dir_fd, name.c_str(), S_ISDIR(st.st_mode) ? AT_REMOVEDIR : 0) != 0 && errno != ENOENT)
        return errno;
    return 0;
}

int clean_directory(int dir_fd, bool keep_lock) {
    for (const std::string& name : directory_names(dir_fd)) {
        if (keep_lock && name == kLockFile) continue;
        if (int error = remove_entry(dir_fd, name)) return error;
    }
    return 0;
}

// Makes sure the file exists; present content is kept, and a failure is ignored.
void touch(int dir_fd, const char* name) {
    int fd = ::openat(dir_fd, name, O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
}

// Opens and locks dir/"lockfile.tmp"; the lock counts only while that name
// still refers to the locked file (another run may have deleted it between
// our open and our lock).
int lock_workspace(int dir_fd, int& lock_fd) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        Fd fd(::openat(dir_fd, kLockFile, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (fd.fd < 0 && (errno == ELOOP || errno == EISDIR)) {
            // A link or a directory is nobody's lock.
            if (int error = remove_entry(dir_fd, kLockFile)) return error;
            continue;
        }
        if (fd.fd < 0) return errno;
        // LOCK_NB returns EWOULDBLOCK at once when another process holds the lock, instead of
        // waiting for it to end.
        if (::flock(fd.fd, LOCK_EX | LOCK_NB) != 0) return errno;
        struct stat held, named;
        if (::fstat(fd.fd, &held) != 0) return errno;
        // Equal device and inode numbers prove that the name still means the locked file.
        // Otherwise the descriptor closes, which drops the lock, and the next round opens the name
        // afresh.
        if (::fstatat(dir_fd, kLockFile, &named, AT_SYMLINK_NOFOLLOW) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino) {
            // The lock lasts as long as this descriptor is open, so ownership passes to the
            // caller.
            lock_fd = fd.release();
            return 0;
        }
    }
    // Eight rounds without a stable lock file are reported like a lock held by another process.
    return EWOULDBLOCK;
}

}  // namespace

std::string temp_base_directory() {
    for (const char* var : {"TEMP", "TMP", "TMPDIR"}) {
        const char* value = std::getenv(var);
        if (value && *value && dir_exists(value)) return value;
    }
    return "/tmp";
}

// With base "/var/tmp//" and user id 1000 the result is "/var/tmp/vornavel-1000/". Type, owner and
// mode are checked on the opened descriptor, so the directory checked is also the one whose mode
// is changed. The final slash is added only on return, because with it the open would follow a
// link despite O_NOFOLLOW.
PrivateDirectory private_temp_directory(const std::string& base) {
    std::string dir = base;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    if (dir != "/") dir += "/";
    dir += "vornavel-" + std::to_string(::getuid());
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return {"", "cannot create the temporary directory " + dir};
    Fd fd(open_directory(dir));
    struct stat st;
    if (fd.fd < 0 || ::fstat(fd.fd, &st) != 0 || !S_ISDIR(st.st_mode))
        return {"", "the temporary directory " + dir + " is not a directory (or is a symbolic link)"};
    if (st.st_uid != ::getuid()) return {"", "the temporary directory " + dir + " belongs to another user"};
    if ((st.st_mode & 07777) != 0700 && ::fchmod(fd.fd, 0700) != 0)
        return {"", "cannot make the temporary directory " + dir + " private"};
    return {dir + "/", ""};
}

int create_workspace(const std::string& workspace, int& lock_fd) {
    struct stat st;
    // lstat does not follow links, so a link in the workspace's place is itself unlinked, as is a
    // plain file.
    if (::lstat(workspace.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && ::unlink(workspace.c_str()) != 0)
        return errno;
    if (::mkdir(workspace.c_str(), 0700) != 0 && errno != EEXIST) return errno;
    Fd dir(open_directory(workspace));
    if (dir.fd < 0) return errno;
    // Locking must come before the cleaning below, which would otherwise delete the files of a
    // running player.
    if (lock_fd < 0) {
        int error = lock_workspace(dir.fd, lock_fd);
        if (error) return error;
    }
    // This file is removed again by the cleaning that follows.
    touch(dir.fd, "delete.tmp");
    return clean_directory(dir.fd, true);
}

int clean_workspace(const std::string& workspace, bool keep_lock) {
    Fd dir(open_directory(workspace));
    if (dir.fd < 0) return errno;
    return clean_directory(dir.fd, keep_lock);
}

// The lock file is deleted while its lock is still held. A process that opened the old file
// meanwhile notices in lock_workspace that the name no longer refers to it, and tries again.
// Errors are ignored, so a directory that could not be emptied simply remains.
void release_workspace(const std::string& workspace, int& lock_fd) {
    if (lock_fd < 0) return;
    {
        Fd dir(open_directory(workspace));
        if (dir.fd >= 0) {
            touch(dir.fd, "kill.tmp");
            clean_directory(dir.fd, true);
            ::unlinkat(dir.fd, kLockFile, 0);
        }
    }
    ::rmdir(workspace.c_str());
    ::close(lock_fd);
    // A second call then returns at once instead of closing a descriptor number that may have been
    // reused.
    lock_fd = -1;
}

std::vector<std::string> lock_message(const std::string& base_name, const std::string& workspace, int error_code) {
    return {
        "Either " + base_name + " is already running in the background, or it",
        "terminated incorrectly last time it was run, and was unable to clean up",
        "its temporary files. The operating system is denying access to the",
        "files in " + workspace,
        "",
        "If this problem persists, manually delete playing.tmp",
        "",
        "Error code " + std::to_string(error_code),
    };
}

UnpackFailure copy_game_directory(const std::string& source, const std::string& workspace) {
    Fd from(::open(source.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A source that cannot be opened is not reported as a failure: nothing is copied.
    if (from.fd < 0) return {};
    Fd to(open_directory(workspace));
    if (to.fd < 0) return {workspace, errno};
    for (const std::string& name : directory_names(from.fd)) {
        if (ends_with(name, ".tmp")) continue;
        // O_NOFOLLOW: a link is not opened at all.
        Fd in(::openat(from.fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat st;
        // O_NONBLOCK keeps the open from hanging on a named pipe; the type is checked only
        // afterwards, on the open descriptor. Files that cannot be opened are skipped silently.
        if (in.fd < 0 || ::fstat(in.fd, &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (int error = copy_into(in.fd, to.fd, name)) return {workspace + "/" + name, error};
    }
    return {};
}

}  // namespace vn

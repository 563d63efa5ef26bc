#include "core/archive.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/records.hpp"
#include "platform/unique_fd.hpp"
#include "platform/debug_log.hpp"

namespace vn {

namespace {

constexpr std::size_t kCopyBufferBytes = 16383;  // one buffer per unlumping
constexpr std::size_t kWriteChunkBytes = 16000;  // chunks of the archive writer
constexpr std::size_t kHeaderReadAhead = 1024;   // names and sizes are read this far ahead
constexpr std::size_t kMaxNameRead = 64;
constexpr std::size_t kMaxNameLength = 50;

bool is_control(char c) {
    auto u = static_cast<unsigned char>(c);
    return u < 32 || u == 127;
}

bool has_wildcard(const std::string& pattern) { return pattern.find_first_of("*?") != std::string::npos; }

// A lump name that can only name a file directly inside the destination.
bool safe_lump_name(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || is_control(c)) return false;
    return true;
}

// Opens a regular file for reading; anything else (a directory, a pipe, a
// device) counts as not openable. Gives the file's length.
int open_regular(const std::string& path, uint64_t& length) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    length = static_cast<uint64_t>(st.st_size);
    return fd;
}

// Returns 0 or the errno of the failed write.
int write_all(int fd, const uint8_t* data, std::size_t n) {
    while (n > 0) {
        ssize_t put = ::write(fd, data, n);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return errno;
        data += put;
        n -= static_cast<std::size_t>(put);
    }
    return 0;
}

// Closes a lump's file; a write the file system could only refuse at the
// close counts as failed there. Returns 0 or the errno.
int close_lump(int fd) { return ::close(fd) == 0 ? 0 : errno; }

enum class CopyEnd { kDone, kUnsupported, kFailed };

// Copies n bytes from `offset` of `in` to the position of `out` inside the
// kernel (no user buffer). Stops early at the end of `in`; `copied` counts
// what went across. kUnsupported when these file systems cannot do it;
// kFailed with `error` set when the writing failed.
CopyEnd kernel_copy(int in, uint64_t offset, int out, uint64_t n, uint64_t& copied, int& error) {
    copied = 0;
    bool use_copy_range = true;
    while (copied < n) {
        std::size_t want = static_cast<std::size_t>(std::min<uint64_t>(n - copied, 1u << 30));
        ssize_t put;
        if (use_copy_range) {
            loff_t from = static_cast<loff_t>(offset + copied);
            put = ::copy_file_range(in, &from, out, nullptr, want, 0);
        } else {
            off_t from = static_cast<off_t>(offset + copied);
            put = ::sendfile(out, in, &from, want);
        }
        if (put > 0) {
            copied += static_cast<uint64_t>(put);
        } else if (put == 0) {
            return CopyEnd::kDone;  // the archive ended early
        } else if (errno == EINTR) {
            continue;
        } else if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP || errno == EPERM) {
            if (!use_copy_range) {
                error = errno;
                return CopyEnd::kUnsupported;
            }
            use_copy_range = false;
        } else {
            error = errno;
            return CopyEnd::kFailed;
        }
    }
    return CopyEnd::kDone;
}

// Reads an archive through the one copy buffer: names and sizes come out of
// a little read-ahead in the buffer, data is copied or skipped by moving
// the position. Nothing is read at or past the archive's length.
class ArchiveReader {
public:
    ArchiveReader(int fd, uint64_t length, uint8_t* buffer) : fd_(fd), length_(length), buf_(buffer) {}

    uint64_t length() const { return length_; }
    uint64_t position() const { return pos_; }
    bool at_end() const { return pos_ >= length_; }
    uint64_t left() const { return length_ - std::min(pos_, length_); }
    // The bytes from the position on that the buffer already holds.
    const uint8_t* buffered() const { return buf_ + at_; }
    std::size_t buffered_count() const { return have_ - at_; }

    // The byte at the position, which then moves on; 0 at the end.
    int next_byte() {
        if (at_ == have_ && !fill(kHeaderReadAhead)) return 0;
        ++pos_;
        return buf_[at_++];
    }

    void skip(uint64_t n) {
        n = std::min(n, left());
        if (n < buffered_count())
            at_ += static_cast<std::size_t>(n);
        else
            at_ = have_ = 0;
        pos_ += n;
    }

    // Copies n bytes (fewer at the end of the archive) into `out` and moves
    // past them. Returns 0, or the errno of a write that failed.
    int copy(uint64_t n, int out) {
        n = std::min(n, left());
        const uint64_t start = pos_;
        std::size_t take = static_cast<std::size_t>(std::min<uint64_t>(n, buffered_count()));
        int error = 0;
        if (take == n || !kernel_copy_) {
            error = write_all(out, buffered(), take);
            skip(take);
        }
        if (!error && pos_ < start + n && kernel_copy_) {
            uint64_t copied = 0;
            int copy_error = 0;
            CopyEnd end = kernel_copy(fd_, pos_, out, start + n - pos_, copied, copy_error);
            skip(copied);
            if (end == CopyEnd::kUnsupported) kernel_copy_ = false;
            if (end == CopyEnd::kFailed) error = copy_error;
        }
        while (!error && pos_ < start + n && fill(kCopyBufferBytes)) {
            take = static_cast<std::size_t>(std::min<uint64_t>(start + n - pos_, have_));
            error = write_all(out, buf_, take);
            skip(take);
        }
        skip(start + n - pos_);
        return error;
    }

private:
    // Refills the buffer with up to `limit` bytes from the position on;
    // false at the end.
    bool fill(std::size_t limit) {
        at_ = have_ = 0;
        if (at_end()) return false;
        std::size_t want = static_cast<std::size_t>(std::min<uint64_t>(limit, left()));
        ssize_t got;
        do {
            got = ::pread(fd_, buf_, want, static_cast<off_t>(pos_));
        } while (got < 0 && errno == EINTR);
        if (got <= 0) {
            length_ = pos_;  // the file ended early or cannot be read: treat as its end
            return false;
        }
        have_ = static_cast<std::size_t>(got);
        return true;
    }

    int fd_;
    uint64_t length_;
    uint8_t* buf_;
    uint64_t pos_ = 0;
    std::size_t at_ = 0;
    std::size_t have_ = 0;
    bool kernel_copy_ = true;
};

// Creating files is the slow part of unlumping, and it cannot overlap
// itself (one directory). So the reading thread creates the files in
// archive order and hands each lump's data to two copy threads, which copy
// it inside the kernel and close the file. At most kQueuedLumps files wait
// at once; the pool finishes every handed-over lump before it goes. The
// first lump that cannot be written is remembered, and once one has
// failed, the lumps still waiting are closed without being copied.
class CopyPool {
public:
    explicit CopyPool(int in) : in_(in) {}
    ~CopyPool() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            closing_ = true;
        }
        ready_.notify_all();
        for (std::thread& t : threads_)
            if (t.joinable()) t.join();
    }
    CopyPool(const CopyPool&) = delete;
    CopyPool& operator=(const CopyPool&) = delete;

    // Takes over `out`, the file of lump `name`: n bytes from `offset` go
    // into it. False (and `out` still the caller's) when no copy thread can
    // run.
    bool submit(int out, const std::string& name, uint64_t offset, uint64_t n) {
        if (!started_) start();
        if (!running_) return false;
        std::unique_lock<std::mutex> lock(mutex_);
        room_.wait(lock, [this] { return count_ < kQueuedLumps; });
        Job& job = queue_[(head_ + count_) % kQueuedLumps];
        job = Job{out, offset, n, {}};
        name.copy(job.name.data(), job.name.size() - 1);
        ++count_;
        lock.unlock();
        ready_.notify_one();
        return true;
    }

    // Waits until every handed-over lump is copied and closed.
    void drain() {
        if (!running_) return;
        std::unique_lock<std::mutex> lock(mutex_);
        idle_.wait(lock, [this] { return count_ == 0 && busy_ == 0; });
    }

    // True once a lump could not be written.
    bool failed() {
        std::lock_guard<std::mutex> lock(mutex_);
        return error_ != 0;
    }

    // The first lump that could not be written, in `destination`; call it
    // after drain().
    UnpackFailure failure(const std::string& destination) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (error_ == 0) return {};
        return {destination + failed_name_.data(), error_};
    }

private:
    static constexpr std::size_t kQueuedLumps = 32;
    struct Job {
        int out;
        uint64_t offset;
        uint64_t size;
        std::array<char, kMaxNameLength + 1> name;  // held in place: handing over allocates nothing
    };

    void start() {
        started_ = true;
        try {
            for (std::thread& t : threads_) {
                t = std::thread([this] { work(); });
                running_ = true;
            }
        } catch (const std::system_error&) {
            // Fewer threads (or none: then the reading thread copies).
        }
    }

    void work() {
        for (;;) {
            std::unique_lock<std::mutex> lock(mutex_);
            ready_.wait(lock, [this] { return closing_ || count_ > 0; });
            if (count_ == 0) return;
            Job job = queue_[head_];
            head_ = (head_ + 1) % kQueuedLumps;
            --count_;
            ++busy_;
            const bool skip = error_ != 0;
            lock.unlock();
            room_.notify_one();
            int error = 0;
            if (!skip) {
                uint64_t copied = 0;
                // Unsupported here too means the lump cannot be written.
                if (kernel_copy(in_, job.offset, job.out, job.size, copied, error) == CopyEnd::kDone) error = 0;
            }
            const int closed = close_lump(job.out);
            if (!error && !skip) error = closed;
            lock.lock();
            if (error && error_ == 0) {
                error_ = error;
                failed_name_ = job.name;
            }
            --busy_;
            lock.unlock();
            idle_.notify_all();
        }
    }

    int in_;
    bool started_ = false;
    bool running_ = false;
    std::array<std::thread, 2> threads_;
    std::mutex mutex_;
    std::condition_variable ready_, room_, idle_;
    std::array<Job, kQueuedLumps> queue_{};
    std::size_t head_ = 0, count_ = 0, busy_ = 0;
    bool closing_ = false;
    int error_ = 0;
    std::array<char, kMaxNameLength + 1> failed_name_{};
};

// The stored size: high 16-bit half first, each half low byte first.
uint32_t assemble_size(const uint8_t b[4]) {
    return (static_cast<uint32_t>(b[0]) << 16) | (static_cast<uint32_t>(b[1]) << 24) | static_cast<uint32_t>(b[2]) |
           (static_cast<uint32_t>(b[3]) << 8);
}

}  // namespace

bool lump_name_matches(const std::string& name, const std::string& pattern) {
    if (pattern.empty()) return true;
    std::size_t n = 0, p = 0;
    std::size_t star = std::string::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (star != std::string::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

namespace {

// What one unlumping works with: the archive being read, the directory the
// lumps go into (or the errno of opening it), and the lumps asked for.
struct Extraction {
    ArchiveReader& reader;
    CopyPool& pool;
    int dir_fd;
    int dir_error;
    const std::string& destination;
    const std::string& wanted;
    bool single;
};

// Creates the file of lump `name`; returns the descriptor or -1 with errno.
int create_lump(Extraction& x, const std::string& name) {
    if (x.dir_fd < 0) {
        errno = x.dir_error;
        return -1;
    }
    constexpr int kCreate = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC;
    int out = ::openat(x.dir_fd, name.c_str(), kCreate | O_EXCL, 0644);
    if (out < 0 && errno == EEXIST) {
        // A name met again (or a file already there): the earlier copy
        // into it must be done before the file starts over.
        x.pool.drain();
        out = ::openat(x.dir_fd, name.c_str(), kCreate | O_TRUNC, 0644);
    }
    return out;
}

// Reads the archive's lumps and extracts those asked for, until the end,
// damage (logged) or a lump that cannot be written (returned; the copy
// threads report theirs themselves).
UnpackFailure extract_lumps(Extraction& x) {
    ArchiveReader& reader = x.reader;
    std::string name;
    name.reserve(kMaxNameRead);
    int c = reader.next_byte();
    while (!reader.at_end()) {
        name.clear();
        while (!reader.at_end() && c != 0 && name.size() < kMaxNameRead) {
            name.push_back(static_cast<char>(c));
            c = reader.next_byte();
        }
        if (name.size() > kMaxNameLength) {
            debug_log("corrupt lump file: lump name too long");
            return {};
        }
        name = lower_case(name);
        if (!safe_lump_name(name)) {
            debug_log("unsafe lump name " + name);
            return {};
        }
        if (reader.at_end()) return {};
        uint8_t size_bytes[4];
        for (uint8_t& b : size_bytes) b = static_cast<uint8_t>(reader.next_byte());
        uint32_t size = assemble_size(size_bytes);
        if (size > reader.length()) {
            debug_log("corrupt lump size" + std::to_string(size) + " exceeds source size" +
                      std::to_string(reader.length()));
            return {};
        }
        if (lump_name_matches(name, x.wanted)) {
            if (x.pool.failed()) return {};
            int out = create_lump(x, name);
            if (out < 0) return {x.destination + name, errno};
            uint64_t n = std::min<uint64_t>(size, reader.left());
            if (n > reader.buffered_count() && !x.single && x.pool.submit(out, name, reader.position(), n)) {
                reader.skip(n);
            } else {
                const int written = reader.copy(n, out);
                const int closed = close_lump(out);
                if (written || closed) return {x.destination + name, written ? written : closed};
            }
            if (x.single) return {};
        } else {
            reader.skip(size);
        }
        if (!reader.at_end()) c = reader.next_byte();
    }
    return {};
}

}  // namespace

UnpackFailure unlump_archive(const std::string& archive, const std::string& pattern, const std::string& destination) {
    uint64_t length = 0;
    Fd in(open_regular(archive, length));
    if (!in) return {};
    const std::string wanted = lower_case(pattern);
    // Lumps are created relative to the destination directory itself, and a
    // safe name has no "/", so nothing can land anywhere else.
    Fd dir(::open(destination.empty() ? "." : destination.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const int dir_error = dir ? 0 : errno;
    auto buffer = std::make_unique<uint8_t[]>(kCopyBufferBytes);
    ArchiveReader reader(in.fd, length, buffer.get());
    CopyPool pool(in.fd);  // declared after `in`: finishes before the archive closes
    Extraction x{reader, pool, dir.fd, dir_error, destination, wanted, !wanted.empty() && !has_wildcard(wanted)};
    UnpackFailure failure = extract_lumps(x);
    pool.drain();
    UnpackFailure copied = pool.failure(destination);
    return copied ? copied : failure;
}

void lump_file_list(const std::string& list_file, const std::string& archive, const std::string& source_dir) {
    const std::optional<std::string> list = read_file_text(list_file);
    if (!list) return;
    std::FILE* out = std::fopen(archive.c_str(), "wb");
    if (!out) return;
    std::vector<uint8_t> buffer(kWriteChunkBytes);
    auto write_lump = [&](const std::string& name) {
        std::size_t dot = name.find('.');
        std::size_t base_len = dot == std::string::npos ? name.size() : dot;
        std::size_t ext_len = dot == std::string::npos ? 0 : name.size() - dot;
        if (base_len > 8 || ext_len > 4) {
            debug_log("name too long: " + name);
            debug_log(" name = " + std::to_string(base_len) + ", ext = " + std::to_string(ext_len));
            return;
        }
        uint64_t length = 0;
        Fd src(open_regular(source_dir + name, length));
        if (!src || length > UINT32_MAX) return;
        const std::string stored = upper_case(name);
        std::fwrite(stored.data(), 1, stored.size(), out);
        std::fputc(0, out);
        uint32_t size = static_cast<uint32_t>(length);
        const uint8_t size_bytes[4] = {static_cast<uint8_t>(size >> 16), static_cast<uint8_t>(size >> 24),
                                       static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8)};
        std::fwrite(size_bytes, 1, 4, out);
        // Exactly `size` bytes, so a file that shrank meanwhile cannot
        // misalign the lumps after it.
        uint64_t left = size;
        while (left > 0) {
            std::size_t want = static_cast<std::size_t>(std::min<uint64_t>(left, kWriteChunkBytes));
            ssize_t got = ::read(src.fd, buffer.data(), want);
            if (got <= 0) break;
            std::fwrite(buffer.data(), 1, static_cast<std::size_t>(got), out);
            left -= static_cast<uint64_t>(got);
        }
        if (left > 0) std::fill(buffer.begin(), buffer.end(), 0);
        while (left > 0) {
            std::size_t put = static_cast<std::size_t>(std::min<uint64_t>(left, kWriteChunkBytes));
            std::fwrite(buffer.data(), 1, put, out);
            left -= put;
        }
    };
    for (std::size_t start = 0, end; start < list->size(); start = end + 1) {
        end = std::min(list->find('\n', start), list->size());
        std::string line = list->substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        write_lump(line);
    }
    std::fclose(out);
}

namespace {

// The directory search of the original platform: case-insensitive, and a
// trailing ".*" also matches a name without an extension.
bool search_matches(const std::string& name, const std::string& glob) {
    std::string n = lower_case(name), g = lower_case(glob);
    if (lump_name_matches(n, g)) return true;
    return g.size() >= 2 && g.compare(g.size() - 2, 2, ".*") == 0 && lump_name_matches(n, g.substr(0, g.size() - 2));
}

int entry_attributes(const std::string& dir, const std::string& name) {
    int attributes = name.front() == '.' ? kAttrHidden : 0;
    struct stat st;
    std::string path = dir + name;
    bool is_dir = ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    return attributes | (is_dir ? kAttrDirectory : kAttrOrdinary);
}

}  // namespace

void list_files(const std::string& pattern, int mask, const std::string& output_file) {
    if (mask == 0) mask = kAttrAllOrdinary;
    std::size_t slash = pattern.rfind('/');
    std::string dir = slash == std::string::npos ? std::string() : pattern.substr(0, slash + 1);
    std::string glob = slash == std::string::npos ? pattern : pattern.substr(slash + 1);

    std::vector<std::string> names;
    if (DIR* d = ::opendir(dir.empty() ? "." : dir.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            std::string name = e->d_name;
            if (name.empty() || name.find_first_of("\r\n") != std::string::npos) continue;
            if (!search_matches(name, glob)) continue;
            if ((entry_attributes(dir, name) & ~mask) != 0) continue;
            names.push_back(std::move(name));
        }
        ::closedir(d);
    }
    if (names.empty()) return;
    std::sort(names.begin(), names.end());
    std::FILE* out = std::fopen(output_file.c_str(), "wb");
    if (!out) return;
    for (const std::string& name : names) {
        std::fwrite(name.data(), 1, name.size(), out);
        std::fputc('\n', out);
    }
    std::fclose(out);
}

bool usable_archinym(const std::string& archinym) {
    if (archinym.size() > 8 || archinym == "." || archinym == "..") return false;
    for (char c : archinym)
        if (c == '/' || c == '\\' || is_control(c)) return false;
    return true;
}

std::string read_archinym(const std::string& workspace, const std::string& game_path) {
    uint64_t length = 0;
    Fd f(open_regular(workspace + "/archinym.lmp", length));
    if (f) {
        // Only the first line matters, and one longer than 8 characters is
        // unusable anyway.
        char head[16];
        ssize_t got = ::read(f.fd, head, sizeof head);
        if (got >= 0) {
            std::string line;
            for (ssize_t i = 0; i < got && head[i] != '\n' && head[i] != '\r'; ++i) line.push_back(head[i]);
            line = lower_case(line);
            if (usable_archinym(line)) return line;
        }
    }
    std::string path = game_path;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return lower_case(strip_extension(file_name_part(path)));
}

std::string lump_prefix(const std::string& workspace, const std::string& archinym) {
    return workspace + "/" + archinym;
}

}  // namespace vn

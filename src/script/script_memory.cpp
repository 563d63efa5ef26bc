/*
 * Starts scripts and keeps the bookkeeping of their code, locals and rows. A start looks for the
 * code among the rows first, reads the file only when that fails, then reserves the locals and
 * makes the row current. Code and heap are both handed out in row order: next_free marks the end
 * of the live code, and each start writes the heap base of the row above it. Arguments can be set
 * only after a successful start, since they go to whichever row is current.
 */
#include "script/script_memory.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

#include "platform/debug_log.hpp"
#include "platform/text.hpp"
#include "platform/unique_fd.hpp"
#include "platform/utility.hpp"
#include "script/script_code.hpp"
#include "script/script_game.hpp"

namespace vn {

namespace {

constexpr int kHeaderWithArguments = 6;

void show(const ScriptErrorBox& error, const std::string& message) {
    if (error) error(message);
}

void load_failure(const ScriptErrorBox& error, std::string_view trigger, int id) {
    if (error) error("failed to load " + std::string(trigger) + " script" + format_int(id));
}

// Reads up to `size` bytes at the file's current position; bytes past its
// end read as 0.
void read_fully(int fd, uint8_t* into, std::size_t size) {
    // A read may deliver fewer bytes than asked for, hence the loop; an error ends it just as the
    // end of the file does.
    std::size_t got = 0;
    while (got < size) {
        ssize_t n = ::read(fd, into + got, size - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    for (; got < size; ++got) into[got] = 0;
}

// Low byte first, with the sign extended: bytes 02 01 give 258 and FF FF give -1.
int32_t word_at(const uint8_t* bytes) { return sign_extend16(bytes[0] | (bytes[1] << 8)); }

// The outcome of reading a script's lump into the code buffer.
enum class Load { kLoaded, kMissing, kOverflow };

// Loads workspace/<id>.vsx into row r at the next free position.
Load load_script_file(ScriptMemory& m, const std::string& workspace, int id, ScriptRow& r) {
    char path[PATH_MAX];
    int written = std::snprintf(path, sizeof path, "%s/%d.vsx", workspace.c_str(), id);
    // A path cut short by the buffer would name another file, so it counts as missing.
    if (written < 0 || written >= static_cast<int>(sizeof path)) return Load::kMissing;
    Fd fd(::open(path, O_RDONLY | O_CLOEXEC));
    struct stat st {};
    if (!fd || ::fstat(fd.fd, &st) != 0 || !S_ISREG(st.st_mode)) return Load::kMissing;

    uint8_t header[kHeaderWithArguments];
    read_fully(fd.fd, header, sizeof header);
    const long long size = st.st_size;
    // Keeping h within the file's size stops the word count below from going negative. A 4-byte
    // file that claims a 6-byte header gets h = 4, no code and undeclared arguments.
    const long long h = clamp(word_at(header), 0, static_cast<int>(size < INT_MAX ? size : INT_MAX));
    r.locals = word_at(header + 2);
    r.declared_args = h >= kHeaderWithArguments ? word_at(header + 4) : kUndeclaredArguments;

    // An odd last byte is dropped: 107 bytes with h = 6 leave 101, which is 50 words.
    const long long words = (size - h) / 2;
    // This test must precede the read: it also keeps the bytes within the local buffer of 2 *
    // kCodeWords. On overflow next_free has not moved.
    if (m.next_free + words > kCodeWords) return Load::kOverflow;
    uint8_t code[2 * kCodeWords];
    const std::size_t bytes = static_cast<std::size_t>(2 * words);
    // The header read moved the file position by up to 6 bytes, whatever h is, so the code's start
    // has to be sought.
    if (::lseek(fd.fd, static_cast<off_t>(h), SEEK_SET) < 0) return Load::kMissing;
    read_fully(fd.fd, code, bytes);

    r.code_start = m.next_free;
    r.owned_words = static_cast<int32_t>(words);
    for (long long k = 0; k < words; ++k)
        m.code[static_cast<std::size_t>(m.next_free + k)] = word_at(code + 2 * k);
    m.next_free += static_cast<int>(words);
    ++m.loads;
    return Load::kLoaded;
}

// Rows above r whose cached code lay where the new code now is.
void invalidate_overwritten(ScriptMemory& m, int r) {
    // Expects next_free to be past the new code already. If it is 150, a row cached at 120 gets id
    // -1 and can no longer be found by its number, while a row at 150 is intact and ends the scan.
    for (int k = r + 1; k <= kTopScriptRow; ++k) {
        ScriptRow& row = m.rows[static_cast<std::size_t>(k)];
        if (row.id == 0 || row.code_start >= m.next_free) break;
        row.id = -1;
    }
}

// The row that already holds script id's code: the first running row with
// that number, or row r itself when its code is still in place just above
// the live code; -1 when there is none.
int find_loaded(const ScriptMemory& m, int id, int r) {
    for (int k = 0; k <= m.current; ++k)
        if (m.rows[static_cast<std::size_t>(k)].id == id) return k;
    // A finished row is reusable only if its code starts exactly at next_free. A row with
    // owned_words 0 merely borrowed its position from another row, so it does not qualify.
    const ScriptRow& own = m.rows[static_cast<std::size_t>(r)];
    if (own.id == id && own.code_start == m.next_free && own.owned_words != 0) return r;
    return -1;
}

}  // namespace

void create_script_stack(ValueStack& stack) {
    stack.size = 0;
    stack.usable = true;
}

// Once unusable, the stack refuses each push and logs an overflow, even though it is empty.
void free_script_stack(ValueStack& stack) {
    stack.size = 0;
    stack.usable = false;
}

void log_stack_overflow() { debug_log("overflow"); }
void log_stack_underflow() { debug_log("underflow"); }

int run_script(ScriptGame& game, const ScriptErrorBox& error, int id, int r, bool new_call,
               std::string_view trigger) {
    ScriptMemory& m = game.scripts;
    // Row r + 1 must exist to receive the next heap base, so row 128 cannot run a script.
    if (r < 0 || r > kTopScriptRow) {
        show(error, "interpreter overloaded");
        load_failure(error, trigger, id);
        return kNotStarted;
    }
    // Only the row directly below is compared; a script running further down can be started again.
    if (r > 0 && new_call && m.rows[static_cast<std::size_t>(r - 1)].id == id &&
        !game.gen.option(kOptScriptRestart))
        return kAlreadyRunning;

    // Must come before row.id is set below, or row r would seem to hold this script's code
    // already.
    const int found = find_loaded(m, id, r);
    ScriptRow& row = m.rows[static_cast<std::size_t>(r)];
    row.state = kStateNone;
    row.offset = 0;
    row.return_value = 0;
    row.depth = 0;
    row.id = id;

    if (found < 0) {
        switch (load_script_file(m, game.files.workspace, id, row)) {
            case Load::kMissing:
                // A row that names a script it could not load holds no code
                // of that script.
                row.id = -1;
                show(error, "failed to unlump " + std::to_string(id) + ".vsx");
                return kNotStarted;
            case Load::kOverflow:
                row.id = -1;
                show(error, "Script buffer overflow");
                load_failure(error, trigger, id);
                return kNotStarted;
            case Load::kLoaded: invalidate_overwritten(m, r); break;
        }
    } else if (found == r) {
        // The words are still in the buffer, so they are claimed again by moving next_free past
        // them: start 100 with 40 words gives 140.
        m.next_free = row.code_start + row.owned_words;
    } else {
        const ScriptRow& owner = m.rows[static_cast<std::size_t>(found)];
        // Owning nothing keeps this row from giving back code that its owner still runs.
        row.owned_words = 0;
        row.code_start = owner.code_start;
        row.locals = owner.locals;
        row.declared_args = owner.declared_args;
    }

    ScriptRow& next = m.rows[static_cast<std::size_t>(r + 1)];
    // One entry is left between neighbours: base 10 with 4 locals uses 10 to 13 and puts the next
    // base at 15.
    const long long next_base = static_cast<long long>(row.heap_base) + row.locals + 1;
    if (row.locals < 0 || next_base >= kHeapEntries) {
        // The code it took is given back, as when a script ends.
        if (row.owned_words != 0) m.next_free = row.code_start;
        show(error, "Script heap overflow");
        load_failure(error, trigger, id);
        return kNotStarted;
    }
    next.heap_base = static_cast<int32_t>(next_base);

    // The entries may still hold values of scripts that ran here earlier.
    for (int k = 0; k < row.locals; ++k) m.heap[static_cast<std::size_t>(row.heap_base + k)] = 0;
    row.state = kStateRead;
    row.stack_base = m.stack.size;
    // Done after the last possible failure, so a start that fails leaves the script below running.
    if (r > 0 && new_call) {
        ScriptRow& below = m.rows[static_cast<std::size_t>(r - 1)];
        below.state = -below.state;
    }
    // This matches row r only because callers pass current + 1.
    ++m.current;
    return kStarted;
}

void set_script_argument(ScriptMemory& m, int index, int32_t value) {
    if (m.current < 0) return;
    const ScriptRow& row = m.rows[static_cast<std::size_t>(m.current)];
    // Both limits matter: an undeclared count of 999 with 3 locals accepts index 2 and drops index
    // 3, which lies outside the script's locals.
    if (index < 0 || index >= row.declared_args || index >= row.locals) return;
    m.heap[static_cast<std::size_t>(row.heap_base + index)] = value;
}

void release_script_memory(ScriptMemory& m) {
    m.current = -1;
    m.next_free = 0;
    free_script_stack(m.stack);
    create_script_stack(m.stack);
}

// Resets the rows alone; current, next_free and the stack keep their values.
void clear_script_table(ScriptMemory& m) { m.rows.fill(ScriptRow{}); }

}  // namespace vn

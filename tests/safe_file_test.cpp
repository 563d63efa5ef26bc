/*
 * Checks the three ways of writing a file, creating, replacing and appending, each of which
 * returns 0 on success or an errno value. Each test works in a temporary directory of its own and
 * judges a call twice: by the value returned and by what is on disk afterwards. Links get special
 * attention, because a call that followed one would touch its target instead of the name it was
 * given. The failing write runs in a child process, since it needs a limit that would otherwise
 * hold for the tests after it.
 */
#include "platform/safe_file.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <set>

#include "run_util.hpp"
#include "test_util.hpp"

namespace {

namespace fs = std::filesystem;
using gamekit::Bytes;

std::set<std::string> entries(const std::string& dir) {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
    return out;
}

// symlink_status looks at the link itself, so a dangling link counts as existing here, while
// fs::exists on the plain path would follow it and say no.
bool exists_at_all(const std::string& path) { return fs::exists(fs::symlink_status(path)); }

const Bytes kNew = gamekit::text_bytes("new content");

TEST(SafeFile, NewFilesTakeOnlyFreeNames) {
    vntest::TempDir dir;
    EXPECT_EQ(vn::create_new_file(dir.file("a.bmp"), kNew), 0);
    EXPECT_EQ(gamekit::read_file(dir.file("a.bmp")), kNew);

    gamekit::write_file(dir.file("kept.txt"), {7});
    fs::create_symlink(dir.file("made.txt"), dir.file("dangling"));
    fs::create_symlink(dir.file("kept.txt"), dir.file("link"));
    fs::create_directory(dir.file("dir"));
    // Four kinds of occupied name: a plain file, a link whose target is missing, a link to a real
    // file, and a directory. The dangling link is the subtle one, as opening through it would
    // create made.txt.
    for (const char* taken : {"a.bmp", "dangling", "link", "dir"})
        EXPECT_EQ(vn::create_new_file(dir.file(taken), gamekit::text_bytes("other")), EEXIST) << taken;
    EXPECT_EQ(gamekit::read_file(dir.file("a.bmp")), kNew);
    EXPECT_FALSE(exists_at_all(dir.file("made.txt")));
    EXPECT_EQ(gamekit::read_file(dir.file("kept.txt")), Bytes{7});
    EXPECT_EQ(vn::create_new_file(dir.file("none/a.bmp"), kNew), ENOENT);
}

TEST(SafeFile, ReplacingPutsAFileInPlaceOfAFileOrALink) {
    vntest::TempDir dir;
    gamekit::write_file(dir.file("kept.txt"), {7});
    gamekit::write_file(dir.file("joyset.ini"), gamekit::text_bytes("old"));
    fs::create_symlink(dir.file("made.txt"), dir.file("dangling"));
    fs::create_symlink(dir.file("kept.txt"), dir.file("link"));
    for (const char* name : {"joyset.ini", "dangling", "link", "fresh"}) {
        EXPECT_EQ(vn::replace_file(dir.file(name), kNew), 0) << name;
        // Each name must end up as a plain file itself, so the link is replaced and kept.txt
        // behind it keeps its 7.
        EXPECT_FALSE(fs::is_symlink(dir.file(name))) << name;
        EXPECT_EQ(gamekit::read_file(dir.file(name)), kNew) << name;
    }
    EXPECT_FALSE(exists_at_all(dir.file("made.txt")));
    EXPECT_EQ(gamekit::read_file(dir.file("kept.txt")), Bytes{7});
    EXPECT_EQ(entries(dir.path()), (std::set<std::string>{"kept.txt", "joyset.ini", "dangling", "link", "fresh"}))
        << "no temporary file is left";
}

TEST(SafeFile, ReplacingLeavesWhatIsNeitherFileNorLinkAlone) {
    vntest::TempDir dir;
    fs::create_directory(dir.file("dir"));
    ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0600), 0);
    EXPECT_EQ(vn::replace_file(dir.file("dir"), kNew), EEXIST);
    EXPECT_EQ(vn::replace_file(dir.file("pipe"), kNew), EEXIST);
    EXPECT_TRUE(fs::is_directory(dir.file("dir")));
    EXPECT_TRUE(fs::is_fifo(dir.file("pipe")));
    EXPECT_EQ(vn::replace_file(dir.file("none/x.ini"), kNew), ENOENT);
    EXPECT_EQ(entries(dir.path()), (std::set<std::string>{"dir", "pipe"}));
}

TEST(SafeFile, AFailedWriteLeavesNoPartFileAndTheOldContent) {
    vntest::TempDir dir;
    gamekit::write_file(dir.file("old.bmp"), gamekit::text_bytes("old"));
    const Bytes big(5000, 3);
    // Files may grow to 1000 bytes only: every write beyond fails.
    vntest::Ended r = vntest::run_in_child([&] {
        // By default SIGXFSZ ends the process at a write beyond the limit. Ignored, it lets the
        // write fail with EFBIG instead.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{1000, RLIM_INFINITY};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(102);
        // The two arguments may be evaluated in either order, which does no harm because the calls
        // use different files.
        std::printf("%d %d\n", vn::replace_file(dir.file("old.bmp"), big), vn::create_new_file(dir.file("new.bmp"), big));
    });
    EXPECT_EQ(r.out, std::to_string(EFBIG) + " " + std::to_string(EFBIG) + "\n");
    EXPECT_EQ(gamekit::read_file(dir.file("old.bmp")), gamekit::text_bytes("old"));
    std::set<std::string> left = entries(dir.path());
    left.erase("child-out.txt");
    left.erase("child-err.txt");
    EXPECT_EQ(left, std::set<std::string>{"old.bmp"});
}

TEST(SafeFile, AppendingAddsToAPlainFileOnly) {
    vntest::TempDir dir;
    EXPECT_EQ(vn::append_to_file(dir.file("log.txt"), gamekit::text_bytes("one\n")), 0);
    EXPECT_EQ(vn::append_to_file(dir.file("log.txt"), gamekit::text_bytes("two\n")), 0);
    EXPECT_EQ(vntest::read_text(dir.file("log.txt")), "one\ntwo\n");
    fs::create_symlink(dir.file("log.txt"), dir.file("link.txt"));
    // The link leads to a plain file that could be appended to, yet it is refused with ELOOP and
    // the log keeps its two lines.
    EXPECT_EQ(vn::append_to_file(dir.file("link.txt"), gamekit::text_bytes("three\n")), ELOOP);
    EXPECT_EQ(vntest::read_text(dir.file("log.txt")), "one\ntwo\n");
}

}  // namespace

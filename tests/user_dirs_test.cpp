/*
 * Checks which directory is picked for the user's files: the one offered, if it can be written,
 * else one named by an XDG variable or HOME, else none. The cases run one after another, with a
 * temporary directory and a changed environment for each. Within a case the order counts: the
 * offered path is prepared, then user_directory is asked for a name and must create nothing, and
 * last directory_to_write must give the expected path and leave a directory there.
 */
#include "platform/user_dirs.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/utility.hpp"
#include "test_util.hpp"

namespace {

namespace fs = std::filesystem;
using vn::UserFiles;

// Sets (or with none, unsets) the variables the rule reads, and puts them
// back afterwards.
struct RuleEnvironment {
    // The constructor's arguments, wanted and saved share this order, so one index serves them
    // all.
    static constexpr const char* kNames[] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "HOME"};
    // An empty optional means the variable was not set at all, which the destructor restores by
    // unsetting it; a variable set to "" comes back as "".
    std::optional<std::string> saved[3];
    RuleEnvironment(std::optional<std::string> config, std::optional<std::string> data,
                    std::optional<std::string> home) {
        const std::optional<std::string> wanted[3] = {config, data, home};
        for (int i = 0; i < 3; ++i) {
            // The value is copied into a string before set() runs, since changing the environment
            // may invalidate the pointer that getenv returned.
            if (const char* v = std::getenv(kNames[i])) saved[i] = v;
            set(kNames[i], wanted[i]);
        }
    }
    ~RuleEnvironment() {
        for (int i = 0; i < 3; ++i) set(kNames[i], saved[i]);
    }
    static void set(const char* name, const std::optional<std::string>& value) {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
};

// What stands at the path "beside" when the rule is applied; for kMissing the test creates nothing
// there.
enum Beside { kWritable, kMissing, kAFile, kReadOnly };

struct Case {
    const char* rule;
    UserFiles kind;
    std::optional<std::string> config, data, home;  // relative to the test directory unless they start with "/"
    Beside beside;
    std::string expect;  // relative to the test directory; "" = nowhere
};

TEST(UserDirectories, BesideWhenWritableElseTheUsersOwn) {
    const std::nullopt_t unset = std::nullopt;
    // Variables that must lose are often set too: the first case sets all three although "beside"
    // wins, and the settings case would show a mix-up with XDG_DATA_HOME.
    const Case cases[] = {
        {"beside when writable", UserFiles::kData, "@/cfg", "@/data", "@/home", kWritable, "beside"},
        {"XDG_DATA_HOME for data", UserFiles::kData, "@/cfg", "@/data", "@/home", kMissing, "data/vornavel"},
        {"XDG_CONFIG_HOME for settings", UserFiles::kSettings, "@/cfg", "@/data", "@/home", kMissing,
         "cfg/vornavel"},
        {"a trailing slash adds none", UserFiles::kSettings, "@/cfg/", unset, "@/home", kMissing, "cfg/vornavel"},
        {"HOME/.local/share when XDG_DATA_HOME is unset", UserFiles::kData, "@/cfg", unset, "@/home", kMissing,
         "home/.local/share/vornavel"},
        {"HOME/.config when XDG_CONFIG_HOME is unset", UserFiles::kSettings, unset, "@/data", "@/home", kMissing,
         "home/.config/vornavel"},
        {"a relative XDG variable counts as unset", UserFiles::kData, unset, "data", "@/home", kMissing,
         "home/.local/share/vornavel"},
        {"an empty XDG variable counts as unset", UserFiles::kSettings, "", unset, "@/home", kMissing,
         "home/.config/vornavel"},
        {"nowhere without XDG and HOME", UserFiles::kData, unset, unset, unset, kMissing, ""},
        {"nowhere with a relative HOME", UserFiles::kSettings, unset, unset, "home", kMissing, ""},
        {"a file is no directory beside", UserFiles::kData, unset, "@/data", "@/home", kAFile, "data/vornavel"},
        {"a directory that cannot be written", UserFiles::kSettings, "@/cfg", unset, "@/home", kReadOnly,
         "cfg/vornavel"},
    };
    for (const Case& c : cases) {
        if (c.beside == kReadOnly && geteuid() == 0) continue;  // root writes anywhere
        vntest::TempDir dir("userdirs");
        // Only a leading "@/" is replaced: "@/cfg" becomes the test directory plus "/cfg".
        // Anything else passes through unchanged, which is how "data" and "home" stay relative and
        // "" stays empty.
        auto resolve = [&](const std::optional<std::string>& v) -> std::optional<std::string> {
            if (!v || v->rfind("@/", 0) != 0) return v;
            return dir.path() + v->substr(1);
        };
        RuleEnvironment env(resolve(c.config), resolve(c.data), resolve(c.home));
        const std::string beside = dir.file("beside");
        if (c.beside == kWritable || c.beside == kReadOnly) fs::create_directory(beside);
        if (c.beside == kAFile) gamekit::write_file(beside, {1});
        if (c.beside == kReadOnly) chmod(beside.c_str(), 0555);

        const std::string expected = c.expect.empty() ? "" : dir.file(c.expect);
        // With a writable "beside" the two functions differ: user_directory knows nothing of that
        // path, so only directory_to_write can return it.
        if (c.beside != kWritable) {
            EXPECT_EQ(vn::user_directory(c.kind), expected) << c.rule;
        }
        // Has to come before directory_to_write, which creates the directory. The writable case is
        // left out because its "beside" exists already.
        EXPECT_FALSE(c.beside != kWritable && !expected.empty() && fs::exists(expected))
            << c.rule << ": only asking for the directory makes none";
        EXPECT_EQ(vn::directory_to_write(beside, c.kind), expected) << c.rule;
        if (!expected.empty()) {
            EXPECT_TRUE(vn::dir_exists(expected)) << c.rule;
        }
        chmod(beside.c_str(), 0755);
    }
}

}  // namespace

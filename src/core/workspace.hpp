#pragma once
// The private temporary directory, the workspace "playing.tmp" inside it
// and its lock.
//
// Every scratch file lives in a private per-user directory "vornavel-<uid>"
// (mode 0700, a real directory owned by the user). The running player holds
// an advisory lock (flock) on workspace/"lockfile.tmp" for as long as the
// workspace is in use, so a second copy started meanwhile sees the lock and
// leaves the workspace alone. Clean-up never follows a symbolic link and
// never deletes anything outside the workspace.
#include <string>
#include <vector>

#include "core/archive.hpp"

namespace vn {

// The directory the private directory goes in: TEMP, else TMP, else TMPDIR
// (each only when it names an existing directory), else "/tmp".
std::string temp_base_directory();

struct PrivateDirectory {
    std::string path;   // ends in "/"; empty on failure
    std::string error;  // a message for the user when path is empty
};

// Creates (or checks) base/"vornavel-<uid>": it must be a real directory,
// not a symbolic link, owned by the user; its mode is set to 0700.
PrivateDirectory private_temp_directory(const std::string& base);

// Creates the workspace directory, or empties one left over by a run that
// did not clean up, and takes the lock on workspace/"lockfile.tmp" (a link
// or directory of that name is removed first, never followed). When
// `lock_fd` is already open the lock is ours (a restart after a game run
// ended) and is kept. Returns 0, or the errno of what failed: EWOULDBLOCK
// when another process holds the lock.
int create_workspace(const std::string& workspace, int& lock_fd);

// Deletes every entry of the workspace, a directory with all it holds; a
// symbolic link is deleted itself, never what it points to. "lockfile.tmp"
// stays when `keep_lock` is set. Returns 0 or the errno of the first
// failure.
int clean_workspace(const std::string& workspace, bool keep_lock);

// Ends the use of the workspace: creates "kill.tmp", empties the workspace,
// deletes "lockfile.tmp", removes the directory and releases the lock.
// Without the lock (lock_fd < 0) nothing is touched.
void release_workspace(const std::string& workspace, int& lock_fd);

// The message printed when the workspace is held by another process or
// cannot be emptied.
std::vector<std::string> lock_message(const std::string& base_name, const std::string& workspace, int error_code);

// Copies the regular files of an unpacked game directory into the
// workspace (the program's own ".tmp" scratch files excepted), so that the
// game is played from there and the author's directory is never written.
// A symbolic link in the game directory is never followed, and neither a
// subdirectory nor anything else but a plain file is copied. Returns the
// file that could not be written, if any; copying stops there.
UnpackFailure copy_game_directory(const std::string& source, const std::string& workspace);

}  // namespace vn

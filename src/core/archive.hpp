#pragma once
// Game archives: a flat run of named lumps (name, byte 0, four size bytes,
// data) with no header. The player unlumps the whole archive into the
// workspace and from then on opens plain files there. Also the archive
// writer, the directory listing used by clean-up and the browser, and the
// archinym and lump-prefix rules by which every lump is found.
#include <string>

namespace vn {

// A file of a game that could not be written while it was unpacked, and
// the errno of the failure; no error when every file was written.
struct UnpackFailure {
    std::string file;
    int error = 0;
    explicit operator bool() const { return error != 0; }
};

// Extracts the lumps of `archive` whose names match `pattern` into
// `destination`, which ends in "/"; each lump becomes destination + its
// lower-case name. An empty pattern extracts every lump, a pattern with "*"
// or "?" every matching lump, any other pattern the first lump of that name
// only (reading stops there). The pattern is lower-cased first. Damage in
// the archive goes to the debug log only; lumps extracted before it stay in
// place. A lump that cannot be created or written stops the extraction and
// is returned with the cause (an archive that cannot be opened is none).
UnpackFailure unlump_archive(const std::string& archive, const std::string& pattern, const std::string& destination);

// True for an empty pattern; otherwise a case-sensitive glob in which "?"
// is any one character and "*" any run of characters (also none). The
// whole name must be consumed.
bool lump_name_matches(const std::string& name, const std::string& pattern);

// Builds `archive` from the files named one per line in `list_file`, each
// read from source_dir + name and stored under its upper-case name. Names
// that are not 8.3 are logged and skipped; unreadable files are skipped.
void lump_file_list(const std::string& list_file, const std::string& archive, const std::string& source_dir);

// Attribute bits of directory entries, as list_files masks use them.
enum FileAttribute : int {
    kAttrHidden = 2,       // the name starts with "."
    kAttrDirectory = 16,   // a directory (or a link to one)
    kAttrOrdinary = 32,    // any other entry
    kAttrAllOrdinary = 239,  // what mask 0 stands for: everything but directories
};

// Writes the names (without directory) of the entries that match
// `pattern` (a directory, "/", and a glob such as "*.*" or "*.rpg") and
// whose attributes all lie within `mask` into `output_file`, one a line.
// The glob is matched without regard to case, and "*.*" (any trailing ".*")
// also matches names without an extension. Mask 0 means 239. When nothing
// matches, the output file is not created. Names holding a line break
// cannot be listed and are left out.
void list_files(const std::string& pattern, int mask, const std::string& output_file);

// The game's archinym: the first line of workspace + "/archinym.lmp",
// lower-cased, when it is usable (at most 8 characters, no "/", "\" or
// control character, not "." or ".."); otherwise the game file's name
// without directory and extension, lower-cased.
std::string read_archinym(const std::string& workspace, const std::string& game_path);

// True when `archinym` may name the game's lumps (see read_archinym).
bool usable_archinym(const std::string& archinym);

// The lump prefix: workspace + "/" + archinym.
std::string lump_prefix(const std::string& workspace, const std::string& archinym);

}  // namespace vn

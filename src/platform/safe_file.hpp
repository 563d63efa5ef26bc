#pragma once
// Creating and replacing the files the player makes beside the game or in
// the user's directories (screenshots, joyset.ini, saves, the debug log).
// None is ever opened through a symbolic link: a link in a file's place is
// never followed, so nothing is written where it points.
//
// Each returns 0, or the errno of what failed.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vn {

// Makes `path` a new file holding `bytes`. EEXIST when anything has that
// name already: a file, a directory, a link (also a dangling one). A write
// that fails removes the file again.
int create_new_file(const std::string& path, std::span<const uint8_t> bytes);

// Puts `bytes` into `path` all at once: they are written to a new file
// beside it, which is then renamed over it, so `path` holds either the old
// or the whole new content, and a link in its place is replaced, not
// followed. A failed write leaves nothing behind and the old file as it
// was. An entry there that is neither a file nor a link (a directory, a
// device) is left alone: EEXIST.
int replace_file(const std::string& path, std::span<const uint8_t> bytes);

// Adds `bytes` at the end of `path`, which is created when missing. Only a
// plain file is written to: ELOOP for a link in its place.
int append_to_file(const std::string& path, std::span<const uint8_t> bytes);

// The bytes of a text, for the functions above.
inline std::span<const uint8_t> text_bytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

}  // namespace vn

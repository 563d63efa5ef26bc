#pragma once
// Record files of 16-bit words, BSAVE lumps, bit sets and strings packed in
// words.
//
// A word is a signed 16-bit little-endian value on disk and an int32_t in
// memory. A transfer names its target explicitly (an array of words or the
// bytes of a page) instead of through a remembered target.
#include <cstdint>
#include <span>
#include <string>

#include "platform/utility.hpp"

namespace vn {

// ---- record layer ----------------------------------------------------

// Reads record `record` of `size_bytes` bytes from `file` into the words of
// `target` (element k/2 gets byte k; odd bytes are high bytes and sign-extend
// the word). Bytes beyond the end of the file read as 0; bytes beyond the
// target are dropped. An unopenable file leaves the target unchanged.
void load_record(const std::string& file, int record, std::span<int32_t> target, int size_bytes);

// Writes `size_bytes` bytes of `source` as record `record` of `file`, in
// place (the file is created when missing; only the record's bytes change).
// An odd size writes only the low byte of the last element; elements beyond
// the source write as 0.
void save_record(const std::string& file, int record, std::span<const int32_t> source, int size_bytes);

// The same transfers for raw bytes (page memory): `size_bytes` bytes between
// record `record` of the file and `target` from `offset` on.
void load_record_bytes(const std::string& file, int record, std::span<uint8_t> target, std::size_t offset,
                       int size_bytes);
void save_record_bytes(const std::string& file, int record, std::span<const uint8_t> source,
                       std::size_t offset, int size_bytes);

// Record kinds of "binsize.bin".
enum RecordKind { kAttackRecord = 0, kShopStockRecord = 1, kSongRecord = 2, kFourthRecord = 3 };

// The record size in bytes of `kind` from workspace/"binsize.bin", or the
// default (0, 64, 0, 0) when the file is missing or too short.
int record_size(const std::string& workspace, int kind);
// The larger of the program's own layout (120, 84, 32, 32 bytes) and
// record_size, in words.
int record_words(const std::string& workspace, int kind);

// ---- BSAVE lumps ---------------------------------------------------------

// Loads a BSAVE lump into `array` (words 0 .. min(size-1, words-1)).
// A missing file shows the error screen with `message` and leaves the array
// unchanged; a wrong marker byte shows it too and then reads on.
// Returns true when the file was there.
bool load_bsave_lump(const std::string& file, std::span<int32_t> array, const std::string& message);

// ---- bit sets -------------------------------------------------------------

// Sets (value 1) or clears bit `bit` counted from word `word`. A bit beyond
// the array is not set and logged as "setbit overflow: ...".
void set_bit(std::span<int32_t> array, int word, int bit, int value);
// 1 when the bit is set; a bit outside the array reads as 0.
int read_bit(std::span<const int32_t> array, int word, int bit);

// ---- strings inside records ----------------------------------------------

// Byte k of a run of words: low byte of word k/2 for even k, high for odd.
int read_packed_byte(std::span<const int32_t> array, std::size_t byte_offset);
// Overwrites every character of `text` with bytes offset .. offset+len-1.
void read_bytes_to_text(std::span<const int32_t> array, std::size_t byte_offset, std::string& text);
// Stores the characters of `text` at bytes offset onward.
void write_text_to_bytes(const std::string& text, std::span<int32_t> array, std::size_t byte_offset);
// Length in word `index` (limited to 0..maximum), characters packed two a
// word from index + 1 on, low byte first.
std::string read_counted_string(std::span<const int32_t> array, int index, int maximum);
// Length in word `index` (limited to 0..maximum), character k (1..length) in
// word index + gap + k; words outside 0..255 give no character.
std::string read_wide_string(std::span<const int32_t> array, int index, int maximum, int gap);

}  // namespace vn

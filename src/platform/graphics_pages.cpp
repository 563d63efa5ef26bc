// Whole pages and page records in files, bitmaps and screenshots.
#include "platform/graphics.hpp"

#include <cerrno>
#include <cstdio>
#include <utility>
#include <vector>

#include "platform/records.hpp"
#include "platform/safe_file.hpp"
#include "platform/user_dirs.hpp"

#include "platform/graphics_internal.hpp"

namespace vn {

using namespace graphics_internal;

namespace {

constexpr int kLastScreenshot = 999;  // overwritten when every number is taken

// Returns false only when the file cannot be opened, and then leaves out untouched. Once it is
// open, out is zeroed before the read, so a record cut short by the end of the file, or a failed
// seek, leaves zeros in the rest rather than failing.
bool fill_page_from(const std::string& file, long long offset, std::span<uint8_t> out) {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return false;
    std::fill(out.begin(), out.end(), uint8_t{0});
    if (offset >= 0 && std::fseek(f, static_cast<long>(offset), SEEK_SET) == 0) {
        std::size_t got = std::fread(out.data(), 1, out.size(), f);
        (void)got;
    }
    std::fclose(f);
    return true;
}

// The bytes are written one by one, low byte first, so the result does not depend on the machine's
// byte order or on the alignment of at.
void put_le16(uint8_t* at, uint32_t v) {
    at[0] = static_cast<uint8_t>(v & 0xFF);
    at[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}
void put_le32(uint8_t* at, uint32_t v) {
    put_le16(at, v & 0xFFFF);
    put_le16(at + 2, v >> 16);
}

// Gives "." for a bare name and "/" for an entry of the root, so the result is never empty and a
// slash and file name can follow it.
std::string parent_dir(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

// ---- whole pages ----

void load_page(Video& video, const std::string& file, int record, int page) {
    std::span<uint8_t> p = page_memory(video, page);
    if (p.empty()) return;
    std::vector<uint8_t> planes(kPageBytes);
    // The planes are read into a separate buffer, so a file that cannot be opened leaves both the
    // page and the current page number as they were.
    if (!fill_page_from(file, static_cast<long long>(record) * kPageBytes, planes)) return;
    video.current_page = page;
    // The record holds four planes of 16000 bytes, and plane n has the pixels whose position mod 4
    // is n. Page byte 5 therefore comes from plane 1, byte 1, which is record byte 16001.
    // store_page uses the same formula in the other direction, so the two must change together.
    for (int o = 0; o < kPageBytes; ++o) p[static_cast<std::size_t>(o)] = planes[static_cast<std::size_t>((o % 4) * 16000 + o / 4)];
}

void store_page(Video& video, const std::string& file, int record, int page) {
    std::span<const uint8_t> p = page_memory(std::as_const(video), page);
    if (p.empty() || record < 0) return;
    video.current_page = page;
    std::vector<uint8_t> planes(kPageBytes);
    for (int o = 0; o < kPageBytes; ++o) planes[static_cast<std::size_t>((o % 4) * 16000 + o / 4)] = p[static_cast<std::size_t>(o)];
    save_record_bytes(file, record, planes, 0, kPageBytes);
}

void load_record_to_page(Video& video, const std::string& file, int record, int size_bytes, int row, int page) {
    std::span<uint8_t> p = page_memory(video, page);
    if (p.empty()) return;
    video.current_page = page;
    long long start = static_cast<long long>(row) * kPageWidth;
    // From row 0 down, the page itself is the buffer and start is the position in it. A negative
    // start cannot be passed as a std::size_t, so that case goes through a buffer of its own.
    if (start >= 0) {
        load_record_bytes(file, record, p, static_cast<std::size_t>(start), size_bytes);
        return;
    }
    // A record that starts above the page: only its part inside the page lands.
    if (size_bytes <= 0 || !file_exists(file)) return;
    std::vector<uint8_t> bytes(static_cast<std::size_t>(size_bytes), 0);
    load_record_bytes(file, record, bytes, 0, size_bytes);
    // k counts record bytes and begins at the first one inside the page. With row -2, start is
    // -640, so record bytes 0-639 are skipped and byte 640 lands on page byte 0.
    for (long long k = -start; k < size_bytes && start + k < kPageBytes; ++k)
        p[static_cast<std::size_t>(start + k)] = bytes[static_cast<std::size_t>(k)];
}

void save_record_from_page(Video& video, const std::string& file, int record, int size_bytes, int row, int page) {
    std::span<const uint8_t> p = page_memory(std::as_const(video), page);
    if (p.empty()) return;
    video.current_page = page;
    long long start = static_cast<long long>(row) * kPageWidth;
    if (start >= 0) {
        save_record_bytes(file, record, p, static_cast<std::size_t>(start), size_bytes);
        return;
    }
    if (size_bytes <= 0) return;
    std::vector<uint8_t> bytes(static_cast<std::size_t>(size_bytes), 0);
    // The record keeps its full size: bytes that fall above or below the page stay 0 in the buffer
    // and are written as zeros. With row -1 the first 320 bytes are zeros and page byte 0 becomes
    // record byte 320.
    for (long long k = -start; k < size_bytes && start + k < kPageBytes; ++k)
        bytes[static_cast<std::size_t>(k)] = p[static_cast<std::size_t>(start + k)];
    save_record_bytes(file, record, bytes, 0, size_bytes);
}

// ---- bitmaps ----

std::array<uint8_t, kBitmapBytes> page_bitmap(std::span<const uint8_t> page, std::span<const int32_t> colours) {
    std::array<uint8_t, kBitmapBytes> b{};
    b[0] = 'B';
    b[1] = 'M';
    put_le32(&b[2], kBitmapBytes);
    // The pixels start after the 14-byte file header, the 40-byte info header and 256 colour
    // entries of 4 bytes: 14 + 40 + 1024 = 1078. With the 64000 pixels this makes kBitmapBytes.
    put_le32(&b[10], 1078);
    put_le32(&b[14], 40);
    put_le32(&b[18], kPageWidth);
    put_le32(&b[22], kPageHeight);
    put_le16(&b[26], 1);
    put_le16(&b[28], 8);
    put_le32(&b[30], 0);
    put_le32(&b[34], kPageBytes);
    put_le32(&b[38], 2834);
    put_le32(&b[42], 2834);
    for (int i = 0; i < 256; ++i) {
        // Colour parts run from 0 to 63 and are clamped before the scaling, so 63 becomes 252 and
        // nothing wraps in the byte. A colour array that is too short gives black for the missing
        // entries.
        auto c = [&](int k) { return static_cast<uint8_t>(std::clamp<int32_t>(element(colours, 3 * i + k), 0, 63) * 4); };
        uint8_t* e = &b[static_cast<std::size_t>(54 + 4 * i)];
        // The colour array is in red, green, blue order, while a BMP entry is blue, green, red and
        // a zero byte.
        e[0] = c(2);
        e[1] = c(1);
        e[2] = c(0);
        e[3] = 0;
    }
    for (int y = 0; y < kPageHeight; ++y) {
        // A BMP with a positive height is stored bottom row first, so file row 0 comes from page
        // row 199, at byte 63680. A row of 320 bytes is a multiple of 4 and needs no padding.
        std::size_t from = static_cast<std::size_t>((kPageHeight - 1 - y) * kPageWidth);
        for (int x = 0; x < kPageWidth; ++x)
            b[static_cast<std::size_t>(1078 + y * kPageWidth + x)] = from + x < page.size() ? page[from + x] : 0;
    }
    return b;
}

int write_page_bitmap(const Video& video, int page, const std::string& path) {
    std::span<const uint8_t> p = page_memory(video, page);
    if (p.empty()) return EINVAL;
    return replace_file(path, page_bitmap(p, video.master));
}

int write_shown_page(const Video& video, const std::string& path) {
    return write_page_bitmap(video, video.visible_page, path);
}

std::string save_screenshot(const Video& video, const std::string& game_path, int page) {
    std::span<const uint8_t> p = page_memory(video, page);
    if (p.empty()) return {};
    const std::string stem = strip_extension(game_path);
    const std::string dir = directory_to_write(parent_dir(stem), UserFiles::kData);
    if (dir.empty()) return {};
    const std::string base = dir + "/" + file_name_part(stem);
    // Built once before the search for a name, as each attempt writes the same bytes.
    const std::array<uint8_t, kBitmapBytes> bitmap = page_bitmap(p, video.master);
    // Any entry at a name, a link too, takes that number.
    for (int i = 0; i < kLastScreenshot; ++i) {
        std::string name = base + std::to_string(i) + ".bmp";
        int error = create_new_file(name, bitmap);
        if (error == 0) return name;
        // Only a taken name moves on to the next number. Other errors end the search at once with
        // no screenshot.
        if (error != EEXIST) return {};
    }
    // Reached only when 0 to 998 are all taken. This one name goes through replace_file instead of
    // create_new_file, so an existing 999 does not stop it.
    std::string last = base + std::to_string(kLastScreenshot) + ".bmp";
    return replace_file(last, bitmap) == 0 ? last : std::string();
}

}  // namespace vn

// Backdrop and tileset lumps (".mxs", ".til") of arbitrary bytes: records
// of one 320 x 200 page in four planes of 16000 bytes, loaded onto a page.
// Whatever the bytes, page pixel o of record r is byte (o mod 4) x 16000 +
// o div 4 of the record, bytes past the end of the lump read as 0, and no
// other page changes.
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "marked_pages.hpp"
#include "platform/graphics.hpp"
#include "platform/video.hpp"
#include "scratch.hpp"

namespace {

constexpr int kPageBytes = marked::kPageBytes;
constexpr int kPlaneBytes = 16000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const scratch::Root root("pages");
    static vn::Video video;
    const std::string file = root.dir + "/game.mxs";
    scratch::write_file(file, data, size);

    std::vector<uint8_t> expected(kPageBytes);
    for (int record : {0, 1, 2, 40000, INT_MAX, -1, INT_MIN}) {
        for (int page : {3, 0}) {
            marked::mark_pages(video);
            vn::load_page(video, file, record, page);
            scratch::check(marked::others_marked(video, page), "a page that was not loaded changed");
            scratch::check(video.current_page == page, "the loaded page is not the current page");
            if (record < 0) continue;
            const long long start = static_cast<long long>(record) * kPageBytes;
            for (int o = 0; o < kPageBytes; ++o)
                expected[static_cast<std::size_t>(o)] =
                    static_cast<uint8_t>(scratch::byte_at(data, size, start + (o % 4) * kPlaneBytes + o / 4));
            if (std::memcmp(vn::page_memory(video, page).data(), expected.data(), kPageBytes) != 0)
                scratch::fail("the pixels of record " + std::to_string(record));
        }
    }
    // A number that is not a page loads nothing.
    for (int page : {-1, 4}) {
        marked::mark_pages(video);
        vn::load_page(video, file, 0, page);
        scratch::check(marked::others_marked(video, -1), "a page number that is no page loaded");
    }
    return 0;
}

/*
 * Hands the record's own array to the loader as a span, so the lump is read straight into it.
 */
#include "core/general_data.hpp"

#include <vector>

#include "platform/records.hpp"

namespace vn {

void load_general_data(const std::string& lump_prefix, GeneralData& gen, const std::string& message) {
    std::span<int32_t> words(gen.words);
    load_bsave_lump(lump_prefix + ".gen", words, message);
}

}  // namespace vn

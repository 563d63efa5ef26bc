/*
 * Stores and tests the tag bits, routes global numbers to globals or script locals, reads tag
 * names and moves the tag display's cursor. Range checks come before each direct array access, so
 * bad numbers from game data read as off, 0 or empty.
 */
#include "world/tags.hpp"

#include "platform/records.hpp"
#include "platform/text.hpp"

namespace vn {

namespace {

// The 64-bit parameter lets check_tag negate the lowest int without overflow; the result is out of
// range and reads as off.
bool tag_bit(const Tags& tags, long long tag) {
    if (tag < 0 || tag >= kTagCount) return false;
    return read_bit(tags.bits, 0, static_cast<int>(tag)) != 0;
}

int32_t* local_at(ScriptLocals locals, int n) {
    // Global -1 gives index 0 and -3 gives index 2; widening before the negation keeps the lowest
    // int from overflowing.
    long long index = -static_cast<long long>(n) - 1;
    if (index < 0 || index >= static_cast<long long>(locals.size())) return nullptr;
    return &locals[static_cast<std::size_t>(index)];
}

}  // namespace

int check_tag(const Tags& tags, int condition, bool default_value) {
    bool result;
    if (condition == 0)
        result = default_value;
    else if (condition == 1)
        result = false;
    else if (condition == -1)
        result = true;
    else if (condition > 1)
        result = tag_bit(tags, condition);
    else
        result = !tag_bit(tags, -static_cast<long long>(condition));
    return result ? -1 : 0;
}

void set_tag(Tags& tags, int tag, bool on) { set_bit(tags.bits, 0, tag, on ? 1 : 0); }

int read_tag(const Tags& tags, int tag) { return tag_bit(tags, tag) ? 1 : 0; }

int32_t read_global(const Tags& tags, int n, ScriptLocals locals, const ScriptErrorBox& error) {
    if (n > kLastGlobal) {
        if (error) error("Cannot read global" + format_int(n) + ". out of range");
        return 0;
    }
    if (n >= 0) return tags.globals[static_cast<std::size_t>(n)];
    const int32_t* local = local_at(locals, n);
    return local ? *local : 0;
}

void write_global(Tags& tags, int n, int32_t value, ScriptLocals locals, const ScriptErrorBox& error) {
    if (n > kLastGlobal) {
        if (error) error("Cannot write global" + format_int(n) + ". out of range");
        return;
    }
    if (n >= 0) {
        tags.globals[static_cast<std::size_t>(n)] = value;
        return;
    }
    if (int32_t* local = local_at(locals, n)) *local = value;
}

std::string read_tag_name(const std::string& lump_prefix, int tag) {
    std::array<int32_t, kTagNameWords> record{};
    if (tag < 0) return {};
    load_record(lump_prefix + ".tmn", tag, record, kTagNameWords * 2);
    // The limit of 20 keeps k inside the 21-word record whatever length the lump holds.
    int length = clamp(record[0], 0, kTagNameLength);
    std::string name;
    for (int k = 1; k <= length; ++k) name.push_back(static_cast<char>(clamp(record[static_cast<std::size_t>(k)], 0, 255)));
    return name;
}

void tag_display_keys(Tags& tags, bool minus_pressed, bool plus_pressed, bool ctrl_down) {
    TagDisplay& d = tags.display;
    // Clamped before the keys are handled, so Ctrl acts on a tag within 0..1999.
    d.cursor = clamp(d.cursor, 0, kTagDisplayLastTag);
    if (minus_pressed) {
        if (ctrl_down)
            set_tag(tags, d.cursor, false);
        else
            d.cursor = larger(d.cursor - 1, 0);
    }
    if (plus_pressed) {
        if (ctrl_down)
            set_tag(tags, d.cursor, true);
        else
            d.cursor = smaller(d.cursor + 1, kTagDisplayLastTag);
    }
    // Scrolls only as far as needed: with top 0, moving the cursor from 4 to 5 gives limits 1..5
    // and top becomes 1.
    d.top = clamp(d.top, d.cursor - (kTagDisplayLines - 1), d.cursor);
}

}  // namespace vn

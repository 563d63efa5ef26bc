/*
 * Gives menus their colours, their rewordable strings and the running play time. A string lookup
 * takes its default text and limit from a fixed table, then opens the ".stt" lump anew and reads
 * just the one record, so nothing is cached between calls; the name table is filled through a
 * single opening. The play clock keeps its stamp between calls and has to be called at least once
 * a second to keep pace.
 */
#include "world/interface.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/records.hpp"

namespace vn {

namespace {

// One length byte and ten characters, so a string within kNameLimit fits a single record.
constexpr int kSttRecordBytes = 11;
constexpr int kNameTableStrings = 33;
constexpr int kNameLimit = 10;

// A number is also a record index, so a longer string uses up the numbers after it: string 55 with
// its limit of 20 needs 21 bytes, which covers records 55 and 56, and the next entry is 57.
constexpr InterfaceStringInfo kStrings[] = {
    {0, "", 10},  {1, "MP", 10}, {2, "", 10},  {3, "", 10},  {4, "", 10},  {5, "", 10},  {6, "", 10},
    {7, "", 10},  {8, "", 10},   {17, "", 10}, {18, "", 10}, {19, "", 10}, {20, "", 10}, {21, "", 10},
    {22, "", 10}, {23, "", 10},  {24, "", 10}, {25, "", 10}, {26, "", 10}, {27, "", 10}, {28, "", 10},
    {29, "", 10}, {30, "", 10},  {31, "", 10},
    {32, "Gold", 10},
    {33, "Exp", 10},
    {34, "Item", 10},
    {35, "DONE", 10},
    {36, "AUTOSORT", 10},
    {37, "TRASH", 10},
    {38, "Weapon", 10},
    {39, "-REMOVE-", 8},
    {40, "-EXIT-", 8},
    {41, "Discard", 10},
    {42, "Cannot", 10},
    {43, "Level", 10},
    {44, "Yes", 10},
    {45, "No", 10},
    {46, "Exit", 10},
    {47, "for next", 10},
    {48, "-REMOVE-", 10},
    {49, "Pay", 10},
    {50, "Cancel", 10},
    {51, "(CANCEL)", 10},
    {52, "New Game", 10},
    {53, "Exit", 10},
    {54, "PAUSE", 10},
    {55, "Quit Playing?", 20},
    {57, "Yes", 10},
    {58, "No", 10},
    {59, "CANCEL", 10},
    {60, "Items", 10},
    {61, "Spells", 10},
    {62, "Status", 10},
    {63, "Equip", 10},
    {64, "Order", 10},
    {65, "Team", 10},
    {66, "Save", 10},
    {67, "Quit", 10},
    {68, "Map", 10},
    {69, "Volume", 10},
    {70, "Buy", 10},
    {71, "Sell", 10},
    {72, "Inn", 10},
    {73, "Hire", 10},
    {74, "Exit", 10},
    {75, "CANNOT SELL", 20},
    {77, "Worth", 20},
    {79, "Trade for", 20},
    {81, "and a", 10},
    {82, "Worth Nothing", 20},
    {84, "Sold", 10},
    {85, "Trade for", 20},
    {87, "Joins for", 20},
    {89, "Cannot Afford", 20},
    {91, "Cannot Hire", 20},
    {93, "Purchased", 20},
    {95, "Joined!", 20},
    {97, "in stock", 20},
    {99, "Equip:", 10},
    {100, "No Room in Party", 20},
    {102, "Replace Old Data?", 20},
    {104, "Whose Status?", 20},
    {106, "Whose Spells?", 20},
    {108, "Equip Whom?", 20},
    {110, "Nothing", 10},
    {111, "Has Nothing", 30},
    {114, "Cannot Steal", 40},
    {117, "Stole", 40},
    {120, "miss", 20},
    {121, "fail", 20},
    {122, "fail", 20},
    {124, "learned", 10},
    {125, "Found", 10},
    {126, "Gained", 10},
    {127, "Weak to", 10},
    {128, "Strong to", 10},
    {129, "Absorbs", 10},
    {130, "No Elemental Effects", 30},
    {133, "has no spells", 20},
    {135, "Which Hero?", 20},
    {137, "Name the Hero", 20},
    {139, "Found a", 20},
    {141, "Found", 20},
    {143, "THE INN COSTS", 20},
    {145, "You have", 20},
    {147, "CANNOT RUN!", 20},
    {149, "Level up for", 20},
    {151, "levels for", 20},
    {153, "and", 10},
    {154, "day", 10},
    {155, "days", 10},
    {156, "hour", 10},
    {157, "hours", 10},
    {158, "minute", 10},
    {159, "minutes", 10},
};

// The ".stt" lump, open for reading; only the records asked for are read.
struct SttLump {
    std::FILE* f = nullptr;
    long long size = 0;
    explicit SttLump(const std::string& path) : f(std::fopen(path.c_str(), "rb")) {
        // If seeking or ftell fails, size is 0 or -1 and has_record is false for every n.
        if (f && std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
    }
    ~SttLump() {
        if (f) std::fclose(f);
    }
    // A copy would close the same FILE a second time.
    SttLump(const SttLump&) = delete;
    SttLump& operator=(const SttLump&) = delete;
    explicit operator bool() const { return f != nullptr; }

    // True when record n starts inside the lump.
    bool has_record(int n) const { return n >= 0 && static_cast<long long>(n) * kSttRecordBytes < size; }

    // The counted string at record n (which has_record), at most `limit`
    // characters; characters past the lump's end are not there.
    std::string counted_at(int n, int limit) {
        const long long start = static_cast<long long>(n) * kSttRecordBytes;
        // Room for the length byte and the 255 characters it can announce at most; the clamp below
        // keeps the read inside it.
        unsigned char bytes[256] = {};
        const int want = 1 + clamp(limit, 0, 255);
        if (std::fseek(f, static_cast<long>(start), SEEK_SET) != 0) return {};
        const std::size_t got = std::fread(bytes, 1, static_cast<std::size_t>(want), f);
        if (got == 0) return {};
        // The smallest of the announced length, the limit and the characters really read. With a
        // length byte of 14, a limit of 10 and 7 bytes read, that is 6. The return above for got
        // == 0 keeps got - 1 from wrapping round.
        const std::size_t length = std::min<std::size_t>({bytes[0], static_cast<std::size_t>(want - 1), got - 1});
        return std::string(reinterpret_cast<const char*>(bytes) + 1, length);
    }
};

}  // namespace

void load_default_colours(InterfaceData& ui) { ui.colours = kDefaultInterfaceColours; }

std::string read_interface_string(const std::string& lump_prefix, int n, const std::string& default_text,
                                  int limit) {
    SttLump lump(lump_prefix + ".stt");
    // The default stands in for an absent record only; a record that is there but empty gives an
    // empty string.
    if (!lump || !lump.has_record(n)) return default_text;
    return lump.counted_at(n, limit);
}

const InterfaceStringInfo* interface_string_info(int n) {
    for (const InterfaceStringInfo& info : kStrings)
        if (info.number == n) return &info;
    return nullptr;
}

std::string interface_string(const std::string& lump_prefix, int n) {
    const InterfaceStringInfo* info = interface_string_info(n);
    return info ? read_interface_string(lump_prefix, n, info->default_text, info->limit)
                : read_interface_string(lump_prefix, n, "", kNameLimit);
}

void load_name_table(const std::string& lump_prefix, NameTable& names) {
    // Cleared before the lump is opened, so that a missing lump leaves no names from an earlier
    // load.
    for (std::string& name : names) name.clear();
    SttLump lump(lump_prefix + ".stt");
    if (!lump) return;
    for (int n = 0; n < kNameTableStrings; ++n)
        if (lump.has_record(n)) names[static_cast<std::size_t>(n)] = lump.counted_at(n, kNameLimit);
}

int stat_name_string(int stat) {
    // Indexed by stat, giving the string number: stat 4 is named by string 5 and stat 11 by string
    // 4. The -1 for other stats is no index into the name table, so callers must test for it.
    static constexpr int kNames[12] = {0, 1, 2, 3, 5, 6, 29, 30, 8, 7, 31, 4};
    return stat >= 0 && stat < 12 ? kNames[stat] : -1;
}

void advance_play_clock(GeneralData& gen, PlayClock& play_clock, double now) {
    // With a stamp of 5000, times from 1400 up to just below 5001 change nothing; 5001 adds a
    // second, and so does 1399, as a clock that went round. Written as a negation, the test also
    // turns away a NaN.
    if (!(now >= play_clock.stamp + 1 || now < play_clock.stamp - 3600)) return;
    // The stamp jumps to the present instead of moving on by one, so missed seconds are dropped:
    // from stamp 100, a call at 107.6 sets 107 and adds one second.
    play_clock.stamp = std::floor(now);
    int days = gen[kGenDays], hours = gen[kGenHours], minutes = gen[kGenMinutes], seconds = gen[kGenSeconds] + 1;
    // Carries run from the smallest unit up, so one second can pass through all of them: day 0,
    // 23:59:59 becomes day 1, 0:00:00. Subtracting once is enough while the stored words are in
    // range.
    if (seconds >= 60) {
        seconds -= 60;
        ++minutes;
    }
    if (minutes >= 60) {
        minutes -= 60;
        ++hours;
    }
    if (hours >= 24) {
        hours -= 24;
        ++days;
    }
    // None of the four words has been written yet, so returning here keeps the old time whole;
    // only the stamp has moved.
    if (days > 32767) return;  // the last second of day 32767 stays
    gen[kGenDays] = days;
    gen[kGenHours] = hours;
    gen[kGenMinutes] = minutes;
    gen[kGenSeconds] = seconds;
}

void advance_play_clock(GeneralData& gen, PlayClock& play_clock, Clock& clock) {
    advance_play_clock(gen, play_clock, clock.now());
}

}  // namespace vn

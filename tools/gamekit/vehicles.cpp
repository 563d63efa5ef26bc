/*
 * Flattens each vehicle into numbered words, then bytes, joined in list order with no header.
 */
#include "gamekit/vehicles.hpp"

namespace gamekit {

std::vector<int> Vehicle::words() const {
    // Words without a field, 0 to 7, 10 and 22 to 39, stay 0.
    std::vector<int> w(40, 0);
    w[8] = speed;
    w[9] = options;
    w[11] = encounters;
    w[12] = use_action;
    w[13] = menu_action;
    w[14] = riding_tag;
    w[15] = board_action;
    w[16] = dismount_action;
    w[17] = wall_ignoring;
    w[18] = blocking;
    w[19] = board_terrain;
    w[20] = dismount_terrain;
    w[21] = elevation;
    return w;
}

Bytes vehicle_lump(const std::vector<Vehicle>& vehicles) {
    Bytes out;
    for (const Vehicle& v : vehicles) {
        Bytes record = words_to_bytes(v.words());
        // Position is the only index: at 80 bytes a record, vehicle 2 starts at byte 160.
        out.insert(out.end(), record.begin(), record.end());
    }
    return out;
}

}  // namespace gamekit

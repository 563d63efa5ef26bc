#pragma once
// Archive pieces for tests and fuzz seeds that need entries a good writer
// would never make: a header whose size does not match its data, names
// that are too long or unsafe.
#include <cstdint>
#include <string>
#include <vector>

#include "gamekit/gamekit.hpp"

namespace gamekit {

// One entry's header: the name bytes as given, byte 0, the four size bytes.
Bytes lump_header(const std::string& name, uint32_t declared_size);

// Bytes joined in order.
Bytes concat(const std::vector<Bytes>& parts);

}  // namespace gamekit

/*
 * Joins header fields and byte blocks without checking them, so a zero byte in a name or a wrong
 * declared size goes out unchanged.
 */
#include "gamekit/archives.hpp"

namespace gamekit {

Bytes lump_header(const std::string& name, uint32_t declared_size) {
    Bytes out(name.begin(), name.end());
    out.push_back(0);
    auto size = lump_size_bytes(declared_size);
    out.insert(out.end(), size.begin(), size.end());
    return out;
}

Bytes concat(const std::vector<Bytes>& parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

}  // namespace gamekit

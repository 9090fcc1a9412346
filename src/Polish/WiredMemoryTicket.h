#pragma once

#include <cstdint>
#include <string>

namespace tessary {

// A reservation of wired (resident) memory: an identifier and a fixed-size policy of `size` bytes, of the
// active kind.
struct WiredMemoryTicket {
    std::string id;
    std::uint64_t size = 0;

    friend bool operator==(const WiredMemoryTicket&, const WiredMemoryTicket&) = default;
};

} // namespace tessary

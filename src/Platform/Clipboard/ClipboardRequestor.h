#pragma once

#include <cstdint>
#include <optional>

namespace tessary::platform {

// Who asked for a lazily served representation: the requesting window and, when it can be established,
// the process that owns it.
struct ClipboardRequestor {
    std::uint32_t window = 0;
    std::optional<std::int32_t> processID;

    friend bool operator==(const ClipboardRequestor&, const ClipboardRequestor&) = default;
};

} // namespace tessary::platform

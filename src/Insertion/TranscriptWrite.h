#pragma once

#include <cstdint>
#include <string>

namespace tessary {

// The result of writing one marked item to the clipboard.
struct TranscriptWrite {
    // The change count returned when the clipboard was cleared.
    std::int64_t preparedChangeCount = 0;
    // The change count read after a successful write; 0 when the write failed.
    std::int64_t changeCount = 0;
    bool failed = false;
    // The UUID written under the transaction type.
    std::string token;
};

} // namespace tessary

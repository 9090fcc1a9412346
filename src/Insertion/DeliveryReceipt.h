#pragma once

#include <optional>
#include <string>

namespace tessary {

// The outcome of settling one paste transaction, shared by the transaction and its observation. Filled
// once, by the settling; the observation only reads it.
struct DeliveryReceipt {
    // Fresh for every paste.
    std::string id;
    bool settled = false;
    // The user's clipboard was put back.
    bool cleanupConfirmed = false;
    // Whether the target had asked for the text before the transaction was settled; none until settled.
    std::optional<bool> clipboardWasRead;
};

} // namespace tessary

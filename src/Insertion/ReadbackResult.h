#pragma once

namespace tessary {

// The verdict of reading a field back after a delivery.
enum class ReadbackResult {
    // The field now holds what the delivery should have produced.
    delivered,
    // The read-back proves nothing either way.
    inconclusive,
    // The field still holds exactly its previous value: the text did not arrive.
    unchanged,
};

} // namespace tessary

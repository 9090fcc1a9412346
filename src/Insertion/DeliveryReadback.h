#pragma once

#include "Insertion/ElementReader.h"
#include "Insertion/FocusMatcher.h"
#include "Insertion/FocusSnapshot.h"
#include "Insertion/ReadbackResult.h"
#include "Insertion/TargetClassifier.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tessary {

// Judges whether a delivered text arrived, from the field read back after the delivery.
class DeliveryReadback {
public:
    DeliveryReadback(FocusMatcher& matcher, const ElementReader& reader, const TargetClassifier& classifier);

    // The verdict on a field that held `previous` and now holds `current`, after `inserted` replaced
    // `replacedSelectionLength` UTF-16 units at `selectionLocation`. Equality is exact.
    static ReadbackResult deliveryReadback(const std::optional<std::string>& previous,
        const std::optional<std::string>& current, const std::string& inserted,
        std::optional<std::int64_t> selectionLocation, std::int64_t replacedSelectionLength,
        const std::optional<std::string>& selectedText);

    // Reads the snapshot's field back: inconclusive without a snapshot, without the field, or when the
    // field is not safe.
    ReadbackResult readBack(const std::optional<FocusSnapshot>& snapshot, const std::string& inserted,
        std::int64_t replacedSelectionLength);

private:
    FocusMatcher& matcher_;
    const ElementReader& reader_;
    const TargetClassifier& classifier_;
};

} // namespace tessary

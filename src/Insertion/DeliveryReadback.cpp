#include "Insertion/DeliveryReadback.h"

#include "Insertion/Utf16Text.h"

namespace tessary {

DeliveryReadback::DeliveryReadback(
    FocusMatcher& matcher, const ElementReader& reader, const TargetClassifier& classifier)
    : matcher_(matcher)
    , reader_(reader)
    , classifier_(classifier)
{
}

ReadbackResult DeliveryReadback::deliveryReadback(const std::optional<std::string>& previous,
    const std::optional<std::string>& current, const std::string& inserted,
    std::optional<std::int64_t> selectionLocation, std::int64_t replacedSelectionLength,
    const std::optional<std::string>& selectedText)
{
    if (!previous || !current) {
        return ReadbackResult::inconclusive;
    }
    // Replacing a selection by the very same text leaves the field as it was.
    if (replacedSelectionLength > 0 && selectedText == inserted && *current == *previous) {
        return ReadbackResult::delivered;
    }
    if (selectionLocation
        && utf16ReplacementEquals(
            *previous, *selectionLocation, replacedSelectionLength, inserted, *current)) {
        return ReadbackResult::delivered;
    }
    if (!inserted.empty() && *current == *previous) {
        return ReadbackResult::unchanged;
    }
    return ReadbackResult::inconclusive;
}

ReadbackResult DeliveryReadback::readBack(const std::optional<FocusSnapshot>& snapshot,
    const std::string& inserted, std::int64_t replacedSelectionLength)
{
    if (!snapshot) {
        return ReadbackResult::inconclusive;
    }
    auto field = matcher_.matchingDeliveryElement(*snapshot);
    if (!field || classifier_.targetSafety(*field) != TargetSafety::safe) {
        return ReadbackResult::inconclusive;
    }
    const auto location
        = snapshot->selectedRangeIsAvailable ? std::optional(snapshot->selectedRangeLocation) : std::nullopt;
    return deliveryReadback(snapshot->value, reader_.valueString(*field), inserted, location,
        replacedSelectionLength, snapshot->selectedContent);
}

} // namespace tessary

#pragma once

#include "Platform/Accessibility/AccessibilityError.h"

#include <optional>

namespace tessary::platform {

// A read whose failure code matters to the caller: the value, or none with the reason.
template <typename T> struct AccessibilityQuery {
    std::optional<T> value;
    AccessibilityError error = AccessibilityError::success;

    static AccessibilityQuery found(T result) { return { std::move(result), AccessibilityError::success }; }
    static AccessibilityQuery failed(AccessibilityError reason) { return { std::nullopt, reason }; }
};

} // namespace tessary::platform

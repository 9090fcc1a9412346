#pragma once

namespace tessary::platform {

// The outcome of one accessibility request. The numeric values are what log lines show.
enum class AccessibilityError : int {
    success = 0,
    failure = -25200,
    invalidElement = -25202,
    // The target did not answer in time or is busy: further requests would each wait as long.
    cannotComplete = -25204,
    attributeUnsupported = -25205,
    apiDisabled = -25211,
    noValue = -25212,
};

constexpr int errorCode(AccessibilityError error)
{
    return static_cast<int>(error);
}

} // namespace tessary::platform

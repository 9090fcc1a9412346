#pragma once

#include "Platform/Accessibility/AccessibilityClient.h"

#include <cstdint>
#include <set>

namespace tessary {

// Asks Chromium-based processes to expose their text controls, once per process for the whole run,
// whether or not the process accepts.
class ManualAccessibility {
public:
    explicit ManualAccessibility(platform::AccessibilityClient& accessibility);

    void enableTextAccessibility(std::int32_t processID, bool chromium);

private:
    platform::AccessibilityClient& accessibility_;
    std::set<std::int32_t> accessibilityEnabledProcesses_;
};

} // namespace tessary

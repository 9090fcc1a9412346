#pragma once

#include "Insertion/ElementReader.h"
#include "Platform/Accessibility/AccessibilityClient.h"

#include <cstdint>

namespace tessary {

// Writes an application's focused window's accessibility tree to the log, for diagnosing a target whose
// focused control could not be captured. Visits at most 180 elements and expands them down to depth 11.
class FocusTreeLog {
public:
    FocusTreeLog(platform::AccessibilityClient& accessibility, const ElementReader& reader);

    void logFocusedWindowTree(std::int32_t processID);

private:
    platform::AccessibilityClient& accessibility_;
    const ElementReader& reader_;
};

} // namespace tessary

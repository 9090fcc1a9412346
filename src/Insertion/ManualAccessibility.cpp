#include "Insertion/ManualAccessibility.h"

namespace tessary {

ManualAccessibility::ManualAccessibility(platform::AccessibilityClient& accessibility)
    : accessibility_(accessibility)
{
}

void ManualAccessibility::enableTextAccessibility(std::int32_t processID, bool chromium)
{
    if (!chromium || accessibilityEnabledProcesses_.contains(processID)) {
        return;
    }
    accessibility_.enableManualAccessibility(processID);
    accessibilityEnabledProcesses_.insert(processID);
}

} // namespace tessary

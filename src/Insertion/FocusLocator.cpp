#include "Insertion/FocusLocator.h"

#include "Insertion/InsertionLog.h"

#include <chrono>
#include <deque>
#include <utility>

namespace tessary {

namespace {

using platform::AccessibilityElement;
using platform::AccessibilityError;

constexpr std::chrono::milliseconds messagingTimeout(150);
constexpr int resolutionEntryLimit = 64;
constexpr int resolutionExpansionDepth = 5;

} // namespace

FocusLocator::FocusLocator(platform::AccessibilityClient& accessibility, platform::Workspace& workspace,
    const TargetClassifier& classifier)
    : accessibility_(accessibility)
    , workspace_(workspace)
    , classifier_(classifier)
{
}

void FocusLocator::applyMessagingTimeout()
{
    if (!timeoutApplied_) {
        accessibility_.setMessagingTimeout(messagingTimeout);
        timeoutApplied_ = true;
    }
}

std::optional<platform::RunningApplication> FocusLocator::frontmostApplication()
{
    return workspace_.frontmostApplication();
}

std::optional<std::int32_t> FocusLocator::frontmostProcessID()
{
    auto frontmost = workspace_.frontmostApplication();
    return frontmost ? std::optional(frontmost->processID) : std::nullopt;
}

std::optional<AccessibilityElement> FocusLocator::copyFocusedElement(std::optional<std::int32_t> processID)
{
    applyMessagingTimeout();
    const std::optional<std::int32_t> target = processID ? processID : frontmostProcessID();
    if (!target) {
        return std::nullopt;
    }
    auto fromApplication = accessibility_.focusedElementOfApplication(*target);
    if (fromApplication.value) {
        return resolvedFocusedControl(*fromApplication.value);
    }
    if (fromApplication.error == AccessibilityError::cannotComplete) {
        return std::nullopt;
    }
    auto systemWide = accessibility_.focusedElementSystemWide();
    if (systemWide.value && accessibility_.processID(*systemWide.value) == *target) {
        return resolvedFocusedControl(*systemWide.value);
    }
    if (auto window = focusedWindow(*target)) {
        if (auto inWindow = accessibility_.focusedElementOfWindow(*window).value) {
            return resolvedFocusedControl(*inWindow);
        }
    }
    insertionLog().info("insertion focus query failed: system={} app={} targetPid={}",
        platform::errorCode(systemWide.error), platform::errorCode(fromApplication.error), *target);
    return std::nullopt;
}

bool FocusLocator::exposesNoFocus(std::int32_t processID)
{
    applyMessagingTimeout();
    if (processID <= 0) {
        return false;
    }
    const auto focus = accessibility_.focusedElementOfApplication(processID);
    return !focus.value
        && (focus.error == AccessibilityError::invalidElement || focus.error == AccessibilityError::noValue);
}

// Breadth-first over at most 64 entries; entries deeper than 5 are not expanded, and the (k+1)-th entry
// taken appends at most 63 - k children, so the search never queues more than it can take.
AccessibilityElement FocusLocator::resolvedFocusedControl(const AccessibilityElement& element)
{
    if (classifier_.targetSafety(element) != TargetSafety::unclassifiable) {
        return element;
    }
    std::deque<std::pair<AccessibilityElement, int>> queue { { element, 0 } };
    for (int taken = 0; taken < resolutionEntryLimit && !queue.empty(); ++taken) {
        auto [entry, depth] = std::move(queue.front());
        queue.pop_front();
        if (depth >= 1 && accessibility_.isFocused(entry) == true
            && classifier_.targetSafety(entry) != TargetSafety::unclassifiable) {
            return entry;
        }
        if (depth > resolutionExpansionDepth) {
            continue;
        }
        auto children = accessibility_.children(entry).value.value_or(std::vector<AccessibilityElement> {});
        const auto room = static_cast<std::size_t>(resolutionEntryLimit - 1 - taken);
        for (std::size_t index = 0; index < children.size() && index < room; ++index) {
            queue.emplace_back(std::move(children[index]), depth + 1);
        }
    }
    return element;
}

std::optional<AccessibilityElement> FocusLocator::focusedWindow(std::int32_t processID)
{
    applyMessagingTimeout();
    if (processID <= 0) {
        return std::nullopt;
    }
    return accessibility_.focusedWindowOfApplication(processID).value;
}

bool FocusLocator::focusedWindowIsCurrent(
    const std::optional<AccessibilityElement>& window, std::int32_t processID)
{
    applyMessagingTimeout();
    if (!window || processID <= 0) {
        return false;
    }
    auto current = accessibility_.focusedWindowOfApplication(processID).value;
    return current && *current == *window;
}

std::string FocusLocator::focusedWindowTitle(std::int32_t processID)
{
    auto window = focusedWindow(processID);
    return window ? accessibility_.title(*window).value_or(std::string()) : std::string();
}

} // namespace tessary

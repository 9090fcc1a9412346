#include "Insertion/FocusTreeLog.h"

#include "Insertion/InsertionLog.h"

#include <deque>
#include <utility>

namespace tessary {

namespace {

using platform::AccessibilityElement;

constexpr std::size_t visitLimit = 180;
constexpr int expansionDepth = 11;

} // namespace

FocusTreeLog::FocusTreeLog(platform::AccessibilityClient& accessibility, const ElementReader& reader)
    : accessibility_(accessibility)
    , reader_(reader)
{
}

void FocusTreeLog::logFocusedWindowTree(std::int32_t processID)
{
    auto focused = accessibility_.focusedWindowOfApplication(processID);
    std::optional<AccessibilityElement> root = focused.value;
    if (!root) {
        root = accessibility_.mainWindowOfApplication(processID);
    }
    if (!root) {
        auto windows = accessibility_.windowsOfApplication(processID);
        if (!windows.empty()) {
            root = windows.front();
        }
    }
    if (!root) {
        insertionLog().info(
            "focus tree: no accessible window focusedError={}", platform::errorCode(focused.error));
        return;
    }
    std::deque<std::pair<AccessibilityElement, int>> queue { { *root, 0 } };
    std::size_t visited = 0;
    while (!queue.empty() && visited < visitLimit) {
        auto [element, depth] = std::move(queue.front());
        queue.pop_front();
        auto children = accessibility_.children(element);
        const auto list = children.value.value_or(std::vector<AccessibilityElement> {});
        insertionLog().info("focus tree: depth={} pid={} role={} focused={} children={} childrenError={}",
            depth, accessibility_.processID(element).value_or(0),
            joinedRoles(reader_.roleDescriptor(element)), accessibility_.isFocused(element).value_or(false),
            list.size(), platform::errorCode(children.error));
        ++visited;
        if (depth <= expansionDepth) {
            for (const auto& child : list) {
                queue.emplace_back(child, depth + 1);
            }
        }
    }
    insertionLog().info("focus tree: visited={} remaining={}", visited, queue.size());
}

} // namespace tessary

#pragma once

#include "Platform/Workspace/RunningApplication.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tessary {

// The focused window of an application that shows no focused object to accessibility, captured when the
// take began: text goes to the window itself, and later checks compare the window instead of a field.
struct WindowTarget {
    std::uint32_t windowID = 0;
    std::int32_t processID = 0;
    // WM_CLASS: instance name and class name.
    std::string instanceName;
    std::string className;
    std::string title;

    // The active window of `application`; none when the desktop names no window or process.
    static std::optional<WindowTarget> of(const platform::RunningApplication& application);

    // `live` owns this very window: the same window id, process and WM_CLASS.
    bool isSameWindow(const platform::RunningApplication& live) const;

    friend bool operator==(const WindowTarget&, const WindowTarget&) = default;
};

} // namespace tessary

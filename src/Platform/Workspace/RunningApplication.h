#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace tessary::platform {

// A running application as the desktop shows it.
struct RunningApplication {
    std::int32_t processID = 0;
    // The desktop application id: the .desktop file id (without ".desktop") when one matches the
    // application's window class, else the window class itself.
    std::optional<std::string> applicationID;
    // The name the user sees for it.
    std::optional<std::string> name;
    // The program file of the process.
    std::optional<std::filesystem::path> executablePath;
    // The title of its active window.
    std::optional<std::string> windowTitle;
    // The active window itself (an X11 window id), when the desktop names one.
    std::optional<std::uint32_t> windowID;
    // The active window's WM_CLASS: instance name and class name; empty when it has none.
    std::string windowInstance;
    std::string windowClass;

    friend bool operator==(const RunningApplication&, const RunningApplication&) = default;
};

} // namespace tessary::platform

#pragma once

#include <optional>
#include <string>

namespace tessary::platform {

// What text insertion needs of one installed application's .desktop file.
struct DesktopEntry {
    // The desktop file id without ".desktop": its path below applications/ with "/" turned into "-".
    std::string id;
    // Name, localised for the user's language when the file has a translation.
    std::optional<std::string> name;
    std::optional<std::string> startupWMClass;

    friend bool operator==(const DesktopEntry&, const DesktopEntry&) = default;
};

} // namespace tessary::platform

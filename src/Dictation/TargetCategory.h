#pragma once

#include "App/AppCategory.h"
#include "Insertion/AppContext.h"

#include <optional>
#include <string>
#include <string_view>

namespace tessary {

// Sorts a target application into the application category that picks its writing style: by its
// application id, or, for a web browser, by the title of its focused window. Application ids are compared
// exactly; the one table holds each application's macOS bundle identifier and its Linux desktop-file and
// Flathub ids. Pure functions of their arguments; callable from any thread.
class TargetCategory {
public:
    // The category of an application id, none for any id outside the table (the empty one included).
    static std::optional<AppCategory> appCategory(std::string_view bundleID);
    // The category a browser window's title names, none when no word of the lists is in it. Words inside an
    // e-mail address do not count.
    static std::optional<AppCategory> webAppCategory(std::string_view title);
    // Whether the id is one of the web browsers whose window titles name the web application in front.
    static bool isBrowser(std::string_view bundleID);
    // A browser's window title first, then the application table.
    static std::optional<AppCategory> of(const AppContext& context);
    // The display name of the target's category, or "" without one.
    static std::string ledgerWindowCategory(const AppContext& context);
};

} // namespace tessary

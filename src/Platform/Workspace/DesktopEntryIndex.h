#pragma once

#include "Platform/Workspace/DesktopEntry.h"

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::platform {

// The installed applications' .desktop files, looked up by window class. The files are read again when
// one of the folders changed since the last look-up.
class DesktopEntryIndex {
public:
    // `applicationFolders` in order of precedence: a file id found in an earlier folder hides the same id
    // in later ones. `language` is a locale name like "de_DE".
    DesktopEntryIndex(std::vector<std::filesystem::path> applicationFolders, std::string language);

    // $XDG_DATA_HOME/applications, then applications/ in each folder of $XDG_DATA_DIRS, with the defaults
    // of the XDG base directory rules.
    static std::vector<std::filesystem::path> standardFolders();

    // The entry for a window whose WM_CLASS is (`instance`, `windowClass`): the one that declares either
    // as its StartupWMClass, else the one whose id equals either, ignoring case.
    std::optional<DesktopEntry> entryForWindowClass(std::string_view instance, std::string_view windowClass);

private:
    void refresh();
    void scan(const std::filesystem::path& folder);

    std::vector<std::filesystem::path> folders_;
    std::string language_;
    std::vector<std::filesystem::file_time_type> stamps_;
    std::map<std::string, DesktopEntry> entries_;
    // Ids deleted by a Hidden=true file, which hides the same id in later folders.
    std::set<std::string> hidden_;
    bool scanned_ = false;
};

} // namespace tessary::platform

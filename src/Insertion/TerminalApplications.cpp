#include "Insertion/TerminalApplications.h"

#include "Platform/Accessibility/AccessibilityRoles.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace tessary {

namespace {

// Desktop application ids (and WM_CLASS classes) of common terminals.
constexpr std::array<std::string_view, 30> terminalApplicationIDs {
    "org.gnome.Terminal",
    "gnome-terminal",
    "gnome-terminal-server",
    "org.gnome.Console",
    "kgx",
    "org.gnome.Ptyxis",
    "org.kde.konsole",
    "konsole",
    "org.kde.yakuake",
    "yakuake",
    "xfce4-terminal",
    "org.xfce.terminal",
    "mate-terminal",
    "lxterminal",
    "qterminal",
    "terminator",
    "tilix",
    "com.gexperts.Tilix",
    "guake",
    "kitty",
    "Alacritty",
    "org.alacritty.Alacritty",
    "org.wezfurlong.wezterm",
    "foot",
    "xterm",
    "XTerm",
    "UXTerm",
    "URxvt",
    "st-256color",
    "com.mitchellh.ghostty",
};

// WM_CLASS names of terminals that set none of the ids above.
constexpr std::array<std::string_view, 4> terminalWindowClasses { "St", "st", "stterm", "urxvt" };

// WM_CLASS classes of terminals without a clipboard paste key in their default configuration.
constexpr std::array<std::string_view, 4> primaryOnlyClasses { "XTerm", "UXTerm", "KOI8RXTerm", "URxvt" };

template <std::size_t N> bool listed(const std::array<std::string_view, N>& names, std::string_view name)
{
    return !name.empty() && std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

bool TerminalApplications::isTerminal(
    std::string_view applicationID, const std::vector<std::string>& roleDescriptor)
{
    return listed(terminalApplicationIDs, applicationID)
        || std::find(roleDescriptor.begin(), roleDescriptor.end(), platform::accessibility_roles::terminal)
        != roleDescriptor.end();
}

bool TerminalApplications::isTerminalWindow(std::string_view instanceName, std::string_view className)
{
    return listed(terminalApplicationIDs, className) || listed(terminalApplicationIDs, instanceName)
        || listed(terminalWindowClasses, className) || listed(terminalWindowClasses, instanceName);
}

bool TerminalApplications::pastesClipboardByKeys(std::string_view className)
{
    return !listed(primaryOnlyClasses, className);
}

} // namespace tessary

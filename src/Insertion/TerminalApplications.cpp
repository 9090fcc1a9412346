#include "Insertion/TerminalApplications.h"

#include "Platform/Accessibility/AccessibilityRoles.h"

#include <algorithm>
#include <array>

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

} // namespace

bool TerminalApplications::isTerminal(
    std::string_view applicationID, const std::vector<std::string>& roleDescriptor)
{
    const bool knownApplication
        = std::find(terminalApplicationIDs.begin(), terminalApplicationIDs.end(), applicationID)
        != terminalApplicationIDs.end();
    return knownApplication
        || std::find(roleDescriptor.begin(), roleDescriptor.end(), platform::accessibility_roles::terminal)
        != roleDescriptor.end();
}

} // namespace tessary

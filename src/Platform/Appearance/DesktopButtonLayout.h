#pragma once

#include "Platform/Appearance/WindowButtonSide.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tessary::platform {

// The side of the window buttons as the desktop's settings name it: KDE's window decoration settings in
// kwinrc under KDE Plasma, the GNOME window-manager preferences (GSettings) elsewhere. The side of the close
// button decides; the right when the settings say nothing.
namespace DesktopButtonLayout {

// A GNOME "button-layout" value ("appmenu:minimize,maximize,close"): the buttons before the colon are on
// the left; nothing when it names no window button.
std::optional<WindowButtonSide> fromGnomeLayout(std::string_view layout);
// KDE's ButtonsOnLeft and ButtonsOnRight letters ("X" close, "I" minimise, "A" maximise); nothing when
// neither names a window button.
std::optional<WindowButtonSide> fromKdeButtons(std::string_view onLeft, std::string_view onRight);
// The side kwinrc names, when it is readable and says.
std::optional<WindowButtonSide> fromKwinrc(const std::filesystem::path& file);

// The desktop's side for this session: `currentDesktop` is $XDG_CURRENT_DESKTOP, `configHome` the user's
// configuration folder.
WindowButtonSide current(const std::string& currentDesktop, const std::filesystem::path& configHome);

} // namespace DesktopButtonLayout

} // namespace tessary::platform

#pragma once

#include "Platform/Tray/MenuModel.h"

#include <QIcon>

#include <functional>
#include <string>

namespace tessary::platform {

// The application's one status item in the desktop's tray: an icon, a tooltip and a menu that is built
// afresh, by the given builder, each time it is about to open; a primary click on the item (a panel's
// Activate) calls the activation. Main thread only.
class TrayIcon {
public:
    using MenuBuilder = std::function<MenuModel()>;
    using Activation = std::function<void()>;

    virtual ~TrayIcon() = default;

    // Puts the item in the tray; the builder is called before every opening of the menu.
    virtual void install(MenuBuilder builder, Activation activate) = 0;
    virtual void setIcon(const QIcon& icon) = 0;
    virtual void setToolTip(const std::string& text) = 0;
};

} // namespace tessary::platform

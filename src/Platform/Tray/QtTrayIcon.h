#pragma once

#include "Platform/Tray/TrayIcon.h"

#include <QMenu>
#include <QSystemTrayIcon>

namespace tessary::platform {

// The tray item through QSystemTrayIcon: a StatusNotifierItem with its menu over dbusmenu where a watcher
// runs, an XEmbed icon elsewhere. The menu is refilled in aboutToShow.
class QtTrayIcon final : public TrayIcon {
public:
    QtTrayIcon();

    void install(MenuBuilder builder, Activation activate) override;
    void setIcon(const QIcon& icon) override;
    void setToolTip(const std::string& text) override;

    QMenu& menu() { return menu_; }

private:
    QMenu menu_;
    QSystemTrayIcon icon_;
    MenuBuilder builder_;
    Activation activate_;
};

} // namespace tessary::platform

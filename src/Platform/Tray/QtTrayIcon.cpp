#include "Platform/Tray/QtTrayIcon.h"

#include "Platform/Tray/QtTrayMenu.h"

namespace tessary::platform {

QtTrayIcon::QtTrayIcon()
{
    QObject::connect(&menu_, &QMenu::aboutToShow, &menu_, [this] {
        if (builder_) {
            fillMenu(menu_, builder_());
        }
    });
    QObject::connect(
        &icon_, &QSystemTrayIcon::activated, &menu_, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger && activate_) {
                activate_();
            }
        });
}

void QtTrayIcon::install(MenuBuilder builder, Activation activate)
{
    builder_ = std::move(builder);
    activate_ = std::move(activate);
    fillMenu(menu_, builder_());
    icon_.setContextMenu(&menu_);
    icon_.show();
}

void QtTrayIcon::setIcon(const QIcon& icon)
{
    icon_.setIcon(icon);
}

void QtTrayIcon::setToolTip(const std::string& text)
{
    icon_.setToolTip(QString::fromStdString(text));
}

} // namespace tessary::platform

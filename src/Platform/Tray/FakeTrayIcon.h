#pragma once

#include "Platform/Tray/TrayIcon.h"

#include <optional>
#include <string_view>

namespace tessary::platform {

// Keeps what was set; open() builds the menu as the tray would before showing it.
class FakeTrayIcon final : public TrayIcon {
public:
    void install(MenuBuilder builder, Activation activate) override;
    void setIcon(const QIcon& icon) override { icon_ = icon; }
    void setToolTip(const std::string& text) override { toolTip_ = text; }

    bool installed() const { return static_cast<bool>(builder_); }
    const QIcon& icon() const { return icon_; }
    const std::string& toolTip() const { return toolTip_; }

    // A primary click on the item; false before install().
    bool activate() const;
    // Builds the menu now; empty before install().
    MenuModel open() const;
    // Opens the menu and chooses the first enabled row with the title (in submenus too); false when there
    // is none or it has no action.
    bool choose(std::string_view title) const;

private:
    MenuBuilder builder_;
    Activation activate_;
    QIcon icon_;
    std::string toolTip_;
};

} // namespace tessary::platform

#include "Components/NativeWindowChrome.h"

#include "Components/IconButton.h"
#include "Components/TopBezel.h"
#include "Theme/Symbol.h"
#include "Theme/Theme.h"

#include <algorithm>

namespace tessary {

NativeWindowChrome::NativeWindowChrome(
    QWidget& window, FrameTicker& ticker, QWidget* trailingView, std::function<void()> toggleSidebar)
    : window_(&window)
    , toggleSidebar_(std::move(toggleSidebar))
    , trailing_(trailingView)
{
    auto* bezel = window.findChild<TopBezel*>();
    if (!bezel) {
        return;
    }
    toggle_ = new IconButton(
        ticker, std::nullopt, [this] { toggleSidebar_(); }, Symbol::named("sidebar.left"), bezel);
    toggle_->setObjectName(sidebarItemID);
    toggle_->setToolTip("Show or hide the sidebar");
    toggle_->setAccessibleName("Toggle sidebar");
    if (trailing_) {
        trailing_->setObjectName(updateActionsID);
        trailing_->setAccessibleName("Updates");
        trailing_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    bezel->setChromeItems(toggle_, trailing_);
}

NativeWindowChrome::~NativeWindowChrome() = default;

std::map<const QWidget*, std::unique_ptr<NativeWindowChrome>>& NativeWindowChrome::owners()
{
    static std::map<const QWidget*, std::unique_ptr<NativeWindowChrome>> registry;
    return registry;
}

void NativeWindowChrome::prune()
{
    std::erase_if(owners(), [](const auto& entry) { return entry.second->window_.isNull(); });
}

void NativeWindowChrome::manage(
    QWidget& window, FrameTicker& ticker, QWidget* trailingView, std::function<void()> toggleSidebar)
{
    window.setPalette(lightPalette());
    if (!toggleSidebar) {
        return;
    }
    prune();
    if (owners().contains(&window)) {
        return;
    }
    owners().emplace(&window,
        std::unique_ptr<NativeWindowChrome>(
            new NativeWindowChrome(window, ticker, trailingView, std::move(toggleSidebar))));
    QObject::connect(&window, &QObject::destroyed, [key = &window] { owners().erase(key); });
}

std::size_t NativeWindowChrome::ownerCount()
{
    prune();
    return owners().size();
}

NativeWindowChrome* NativeWindowChrome::ownerOf(const QWidget& window)
{
    auto found = owners().find(&window);
    return found != owners().end() && found->second->window_ ? found->second.get() : nullptr;
}

QPalette NativeWindowChrome::lightPalette()
{
    QPalette palette(Theme::ink(), Theme::card());
    palette.setColor(QPalette::Window, Theme::alt());
    palette.setColor(QPalette::Base, Theme::card());
    palette.setColor(QPalette::Text, Theme::ink());
    palette.setColor(QPalette::WindowText, Theme::ink());
    palette.setColor(QPalette::ButtonText, Theme::ink());
    palette.setColor(QPalette::ToolTipBase, Theme::card());
    palette.setColor(QPalette::ToolTipText, Theme::ink());
    return palette;
}

std::vector<std::string> NativeWindowChrome::itemIdentifiers() const
{
    std::vector<std::string> identifiers { sidebarItemID, flexibleSpaceID };
    if (trailing_) {
        identifiers.emplace_back(updateActionsID);
    }
    return identifiers;
}

} // namespace tessary

#include "Platform/Tray/FakeTrayIcon.h"

namespace tessary::platform {

namespace {

const MenuEntry* findEnabled(const MenuModel& model, std::string_view title)
{
    for (const auto& entry : model) {
        if (entry.kind == MenuEntry::Kind::item && entry.enabled && entry.title == title) {
            return &entry;
        }
        if (const auto* found = findEnabled(entry.submenu, title)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

void FakeTrayIcon::install(MenuBuilder builder, Activation activate)
{
    builder_ = std::move(builder);
    activate_ = std::move(activate);
}

bool FakeTrayIcon::activate() const
{
    if (!activate_) {
        return false;
    }
    activate_();
    return true;
}

MenuModel FakeTrayIcon::open() const
{
    return builder_ ? builder_() : MenuModel {};
}

bool FakeTrayIcon::choose(std::string_view title) const
{
    const auto model = open();
    const auto* entry = findEnabled(model, title);
    if (entry == nullptr || !entry->action) {
        return false;
    }
    entry->action();
    return true;
}

} // namespace tessary::platform

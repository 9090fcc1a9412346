#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tessary::platform {

// One row of a tray menu, as plain data: the menu is rebuilt from these every time it opens, so layouts can
// be made and checked without a tray.
struct MenuEntry {
    enum class Kind { item, separator };

    Kind kind = Kind::item;
    std::string title;
    bool enabled = true;
    bool checked = false;
    // Indentation level; the tray shows it as leading em spaces.
    int indent = 0;
    // A key sequence in portable text ("Ctrl+Q"); empty for none.
    std::string shortcut;
    std::string tooltip;
    // Run when the row is chosen; none for rows that only show something.
    std::function<void()> action;
    std::vector<MenuEntry> submenu;

    static MenuEntry separator() { return MenuEntry { .kind = Kind::separator }; }
    // A disabled row that only shows its text.
    static MenuEntry label(std::string title, int indent = 0)
    {
        return MenuEntry { .title = std::move(title), .enabled = false, .indent = indent };
    }
    static MenuEntry command(std::string title, std::function<void()> action)
    {
        return MenuEntry { .title = std::move(title), .action = std::move(action) };
    }
};

using MenuModel = std::vector<MenuEntry>;

} // namespace tessary::platform

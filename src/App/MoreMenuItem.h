#pragma once

#include <QUuid>

#include <functional>
#include <string>

namespace tessary {

// One row of the main window's pop-up menu.
struct MoreMenuItem {
    QUuid id;
    std::string label;
    // Draws the label in the colour of destructive actions.
    bool destructive = false;
    // Runs on the main thread after the menu has closed.
    std::function<void()> action;
};

} // namespace tessary

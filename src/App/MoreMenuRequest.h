#pragma once

#include "App/MoreMenuItem.h"

#include <QRectF>
#include <QUuid>

#include <vector>

namespace tessary {

// A pop-up menu waiting to be shown by the main window, which clears the request when the menu closes.
struct MoreMenuRequest {
    QUuid id;
    // The frame of the control that opened the menu, in the main window's coordinates.
    QRectF anchor;
    std::vector<MoreMenuItem> items;
};

} // namespace tessary

#pragma once

#include "App/ToyButtonKind.h"

#include <QUuid>

#include <functional>
#include <string>

namespace tessary {

// A confirmation dialog waiting to be shown by the main window, which clears the request when it closes.
struct ConfirmRequest {
    QUuid id;
    std::string title;
    std::string message;
    std::string confirmLabel;
    ToyButtonKind confirmKind = ToyButtonKind::primary;
    // The confirmed step; runs on the main thread after the dialog has been dismissed.
    std::function<void()> action;
};

} // namespace tessary

#pragma once

#include "Platform/Overlay/ScreenLayout.h"

class QScreen;

namespace tessary::platform {

// The monitors as Qt's platform sees them (RandR monitors on X11), with the window manager's work area
// (_NET_WORKAREA) as each one's available geometry.
class QtScreenLayout final : public ScreenLayout {
    Q_OBJECT

public:
    explicit QtScreenLayout(QObject* parent = nullptr);

    std::vector<OverlayScreen> screens() const override;

private:
    void follow(QScreen* screen);
};

} // namespace tessary::platform

#pragma once

#include "Platform/Overlay/OverlayScreen.h"

#include <QObject>

#include <vector>

namespace tessary::platform {

// The desktop's monitors, and a signal whenever they or their work areas change. Main thread only.
class ScreenLayout : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~ScreenLayout() override;

    virtual std::vector<OverlayScreen> screens() const = 0;

Q_SIGNALS:
    void changed();
};

} // namespace tessary::platform

#pragma once

#include "Platform/Compositor/Compositor.h"

namespace tessary::platform {

// A compositor that a test starts and stops.
class FakeCompositor final : public Compositor {
    Q_OBJECT

public:
    using Compositor::Compositor;

    bool isActive() const override { return active_; }
    // Changes the state and signals a change, as the desktop would.
    void setActive(bool active);

private:
    bool active_ = false;
};

} // namespace tessary::platform

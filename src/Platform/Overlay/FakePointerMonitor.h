#pragma once

#include "Platform/Overlay/PointerMonitor.h"

namespace tessary::platform {

// A pointer moved by the test; counts the monitors it was asked for.
class FakePointerMonitor final : public PointerMonitor {
public:
    bool start(Handler moved) override;
    void stop() override;
    bool isRunning() const override { return static_cast<bool>(handler_); }
    QPoint position() const override { return position_; }

    // Moves the pointer and, while running, tells the handler.
    void moveTo(QPoint position);
    int starts() const { return starts_; }
    void setRefusing(bool refusing) { refusing_ = refusing; }

private:
    Handler handler_;
    QPoint position_;
    int starts_ = 0;
    bool refusing_ = false;
};

} // namespace tessary::platform

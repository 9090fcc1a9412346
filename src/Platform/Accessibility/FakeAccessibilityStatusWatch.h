#pragma once

#include "Platform/Accessibility/AccessibilityStatusWatch.h"

namespace tessary::platform {

// Announces a change when a test calls notify().
class FakeAccessibilityStatusWatch final : public AccessibilityStatusWatch {
public:
    void setChangeHandler(std::function<void()> handler) override { handler_ = std::move(handler); }
    void notify() const
    {
        if (handler_) {
            handler_();
        }
    }

private:
    std::function<void()> handler_;
};

} // namespace tessary::platform

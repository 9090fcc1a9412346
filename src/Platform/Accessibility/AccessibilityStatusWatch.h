#pragma once

#include <functional>

namespace tessary::platform {

// Announces changes of the desktop's accessibility switch (the state isTrusted() reads). Changes come in
// bursts; the handler runs on the main thread.
class AccessibilityStatusWatch {
public:
    virtual ~AccessibilityStatusWatch() = default;
    virtual void setChangeHandler(std::function<void()> handler) = 0;
};

} // namespace tessary::platform

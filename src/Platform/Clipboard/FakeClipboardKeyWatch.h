#pragma once

#include "Platform/Clipboard/ClipboardKeyWatch.h"

namespace tessary::platform {

// A key watch for tests: press() plays the user's shortcut.
class FakeClipboardKeyWatch final : public ClipboardKeyWatch {
public:
    bool start(Handler handler) override;
    void stop() override;

    // Makes start() fail, as when key observation is unavailable.
    void setAvailable(bool available) { available_ = available; }
    bool isWatching() const { return static_cast<bool>(handler_); }
    int startCount() const { return startCount_; }
    void press(ClipboardKey key);

private:
    Handler handler_;
    bool available_ = true;
    int startCount_ = 0;
};

} // namespace tessary::platform

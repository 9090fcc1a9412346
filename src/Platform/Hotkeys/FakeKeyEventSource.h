#pragma once

#include "Platform/Hotkeys/KeyEventSource.h"

namespace tessary::platform {

// A key event source that tests feed by hand.
class FakeKeyEventSource final : public KeyEventSource {
public:
    void startListening(Handler handler) override;
    void stopListening() override;

    bool isListening() const { return static_cast<bool>(handler_); }
    int startCount() const { return startCount_; }
    // Delivers the event when listening; returns whether it was delivered.
    bool send(const KeyEvent& event);

private:
    Handler handler_;
    int startCount_ = 0;
};

} // namespace tessary::platform

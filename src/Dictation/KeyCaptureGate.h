#pragma once

#include "Dictation/CaptureLatch.h"
#include "Foundation/Clock.h"
#include "Foundation/Logger.h"

#include <QUuid>

#include <chrono>
#include <functional>
#include <map>

namespace tessary {

// Silences the live hotkeys while a settings page captures a new key. One capture is open at a time: a new
// one evicts the older ones and calls their cancel closures. A capture that is never ended stops silencing
// the hotkeys at the first key event 30 seconds after it began, and its cancel closure is called. Used on
// the main thread only.
class KeyCaptureGate {
public:
    static constexpr Clock::Duration timeout = std::chrono::seconds(30);

    explicit KeyCaptureGate(Clock& clock);
    KeyCaptureGate(const KeyCaptureGate&) = delete;
    KeyCaptureGate& operator=(const KeyCaptureGate&) = delete;

    // The gate of the whole process, on the steady clock.
    static KeyCaptureGate& shared();

    // Opens a capture session and returns its token.
    QUuid begin(std::function<void()> onCancelled);
    // Closes the session without calling its cancel closure; an unknown token does nothing.
    void end(const QUuid& token);
    // Run at the head of every key handler: expires stranded sessions, then tells whether a capture is
    // still open, so the event is to be ignored.
    bool suppressesLiveHotkeys();

    const CaptureLatch& latch() const { return latch_; }

private:
    void cancel(const QUuid& token, const char* reason, LogLevel level);

    Clock& clock_;
    CaptureLatch latch_;
    std::map<QUuid, std::function<void()>> cancels_;
    bool suppressionLogged_ = false;
    Logger log_ { "wordmere", "dictation" };
};

} // namespace tessary

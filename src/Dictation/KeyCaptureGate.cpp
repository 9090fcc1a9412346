#include "Dictation/KeyCaptureGate.h"

#include <utility>

namespace tessary {

KeyCaptureGate::KeyCaptureGate(Clock& clock)
    : clock_(clock)
{
}

KeyCaptureGate& KeyCaptureGate::shared()
{
    static KeyCaptureGate gate(SteadyClock::shared());
    return gate;
}

QUuid KeyCaptureGate::begin(std::function<void()> onCancelled)
{
    const auto token = QUuid::createUuid();
    const auto evicted = latch_.begin(token, clock_.now());
    cancels_[token] = std::move(onCancelled);
    suppressionLogged_ = false;
    for (const auto& old : evicted)
        cancel(old, "hotkey capture session evicted by a new recorder", LogLevel::info);
    return token;
}

void KeyCaptureGate::end(const QUuid& token)
{
    cancels_.erase(token);
    if (latch_.end(token))
        suppressionLogged_ = false;
}

bool KeyCaptureGate::suppressesLiveHotkeys()
{
    for (const auto& token : latch_.expire(clock_.now(), timeout))
        cancel(
            token, "hotkey capture session expired (stranded grab) — live hotkeys restored", LogLevel::error);
    if (latch_.sessions.empty())
        return false;
    if (!suppressionLogged_) {
        suppressionLogged_ = true;
        log_.info("hotkey events suppressed: a settings key capture is listening");
    }
    return true;
}

void KeyCaptureGate::cancel(const QUuid& token, const char* reason, LogLevel level)
{
    std::function<void()> onCancelled;
    if (const auto entry = cancels_.find(token); entry != cancels_.end()) {
        onCancelled = std::move(entry->second);
        cancels_.erase(entry);
    }
    log_.log(level, reason);
    if (onCancelled)
        onCancelled();
}

} // namespace tessary

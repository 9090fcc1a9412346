#pragma once

#include <functional>
#include <utility>

namespace tessary::platform {

// A registered observer. Cancelling (or destroying) it removes exactly that registration; once cancel()
// has returned, the observer is not called again. Move-only.
class AudioObservation {
public:
    AudioObservation() = default;
    explicit AudioObservation(std::function<void()> unregister)
        : unregister_(std::move(unregister))
    {
    }
    AudioObservation(AudioObservation&& other) noexcept
        : unregister_(std::exchange(other.unregister_, nullptr))
    {
    }
    AudioObservation& operator=(AudioObservation&& other) noexcept
    {
        if (this != &other) {
            cancel();
            unregister_ = std::exchange(other.unregister_, nullptr);
        }
        return *this;
    }
    AudioObservation(const AudioObservation&) = delete;
    AudioObservation& operator=(const AudioObservation&) = delete;
    ~AudioObservation() { cancel(); }

    void cancel()
    {
        if (auto unregister = std::exchange(unregister_, nullptr)) {
            unregister();
        }
    }

    bool isActive() const { return unregister_ != nullptr; }

private:
    std::function<void()> unregister_;
};

} // namespace tessary::platform

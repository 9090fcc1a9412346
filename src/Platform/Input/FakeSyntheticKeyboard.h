#pragma once

#include "Platform/Input/SyntheticKeyboard.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessary::platform {

// A synthetic keyboard for tests: records every event each session posts, and can refuse events.
class FakeSyntheticKeyboard final : public SyntheticKeyboard {
public:
    struct Event {
        enum class Kind { keyDown, keyUp, text };

        Kind kind = Kind::text;
        KeyChord chord;
        // The text of a `text` event, exactly as given.
        std::string text;
        // The session that posted it, counting from 1.
        int session = 0;

        bool operator==(const Event&) const = default;
    };

    FakeSyntheticKeyboard();

    void setAvailable(bool available);
    // Every event from the given one on (counting from 0 over all sessions) is refused with eventRejected.
    void refuseEventsFrom(std::size_t index);
    void setEventSourceDevice(std::optional<int> device);
    // Called after each event is posted, for tests that change the world while typing goes on.
    void onEvent(std::function<void(const Event&)> observer);

    const std::vector<Event>& events() const;
    // The texts of the `text` events, in order.
    std::vector<std::string> typedTexts() const;
    int sessionsOpened() const;
    // Sessions not yet destroyed.
    int sessionsOpen() const;

    bool isAvailable() override;
    std::unique_ptr<SyntheticKeySession> openSession() override;
    std::optional<int> eventSourceDevice() override;

private:
    struct State;
    class Session;

    std::shared_ptr<State> state_;
};

} // namespace tessary::platform

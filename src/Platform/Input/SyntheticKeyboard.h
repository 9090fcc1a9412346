#pragma once

#include "Platform/Input/SyntheticKeySession.h"

#include <memory>
#include <optional>

namespace tessary::platform {

// Synthetic keyboard input into the focused window of the desktop. Main thread only.
class SyntheticKeyboard {
public:
    virtual ~SyntheticKeyboard() = default;

    // Whether synthetic events can be posted at all.
    virtual bool isAvailable() = 0;

    // Starts a session; throws SyntheticInputError (unavailable) when no event can be posted.
    virtual std::unique_ptr<SyntheticKeySession> openSession() = 0;

    // The input device that the desktop reports as the source of our events, so that an observer of raw
    // key events can tell them from the user's; none when it cannot be found.
    virtual std::optional<int> eventSourceDevice() = 0;
};

} // namespace tessary::platform

#pragma once

namespace tessary::platform {

// Whether the desktop lets this process observe global keys and synthesise key events. Asking never
// prompts the user.
class InputTrustProbe {
public:
    virtual ~InputTrustProbe() = default;

    virtual bool isTrusted() = 0;
};

} // namespace tessary::platform

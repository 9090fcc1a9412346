#pragma once

#include "Platform/Accessibility/AccessibilityClient.h"
#include "Platform/Hotkeys/InputTrustProbe.h"

#include <string>

namespace tessary::platform {

// Trusted when the display answers with XInput 2.2 (to observe keys) and XTEST (to post them) and the
// accessibility bus is on. Asking never prompts and never turns the bus on.
class X11InputTrustProbe final : public InputTrustProbe {
public:
    // The display to ask (empty: $DISPLAY).
    X11InputTrustProbe(AccessibilityClient& accessibility, std::string displayName = {});

    bool isTrusted() override;
    // The display part of the answer alone.
    bool displayOffersInput() const;

private:
    AccessibilityClient& accessibility_;
    std::string displayName_;
};

} // namespace tessary::platform

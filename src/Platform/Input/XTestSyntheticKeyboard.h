#pragma once

#include "Platform/Input/SyntheticKeyboard.h"

#include <string>

namespace tessary::platform {

// Synthetic keys on an X display through the XTEST extension.
class XTestSyntheticKeyboard final : public SyntheticKeyboard {
public:
    // The display to post to; empty means $DISPLAY.
    explicit XTestSyntheticKeyboard(std::string displayName = {});

    bool isAvailable() override;
    std::unique_ptr<SyntheticKeySession> openSession() override;
    // The XTEST keyboard device of XInput 2, the source of every event posted through XTEST.
    std::optional<int> eventSourceDevice() override;

private:
    std::string displayName_;
};

} // namespace tessary::platform

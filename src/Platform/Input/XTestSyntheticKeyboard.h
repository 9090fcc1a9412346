#pragma once

#include "Foundation/Clock.h"
#include "Platform/Input/SyntheticKeyboard.h"
#include "Platform/Input/SyntheticSessionCount.h"

#include <memory>
#include <string>

namespace tessary::platform {

// Synthetic keys on an X display through the XTEST extension.
class XTestSyntheticKeyboard final : public SyntheticKeyboard {
public:
    // The display to post to; empty means $DISPLAY.
    explicit XTestSyntheticKeyboard(std::string displayName = {}, const Clock& clock = SteadyClock::shared());

    bool isAvailable() override;
    std::unique_ptr<SyntheticKeySession> openSession() override;
    // The XTEST keyboard device of XInput 2, the source of every event posted through XTEST.
    std::optional<int> eventSourceDevice() override;
    // The sessions of this keyboard, open and recently closed.
    const SyntheticSessionCount& sessionCount() const { return *sessionCount_; }

private:
    std::string displayName_;
    std::shared_ptr<SyntheticSessionCount> sessionCount_;
};

} // namespace tessary::platform

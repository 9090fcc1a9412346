#pragma once

#include "Platform/Hotkeys/InputTrustProbe.h"

namespace tessary::platform {

// A trust probe whose answer tests set.
class FakeInputTrustProbe final : public InputTrustProbe {
public:
    bool trusted = true;

    bool isTrusted() override { return trusted; }
};

} // namespace tessary::platform

#pragma once

#include "Platform/Workspace/WindowActivation.h"

#include <cstdint>
#include <map>
#include <vector>

namespace tessary::platform {

// Records taskbar entries and activations.
class FakeWindowActivation final : public WindowActivation {
public:
    void setShownInTaskbar(std::uint32_t window, bool shown) override { shownInTaskbar[window] = shown; }
    void activate(std::uint32_t window) override { activated.push_back(window); }

    std::map<std::uint32_t, bool> shownInTaskbar;
    std::vector<std::uint32_t> activated;
};

} // namespace tessary::platform

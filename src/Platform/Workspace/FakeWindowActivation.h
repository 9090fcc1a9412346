#pragma once

#include "Platform/Workspace/WindowActivation.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace tessary::platform {

// Records taskbar entries, activations and cancelled moves; the window with the keyboard is set by the test.
class FakeWindowActivation final : public WindowActivation {
public:
    void setShownInTaskbar(std::uint32_t window, bool shown) override { shownInTaskbar[window] = shown; }
    void activate(std::uint32_t window) override { activated.push_back(window); }
    bool holdsKeyboardFocus(std::uint32_t window) override { return keyboardFocus == window; }
    void cancelMove(std::uint32_t window) override { cancelledMoves.push_back(window); }

    std::map<std::uint32_t, bool> shownInTaskbar;
    std::vector<std::uint32_t> activated;
    std::optional<std::uint32_t> keyboardFocus;
    std::vector<std::uint32_t> cancelledMoves;
};

} // namespace tessary::platform

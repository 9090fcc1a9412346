#include "Platform/Input/SpareKeycodes.h"

#include <algorithm>

namespace tessary::platform {

SpareKeycodes::SpareKeycodes(std::vector<std::uint32_t> keycodes)
{
    slots_.reserve(keycodes.size());
    for (auto keycode : keycodes) {
        slots_.push_back(Slot { keycode, 0, 0 });
    }
}

std::optional<SpareKeycodes::Assignment> SpareKeycodes::assign(std::uint32_t keysym)
{
    if (slots_.empty()) {
        return std::nullopt;
    }
    ++uses_;
    auto holding = std::find_if(slots_.begin(), slots_.end(),
        [keysym](const Slot& slot) { return slot.lastUse > 0 && slot.keysym == keysym; });
    if (holding != slots_.end()) {
        holding->lastUse = uses_;
        return Assignment { holding->keycode, false };
    }
    auto oldest = std::min_element(slots_.begin(), slots_.end(),
        [](const Slot& left, const Slot& right) { return left.lastUse < right.lastUse; });
    oldest->keysym = keysym;
    oldest->lastUse = uses_;
    return Assignment { oldest->keycode, true };
}

std::vector<std::uint32_t> SpareKeycodes::mappedKeycodes() const
{
    std::vector<std::uint32_t> keycodes;
    for (const auto& slot : slots_) {
        if (slot.lastUse > 0) {
            keycodes.push_back(slot.keycode);
        }
    }
    return keycodes;
}

} // namespace tessary::platform

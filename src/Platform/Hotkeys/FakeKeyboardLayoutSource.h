#pragma once

#include "Platform/Hotkeys/KeyboardLayoutSource.h"

#include <mutex>

namespace tessary::platform {

// A layout source whose map tests set and whose changes they announce by hand.
class FakeKeyboardLayoutSource final : public KeyboardLayoutSource {
public:
    std::optional<CharacterMap> currentCharacterMap() override;
    void setChangeHandler(std::function<void()> handler) override;

    void setMap(std::optional<CharacterMap> map);
    int readCount() const;
    bool hasChangeHandler() const { return static_cast<bool>(handler_); }
    // Calls the change handler, when there is one.
    void announceChange();

private:
    mutable std::mutex mutex_;
    std::optional<CharacterMap> map_;
    int readCount_ = 0;
    std::function<void()> handler_;
};

} // namespace tessary::platform

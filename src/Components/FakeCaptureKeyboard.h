#pragma once

#include "Components/CaptureKeyboard.h"

#include <memory>
#include <string>

struct xkb_context;
struct xkb_keymap;

namespace tessary {

// A capture keyboard over a keymap compiled from a layout name ("us", "de"), whose Caps Lock tests set.
class FakeCaptureKeyboard final : public CaptureKeyboard {
public:
    explicit FakeCaptureKeyboard(const std::string& layout);
    ~FakeCaptureKeyboard() override;

    void refresh() override { ++refreshCount; }
    std::string levelOneCharacters(std::uint32_t x11KeyCode) override;
    bool capsLockOn() override { return capsLocked; }

    bool capsLocked = false;
    int refreshCount = 0;

private:
    xkb_context* context_;
    xkb_keymap* keymap_;
};

} // namespace tessary

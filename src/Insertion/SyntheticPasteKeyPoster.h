#pragma once

#include "Insertion/PasteKeyPoster.h"
#include "Platform/Input/SyntheticKeySession.h"
#include "Platform/Input/SyntheticKeyboard.h"

#include <memory>

namespace tessary {

// Posts the paste shortcut through the synthetic keyboard. The session of a paste stays open until the paste
// settles, so a key borrowed for "v" (on a layout without it) is still there when the target reads it; it
// closes then, so that keys from the synthetic device are again taken for the user's own (remote desktops,
// automation).
class SyntheticPasteKeyPoster final : public PasteKeyPoster {
public:
    explicit SyntheticPasteKeyPoster(platform::SyntheticKeyboard& keyboard);

    bool postPaste(bool terminal) override;
    void finishPaste() override;

private:
    platform::SyntheticKeyboard& keyboard_;
    std::unique_ptr<platform::SyntheticKeySession> session_;
};

} // namespace tessary

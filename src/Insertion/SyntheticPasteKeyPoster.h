#pragma once

#include "Insertion/PasteKeyPoster.h"
#include "Platform/Input/SyntheticKeySession.h"
#include "Platform/Input/SyntheticKeyboard.h"

#include <memory>

namespace tessary {

// Posts the paste shortcut through the synthetic keyboard. The session of the last paste stays open until
// the next one, so a key borrowed for "v" (on a layout without it) is still there when the target reads it.
class SyntheticPasteKeyPoster final : public PasteKeyPoster {
public:
    explicit SyntheticPasteKeyPoster(platform::SyntheticKeyboard& keyboard);

    bool postPaste(bool terminal) override;

private:
    platform::SyntheticKeyboard& keyboard_;
    std::unique_ptr<platform::SyntheticKeySession> session_;
};

} // namespace tessary

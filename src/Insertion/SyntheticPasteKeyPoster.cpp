#include "Insertion/SyntheticPasteKeyPoster.h"

#include "Foundation/Logger.h"
#include "Platform/Input/SyntheticInputError.h"

#include <xkbcommon/xkbcommon-keysyms.h>

namespace tessary {

SyntheticPasteKeyPoster::SyntheticPasteKeyPoster(platform::SyntheticKeyboard& keyboard)
    : keyboard_(keyboard)
{
}

bool SyntheticPasteKeyPoster::postPaste(bool terminal)
{
    platform::KeyChord chord { XKB_KEY_v, {} };
    chord.modifiers.control = true;
    chord.modifiers.shift = terminal;
    try {
        session_.reset();
        session_ = keyboard_.openSession();
        session_->keyDown(chord);
        session_->keyUp(chord);
        return true;
    } catch (const platform::SyntheticInputError& error) {
        Logger("wordmere", "delivery").error("paste shortcut not posted: {}", error.what());
        return false;
    }
}

void SyntheticPasteKeyPoster::finishPaste()
{
    session_.reset();
}

} // namespace tessary

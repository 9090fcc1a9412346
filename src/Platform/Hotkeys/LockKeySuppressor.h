#pragma once

#include "Platform/Hotkeys/KeyEvent.h"
#include "Platform/Hotkeys/ModifierFlags.h"

#include <cstdint>
#include <functional>

namespace tessary::platform {

// Holds back one key from the focused application while a take is live: every key-down and key-up event of
// that key is offered to a decide callback, which answers whether the event passes on to the application or
// is swallowed. The callback runs synchronously on the main thread, before the event is delivered. The
// desktop may take the suppression away later (another client grabbed the key, the connection failed); the
// suppressor then reports it once through its disabled callback and offers no more events until it is
// enabled again.
class LockKeySuppressor {
public:
    enum class Decision { pass, swallow };
    using Decide = std::function<Decision(const KeyEvent&)>;
    using Disabled = std::function<void()>;

    virtual ~LockKeySuppressor() = default;

    // Installs the suppression for `keyCode` and enables it. `heldWith` are the modifiers held down with
    // the key while a take is live (those of the dictation key): a desktop may hold back the key only with
    // named modifiers. False when it could not be created; when created, isEnabled() tells whether it took
    // effect. Replaces an installed suppression.
    virtual bool install(std::uint16_t keyCode, ModifierFlags heldWith, Decide decide, Disabled onDisabled)
        = 0;
    virtual bool isInstalled() const = 0;
    virtual bool isEnabled() const = 0;
    // Tries to enable an installed suppression again; returns whether it is enabled now.
    virtual bool enable() = 0;
    // Removes the suppression; no callback is called after it returns.
    virtual void remove() = 0;
};

} // namespace tessary::platform

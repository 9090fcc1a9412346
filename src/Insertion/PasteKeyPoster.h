#pragma once

namespace tessary {

// Posts the paste shortcut to the window that has the keyboard focus, as synthetic key events that the
// clipboard-key watch does not report. Main thread only.
class PasteKeyPoster {
public:
    virtual ~PasteKeyPoster() = default;

    // Control-V, or Control-Shift-V for a terminal: key down, then key up. False when the events cannot be
    // posted.
    virtual bool postPaste(bool terminal) = 0;
    // The paste has settled: its keys are no longer needed, so whatever `postPaste` kept open for the
    // target's read ends now.
    virtual void finishPaste() { }
};

} // namespace tessary

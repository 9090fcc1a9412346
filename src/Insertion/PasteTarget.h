#pragma once

#include "Insertion/ReadbackResult.h"
#include "Insertion/TargetContinuity.h"
#include "Insertion/TargetSafety.h"

#include <cstdint>
#include <string>

namespace tessary {

// The target of one paste, bound to the context captured when the take began: the questions the paste
// transaction and its observation ask. Each answer is read live when asked. Main thread only.
class PasteTarget {
public:
    virtual ~PasteTarget() = default;

    // The desktop lets us read other applications' fields and post synthetic keys (asked without prompting).
    virtual bool accessibilityTrusted() = 0;
    // The target's process; below 1 when there was no front application.
    virtual std::int32_t processID() const = 0;
    // The target's process is a real one and is still the frontmost application.
    virtual bool isFrontmost() = 0;
    // A snapshot of the focused field was captured when the take began.
    virtual bool hasFocusSnapshot() const = 0;
    // The target is the opaque application that is pasted into without a focus snapshot.
    virtual bool isOpaqueTarget() = 0;
    // A window was captured instead of a field, and it is still the active window.
    virtual bool holdsCapturedWindow() = 0;
    // A window was captured instead of a field, and it or the window now active asks for a password.
    virtual bool isPasswordPromptWindow() = 0;
    // The paste must replace exactly the captured selection.
    virtual bool requiresExactSelection() const = 0;
    // The captured field's class now; without a snapshot, secure when the control focused in the frontmost
    // application is a secure field, else unclassifiable.
    virtual TargetSafety safety() = 0;
    // How the live focus compares with the captured field (only asked when there is a snapshot).
    virtual TargetContinuity continuity() = 0;
    // The target is a terminal (by its application id, its focused control or its window), which pastes
    // with Control-Shift-V.
    virtual bool isTerminal() const = 0;
    // Reads the captured field back after `inserted` replaced `replacedSelectionLength` UTF-16 units.
    virtual ReadbackResult readBack(const std::string& inserted, std::int64_t replacedSelectionLength) = 0;
};

} // namespace tessary

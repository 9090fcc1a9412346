#pragma once

#include "Insertion/AppContext.h"
#include "Insertion/FocusSnapshot.h"
#include "Insertion/SelectedText.h"
#include "Insertion/TargetContinuity.h"

#include <optional>

namespace tessary {

// The target checks the dictation coordinator makes: snapshots of the application in front, its
// selection, and whether a captured field is still the one in front. Main thread only; nothing throws.
class TakeTargets {
public:
    virtual ~TakeTargets() = default;

    // The frontmost application and its focused field now.
    virtual AppContext current() = 0;
    virtual bool isOpaqueCodexTarget(const AppContext& context) = 0;
    // The context's selection, none without a safe focused field or when it is blank.
    virtual std::optional<SelectedText> selectedText(const AppContext& context) = 0;
    virtual bool selectionIsCurrent(const SelectedText& selected) = 0;
    virtual TargetContinuity continuity(const FocusSnapshot& snapshot) = 0;
};

} // namespace tessary

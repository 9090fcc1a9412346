#pragma once

#include "Dictation/TakeTargets.h"
#include "Insertion/InsertionVerifier.h"

namespace tessary {

// The target checks through the insertion verifier's accessibility reads.
class AccessibilityTakeTargets final : public TakeTargets {
public:
    // The verifier must outlive this binding.
    explicit AccessibilityTakeTargets(InsertionVerifier& verifier);

    AppContext current() override;
    bool isOpaqueCodexTarget(const AppContext& context) override;
    std::optional<SelectedText> selectedText(const AppContext& context) override;
    bool selectionIsCurrent(const SelectedText& selected) override;
    TargetContinuity continuity(const FocusSnapshot& snapshot) override;

private:
    InsertionVerifier& verifier_;
};

} // namespace tessary

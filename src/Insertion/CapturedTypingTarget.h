#pragma once

#include "Insertion/AppContext.h"
#include "Insertion/InsertionVerifier.h"
#include "Insertion/TypingTarget.h"

#include <cstdint>
#include <string>

namespace tessary {

// The typing target captured in an AppContext when the take began, answered live from the desktop's
// focus through the insertion checks. Main thread only.
class CapturedTypingTarget final : public TypingTarget {
public:
    CapturedTypingTarget(AppContext context, InsertionVerifier& verifier);

    bool accessibilityTrusted() override;
    bool isFrontmost() override;
    bool hasFocusSnapshot() override;
    bool holdsCapturedWindow() override;
    bool isPasswordPromptWindow() override;
    bool touchesSecureField() override;
    bool holdsCapturedSafeField() override;
    bool focusIsEquivalent() override;
    bool readsBackUnchanged(const std::string& inserted, std::int64_t replacedSelectionLength) override;

private:
    // The captured field as found in the live focus, or the captured element when it is not found.
    TargetSafety liveFieldSafety();

    AppContext context_;
    InsertionVerifier& verifier_;
};

} // namespace tessary

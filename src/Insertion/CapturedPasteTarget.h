#pragma once

#include "Insertion/AppContext.h"
#include "Insertion/InsertionVerifier.h"
#include "Insertion/PasteTarget.h"

#include <cstdint>
#include <string>

namespace tessary {

// The paste target captured in an AppContext when the take began, answered live from the desktop's focus
// through the insertion checks. Kept by the paste's observation until it ends, so the verifier must
// outlive the paste inserter. Main thread only.
class CapturedPasteTarget final : public PasteTarget {
public:
    CapturedPasteTarget(AppContext context, InsertionVerifier& verifier);

    bool accessibilityTrusted() override;
    std::int32_t processID() const override;
    bool isFrontmost() override;
    bool hasFocusSnapshot() const override;
    bool isOpaqueTarget() override;
    bool holdsCapturedWindow() override;
    bool isPasswordPromptWindow() override;
    bool requiresExactSelection() const override;
    TargetSafety safety() override;
    TargetContinuity continuity() override;
    bool isTerminal() const override;
    ReadbackResult readBack(const std::string& inserted, std::int64_t replacedSelectionLength) override;

private:
    AppContext context_;
    InsertionVerifier& verifier_;
};

} // namespace tessary

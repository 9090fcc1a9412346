#pragma once

#include "Insertion/PasteTarget.h"

#include <functional>

namespace tessary {

// A paste target for tests whose answers are set by the test.
class FakePasteTarget final : public PasteTarget {
public:
    bool trusted = true;
    std::int32_t pid = 4242;
    bool frontmost = true;
    // When set, the target leaves the front after this many frontmost checks.
    int frontmostChecksBeforeLeaving = -1;
    bool snapshot = true;
    bool opaque = false;
    bool capturedWindow = false;
    bool passwordPromptWindow = false;
    bool exactSelection = false;
    TargetSafety currentSafety = TargetSafety::safe;
    TargetContinuity currentContinuity = TargetContinuity::verified;
    bool terminal = false;
    ReadbackResult readback = ReadbackResult::delivered;
    int readbackCount = 0;

    bool accessibilityTrusted() override { return trusted; }
    std::int32_t processID() const override { return pid; }
    bool isFrontmost() override
    {
        if (frontmostChecksBeforeLeaving == 0) {
            frontmost = false;
        }
        --frontmostChecksBeforeLeaving;
        return frontmost;
    }
    bool hasFocusSnapshot() const override { return snapshot; }
    bool isOpaqueTarget() override { return opaque; }
    bool holdsCapturedWindow() override { return capturedWindow; }
    bool isPasswordPromptWindow() override { return passwordPromptWindow; }
    bool requiresExactSelection() const override { return exactSelection; }
    TargetSafety safety() override { return currentSafety; }
    TargetContinuity continuity() override { return currentContinuity; }
    bool isTerminal() const override { return terminal; }
    ReadbackResult readBack(const std::string&, std::int64_t) override
    {
        ++readbackCount;
        return readback;
    }
};

} // namespace tessary

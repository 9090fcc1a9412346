#pragma once

#include "Dictation/TakeTargets.h"

#include <optional>
#include <vector>

namespace tessary {

// Scripted target checks for tests: current() answers the next scripted context (the last one again once
// the script runs out, the unknown context without any), the other checks answer their fields.
class FakeTakeTargets final : public TakeTargets {
public:
    AppContext current() override
    {
        ++currentCalls;
        if (contexts.empty()) {
            return {};
        }
        auto next = contexts.front();
        if (contexts.size() > 1) {
            contexts.erase(contexts.begin());
        }
        return next;
    }
    bool isOpaqueCodexTarget(const AppContext&) override { return opaqueCodexTarget; }
    std::optional<SelectedText> selectedText(const AppContext&) override { return selection; }
    bool selectionIsCurrent(const SelectedText&) override { return selectionCurrent; }
    TargetContinuity continuity(const FocusSnapshot&) override { return continuityAnswer; }

    std::vector<AppContext> contexts;
    bool opaqueCodexTarget = false;
    std::optional<SelectedText> selection;
    bool selectionCurrent = true;
    TargetContinuity continuityAnswer = TargetContinuity::verified;
    int currentCalls = 0;
};

} // namespace tessary

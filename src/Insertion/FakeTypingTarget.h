#pragma once

#include "Insertion/TypingTarget.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tessary {

// A typing target for tests whose answers are set by hand. Every question asked is counted.
class FakeTypingTarget final : public TypingTarget {
public:
    bool trusted = true;
    bool frontmost = true;
    bool snapshot = true;
    bool capturedWindow = false;
    bool passwordPromptWindow = false;
    bool secureField = false;
    bool capturedSafeField = true;
    bool equivalent = true;
    bool unchanged = false;

    // The arguments of each read-back.
    std::vector<std::pair<std::string, std::int64_t>> readbacks;
    int equivalenceChecks = 0;

    bool accessibilityTrusted() override { return trusted; }
    bool isFrontmost() override { return frontmost; }
    bool hasFocusSnapshot() override { return snapshot; }
    bool holdsCapturedWindow() override { return capturedWindow; }
    bool isPasswordPromptWindow() override { return passwordPromptWindow; }
    bool touchesSecureField() override { return secureField; }
    bool holdsCapturedSafeField() override { return capturedSafeField; }
    bool focusIsEquivalent() override
    {
        ++equivalenceChecks;
        return equivalent;
    }
    bool readsBackUnchanged(const std::string& inserted, std::int64_t replacedSelectionLength) override
    {
        readbacks.emplace_back(inserted, replacedSelectionLength);
        return unchanged;
    }
};

} // namespace tessary

#pragma once

#include "Insertion/ChromiumCopyConfirmation.h"
#include "Insertion/SelectionCopyCandidate.h"

#include <optional>
#include <string>

namespace tessary {

// Decides whether what a selection copy brought to the clipboard came from the target and from its
// current selection, so that nothing another application copied is ever taken for the selection.
class SelectionCopyAttribution {
public:
    // The copy belongs to the target: the target is unchanged, the copied text is not blank, a declared
    // source is the target, and the text equals the expected text exactly (or, without an expected text,
    // the declared source names the target).
    static bool selectionCopyBelongsToTarget(const std::optional<std::string>& copiedText,
        const std::optional<std::string>& expectedText, const std::optional<std::string>& sourceBundleID,
        const std::string& targetBundleID, bool targetUnchanged);

    // The candidate carries a text and both Chromium marks, and declares no source other than the target.
    static bool canConfirmChromiumCopy(
        const SelectionCopyCandidate& candidate, const std::string& targetBundleID);

    // Compares a Chromium copy with the copy made again to confirm it.
    static ChromiumCopyConfirmation chromiumCopyConfirmation(const SelectionCopyCandidate& first,
        const SelectionCopyCandidate& second, const std::string& targetBundleID, bool targetUnchanged);
};

} // namespace tessary

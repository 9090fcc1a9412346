#include "Insertion/SelectionCopyAttribution.h"

#include "Foundation/Strings.h"

namespace tessary {

namespace {

bool isBlank(const std::optional<std::string>& text)
{
    return !text || trimmed(*text).empty();
}

bool isAbsentOrEmpty(const std::optional<std::string>& data)
{
    return !data || data->empty();
}

} // namespace

bool SelectionCopyAttribution::selectionCopyBelongsToTarget(const std::optional<std::string>& copiedText,
    const std::optional<std::string>& expectedText, const std::optional<std::string>& sourceBundleID,
    const std::string& targetBundleID, bool targetUnchanged)
{
    if (!targetUnchanged || isBlank(copiedText)) {
        return false;
    }
    if (!isAbsentOrEmpty(sourceBundleID) && *sourceBundleID != targetBundleID) {
        return false;
    }
    if (expectedText) {
        return *copiedText == *expectedText;
    }
    if (!sourceBundleID || targetBundleID.empty()) {
        return false;
    }
    return *sourceBundleID == targetBundleID;
}

bool SelectionCopyAttribution::canConfirmChromiumCopy(
    const SelectionCopyCandidate& candidate, const std::string& targetBundleID)
{
    return !isBlank(candidate.text) && !isAbsentOrEmpty(candidate.chromiumRendererToken)
        && !isAbsentOrEmpty(candidate.chromiumSourceURL)
        && (isAbsentOrEmpty(candidate.sourceBundleID) || *candidate.sourceBundleID == targetBundleID);
}

ChromiumCopyConfirmation SelectionCopyAttribution::chromiumCopyConfirmation(
    const SelectionCopyCandidate& first, const SelectionCopyCandidate& second,
    const std::string& targetBundleID, bool targetUnchanged)
{
    if (!targetUnchanged) {
        return ChromiumCopyConfirmation::rejected;
    }
    if (first.changeCount == second.changeCount) {
        return ChromiumCopyConfirmation::pending;
    }
    if (!canConfirmChromiumCopy(first, targetBundleID) || !canConfirmChromiumCopy(second, targetBundleID)
        || first.text != second.text || first.chromiumRendererToken != second.chromiumRendererToken) {
        return ChromiumCopyConfirmation::rejected;
    }
    return first.chromiumSourceURL == second.chromiumSourceURL ? ChromiumCopyConfirmation::confirmed
                                                               : ChromiumCopyConfirmation::rejected;
}

} // namespace tessary

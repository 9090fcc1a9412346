#include "Insertion/SelectionCopyCandidate.h"

namespace tessary {

namespace {

std::optional<std::string> firstData(
    platform::Clipboard& clipboard, const std::array<std::string_view, 2>& types)
{
    for (std::string_view type : types) {
        if (auto data = clipboard.data(std::string(type))) {
            return data;
        }
    }
    return std::nullopt;
}

} // namespace

SelectionCopyCandidate SelectionCopyCandidate::read(platform::Clipboard& clipboard)
{
    SelectionCopyCandidate candidate;
    candidate.changeCount = clipboard.changeCount();
    candidate.text = clipboard.text();
    candidate.sourceBundleID = clipboard.data(std::string(sourceType));
    candidate.chromiumRendererToken = firstData(clipboard, chromiumRendererTypes);
    candidate.chromiumSourceURL = firstData(clipboard, chromiumSourceURLTypes);
    return candidate;
}

} // namespace tessary

#include "Insertion/FieldRebinding.h"

#include <string_view>

namespace tessary {

namespace {

std::size_t occurrences(std::string_view text, std::string_view part)
{
    std::size_t count = 0;
    for (auto found = text.find(part); found != std::string_view::npos;
         found = text.find(part, found + part.size())) {
        ++count;
    }
    return count;
}

} // namespace

bool canRebindField(const FieldRebinding& evidence)
{
    if (!evidence.identifierMatches && !evidence.frameMatches) {
        return false;
    }
    if (!evidence.capturedValue || !evidence.liveValue || *evidence.capturedValue != *evidence.liveValue) {
        return false;
    }
    if (evidence.capturedRange) {
        return evidence.liveRange == evidence.capturedRange;
    }
    if (evidence.liveRange || !evidence.capturedSelectedText || !evidence.liveSelectedText
        || *evidence.capturedSelectedText != *evidence.liveSelectedText) {
        return false;
    }
    return evidence.capturedSelectedText->empty()
        || occurrences(*evidence.capturedValue, *evidence.capturedSelectedText) == 1;
}

} // namespace tessary

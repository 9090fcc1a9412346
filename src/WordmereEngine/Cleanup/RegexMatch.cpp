#include "WordmereEngine/Cleanup/RegexMatch.h"

#include <utility>

namespace wordmere {

RegexMatch::RegexMatch(icu::UnicodeString subject, std::vector<std::optional<Utf16Range>> groups,
    std::shared_ptr<const icu::RegexPattern> pattern)
    : subject_(std::move(subject))
    , groups_(std::move(groups))
    , pattern_(std::move(pattern))
{
}

std::optional<Utf16Range> RegexMatch::groupRange(std::int32_t group) const
{
    if (group < 0 || group > groupCount()) {
        return std::nullopt;
    }
    return groups_[std::size_t(group)];
}

icu::UnicodeString RegexMatch::group(std::int32_t group) const
{
    const std::optional<Utf16Range> range = groupRange(group);
    if (!range) {
        return {};
    }
    return icu::UnicodeString(subject_, range->start, range->length());
}

std::optional<Utf16Range> RegexMatch::groupRange(const icu::UnicodeString& name) const
{
    UErrorCode status = U_ZERO_ERROR;
    const std::int32_t number = pattern_->groupNumberFromName(name, status);
    return U_SUCCESS(status) ? groupRange(number) : std::nullopt;
}

icu::UnicodeString RegexMatch::group(const icu::UnicodeString& name) const
{
    UErrorCode status = U_ZERO_ERROR;
    const std::int32_t number = pattern_->groupNumberFromName(name, status);
    return U_SUCCESS(status) ? group(number) : icu::UnicodeString();
}

std::vector<icu::UnicodeString> RegexMatch::groups() const
{
    std::vector<icu::UnicodeString> texts;
    texts.reserve(groups_.size());
    for (std::int32_t i = 0; i <= groupCount(); ++i) {
        texts.push_back(group(i));
    }
    return texts;
}

} // namespace wordmere

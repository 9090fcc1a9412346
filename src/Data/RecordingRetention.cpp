#include "Data/RecordingRetention.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <vector>

namespace tessary {

namespace {

// The pieces of the text between the separators, without empty ones.
std::vector<std::string_view> nonEmptyPieces(std::string_view text, char separator)
{
    std::vector<std::string_view> pieces;
    while (!text.empty()) {
        auto end = std::min(text.find(separator), text.size());
        if (end > 0) {
            pieces.push_back(text.substr(0, end));
        }
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return pieces;
}

// A decimal integer with an optional sign, within the 64-bit range.
std::optional<std::int64_t> decimal(std::string_view text)
{
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<RecordingRetention> RecordingRetention::fromRawValue(std::string_view text)
{
    if (text == "forever") {
        return forever();
    }
    if (text == "week") {
        return weeks(1);
    }
    if (text == "month") {
        return months(1);
    }
    auto pieces = nonEmptyPieces(text, ':');
    if (pieces.size() != 2) {
        return std::nullopt;
    }
    auto count = decimal(pieces[1]);
    if (!count || *count < 1) {
        return std::nullopt;
    }
    if (pieces[0] == "weeks") {
        return weeks(int(std::min<std::int64_t>(*count, maximumWeeks)));
    }
    if (pieces[0] == "months") {
        return months(int(std::min<std::int64_t>(*count, maximumMonths)));
    }
    return std::nullopt;
}

std::string RecordingRetention::rawValue() const
{
    switch (unit_) {
    case Unit::weeks:
        return "weeks:" + std::to_string(count_);
    case Unit::months:
        return "months:" + std::to_string(count_);
    case Unit::forever:
        break;
    }
    return "forever";
}

std::string RecordingRetention::windowPhrase() const
{
    auto count = std::to_string(count_);
    switch (unit_) {
    case Unit::weeks:
        return count_ == 1 ? "1 week" : count + " weeks";
    case Unit::months:
        return count_ == 1 ? "1 month" : count + " months";
    case Unit::forever:
        break;
    }
    return "forever";
}

std::optional<std::chrono::seconds> RecordingRetention::window() const
{
    using Days = std::chrono::days;
    switch (unit_) {
    case Unit::weeks:
        return Days(7 * std::int64_t(count_));
    case Unit::months:
        return Days(30 * std::int64_t(count_));
    case Unit::forever:
        break;
    }
    return std::nullopt;
}

} // namespace tessary

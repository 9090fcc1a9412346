#include "Data/TranscriptItem.h"

#include "Data/DayGrouping.h"
#include "Data/ICUDate.h"

#include <fmt/format.h>
#include <unicode/unistr.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace tessary {

namespace {

constexpr std::string_view separator = " · ";

std::string upperCased(const std::string& text)
{
    auto unicode = icu::UnicodeString::fromUTF8(text);
    unicode.toUpper(icu::Locale::getRoot());
    return ICUDate::utf8(unicode);
}

} // namespace

TranscriptItem TranscriptItem::finished(const TranscriptRecord& record)
{
    TranscriptItem item;
    item.id = record.id;
    item.name = record.name;
    item.date = record.date;
    item.durationSec = record.durationSec;
    item.language = record.language;
    item.text = record.text;
    item.rawText = record.rawText;
    item.notice = record.notice;
    item.progress = 1;
    item.progressKnown = true;
    item.done = true;
    return item;
}

TranscriptRecord TranscriptItem::record() const
{
    return { id, name, date, durationSec, language, text, rawText, notice };
}

std::string TranscriptItem::meta(std::chrono::system_clock::time_point now) const
{
    auto line = format(durationSec) + std::string(separator);
    if (!done) {
        return line + std::string(statusWord(phase));
    }
    line += upperCased(language) + std::string(separator) + DayGrouping::label(date, now);
    if (notice) {
        line += std::string(separator) + "PARTLY CLEANED UP";
    }
    return line;
}

std::string TranscriptItem::format(double seconds)
{
    if (!(seconds > 0)) {
        return "0:00";
    }
    // Durations past 2^63 seconds have no whole count; they show as the largest one.
    auto rounded = std::round(seconds);
    auto whole
        = rounded < 9223372036854775808.0 ? std::int64_t(rounded) : std::numeric_limits<std::int64_t>::max();
    if (whole < 3600) {
        return fmt::format("{}:{:02}", whole / 60, whole % 60);
    }
    return fmt::format("{}:{:02}:{:02}", whole / 3600, whole % 3600 / 60, whole % 60);
}

} // namespace tessary

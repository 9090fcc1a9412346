#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace tessary {

// How long saved recordings are kept: a number of weeks, a number of months, or forever. Stored as its text
// form: "weeks:" or "months:" followed by the count in decimal, or "forever". A week is 7 days, a month 30.
// Values are immutable and may be passed between threads.
class RecordingRetention {
public:
    enum class Unit { weeks, months, forever };

    static constexpr int maximumWeeks = 52;
    static constexpr int maximumMonths = 36;

    static RecordingRetention weeks(int count) { return { Unit::weeks, count }; }
    static RecordingRetention months(int count) { return { Unit::months, count }; }
    static RecordingRetention forever() { return { Unit::forever, 0 }; }

    // Reads a text form: "forever", "week" and "month" (a count of 1), or a unit and a count of at least 1
    // separated by ":"; counts above the maximum are lowered to it. Anything else gives nothing.
    static std::optional<RecordingRetention> fromRawValue(std::string_view text);

    std::string rawValue() const;
    // "1 week", "3 weeks", "1 month", "2 months" or "forever", for the settings page's confirmations.
    std::string windowPhrase() const;
    // How far back recordings are kept; none for forever.
    std::optional<std::chrono::seconds> window() const;
    Unit unit() const { return unit_; }
    // The number of weeks or months; 0 for forever.
    int count() const { return count_; }

    friend bool operator==(const RecordingRetention&, const RecordingRetention&) = default;

private:
    RecordingRetention(Unit unit, int count)
        : unit_(unit)
        , count_(count)
    {
    }

    Unit unit_;
    int count_;
};

} // namespace tessary

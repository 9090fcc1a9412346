#include "Data/DayGrouping.h"

#include <gtest/gtest.h>
#include <unicode/timezone.h>

#include <chrono>
#include <memory>

namespace tessary {
namespace {

using namespace std::chrono;

// The labels are computed in the current zone; the tests fix it and restore it.
class DayGroupingTest : public ::testing::Test {
protected:
    DayGroupingTest() { icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("America/New_York")); }
    ~DayGroupingTest() override { icu::TimeZone::setDefault(*saved_); }

    // A wall time in New York in March 2026 (UTC-5 until the 8th, UTC-4 from then).
    static system_clock::time_point newYork(int day, int hour, int minute, int offsetHours = 5)
    {
        return sys_days(2026y / March / day) + hours(hour + offsetHours) + minutes(minute);
    }

private:
    std::unique_ptr<icu::TimeZone> saved_ { icu::TimeZone::createDefault() };
};

TEST_F(DayGroupingTest, LabelOfADateSeenFromNow)
{
    struct Row {
        system_clock::time_point date;
        system_clock::time_point now;
        const char* label;
    };
    const Row rows[] = {
        { newYork(5, 0, 1), newYork(5, 23, 59), "TODAY" },
        { newYork(4, 23, 59), newYork(5, 0, 1), "YESTERDAY" },
        { newYork(3, 12, 0), newYork(5, 0, 1), "TUE 3 MAR" },
        { newYork(6, 9, 0), newYork(5, 12, 0), "FRI 6 MAR" },
        // Across the change to summer time the count is still by calendar days.
        { newYork(7, 23, 30), newYork(8, 0, 30), "YESTERDAY" },
        { newYork(7, 12, 0), newYork(9, 12, 0, 4), "SAT 7 MAR" },
    };
    for (const auto& row : rows) {
        EXPECT_EQ(DayGrouping::label(row.date, row.now), row.label);
    }
}

TEST_F(DayGroupingTest, LabelOfADayOffset)
{
    auto now = newYork(5, 8, 0);
    EXPECT_EQ(DayGrouping::label(0, now), "TODAY");
    EXPECT_EQ(DayGrouping::label(1, now), "YESTERDAY");
    EXPECT_EQ(DayGrouping::label(2, now), "TUE 3 MAR");
    EXPECT_EQ(DayGrouping::label(9, now), "TUE 24 FEB");
}

} // namespace
} // namespace tessary

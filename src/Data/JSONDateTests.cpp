#include "Data/JSONDate.h"

#include <gtest/gtest.h>

namespace tessary {
namespace {

using namespace std::chrono;

JSONDate::Time at(int y, unsigned mo, unsigned d, int h, int mi, int s, int ms = 0)
{
    return sys_days(year(y) / month(mo) / day(d)) + hours(h) + minutes(mi) + seconds(s) + milliseconds(ms);
}

TEST(JSONDate, WritesWholeSecondsInUTC)
{
    EXPECT_EQ(JSONDate::format(at(2026, 3, 5, 14, 7, 9)), "2026-03-05T14:07:09Z");
    EXPECT_EQ(JSONDate::format(at(2026, 3, 5, 14, 7, 9, 999)), "2026-03-05T14:07:09Z");
    EXPECT_EQ(JSONDate::format(at(1969, 12, 31, 23, 59, 59, 500)), "1969-12-31T23:59:59Z");
    EXPECT_EQ(JSONDate::formatWithMilliseconds(at(2026, 3, 5, 14, 7, 9, 250)), "2026-03-05T14:07:09.250Z");
}

TEST(JSONDate, ReadsInternetDateTimes)
{
    struct Case {
        const char* text;
        JSONDate::Time expected;
    };
    const Case cases[] = {
        { "2026-03-05T14:07:09Z", at(2026, 3, 5, 14, 7, 9) },
        { "2026-03-05T16:07:09+02:00", at(2026, 3, 5, 14, 7, 9) },
        { "2026-03-05T09:37:09-04:30", at(2026, 3, 5, 14, 7, 9) },
        { "2024-02-29T00:00:00Z", at(2024, 2, 29, 0, 0, 0) },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JSONDate::parse(c.text), c.expected) << c.text;
    }
}

TEST(JSONDate, RefusesEverythingElse)
{
    for (const char* text : { "2026-03-05T14:07:09.250Z", "2026-03-05T14:07:09", "2026-03-05 14:07:09Z",
             "2026-03-05T14:07:09z", "2026-02-30T00:00:00Z", "2025-02-29T00:00:00Z", "2026-13-01T00:00:00Z",
             "2026-03-05T24:00:00Z", "2026-03-05T14:60:00Z", "2026-03-05T14:07:60Z", "2026-03-05T14:07:09Z ",
             "2026-03-05T14:07:09+0200", "2026-03-05T14:07:09+24:00", "26-03-05T14:07:09Z", "",
             "yesterday" }) {
        EXPECT_EQ(JSONDate::parse(text), std::nullopt) << text;
    }
}

TEST(JSONDate, DocumentsCarryDatesAsStrings)
{
    nlohmann::json json = at(2026, 3, 5, 14, 7, 9, 640);
    EXPECT_EQ(json, "2026-03-05T14:07:09Z");
    EXPECT_EQ(json.get<system_clock::time_point>(), at(2026, 3, 5, 14, 7, 9));

    EXPECT_THROW(nlohmann::json("2026-03-05T14:07:09.640Z").get<system_clock::time_point>(),
        nlohmann::json::exception);
    EXPECT_THROW(nlohmann::json(1772719629).get<system_clock::time_point>(), nlohmann::json::exception);
}

} // namespace
} // namespace tessary

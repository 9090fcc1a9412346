#include "Data/RecordingRetention.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>

namespace tessary {

void PrintTo(const RecordingRetention& retention, std::ostream* out)
{
    *out << retention.rawValue();
}

namespace {

using std::chrono::days;

struct ParseCase {
    std::string text;
    std::optional<RecordingRetention> expected;

    friend void PrintTo(const ParseCase& parse, std::ostream* out) { *out << "text \"" << parse.text << '"'; }
};

class RecordingRetentionParseTest : public ::testing::TestWithParam<ParseCase> { };

TEST_P(RecordingRetentionParseTest, ReadsTheTextForm)
{
    EXPECT_EQ(RecordingRetention::fromRawValue(GetParam().text), GetParam().expected) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Texts, RecordingRetentionParseTest,
    ::testing::Values(ParseCase { "forever", RecordingRetention::forever() },
        ParseCase { "week", RecordingRetention::weeks(1) },
        ParseCase { "month", RecordingRetention::months(1) },
        ParseCase { "weeks:2", RecordingRetention::weeks(2) },
        ParseCase { "weeks:3", RecordingRetention::weeks(3) },
        ParseCase { "months:12", RecordingRetention::months(12) },
        ParseCase { "weeks:52", RecordingRetention::weeks(52) },
        ParseCase { "weeks:53", RecordingRetention::weeks(52) },
        ParseCase { "weeks:60", RecordingRetention::weeks(52) },
        ParseCase { "months:36", RecordingRetention::months(36) },
        ParseCase { "months:40", RecordingRetention::months(36) },
        ParseCase { "months:9223372036854775807", RecordingRetention::months(36) },
        ParseCase { "weeks::3", RecordingRetention::weeks(3) },
        ParseCase { ":weeks:3:", RecordingRetention::weeks(3) },
        ParseCase { "weeks:+3", RecordingRetention::weeks(3) },
        ParseCase { "weeks:003", RecordingRetention::weeks(3) }, ParseCase { "weeks:0", std::nullopt },
        ParseCase { "weeks:-1", std::nullopt }, ParseCase { "weeks:+-1", std::nullopt },
        ParseCase { "weeks:+", std::nullopt }, ParseCase { "weeks:-", std::nullopt },
        ParseCase { "months:9223372036854775808", std::nullopt }, ParseCase { "weeks:3:4", std::nullopt },
        ParseCase { "weeks", std::nullopt }, ParseCase { "weeks:", std::nullopt },
        ParseCase { ":", std::nullopt }, ParseCase { "weeks: 3", std::nullopt },
        ParseCase { "weeks:3x", std::nullopt }, ParseCase { "weeks:3.5", std::nullopt },
        ParseCase { "weeks:three", std::nullopt }, ParseCase { "Weeks:3", std::nullopt },
        ParseCase { "week:3", std::nullopt }, ParseCase { "days:3", std::nullopt },
        ParseCase { "forever:1", std::nullopt }, ParseCase { "Forever", std::nullopt },
        ParseCase { "forever ", std::nullopt }, ParseCase { "", std::nullopt }),
    [](const auto& info) { return std::to_string(info.index); });

TEST(RecordingRetentionTest, WritesTheTextForm)
{
    EXPECT_EQ(RecordingRetention::weeks(1).rawValue(), "weeks:1");
    EXPECT_EQ(RecordingRetention::months(3).rawValue(), "months:3");
    EXPECT_EQ(RecordingRetention::forever().rawValue(), "forever");
}

TEST(RecordingRetentionTest, EveryTextFormReadsBackAsTheSameValue)
{
    for (auto retention :
        { RecordingRetention::weeks(7), RecordingRetention::months(36), RecordingRetention::forever() }) {
        EXPECT_EQ(RecordingRetention::fromRawValue(retention.rawValue()), retention) << retention.rawValue();
    }
    EXPECT_NE(RecordingRetention::weeks(3), RecordingRetention::months(3));
}

TEST(RecordingRetentionTest, PhrasesTheWindowForTheUser)
{
    EXPECT_EQ(RecordingRetention::weeks(1).windowPhrase(), "1 week");
    EXPECT_EQ(RecordingRetention::weeks(3).windowPhrase(), "3 weeks");
    EXPECT_EQ(RecordingRetention::months(1).windowPhrase(), "1 month");
    EXPECT_EQ(RecordingRetention::months(2).windowPhrase(), "2 months");
    EXPECT_EQ(RecordingRetention::forever().windowPhrase(), "forever");
}

TEST(RecordingRetentionTest, AWeekIsSevenDaysAndAMonthThirty)
{
    EXPECT_EQ(RecordingRetention::weeks(1).window(), days(7));
    EXPECT_EQ(RecordingRetention::weeks(52).window(), days(364));
    EXPECT_EQ(RecordingRetention::months(1).window(), days(30));
    EXPECT_EQ(RecordingRetention::months(36).window(), days(1080));
    EXPECT_EQ(RecordingRetention::forever().window(), std::nullopt);
}

} // namespace
} // namespace tessary

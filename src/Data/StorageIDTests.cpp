#include "Data/RecordingStamp.h"
#include "Data/StorageID.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <regex>
#include <string>

namespace tessary {
namespace {

using namespace std::chrono;

struct IdCase {
    std::string id;
    bool usable;
};

class StorageIDUsableTest : public ::testing::TestWithParam<IdCase> { };

TEST_P(StorageIDUsableTest, OnlyLettersDigitsHyphensAndUnderscoresBecomePaths)
{
    EXPECT_EQ(StorageID::isUsable(GetParam().id), GetParam().usable) << GetParam().id;
}

INSTANTIATE_TEST_SUITE_P(Ids, StorageIDUsableTest,
    ::testing::Values(IdCase { "2026-03-05_14-07-09-250-6f1c2a9e-0b7d-4c3e-9a51-2d4e8f6b1c03", true },
        IdCase { "abc_DEF-123", true }, IdCase { "\xc3\xa9t\xc3\xa9", true } /* été */,
        IdCase { "\xd9\xa3", true } /* Arabic-Indic three */, IdCase { "", false }, IdCase { ".", false },
        IdCase { "..", false }, IdCase { "a.b", false }, IdCase { "../take", false }, IdCase { "a/b", false },
        IdCase { "a b", false }, IdCase { "a\tb", false }, IdCase { "a\\b", false },
        IdCase { std::string("a\0b", 3), false }, IdCase { "\xef\xbc\x8f", false } /* fullwidth solidus */,
        IdCase { "\xff\xfe", false } /* not UTF-8 */, IdCase { "take\xc3", false } /* cut short */),
    [](const auto& info) { return std::to_string(info.index); });

// Pins the process's time zone for one test.
class TimeZone {
public:
    explicit TimeZone(const char* zone)
    {
        if (const char* old = std::getenv("TZ")) {
            previous_ = old;
        }
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~TimeZone()
    {
        if (previous_) {
            ::setenv("TZ", previous_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }

private:
    std::optional<std::string> previous_;
};

const system_clock::time_point sampleTime
    = sys_days(year(2026) / 3 / 5) + hours(14) + minutes(7) + seconds(9) + milliseconds(250);

TEST(RecordingStamp, FormatsTheTimeInTheCurrentZoneWithMilliseconds)
{
    {
        TimeZone zone("UTC");
        EXPECT_EQ(RecordingStamp::format(sampleTime), "2026-03-05_14-07-09-250");
    }
    TimeZone zone("Asia/Kolkata");
    EXPECT_EQ(RecordingStamp::format(sampleTime), "2026-03-05_19-37-09-250");
    EXPECT_EQ(RecordingStamp::parse("2026-03-05_19-37-09-250"), sampleTime);
}

TEST(RecordingStamp, ReadsOnlyAWholeStamp)
{
    TimeZone zone("UTC");
    EXPECT_EQ(RecordingStamp::parse("2026-03-05_14-07-09-250"), sampleTime);
    for (const char* name : { "2026-03-05_14-07-09-250-6f1c", "2026-03-05_14-07-09",
             "x2026-03-05_14-07-09-25", "2026-13-05_14-07-09-250", "2026-03-05 14:07:09.250", "" }) {
        EXPECT_EQ(RecordingStamp::parse(name), std::nullopt) << name;
    }
}

TEST(StorageID, IsTheStampAHyphenAndALowerCaseUUID)
{
    TimeZone zone("UTC");
    auto id = StorageID::make(sampleTime);
    EXPECT_TRUE(std::regex_match(id,
        std::regex("2026-03-05_14-07-09-250-[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")))
        << id;
    EXPECT_TRUE(StorageID::isUsable(id));
    EXPECT_NE(StorageID::make(sampleTime), id);
}

} // namespace
} // namespace tessary

#include "Pages/HistoryFilter.h"
#include "support/LocalWallTime.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace tessary {
namespace {

using Time = std::chrono::system_clock::time_point;

// The filter in a fixed time zone.
class HistoryFilterTest : public ::testing::Test {
protected:
    HistoryFilterTest() { icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("America/New_York")); }
    ~HistoryFilterTest() override { icu::TimeZone::setDefault(*saved_); }

    // A local wall time in New York.
    static Time newYork(int year, int month, int day, int hour, int minute = 0)
    {
        return testing::localWallTime(year, month, day, hour, minute);
    }

    static DictationEntry entry(std::string polished, std::string raw, Time date)
    {
        DictationEntry made;
        made.polished = std::move(polished);
        made.raw = std::move(raw);
        made.date = date;
        return made;
    }

    static std::vector<std::string> texts(const std::vector<HistoryDayGroup>& groups)
    {
        std::vector<std::string> shown;
        for (const HistoryDayGroup& group : groups) {
            for (const DictationEntry& item : group.entries) {
                shown.push_back(item.polished);
            }
        }
        return shown;
    }

    static std::vector<int> offsets(const std::vector<HistoryDayGroup>& groups)
    {
        std::vector<int> found;
        for (const HistoryDayGroup& group : groups) {
            found.push_back(group.offset);
        }
        return found;
    }

    HistoryFilter filter;
    Time now = newYork(2026, 6, 10, 15);

private:
    std::unique_ptr<icu::TimeZone> saved_ { icu::TimeZone::createDefault() };
};

TEST_F(HistoryFilterTest, QueriesMatchCleanThenExactTextIgnoringCaseAndAccents)
{
    std::vector<DictationEntry> entries {
        entry("Meet at the cafe", "meet at the cafe", now),
        entry("Lunch with Ana", "lunch with ana at the Café Noir", now),
        entry("New York, New York", "new york new york", now),
        entry("Straße entlang", "strasse entlang", now),
        entry("naïve plan", "naive plan", now),
    };
    struct Case {
        const char* query;
        std::vector<std::string> shown;
    };
    const std::vector<Case> cases {
        { "CAFÉ", { "Meet at the cafe", "Lunch with Ana" } },
        { "café noir", { "Lunch with Ana" } },
        { "   ",
            { "Meet at the cafe", "Lunch with Ana", "New York, New York", "Straße entlang", "naïve plan" } },
        { "\n\t york \n", { "New York, New York" } },
        { "york new", { "New York, New York" } },
        { "york  new", {} },
        { "STRASSE", { "Straße entlang" } },
        { "NAIVE", { "naïve plan" } },
        { "naïve plan", { "naïve plan" } },
        { "nothing like this", {} },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.query);
        EXPECT_EQ(texts(filter.groups(entries, test.query, now, icu::Locale("en_US"))), test.shown);
    }
}

TEST_F(HistoryFilterTest, TurkishFoldsDottedAndDotlessIApart)
{
    std::vector<DictationEntry> entries { entry("Istanbul", "istanbul", now), entry("ılık", "ılık", now) };
    EXPECT_EQ(texts(filter.groups(entries, "ISTANBUL", now, icu::Locale("en_US"))),
        std::vector<std::string> { "Istanbul" });
    // In Turkish a capital I folds to the dotless ı.
    EXPECT_EQ(texts(filter.groups(entries, "ILIK", now, icu::Locale("tr_TR"))),
        std::vector<std::string> { "ılık" });
    EXPECT_EQ(texts(filter.groups(entries, "ILIK", now, icu::Locale("en_US"))), std::vector<std::string> {});
}

TEST_F(HistoryFilterTest, GroupsRunFromTomorrowToTheOldestDayLatestFirstWithTiesInStoreOrder)
{
    Time sameMoment = newYork(2026, 6, 10, 9, 30);
    std::vector<DictationEntry> entries {
        entry("yesterday evening", "", newYork(2026, 6, 9, 22)),
        entry("tomorrow", "", newYork(2026, 6, 11, 8)),
        entry("today first of a tie", "", sameMoment),
        entry("today early", "", newYork(2026, 6, 10, 0, 5)),
        entry("today second of a tie", "", sameMoment),
        entry("five days ago", "", newYork(2026, 6, 5, 23, 59)),
        entry("today late", "", newYork(2026, 6, 10, 14)),
    };
    auto groups = filter.groups(entries, "", now);
    EXPECT_EQ(offsets(groups), (std::vector<int> { -1, 0, 1, 5 }));
    EXPECT_EQ(texts(groups),
        (std::vector<std::string> { "tomorrow", "today late", "today first of a tie", "today second of a tie",
            "today early", "yesterday evening", "five days ago" }));
}

TEST_F(HistoryFilterTest, DayOffsetsCountCalendarDaysAcrossDaylightSavingChanges)
{
    // New York's clocks went forward on 8 March 2026 and go back on 1 November 2026.
    struct Case {
        Time entry;
        Time now;
        int offset;
    };
    const std::vector<Case> cases {
        { newYork(2026, 3, 7, 23, 30), newYork(2026, 3, 8, 0, 30), 1 },
        { newYork(2026, 3, 8, 0, 10), newYork(2026, 3, 8, 23, 50), 0 },
        { newYork(2026, 3, 7, 0, 10), newYork(2026, 3, 9, 0, 5), 2 },
        { newYork(2026, 10, 31, 23, 59), newYork(2026, 11, 1, 0, 1), 1 },
        { newYork(2026, 11, 1, 0, 1), newYork(2026, 11, 1, 23, 59), 0 },
        { newYork(2026, 11, 2, 0, 1), newYork(2026, 11, 1, 23, 59), -1 },
    };
    for (const Case& test : cases) {
        auto groups = filter.groups(std::vector { entry("one", "", test.entry) }, "", test.now);
        ASSERT_EQ(groups.size(), 1U);
        EXPECT_EQ(groups.front().offset, test.offset);
    }
}

TEST_F(HistoryFilterTest, KeptFoldsFollowChangedTextsAndEqualAFreshFilter)
{
    std::vector<DictationEntry> entries { entry("Résumé draft", "resume draft", now),
        entry("Other", "other", now) };
    EXPECT_EQ(texts(filter.groups(entries, "resume", now)).size(), 1U);
    // A retry gives the entry new texts under the same id.
    entries[0].polished = "Cover letter";
    entries[0].raw = "cover letter";
    entries[1].polished = "Resume, second try";
    for (const char* query : { "resume", "cover", "LETTER", "other" }) {
        SCOPED_TRACE(query);
        HistoryFilter fresh;
        EXPECT_EQ(texts(filter.groups(entries, query, now)), texts(fresh.groups(entries, query, now)));
    }
    EXPECT_EQ(
        texts(filter.groups(entries, "resume", now)), std::vector<std::string> { "Resume, second try" });
}

TEST_F(HistoryFilterTest, KeptFoldsFollowNewTakesDeletionsAndTheLocale)
{
    std::vector<DictationEntry> entries { entry("Café at noon", "cafe at noon", now),
        entry("Ilık su", "ılık su", now), entry("Plain words", "plain words", now) };
    EXPECT_EQ(texts(filter.groups(entries, "cafe", now, icu::Locale("en_US"))).size(), 1U);
    // A new take lands in front and an older one goes: every kept fold now sits one place further on.
    entries.insert(entries.begin(), entry("Another cafe visit", "another café visit", now));
    entries.erase(entries.begin() + 3);
    struct Case {
        const char* query;
        const char* locale;
    };
    const std::vector<Case> cases {
        { "CAFE", "en_US" },
        { "plain", "en_US" },
        { "ILIK", "tr_TR" },
        { "ILIK", "en_US" },
        { "ilik", "en_US" },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.query) + " " + test.locale);
        HistoryFilter fresh;
        icu::Locale locale(test.locale);
        EXPECT_EQ(texts(filter.groups(entries, test.query, now, locale)),
            texts(fresh.groups(entries, test.query, now, locale)));
    }
    EXPECT_EQ(texts(filter.groups(entries, "cafe", now, icu::Locale("en_US"))),
        (std::vector<std::string> { "Another cafe visit", "Café at noon" }));
    EXPECT_TRUE(texts(filter.groups(entries, "plain", now, icu::Locale("en_US"))).empty());
}

} // namespace
} // namespace tessary

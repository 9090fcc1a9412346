#include "Components/DateChip.h"
#include "Components/GroupHeader.h"
#include "Components/KitText.h"
#include "Components/PaneHeader.h"
#include "Components/SegControl.h"
#include "Components/SegmentButton.h"
#include "Components/StatBand.h"
#include "Pages/CleanupOffChip.h"
#include "Pages/DictationRowList.h"
#include "Pages/HomeView.h"
#include "Pages/LibraryPagesTestStage.h"

#include <QTest>
#include <unicode/locid.h>

namespace tessary {
namespace {

class HomeViewTest : public testing::LibraryPagesTest {
protected:
    HomeViewTest() { window.clock.setWallTime(local(2026, 6, 10, 10, 2)); }

    DictationEntry take(std::string polished, Time date, double seconds = 0)
    {
        DictationEntry made;
        made.polished = std::move(polished);
        made.date = date;
        made.durationSec = seconds;
        return made;
    }

    static std::vector<std::string> labels(const std::vector<HomeView::Row>& rows)
    {
        std::vector<std::string> shown;
        for (const HomeView::Row& row : rows) {
            shown.push_back(row.entry.polished + (row.dayLabel ? " @ " + *row.dayLabel : ""));
        }
        return shown;
    }

    // Lets the page's 60-second tick run `minutes` times.
    void tickFor(int minutes)
    {
        for (int minute = 0; minute < minutes; ++minute) {
            window.advance(60);
        }
    }
};

TEST_F(HomeViewTest, TheGreetingFollowsTheHour)
{
    struct Case {
        int hour;
        int minute;
        const char* greeting;
    };
    const std::vector<Case> cases { { 4, 59, "Good evening" }, { 5, 0, "Good morning" },
        { 11, 59, "Good morning" }, { 12, 0, "Good afternoon" }, { 16, 59, "Good afternoon" },
        { 17, 0, "Good evening" }, { 0, 0, "Good evening" } };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.hour * 100 + test.minute);
        EXPECT_EQ(HomeView::greeting(local(2026, 6, 10, test.hour, test.minute)), test.greeting);
    }
}

TEST_F(HomeViewTest, TheSubtitleIsTheLocalesLongDateAndTheSentence)
{
    Time date = local(2026, 6, 10, 10);
    EXPECT_EQ(HomeView::subtitle(date, icu::Locale("en_US")),
        "Wednesday, June 10. Everything you said stayed on this computer.");
    EXPECT_EQ(HomeView::subtitle(date, icu::Locale("de_DE")),
        "Mittwoch, 10. Juni. Everything you said stayed on this computer.");
}

TEST_F(HomeViewTest, ThousandsAreGroupedWithCommasInTheLocalesGroupSizes)
{
    struct Case {
        const char* locale;
        std::int64_t value;
        const char* text;
    };
    const std::vector<Case> cases {
        { "en_US", 0, "0" },
        { "en_US", 999, "999" },
        { "en_US", 1234, "1,234" },
        { "en_US", 1234567, "1,234,567" },
        { "de_DE", 999, "999" },
        { "de_DE", 1234, "1,234" },
        { "de_DE", 1234567, "1,234,567" },
        { "en_IN", 999, "999" },
        { "en_IN", 1234, "1,234" },
        { "en_IN", 1234567, "12,34,567" },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.locale) + " " + std::to_string(test.value));
        EXPECT_EQ(HomeView::thousands(test.value, icu::Locale(test.locale)), test.text);
    }
}

TEST_F(HomeViewTest, RangesCutAtOneAndSevenDaysAndLabelEachDayOnce)
{
    Time now = local(2026, 6, 10, 10);
    std::vector<DictationEntry> entries { take("tomorrow", local(2026, 6, 11, 9)),
        take("today late", local(2026, 6, 10, 9)), take("today early", local(2026, 6, 10, 1)),
        take("yesterday", local(2026, 6, 9, 23)), take("six days", local(2026, 6, 4, 0, 10)),
        take("seven days", local(2026, 6, 3, 23, 50)),
        take("today again, out of order", local(2026, 6, 10, 2)) };
    EXPECT_EQ(labels(HomeView::rows(entries, 0, now, now)),
        (std::vector<std::string> { "tomorrow", "today late", "today early", "today again, out of order" }));
    EXPECT_EQ(labels(HomeView::rows(entries, 1, now, now)),
        (std::vector<std::string> { "tomorrow @ THU 11 JUN", "today late @ TODAY", "today early",
            "yesterday @ YESTERDAY", "six days @ THU 4 JUN", "today again, out of order @ TODAY" }));
    EXPECT_EQ(labels(HomeView::rows(entries, 2, now, now)),
        (std::vector<std::string> { "tomorrow @ THU 11 JUN", "today late @ TODAY", "today early",
            "yesterday @ YESTERDAY", "six days @ THU 4 JUN", "seven days @ WED 3 JUN",
            "today again, out of order @ TODAY" }));
    EXPECT_EQ(labels(HomeView::rows(entries, 5, now, now)), labels(HomeView::rows(entries, 2, now, now)));
}

TEST_F(HomeViewTest, TheClockMovesOnlyAtTheFirstTickOfANewHour)
{
    auto& page = show<HomeView>(Pane::home);
    Time opened = page.pageClock();
    const PaneHeader* header = &page.header();
    tickFor(13);
    EXPECT_EQ(page.pageClock(), opened);
    EXPECT_EQ(&page.header(), header);
    tickFor(44);
    EXPECT_EQ(page.pageClock(), opened);
    tickFor(1);
    EXPECT_EQ(page.pageClock(), window.clock.wallNow());
    EXPECT_NE(&page.header(), header);
    EXPECT_EQ(page.header().titleText().text(), QStringLiteral("Good morning"));
}

TEST_F(HomeViewTest, TheFirstTickAfterMidnightMovesTodaysTakesOutOfToday)
{
    window.clock.setWallTime(local(2026, 6, 10, 23, 58, 30));
    window.state().sessions().setEntries({ take("late", local(2026, 6, 10, 23, 30)) });
    auto& page = show<HomeView>(Pane::home);
    ASSERT_EQ(page.rowLists().size(), 1U);
    EXPECT_TRUE(page.header().subtitleText().text().startsWith(QStringLiteral("Wednesday, June 10.")));
    tickFor(2);
    EXPECT_EQ(page.header().subtitleText().text(),
        QStringLiteral("Thursday, June 11. Everything you said stayed on this computer."));
    EXPECT_EQ(page.header().titleText().text(), QStringLiteral("Good evening"));
    EXPECT_TRUE(page.rowLists().empty());
    ASSERT_NE(page.emptyRangeNote(), nullptr);
    EXPECT_EQ(page.emptyRangeNote()->text(),
        QStringLiteral("Nothing yet today. Hold Right Ctrl and say something."));
    page.setRangeIndex(1);
    ASSERT_EQ(page.dayHeaders().size(), 1U);
    EXPECT_EQ(page.dayHeaders().front()->chip().text(), QStringLiteral("YESTERDAY"));
}

TEST_F(HomeViewTest, FiguresCoverTheWholeStoreAndShowADashWithoutAnAverage)
{
    window.state().sessions().setEntries(
        { take("one two three", local(2026, 6, 10, 9)), take("four five", local(2026, 5, 1, 9)) });
    window.state().sessions().addKeystrokesSaved(1234567);
    auto& page = show<HomeView>(Pane::home);
    auto values = [&page] {
        std::vector<QString> shown;
        for (const StatCell& cell : page.figures().stats()) {
            shown.push_back(cell.value);
        }
        return shown;
    };
    EXPECT_EQ(values(), (std::vector<QString> { "5", "\u2014", "2", "1,234,567" }));
    EXPECT_TRUE(page.figures().stats()[1].highlighted);

    window.state().sessions().setEntries({ take("one two three", local(2026, 6, 10, 9), 60) });
    window.settle();
    EXPECT_EQ(values(), (std::vector<QString> { "3", "3", "1", "1,234,567" }));
}

TEST_F(HomeViewTest, AnEmptyStoreShowsTheRangesNote)
{
    auto& page = show<HomeView>(Pane::home);
    const char* notes[] = { "Nothing yet today. Hold Right Ctrl and say something.",
        "Nothing in the last seven days. Hold Right Ctrl and say something.",
        "No dictations yet. Hold Right Ctrl, talk, and your words land here." };
    for (int index = 0; index < 3; ++index) {
        page.rangeControl().segment(index).click();
        window.settle();
        EXPECT_EQ(page.rangeIndex(), index);
        ASSERT_NE(page.emptyRangeNote(), nullptr);
        EXPECT_EQ(page.emptyRangeNote()->text(), QString::fromUtf8(notes[index]));
    }
}

TEST_F(HomeViewTest, TheChipShowsWhileCleanupIsOffAndOpensStyle)
{
    window.state().setPolishEnabled(true);
    auto& page = show<HomeView>(Pane::home);
    EXPECT_EQ(page.chip(), nullptr);
    window.state().setPolishEnabled(false);
    window.settle();
    ASSERT_NE(page.chip(), nullptr);
    EXPECT_TRUE(page.chip()->isVisible());
    QTest::mouseClick(page.chip(), Qt::LeftButton, {}, page.chip()->rect().center());
    window.settle();
    EXPECT_EQ(window.state().pane(), Pane::style);
    EXPECT_FALSE(window.state().polishEnabled());
}

} // namespace
} // namespace tessary

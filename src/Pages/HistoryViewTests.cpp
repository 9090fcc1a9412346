#include "Components/CardNote.h"
#include "Components/CardTitle.h"
#include "Components/WMTextField.h"
#include "Pages/DictationRowList.h"
#include "Pages/HistoryCard.h"
#include "Pages/HistoryView.h"
#include "Pages/LibraryPagesTestStage.h"

#include <QLineEdit>
#include <QTest>

namespace tessary {
namespace {

class HistoryViewTest : public testing::LibraryPagesTest {
protected:
    HistoryViewTest() { window.clock.setWallTime(local(2026, 6, 10, 15)); }

    DictationEntry& add(std::string polished, std::string raw, Time date)
    {
        DictationEntry made;
        made.polished = std::move(polished);
        made.raw = std::move(raw);
        made.date = date;
        stored.push_back(made);
        return stored.back();
    }

    void publish() { window.state().sessions().setEntries(stored); }

    static std::vector<std::string> titles(const HistoryView& page)
    {
        std::vector<std::string> shown;
        for (const HistoryCard* card : page.dayCards()) {
            shown.push_back(card->title().text().toStdString());
        }
        return shown;
    }

    static std::vector<std::string> listed(const HistoryView& page, int offset)
    {
        std::vector<std::string> shown;
        if (const DictationRowList* list = page.dayList(offset)) {
            for (const DictationEntry& item : list->entries()) {
                shown.push_back(item.polished);
            }
        }
        return shown;
    }

    void type(HistoryView& page, const QString& text)
    {
        page.searchField().editor().clear();
        QTest::keyClicks(&page.searchField().editor(), text);
        window.settle();
    }

    std::vector<DictationEntry> stored;
};

TEST_F(HistoryViewTest, AnEmptyHistoryShowsOnlyTheEmptyCard)
{
    auto& page = show<HistoryView>(Pane::history);
    EXPECT_TRUE(page.emptyCard().isVisible());
    EXPECT_FALSE(page.searchField().isVisible());
    EXPECT_FALSE(page.noMatchesCard().isVisible());
    EXPECT_TRUE(page.dayCards().empty());
}

TEST_F(HistoryViewTest, DaysFromTomorrowToFiveDaysAgoGetFourCardsInOrder)
{
    Time sameMoment = local(2026, 6, 10, 9);
    add("tomorrow", "", local(2026, 6, 11, 10));
    add("first of a tie", "", sameMoment);
    add("second of a tie", "", sameMoment);
    add("yesterday", "", local(2026, 6, 9, 20));
    add("five days ago", "", local(2026, 6, 5, 8));
    publish();
    auto& page = show<HistoryView>(Pane::history);
    EXPECT_FALSE(page.emptyCard().isVisible());
    EXPECT_TRUE(page.searchField().isVisible());
    EXPECT_EQ(titles(page), (std::vector<std::string> { "THU 11 JUN", "TODAY", "YESTERDAY", "FRI 5 JUN" }));
    EXPECT_EQ(listed(page, 0), (std::vector<std::string> { "first of a tie", "second of a tie" }));
    EXPECT_EQ(listed(page, -1), std::vector<std::string> { "tomorrow" });
}

TEST_F(HistoryViewTest, TypingNarrowsTheCardsAndAMissQuotesTheTrimmedQuery)
{
    add("Meet at the cafe", "meet at the cafe", local(2026, 6, 10, 11));
    add("Lunch booked", "lunch at café noir booked", local(2026, 6, 9, 12));
    add("Two words apart", "two words apart", local(2026, 6, 8, 12));
    publish();
    auto& page = show<HistoryView>(Pane::history);

    type(page, QStringLiteral("CAFÉ"));
    EXPECT_EQ(titles(page), (std::vector<std::string> { "TODAY", "YESTERDAY" }));
    // The raw-only match lists the entry, whose row shows its clean text.
    EXPECT_EQ(listed(page, 1), std::vector<std::string> { "Lunch booked" });

    type(page, QStringLiteral("   "));
    EXPECT_EQ(page.dayCards().size(), 3U);
    EXPECT_FALSE(page.noMatchesCard().isVisible());

    type(page, QStringLiteral("words apart"));
    EXPECT_EQ(listed(page, 2), std::vector<std::string> { "Two words apart" });
    type(page, QStringLiteral("words  apart"));
    EXPECT_TRUE(page.dayCards().empty());

    type(page, QStringLiteral("  no such thing "));
    EXPECT_TRUE(page.noMatchesCard().isVisible());
    EXPECT_TRUE(page.searchField().isVisible());
    EXPECT_EQ(page.noMatchesNote().text(),
        QStringLiteral(
            "Nothing here contains \u201Cno such thing\u201D. Try a shorter word \u2014 the search looks "
            "at both the cleaned-up text and the exact transcription."));
}

TEST_F(HistoryViewTest, DeletingTheLastEntryShowsTheEmptyCard)
{
    auto& only = add("The only one", "", local(2026, 6, 10, 11));
    QUuid id = only.id;
    publish();
    auto& page = show<HistoryView>(Pane::history);
    type(page, QStringLiteral("only"));
    ASSERT_EQ(page.dayCards().size(), 1U);
    window.state().sessions().deleteEntry(id);
    window.settle();
    EXPECT_TRUE(page.emptyCard().isVisible());
    EXPECT_FALSE(page.searchField().isVisible());
    EXPECT_FALSE(page.noMatchesCard().isVisible());
    EXPECT_TRUE(page.dayCards().empty());
}

class HistoryMidnightTest : public HistoryViewTest, public ::testing::WithParamInterface<int> { };

// Berlin's clocks go forward in the night to 29 March 2026 (2:00 → 3:00), so that day has 23 hours.
TEST_P(HistoryMidnightTest, PassingMidnightMovesTodaysCardToYesterday)
{
    int day = GetParam();
    window.clock.setWallTime(local(2026, 3, day, 23, 50));
    add("late take", "", local(2026, 3, day, 23, 40));
    add("early take", "", local(2026, 3, day, 0, 30));
    add("older take", "", local(2026, 3, day - 1, 12));
    publish();
    auto& page = show<HistoryView>(Pane::history);
    EXPECT_EQ(titles(page), (std::vector<std::string> { "TODAY", "YESTERDAY" }));
    window.advance(20 * 60);
    page.refresh();
    ASSERT_EQ(page.dayCards().size(), 2U);
    EXPECT_EQ(titles(page)[0], "YESTERDAY");
    EXPECT_EQ(listed(page, 1), (std::vector<std::string> { "late take", "early take" }));
    EXPECT_EQ(listed(page, 2), std::vector<std::string> { "older take" });
}

INSTANTIATE_TEST_SUITE_P(Nights, HistoryMidnightTest, ::testing::Values(27, 28, 29));

} // namespace
} // namespace tessary

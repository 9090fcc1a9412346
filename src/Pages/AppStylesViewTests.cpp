#include "App/EngineActions.h"
#include "Components/KitTestStage.h"
#include "Components/KitTestState.h"
#include "Components/KitText.h"
#include "Components/PaneHeader.h"
#include "Components/SegControl.h"
#include "Components/SegmentButton.h"
#include "Components/SettingsRow.h"
#include "Components/ToyButton.h"
#include "Components/ToyCard.h"
#include "Components/WMToggle.h"
#include "Pages/AppStylesView.h"
#include "Pages/CategoryStyleCard.h"
#include "Pages/StyleFadeSlot.h"

#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace tessary {
namespace {

using AppStylesCalls = std::vector<std::string>;
using CategoryTable = std::map<AppCategory, WritingStyle>;

// The By app page on its own, over a test state whose command table records the calls.
class AppStylesViewTest : public ::testing::Test {
protected:
    AppStylesViewTest()
    {
        EngineActions actions;
        actions.setCategoryStyle = [this](AppCategory category, std::optional<WritingStyle> style) {
            calls.push_back(std::string(rawValue(category)) + " = "
                + (style ? std::string(rawValue(*style)) : std::string("none")));
        };
        state().setActions(actions);
    }

    AppState& state() { return test.state; }

    void open()
    {
        auto* layout = qobject_cast<QVBoxLayout*>(stage.root.layout());
        if (!layout) {
            layout = new QVBoxLayout(&stage.root);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        page = new AppStylesView(stage.ticker, state());
        layout->addWidget(page, 0, Qt::AlignTop);
        stage.show();
        stage.settle();
    }

    CategoryStyleCard& card(AppCategory category)
    {
        for (CategoryStyleCard* card : page->cards()) {
            if (card->category() == category) {
                return *card;
            }
        }
        throw std::logic_error("no card");
    }

    void pick(AppCategory category, int segment)
    {
        stage.click(testing::KitStage::centreOf(card(category).segments().segment(segment), stage.root));
    }

    std::vector<int> shownSegments()
    {
        std::vector<int> segments;
        for (CategoryStyleCard* card : page->cards()) {
            segments.push_back(card->selectedSegment());
        }
        return segments;
    }

    testing::KitStage stage { { 760, 900 } };
    testing::KitTestState test { stage.clock };
    AppStylesView* page = nullptr;
    AppStylesCalls calls;
};

TEST_F(AppStylesViewTest, CardsListTheCategoriesInOrderWithTheirApplications)
{
    open();
    struct Row {
        AppCategory category;
        const char* label;
        const char* sub;
    };
    const Row rows[] = {
        { AppCategory::messaging, "Messages & chat",
            "Messages · WhatsApp · Telegram · Signal · Discord · Slack" },
        { AppCategory::mail, "Mail", "Mail · Outlook · Spark" },
        { AppCategory::docs, "Docs & notes", "Pages · Word · Notion · Obsidian · Notes" },
        { AppCategory::social, "Social", "X · Threads · Bluesky" },
    };
    ASSERT_EQ(page->cards().size(), 4U);
    for (std::size_t i = 0; i < 4; ++i) {
        const CategoryStyleCard& shown = *page->cards()[i];
        EXPECT_EQ(shown.category(), rows[i].category);
        EXPECT_EQ(shown.row().labelText().text(), QString::fromUtf8(rows[i].label));
        ASSERT_NE(shown.row().subText(), nullptr);
        EXPECT_EQ(shown.row().subText()->text(), QString::fromUtf8(rows[i].sub));
        EXPECT_EQ(shown.segments().count(), 3);
    }
}

// Which looks the cards take for the switch and the override, and what a pick then does.
TEST_F(AppStylesViewTest, CardsAreActiveOnlyWithPerAppStylesOnAndNoOverride)
{
    struct Case {
        bool perApp;
        std::optional<WritingStyle> override;
        bool active;
    };
    const Case cases[] = {
        { true, std::nullopt, true },
        { false, std::nullopt, false },
        { true, WritingStyle::formal, false },
        { false, WritingStyle::casual, false },
    };
    for (const Case& c : cases) {
        state().setByAppStylesEnabled(c.perApp);
        state().setActiveStyleOverride(c.override);
        calls.clear();
        delete page;
        open();
        SCOPED_TRACE(std::string("per-app ") + (c.perApp ? "on" : "off") + ", override "
            + (c.override ? std::string(rawValue(*c.override)) : std::string("none")));
        EXPECT_EQ(page->cardsActive(), c.active);
        EXPECT_DOUBLE_EQ(page->cardsOpacity(), c.active ? 1 : AppStylesView::dimmedOpacity);
        EXPECT_EQ(page->overrideCard() != nullptr, c.override.has_value());
        pick(AppCategory::mail, 2);
        EXPECT_EQ(calls.size(), c.active ? 1U : 0U);
        EXPECT_EQ(state().categoryStyles().count(AppCategory::mail), c.active ? 1U : 0U);
        state().setCategoryStyles({});
    }
}

TEST_F(AppStylesViewTest, SwitchingOnBrightensTheCardsOverTheDimmingTime)
{
    state().setByAppStylesEnabled(false);
    open();
    page->perAppSwitch().click();
    EXPECT_TRUE(state().byAppStylesEnabled());
    EXPECT_TRUE(page->cardsActive());
    EXPECT_DOUBLE_EQ(page->cardsOpacity(), AppStylesView::dimmedOpacity);
    stage.advance(0.07);
    EXPECT_GT(page->cardsOpacity(), AppStylesView::dimmedOpacity);
    stage.advance(0.09);
    EXPECT_DOUBLE_EQ(page->cardsOpacity(), 1);
    EXPECT_TRUE(calls.empty()) << "the switch calls no command";
}

TEST_F(AppStylesViewTest, OverrideCardSitsAboveTheSwitchAndResetClearsIt)
{
    state().setActiveStyleOverride(WritingStyle::formal);
    open();
    const ToyCard* overrideCard = page->overrideCard();
    ASSERT_NE(overrideCard, nullptr);
    EXPECT_LT(overrideCard->mapTo(page, QPoint(0, overrideCard->height())).y(),
        page->perAppSwitch().mapTo(page, QPoint(0, 0)).y());
    auto* row = overrideCard->findChild<SettingsRow*>();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->labelText().text(), "Style overridden from the tray menu: Formal");
    EXPECT_EQ(
        row->subText()->text(), "Per-app styles are ignored until you reset it. Reset on the Style pane.");
    auto* reset = qobject_cast<ToyButton*>(&row->control());
    ASSERT_NE(reset, nullptr);
    reset->click();
    EXPECT_EQ(page->overrideCard(), nullptr);
    EXPECT_EQ(state().activeStyleOverride(), std::nullopt);
    EXPECT_EQ(state().toast(), "Writing style: Automatic");
    EXPECT_TRUE(page->cardsActive());
    EXPECT_TRUE(page->overrideSlot().isVisible()) << "the card fades out before it goes";
    stage.advance(0.09);
    testing::drainMainLoop();
    EXPECT_LT(page->overrideSlot().opacity(), 0.7);
    stage.advance(0.1);
    testing::drainMainLoop();
    EXPECT_FALSE(page->overrideSlot().isVisible());
}

TEST_F(AppStylesViewTest, PickStoresThatCategoryOnlyAndCallsTheCommandEvenWhenUnchanged)
{
    state().setCategoryStyles({ { AppCategory::docs, WritingStyle::casual } });
    open();
    EXPECT_EQ(shownSegments(), (std::vector<int> { 0, 0, 1, 0 }))
        << "a category without an entry shows General";
    pick(AppCategory::mail, 2);
    EXPECT_EQ(state().categoryStyles(),
        (CategoryTable {
            { AppCategory::docs, WritingStyle::casual }, { AppCategory::mail, WritingStyle::formal } }));
    EXPECT_EQ(shownSegments(), (std::vector<int> { 0, 2, 1, 0 }));
    pick(AppCategory::mail, 2);
    EXPECT_EQ(calls, (AppStylesCalls { "Mail = Formal", "Mail = Formal" }));
}

TEST_F(AppStylesViewTest, SubtitleNamesTheDefaultStyle)
{
    open();
    EXPECT_EQ(page->header().subtitleText().text(),
        "Give an app category its own style. Everything else uses your default (General).");
    state().setDefaultStyle(WritingStyle::casual);
    EXPECT_EQ(page->header().subtitleText().text(),
        "Give an app category its own style. Everything else uses your default (Casual).");
}

TEST_F(AppStylesViewTest, SwitchingPerAppStylesOffAndOnKeepsEveryEntry)
{
    CategoryTable stored { { AppCategory::messaging, WritingStyle::casual },
        { AppCategory::mail, WritingStyle::formal }, { AppCategory::social, WritingStyle::general } };
    state().setCategoryStyles(stored);
    open();
    page->perAppSwitch().click();
    EXPECT_FALSE(state().byAppStylesEnabled());
    EXPECT_EQ(state().categoryStyles(), stored);
    page->perAppSwitch().click();
    EXPECT_EQ(state().categoryStyles(), stored);
    EXPECT_EQ(shownSegments(), (std::vector<int> { 1, 2, 0, 0 }));
}

} // namespace
} // namespace tessary

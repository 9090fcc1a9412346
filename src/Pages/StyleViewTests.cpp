#include "App/EngineActions.h"
#include "Components/KitTestStage.h"
#include "Components/KitTestState.h"
#include "Components/KitText.h"
#include "Components/ToyButton.h"
#include "Pages/RailDragBlocker.h"
#include "Pages/StyleFadeSlot.h"
#include "Pages/StyleNotesVignette.h"
#include "Pages/StyleOffBanner.h"
#include "Pages/StyleOverrideBanner.h"
#include "Pages/StyleRail.h"
#include "Pages/StyleView.h"
#include "Theme/Theme.h"

#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tessary {
namespace {

using StyleCalls = std::vector<std::string>;

// The style page on its own, over a test state whose command table records the calls in order.
class StyleViewTest : public ::testing::Test {
protected:
    StyleViewTest()
    {
        EngineActions actions;
        actions.setPolishEnabled
            = [this](bool on) { calls.push_back(on ? "setPolishEnabled(true)" : "setPolishEnabled(false)"); };
        actions.setDefaultStyle = [this](WritingStyle style) {
            calls.push_back("setDefaultStyle(" + std::string(rawValue(style)) + ")");
        };
        state().setActions(actions);
    }

    AppState& state() { return test.state; }

    void open(double minimumHeight = 0)
    {
        auto* layout = new QVBoxLayout(&stage.root);
        layout->setContentsMargins(0, 0, 0, 0);
        page = new StyleView(stage.ticker, state(), minimumHeight);
        layout->addWidget(page, 0, Qt::AlignTop);
        stage.show();
    }

    StyleRail& rail() { return page->rail(); }
    QPoint onStop(int stop)
    {
        return rail().mapTo(&stage.root, QPoint(static_cast<int>(rail().geometry().stopX(stop)), 13));
    }
    void dragTo(int stop)
    {
        QWidget& row = const_cast<RailDragBlocker&>(rail().trackRow());
        QPointF local(rail().geometry().stopX(stop), 13);
        QMouseEvent event(
            QEvent::MouseMove, local, row.mapToGlobal(local), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&row, &event);
    }
    void clickButton(ToyButton& button) { stage.click(KitStage::centreOf(button, stage.root)); }
    // Lets time pass and the frames due in it run.
    void pass(double seconds)
    {
        stage.advance(seconds);
        testing::drainMainLoop();
    }

    using KitStage = testing::KitStage;
    KitStage stage { { 720, 760 } };
    testing::KitTestState test { stage.clock };
    StyleView* page = nullptr;
    StyleCalls calls;
};

TEST_F(StyleViewTest, DefaultsShowGeneralWithoutBanners)
{
    open();
    EXPECT_EQ(page->committedStop(), 1);
    EXPECT_EQ(rail().index(), 1);
    EXPECT_EQ(page->vignette().identity(), "General");
    EXPECT_EQ(page->vignette().text(), StyleNotesVignette::sample(WritingStyle::general, false) + " \u258F");
    EXPECT_EQ(page->descriptionText().text(), "Clean, clear writing. The everyday default.");
    EXPECT_FALSE(page->showsOffBanner());
    EXPECT_FALSE(page->showsOverrideBanner());
}

TEST_F(StyleViewTest, DraggingOntoOffPreviewsTheRawSampleWithoutTheBanner)
{
    open();
    stage.press(onStop(1));
    dragTo(0);
    EXPECT_EQ(page->previewIndex(), 0);
    EXPECT_EQ(page->vignette().identity(), "off");
    EXPECT_TRUE(page->vignette().text().startsWith("um i checked"));
    EXPECT_EQ(page->descriptionText().text(),
        "Nothing is cleaned up: Tessary types exactly what you said, filler words and all.");
    EXPECT_FALSE(page->showsOffBanner());
    EXPECT_TRUE(state().polishEnabled());
    dragTo(1);
    EXPECT_EQ(page->vignette().identity(), "General");
    EXPECT_TRUE(calls.empty());
}

TEST_F(StyleViewTest, ReleasingOnOffTurnsCleanupOffAndKeepsTheDefaultStyle)
{
    state().setDefaultStyle(WritingStyle::casual);
    open();
    calls.clear();
    stage.press(onStop(2));
    dragTo(0);
    stage.release(onStop(0));
    EXPECT_FALSE(state().polishEnabled());
    EXPECT_EQ(state().defaultStyle(), WritingStyle::casual);
    EXPECT_EQ(calls, (StyleCalls { "setPolishEnabled(false)" }));
    EXPECT_TRUE(page->showsOffBanner());
    EXPECT_EQ(page->previewIndex(), std::nullopt);
    EXPECT_EQ(rail().index(), 0);
    EXPECT_EQ(rail().knobFill(), Theme::card());
}

TEST_F(StyleViewTest, TurnOnComesBackWithTheStoredDefaultStyle)
{
    state().setPolishEnabled(false);
    state().setDefaultStyle(WritingStyle::formal);
    open();
    ASSERT_TRUE(page->showsOffBanner());
    EXPECT_EQ(page->offBanner().titleText().text(), "Cleanup is OFF — transcripts stay raw");
    clickButton(page->offBanner().button());
    EXPECT_TRUE(state().polishEnabled());
    EXPECT_EQ(state().defaultStyle(), WritingStyle::formal);
    EXPECT_EQ(calls, (StyleCalls { "setPolishEnabled(true)", "setDefaultStyle(Formal)" }));
    EXPECT_EQ(rail().index(), 3);
    EXPECT_FALSE(page->showsOffBanner());
}

TEST_F(StyleViewTest, EveryChoiceWritesAndCallsAgainEvenWhenUnchanged)
{
    open();
    stage.press(onStop(2));
    stage.release(onStop(2));
    EXPECT_EQ(state().defaultStyle(), WritingStyle::casual);
    stage.press(onStop(2));
    stage.release(onStop(2));
    EXPECT_EQ(calls,
        (StyleCalls { "setPolishEnabled(true)", "setDefaultStyle(Casual)", "setPolishEnabled(true)",
            "setDefaultStyle(Casual)" }));
}

TEST_F(StyleViewTest, OverrideBannerLeavesRailNoteAndLineOnTheDefault)
{
    state().setActiveStyleOverride(WritingStyle::formal);
    open();
    ASSERT_TRUE(page->showsOverrideBanner());
    EXPECT_EQ(page->overrideBanner().titleText().text(), "Style overridden from the tray menu: Formal");
    EXPECT_EQ(rail().index(), 1);
    EXPECT_EQ(page->vignette().identity(), "General");
    EXPECT_EQ(page->descriptionText().text(), "Clean, clear writing. The everyday default.");
    clickButton(page->overrideBanner().button());
    EXPECT_FALSE(page->showsOverrideBanner());
    EXPECT_EQ(state().activeStyleOverride(), std::nullopt);
    EXPECT_EQ(state().toast(), "Writing style: Automatic");
    EXPECT_EQ(state().defaultStyle(), WritingStyle::general);
    EXPECT_TRUE(calls.empty());
}

TEST_F(StyleViewTest, BothBannersShowTheOffBannerFirst)
{
    state().setPolishEnabled(false);
    state().setActiveStyleOverride(WritingStyle::casual);
    open();
    ASSERT_TRUE(page->showsOffBanner());
    ASSERT_TRUE(page->showsOverrideBanner());
    QPoint off = page->offBanner().mapTo(page, QPoint(0, 0));
    QPoint override = page->overrideBanner().mapTo(page, QPoint(0, 0));
    EXPECT_LT(off.y() + page->offBanner().height(), override.y());
    EXPECT_LT(page->vignette().mapTo(page, QPoint(0, 0)).y(), off.y());
    EXPECT_LT(override.y(), page->descriptionText().mapTo(page, QPoint(0, 0)).y());
}

TEST_F(StyleViewTest, BannersFollowTheSettingsChangedElsewhere)
{
    open();
    state().setActiveStyleOverride(WritingStyle::casual);
    EXPECT_TRUE(page->showsOverrideBanner());
    state().setPolishEnabled(false);
    EXPECT_TRUE(page->showsOffBanner());
    EXPECT_EQ(rail().index(), 0);
}

TEST_F(StyleViewTest, TheBannersThePageChangesFadeOverItsAnimation)
{
    open();
    stage.press(onStop(1));
    stage.release(onStop(0));
    const StyleFadeSlot& off = page->offSlot();
    ASSERT_TRUE(page->showsOffBanner());
    EXPECT_TRUE(off.isVisible());
    EXPECT_LT(off.opacity(), 0.05);
    pass(0.09);
    EXPECT_GT(off.opacity(), 0.3);
    EXPECT_LT(off.opacity(), 1);
    pass(0.1);
    EXPECT_DOUBLE_EQ(off.opacity(), 1);

    clickButton(page->offBanner().button());
    EXPECT_FALSE(page->showsOffBanner());
    EXPECT_TRUE(off.isVisible()) << "the banner fades out before it goes";
    pass(0.09);
    EXPECT_GT(off.opacity(), 0);
    EXPECT_LT(off.opacity(), 0.7);
    pass(0.1);
    EXPECT_FALSE(off.isVisible());
}

TEST_F(StyleViewTest, ResetFadesTheOverrideBannerOutAndOutsideChangesShowAtOnce)
{
    open();
    state().setActiveStyleOverride(WritingStyle::formal);
    const StyleFadeSlot& override = page->overrideSlot();
    EXPECT_TRUE(override.isVisible());
    EXPECT_DOUBLE_EQ(override.opacity(), 1);
    clickButton(page->overrideBanner().button());
    EXPECT_TRUE(override.isVisible());
    pass(0.09);
    EXPECT_LT(override.opacity(), 0.7);
    pass(0.1);
    EXPECT_FALSE(override.isVisible());

    state().setActiveStyleOverride(WritingStyle::casual);
    EXPECT_TRUE(override.isVisible());
    EXPECT_DOUBLE_EQ(override.opacity(), 1);
    state().setActiveStyleOverride(std::nullopt);
    EXPECT_FALSE(override.isVisible());
}

TEST_F(StyleViewTest, RailLabelsFollowTheInterfaceLanguage)
{
    struct Case {
        const char* language;
        QStringList labels;
    };
    const Case cases[] = {
        { "English", { "Off", "General", "Casual", "Formal" } },
        { "Deutsch", { "Aus", "Allgemein", "Locker", "Förmlich" } },
        { "Klingon", { "Off", "General", "Casual", "Formal" } },
    };
    open();
    for (const Case& c : cases) {
        state().setAppLanguage(c.language);
        EXPECT_EQ(rail().labels(), c.labels) << c.language;
    }
}

TEST_F(StyleViewTest, TallPageSitsTheRailEightAboveTheBottom)
{
    open(700);
    stage.root.resize(720, 700);
    QApplication::processEvents();
    EXPECT_EQ(page->height(), 700);
    int railBottom = rail().mapTo(page, QPoint(0, rail().height())).y();
    EXPECT_EQ(page->height() - railBottom, 8);
}

TEST_F(StyleViewTest, NoteCrossFadesWhenTheSampleChanges)
{
    open();
    EXPECT_DOUBLE_EQ(page->vignette().fadeIn(), 1);
    stage.press(onStop(1));
    dragTo(3);
    EXPECT_EQ(page->vignette().identity(), "Formal");
    EXPECT_LT(page->vignette().fadeIn(), 0.01);
    stage.advance(0.08);
    EXPECT_GT(page->vignette().fadeIn(), 0.3);
    stage.advance(0.2);
    EXPECT_DOUBLE_EQ(page->vignette().fadeIn(), 1);
}

} // namespace
} // namespace tessary

#include "Components/FakeFileChooser.h"
#include "Components/KitTestState.h"
#include "Foundation/ManualClock.h"
#include "Onboarding/LaunchTipDemo.h"
#include "Onboarding/LaunchTipHistoryReplay.h"
#include "Onboarding/LaunchTipSamples.h"
#include "Pages/AudioExtractor.h"
#include "Pages/DictationRow.h"
#include "Pill/LiveEqualizer.h"
#include "Theme/FrameTicker.h"
#include "support/MainLoop.h"
#include "support/TemporaryFolder.h"

#include <QAccessible>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace tessary {
namespace {

using namespace std::chrono_literals;

class LaunchTipDemoTest : public ::testing::Test {
protected:
    std::unique_ptr<LaunchTipDemo> make(int tip, double phase, bool reduceMotion = false)
    {
        auto demo = std::make_unique<LaunchTipDemo>(
            LaunchTipDemo::Services { ticker, appState.state, extractor }, tip, phase, keys, reduceMotion);
        demo->resize(484, LaunchTipDemo::demoHeight);
        return demo;
    }

    // Plays the phase forward in steps of a thirtieth, the clock moving along.
    void play(LaunchTipDemo& demo, double to)
    {
        for (double phase = demo.phase(); phase < to;) {
            phase = std::min(phase + 1.0 / 30, to);
            clock.advance(33ms);
            demo.setPhase(phase);
        }
    }

    void settle() { clock.advance(5s); }

    // Paints the demo so a frame's drawing runs through every piece.
    static QImage picture(LaunchTipDemo& demo)
    {
        QImage image(demo.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        demo.render(&image);
        return image;
    }

    ManualClock clock;
    FrameTicker ticker { clock };
    testing::KitTestState appState { clock };
    testing::TemporaryFolder data { "tip-demo" };
    FakeFileChooser chooser;
    AudioExtractor extractor { chooser, data.path() };
    LaunchTipKeyNames keys = LaunchTipKeyNames::fromStored("fn", "space", "left-opt");
};

TEST_F(LaunchTipDemoTest, TheHandsFreePillStartsProcessingFromTheBarsOfThatMoment)
{
    clock.advance(12345ms);
    auto demo = make(2, 4.9);
    play(*demo, 5.0);
    const double seconds = std::chrono::duration<double>(clock.now().time_since_epoch()).count();
    bool moved = false;
    for (int bar = 0; bar < 7; ++bar) {
        const double expected = LiveEqualizer::height(bar, seconds, LaunchTipFrames::level(5.0), false);
        EXPECT_DOUBLE_EQ(demo->lockedHeights()[static_cast<std::size_t>(bar)], expected) << bar;
        moved = moved || expected > 2;
    }
    EXPECT_TRUE(moved);
    // Later frames keep them.
    const auto captured = demo->lockedHeights();
    play(*demo, 6.0);
    EXPECT_EQ(demo->lockedHeights(), captured);
}

TEST_F(LaunchTipDemoTest, ADemoBuiltPastFiveSecondsKeepsTheInitialBars)
{
    auto demo = make(2, 6.8, true);
    demo->setPhase(6.8);
    EXPECT_EQ(demo->lockedHeights(), (std::array<double, 7> { 2, 2, 2, 2, 2, 2, 2 }));
    EXPECT_EQ(demo->pillSize(), QSizeF(100, 38));
}

TEST_F(LaunchTipDemoTest, ThePillGrowsToEachStageSize)
{
    auto demo = make(2, 0);
    EXPECT_EQ(demo->pillSize(), QSizeF(48, 12));
    play(*demo, 0.7);
    EXPECT_NE(demo->pillSize(), QSizeF(100, 38)) << "the growth is animated";
    settle();
    EXPECT_EQ(demo->pillSize(), QSizeF(100, 38));
    play(*demo, 2.35);
    settle();
    EXPECT_EQ(demo->pillSize(), QSizeF(160, 38));
    play(*demo, 5.0);
    settle();
    EXPECT_EQ(demo->pillSize(), QSizeF(100, 38));
    picture(*demo);
}

TEST_F(LaunchTipDemoTest, ReducedMotionSizesThePillAtOnce)
{
    auto demo = make(2, 0.5, true);
    demo->setPhase(2.4);
    EXPECT_EQ(demo->pillSize(), QSizeF(160, 38));
}

TEST_F(LaunchTipDemoTest, TheCleanEmailFadesInAtItsMoment)
{
    auto demo = make(0, 3.6);
    EXPECT_EQ(demo->cleanShown(), 0);
    play(*demo, 3.8);
    EXPECT_LT(demo->cleanShown(), 1);
    clock.advance(250ms);
    EXPECT_EQ(demo->cleanShown(), 1);
    picture(*demo);

    auto still = make(0, 6.8, true);
    EXPECT_EQ(still->cleanShown(), 1);
}

TEST_F(LaunchTipDemoTest, HistoryRowsComeInAsThePhaseCrossesTheirMoments)
{
    clock.setWallTime(std::chrono::sys_days(std::chrono::year(2031) / 6 / 14) + std::chrono::hours(20));
    auto demo = make(3, 0);
    ASSERT_NE(demo->history(), nullptr);
    demo->show();
    testing::drainMainLoop();
    struct Step {
        double phase;
        int rows;
    };
    for (const Step& step : { Step { 1.59, 1 }, Step { 1.6, 2 }, Step { 2.99, 2 }, Step { 3.0, 3 } }) {
        play(*demo, step.phase);
        EXPECT_EQ(demo->history()->shownRows(), step.rows) << step.phase;
        // The demo asks for the card's height and lays it out anew for the rows it shows, each row's place
        // at the row's full height.
        demo->resize(484, demo->heightForWidth(484));
        testing::drainMainLoop();
        for (int row = 0; row < step.rows; ++row) {
            const DictationRow& shown = *demo->history()->row(row);
            EXPECT_EQ(shown.parentWidget()->height(), shown.heightForWidth(shown.width()))
                << step.phase << " row " << row;
        }
    }
    const auto entries = LaunchTipSamples::history({});
    EXPECT_EQ(demo->history()->row(2)->entry().polished, entries[2].polished);
    // On the clock's day, at their times of day.
    EXPECT_EQ(demo->history()->row(0)->entry().timeText(), "10:42");
    EXPECT_EQ(demo->history()->row(2)->entry().timeText(), "08:30");
    EXPECT_FALSE(demo->history()->row(0)->copyButton()) << "rows show no actions";

    // The rows are pictures of the demo, not controls of the page.
    QAccessibleInterface* described = QAccessible::queryAccessibleInterface(demo.get());
    ASSERT_NE(described, nullptr);
    EXPECT_EQ(described->childCount(), 0);
    EXPECT_EQ(described->role(), QAccessible::Animation);

    auto still = make(7, 6.8, true);
    EXPECT_EQ(still->script(), LaunchTipFrames::Script::historyReplay);
    EXPECT_EQ(still->history()->shownRows(), 3);
}

TEST_F(LaunchTipDemoTest, EveryScriptPaintsAtEveryMoment)
{
    for (int tip : { 0, 1, 2, 3 }) {
        auto demo = make(tip, 0);
        for (double phase = 0; phase <= 8; phase += 0.35) {
            play(*demo, phase);
            const QImage image = picture(*demo);
            // Something of the script is drawn on the white.
            bool drawn = false;
            for (int y = 0; y < image.height() && !drawn; y += 3) {
                for (int x = 0; x < image.width() && !drawn; x += 3) {
                    drawn = image.pixel(x, y) != qRgb(255, 255, 255);
                }
            }
            EXPECT_TRUE(drawn) << tip << " at " << phase;
        }
    }
}

} // namespace
} // namespace tessary

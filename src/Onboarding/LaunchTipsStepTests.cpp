#include "Components/FakeFileChooser.h"
#include "Components/KitTestState.h"
#include "Components/ToyButton.h"
#include "Onboarding/LaunchFooter.h"
#include "Onboarding/LaunchPageFixture.h"
#include "Onboarding/LaunchTipCard.h"
#include "Onboarding/LaunchTipDemo.h"
#include "Onboarding/LaunchTipMiniRow.h"
#include "Onboarding/LaunchTipMiniRows.h"
#include "Onboarding/LaunchTipsStep.h"
#include "Onboarding/OnboardingFlowView.h"
#include "Onboarding/OnboardingPageSwap.h"
#include "Onboarding/OnboardingText.h"
#include "Pages/AudioExtractor.h"
#include "Platform/Appearance/FakeAppearance.h"
#include "Theme/Theme.h"
#include "support/TemporaryFolder.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QLabel>
#include <QTimer>

#include <chrono>

namespace tessary {
namespace {

using namespace std::chrono_literals;
using testing::drainMainLoop;

class LaunchTipsStepTest : public testing::LaunchPageFixture {
protected:
    void SetUp() override
    {
        LaunchPageFixture::SetUp();
        model->setStep(OnboardingStep::tips);
    }

    LaunchTipsServices services()
    {
        return { appState.state, extractor, appearance, [this] { return active; } };
    }

    LaunchTipsStep* page() { return host(new LaunchTipsStep(*model, services(), ticker)); }

    // Ticks `count` times, `gap` apart, as the timer would.
    static void play(LaunchTipsStep& step, ManualClock& clock, int count, Clock::Duration gap = 33ms)
    {
        for (int i = 0; i < count; ++i) {
            clock.advance(gap);
            step.tick();
        }
    }

    static QString shownTitle(const LaunchTipsStep& step) { return step.card()->title()->text(); }
    static LaunchTipDemo& demo(const LaunchTipsStep& step) { return *step.card()->demo(); }

    testing::KitTestState appState { clock };
    testing::TemporaryFolder data { "tips-data" };
    FakeFileChooser chooser;
    AudioExtractor extractor { chooser, data.path() };
    platform::FakeAppearance appearance;
    bool active = true;
};

TEST_F(LaunchTipsStepTest, TitlesNameTheUsersKeys)
{
    struct Case {
        const char* dictation;
        const char* lock;
        const char* selection;
        QString handsFree;
        QString polish;
    };
    const Case cases[] = {
        { "fn", "space", "left-opt", "Go hands free with Right Ctrl + Space.",
            "Select text, then press Left Alt." },
        { "ctrl", "F13", "right-opt", "Go hands free with Ctrl + F13.",
            "Select text, then press Right Alt." },
        { "Fn", "SPACE", "Left-Opt", "Go hands free with Right Ctrl + Space.",
            "Select text, then press Left Alt." },
    };
    for (const Case& c : cases) {
        appState.state.setPushToTalkKey(c.dictation);
        appState.state.setLockKey(c.lock);
        appState.state.setSelectionPolishKey(c.selection);
        auto* step = page();
        EXPECT_EQ(shownTitle(*step), "Drop a recording into Transcribe.");
        step->runPrimary();
        EXPECT_EQ(shownTitle(*step), c.handsFree);
        QAccessibleInterface* described = QAccessible::queryAccessibleInterface(&demo(*step));
        ASSERT_NE(described, nullptr);
        EXPECT_EQ(described->text(QAccessible::Name), "Animated example: " + c.handsFree);
        step->runPrimary();
        EXPECT_EQ(shownTitle(*step), c.polish);
        step->runPrimary();
        EXPECT_EQ(shownTitle(*step), "Find your past dictations in History.");
    }
}

TEST_F(LaunchTipsStepTest, NextTipCyclesInPlayOrderAndRestartsTheRing)
{
    auto* step = page();
    auto* footer = step->footer();
    EXPECT_EQ(footer->primary()->text(), "Next tip");
    EXPECT_EQ(footer->primary()->style().kind, ToyButtonKind::yellow);
    const struct {
        OnboardingTip tip;
        LaunchTipFrames::Script script;
        int dot;
    } order[] = {
        { OnboardingTip::handsFree, LaunchTipFrames::Script::recordingLock, 1 },
        { OnboardingTip::polish, LaunchTipFrames::Script::polish, 2 },
        { OnboardingTip::history, LaunchTipFrames::Script::historyReplay, 3 },
        { OnboardingTip::transcribe, LaunchTipFrames::Script::transcribe, 0 },
    };
    for (const auto& next : order) {
        play(*step, clock, 45);
        EXPECT_GT(step->playback().elapsed, 1);
        EXPECT_LT(step->card()->ringRemaining(), 1);
        step->footer()->primary()->click();
        drainMainLoop();
        EXPECT_EQ(step->playback().tip, next.tip);
        EXPECT_EQ(step->playback().elapsed, 0);
        EXPECT_EQ(step->playback().previousTick, clock.now());
        EXPECT_EQ(step->card()->ringRemaining(), 1);
        EXPECT_EQ(step->card()->dot(), next.dot);
        EXPECT_EQ(demo(*step).script(), next.script);
        EXPECT_EQ(step->pageSwap()->id(), OnboardingTips::rawValue(next.tip));
    }
    EXPECT_EQ(model->step(), OnboardingStep::tips);
}

TEST_F(LaunchTipsStepTest, OnceBothModelsAreReadyTheButtonMovesTheFlowOn)
{
    auto* step = page();
    bringModelsUp();
    model->setStep(OnboardingStep::tips);
    ASSERT_TRUE(model->modelsReadyForTryIt());
    EXPECT_EQ(step->footer()->primary()->text(), "Next");
    EXPECT_EQ(step->footer()->primary()->style().kind, ToyButtonKind::primary);
    step->footer()->primary()->click();
    EXPECT_EQ(model->step(), OnboardingStep::tryIt);
}

TEST_F(LaunchTipsStepTest, TheClockPlaysEachTipForEightSecondsOnTheTimer)
{
    auto* step = page();
    EXPECT_TRUE(step->timer()->isActive());
    EXPECT_EQ(step->timer()->timerType(), Qt::PreciseTimer);
    EXPECT_EQ(step->timer()->intervalAsDuration(), 33ms);
    EXPECT_TRUE(step->playback().visible);

    play(*step, clock, 60, 50ms);
    EXPECT_NEAR(step->playback().elapsed, 3.0, 1e-9);
    EXPECT_NEAR(demo(*step).phase(), 3.0, 1e-9);
    EXPECT_NEAR(step->card()->ringRemaining(), 1 - 3.0 / 8, 1e-9);
    // A stalled frame counts a tenth of a second.
    play(*step, clock, 1, 4s);
    EXPECT_NEAR(step->playback().elapsed, 3.1, 1e-9);
    int ticks = 0;
    while (step->playback().tip == OnboardingTip::transcribe && ticks < 200) {
        play(*step, clock, 1, 50ms);
        ++ticks;
    }
    EXPECT_NEAR(ticks, 98, 1);
    EXPECT_EQ(step->playback().tip, OnboardingTip::handsFree);
    EXPECT_EQ(demo(*step).script(), LaunchTipFrames::Script::recordingLock);
    EXPECT_EQ(step->card()->ringRemaining(), 1);

    window->hide();
    EXPECT_FALSE(step->timer()->isActive());
    EXPECT_FALSE(step->playback().visible);
    EXPECT_FALSE(step->playback().previousTick.has_value());
    window->show();
    drainMainLoop();
    EXPECT_TRUE(step->timer()->isActive());
    EXPECT_EQ(step->playback().tip, OnboardingTip::transcribe) << "coming on screen starts over";
}

TEST_F(LaunchTipsStepTest, AnInactiveApplicationFreezesRingAndDemoWhichGoOnWithoutAJump)
{
    auto* step = page();
    play(*step, clock, 20, 50ms);
    const double before = step->playback().elapsed;
    active = false;
    play(*step, clock, 40, 50ms);
    EXPECT_EQ(step->playback().elapsed, before);
    EXPECT_EQ(demo(*step).phase(), before);
    EXPECT_EQ(step->card()->ringRemaining(), 1 - before / 8);
    active = true;
    clock.advance(30s);
    step->tick();
    EXPECT_EQ(step->playback().elapsed, before) << "the first active tick only starts counting";
    play(*step, clock, 1, 50ms);
    EXPECT_NEAR(step->playback().elapsed, before + 0.05, 1e-9);
}

TEST_F(LaunchTipsStepTest, ReducedMotionShowsTheStillWhileTheRingRuns)
{
    appearance.setReduceMotion(true);
    auto* step = page();
    play(*step, clock, 30, 50ms);
    EXPECT_EQ(demo(*step).phase(), LaunchTipsStep::stillPhase);
    EXPECT_NEAR(step->card()->ringRemaining(), 1 - 1.5 / 8, 1e-9);
    step->runPrimary();
    EXPECT_EQ(demo(*step).phase(), LaunchTipsStep::stillPhase);
    EXPECT_EQ(demo(*step).pillSize(), QSizeF(100, 38)) << "the hands-free still shows the processing pill";
}

TEST_F(LaunchTipsStepTest, MiniRowsFollowTheDownloads)
{
    auto* step = page();
    auto* speech = step->rows()->speech();
    auto* polish = step->rows()->polish();
    EXPECT_EQ(speech->statusCell()->text(), "Waiting");
    EXPECT_EQ(polish->statusCell()->text(), "Waiting");
    EXPECT_FALSE(speech->statusCell()->isEnabled());
    EXPECT_TRUE(step->rows()->isTicking());

    model->downloadSelectedModels();
    script.speechProgress(253.33, 500);
    EXPECT_EQ(speech->statusCell()->text(), "45%") << "0.9 × 0.50666 = 0.456, truncated";

    model->cancelSpeechDownload();
    ASSERT_EQ(speech->statusCell()->text(), "Resume");
    speech->statusCell()->click();
    EXPECT_EQ(script.count("startParakeetDownload"), 2u);

    script.finishSpeech(OnboardingEngine::DownloadResult::failure("The server is busy."));
    EXPECT_EQ(speech->statusCell()->text(), "Retry");
    EXPECT_EQ(speech->statusCell()->accessibleName(), "Retry Speech model");
    speech->statusCell()->click();
    EXPECT_EQ(script.count("startParakeetDownload"), 3u);

    script.finishSpeech(OnboardingEngine::DownloadResult::success());
    script.tierReady("qwen4b");
    script.warmResults.send(true);
    drainMainLoop();
    EXPECT_EQ(speech->statusCell()->text(), QString::fromUtf8("\u2713 Ready"));
    EXPECT_EQ(speech->barColor(), Theme::ok());
    EXPECT_EQ(speech->barFraction(), 1);
    EXPECT_EQ(polish->statusCell()->text(), QString::fromUtf8("\u2713 Ready"));

    window->hide();
    EXPECT_FALSE(step->rows()->isTicking());
}

TEST(LaunchTipMiniRowTest, StatusCell)
{
    struct Case {
        const char* name;
        bool started;
        bool failed;
        bool installed;
        bool running;
        bool ready;
        double fraction;
        const char* text;
        bool button;
        bool unavailable = false;
    };
    const Case cases[] = {
        { "not started", false, false, false, false, false, 0, "Waiting", false },
        { "running", true, false, false, true, false, 0.456, "45%", false },
        { "running, 99.99 %", true, false, false, true, false, 0.9999, "99%", false },
        { "installed, warming", true, false, true, false, false, 0.9, "90%", false },
        { "ready", true, false, true, false, true, 1, "\u2713 Ready", false },
        { "paused", true, false, false, false, false, 0.3, "Resume", true },
        { "failed while running", true, true, false, true, false, 0.3, "Retry", true },
        { "failed and installed", true, true, true, false, false, 0.3, "Retry", true },
        { "failed before any start", false, true, false, false, false, 0, "Retry", true },
        { "failed and ready", true, true, true, true, true, 1, "Retry", true },
        { "unavailable", true, false, false, false, false, 0, "Not available now", false, true },
    };
    for (const Case& c : cases) {
        LaunchArtifact artifact;
        artifact.failed = c.failed;
        artifact.installed = c.installed;
        artifact.running = c.running;
        artifact.ready = c.ready;
        artifact.fraction = c.fraction;
        artifact.unavailable = c.unavailable;
        const auto status = LaunchTipMiniRow::status(artifact, c.started);
        EXPECT_EQ(status.text, QString::fromUtf8(c.text)) << c.name;
        EXPECT_EQ(status.button, c.button) << c.name;
        const QColor expected = c.failed ? Theme::bad() : c.ready ? Theme::ok() : OnboardingText::secondary();
        EXPECT_EQ(status.color, expected) << c.name;
    }
}

TEST(LaunchTipMiniRowTest, TheStatusTextFitsItsCellBesideTheBar)
{
    struct Case {
        const char* name;
        bool unavailable;
        bool failed;
    };
    const Case cases[] = {
        { "waiting", false, false },
        { "unavailable", true, false },
        { "retry", false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LaunchTipMiniRow row;
        row.resize(320, LaunchTipMiniRow::rowHeight);
        LaunchArtifact artifact;
        artifact.name = QStringLiteral("Polishing");
        artifact.unavailable = c.unavailable;
        artifact.failed = c.failed;
        row.present(artifact, true);
        const auto* cell = row.statusCell();
        EXPECT_GE(cell->width(), QFontMetricsF(cell->font()).horizontalAdvance(cell->text()));
        EXPECT_EQ(cell->geometry().right(), row.width() - 1);
        EXPECT_GT(cell->x(), LaunchTipMiniRow::nameWidth);
    }
}

TEST_F(LaunchTipsStepTest, TheFlowViewShowsThePageOnlyWithItsServices)
{
    OnboardingFlowView plain(*model, [] {});
    EXPECT_EQ(qobject_cast<LaunchTipsStep*>(plain.pageSwap()->page()), nullptr);
    OnboardingFlowView served(
        *model, [] {}, std::nullopt, services());
    EXPECT_NE(qobject_cast<LaunchTipsStep*>(served.pageSwap()->page()), nullptr);
}

} // namespace
} // namespace tessary

#include "App/OnboardingStatus.h"
#include "Components/ToyButton.h"
#include "Onboarding/FnKeycap.h"
#include "Onboarding/LaunchCard.h"
#include "Onboarding/OnboardingFlowView.h"
#include "Onboarding/OnboardingPageSwap.h"
#include "Onboarding/OnboardingPagesTestFixture.h"
#include "Onboarding/OnboardingWindow.h"
#include "Onboarding/OnboardingWindowController.h"
#include "Onboarding/OnboardingWrappedText.h"
#include "Onboarding/StepTitle.h"
#include "Onboarding/TryItBeepGuard.h"
#include "Onboarding/TryItOutputRow.h"
#include "Onboarding/TryItPlainButton.h"
#include "Onboarding/TryItSayBox.h"
#include "Onboarding/TryItStep.h"
#include "Theme/Theme.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace tessary {
namespace {

using namespace std::chrono_literals;
using testing::drainMainLoop;
using TryPhase = OnboardingModel::TryPhase;
using TryOutcome = OnboardingEngine::TryOutcome;

// Sets the help variable for one test and restores what was there.
class HelpVariable {
public:
    explicit HelpVariable(std::optional<std::string> value)
    {
        if (const char* old = std::getenv(TryItStep::helpVariable)) {
            saved_ = old;
        }
        apply(value);
    }
    ~HelpVariable() { apply(saved_); }

private:
    static void apply(const std::optional<std::string>& value)
    {
        if (value) {
            setenv(TryItStep::helpVariable, value->c_str(), 1);
        } else {
            unsetenv(TryItStep::helpVariable);
        }
    }

    std::optional<std::string> saved_;
};

class TryItStepTest : public testing::OnboardingPagesFixture {
protected:
    TryItStep* page()
    {
        model->setStep(OnboardingStep::tryIt);
        return host(new TryItStep(
            *model, *permissions, services(), [this] { ++completions; }, ticker));
    }

    // The models ready and the page on screen.
    TryItStep* readyPage()
    {
        bringModelsUp();
        auto* step = page();
        EXPECT_TRUE(model->modelsReadyForTryIt());
        return step;
    }

    void advance(Clock::Duration by)
    {
        drainMainLoop();
        clock.advance(by);
        drainMainLoop();
    }

    // One take from key-down to the polished text.
    void take(const std::string& polished)
    {
        ASSERT_TRUE(model->beginTryRecording());
        model->endTryRecording();
        script.outcome(TryOutcome::transcribed("raw"));
        script.outcome(TryOutcome::polished(polished));
        drainMainLoop();
    }

    int completions = 0;
};

TEST_F(TryItStepTest, TheWaitingCardStandsInForTheTestUntilTheModelsAreReady)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* title;
        std::optional<std::string> failure;
        bool retry;
    };
    const Case cases[] = {
        { "nothing started", [] {}, TryItStep::waitingTitle, std::nullopt, true },
        { "downloading",
            [this] {
                model->downloadSelectedModels();
                script.reportTier(
                    "qwen4b", { OnboardingEngine::TierProgress::Phase::downloading(), 0.4, "" });
            },
            TryItStep::waitingTitle, std::nullopt, false },
        { "speech failed",
            [this] {
                model->downloadSelectedModels();
                script.finishSpeech(OnboardingEngine::DownloadResult::failure("The server is away."));
                script.tierReady("qwen4b");
            },
            TryItStep::failedTitle, "The server is away.", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.arrange();
        drainMainLoop();
        auto* step = page();
        EXPECT_TRUE(step->waitingArea()->isVisible());
        EXPECT_FALSE(step->testArea()->isVisible());
        EXPECT_TRUE(step->waitingCard()->isRaised());
        EXPECT_EQ(step->waitingCardTitle()->text(), QString::fromUtf8(c.title));
        EXPECT_EQ(step->modelFailure()->isVisible(), c.failure.has_value());
        if (c.failure) {
            EXPECT_EQ(step->modelFailure()->text().toStdString(), *c.failure);
        }
        EXPECT_EQ(step->retryButton()->isVisible(), c.retry);
        EXPECT_FALSE(step->skipButton()->isEnabled());
        TearDown();
    }
}

TEST_F(TryItStepTest, RetryRestartsWhatIsMissing)
{
    model->downloadSelectedModels();
    script.finishSpeech(OnboardingEngine::DownloadResult::failure("The server is away."));
    script.tierReady("qwen4b");
    drainMainLoop();
    auto* step = page();
    const auto starts = script.count("startParakeetDownload");
    QTest::mouseClick(step->retryButton(), Qt::LeftButton);
    EXPECT_EQ(script.count("startParakeetDownload"), starts + 1);
    // The speech download runs again: nothing is left to retry.
    EXPECT_FALSE(step->retryButton()->isVisible());
    EXPECT_EQ(step->waitingCardTitle()->text(), QString::fromUtf8(TryItStep::waitingTitle));
}

TEST_F(TryItStepTest, EachPhaseOfTheTakeShowsOnTheKeyFieldAndButtons)
{
    struct Row {
        const char* name;
        QColor fill;
        bool editable;
        bool listening;
        bool clear;
        bool finish;
    };
    auto* step = readyPage();
    auto check = [&](const Row& row, TryPhase phase) {
        SCOPED_TRACE(row.name);
        advance(2s);
        EXPECT_EQ(model->tryPhase(), phase);
        EXPECT_EQ(step->keycap()->look().fill, row.fill);
        EXPECT_EQ(step->outputRow()->editor()->isEnabled(), row.editable);
        EXPECT_EQ(step->outputRow()->listening()->isVisible(), row.listening);
        EXPECT_EQ(step->clearButton()->isVisible(), row.clear);
        EXPECT_EQ(step->skipButton()->isVisible() ? step->skipButton()->isEnabled()
                                                  : step->startButton()->isEnabled(),
            row.finish);
    };
    check({ "idle", Theme::yellow(), true, false, false, true }, TryPhase::idle);
    ASSERT_TRUE(model->beginTryRecording());
    check({ "recording into an empty field", Theme::ok(), false, true, false, false }, TryPhase::recording);
    model->endTryRecording();
    check({ "transcribing", Theme::alt(), false, false, false, false }, TryPhase::transcribing);
    script.outcome(TryOutcome::transcribed("raw"));
    check({ "polishing", Theme::alt(), false, false, false, false }, TryPhase::polishing);
    script.outcome(TryOutcome::polished("First."));
    check({ "done", Theme::alt(), true, false, true, true }, TryPhase::done);
    EXPECT_TRUE(step->startButton()->isVisible());
    EXPECT_FALSE(step->skipButton()->isVisible());
    ASSERT_TRUE(model->beginTryRecording());
    // With text in the field the field itself stays, disabled, and "Listening…" does not cover it.
    check({ "recording after text", Theme::ok(), false, false, false, false }, TryPhase::recording);
    EXPECT_TRUE(step->outputRow()->editor()->isVisible());
}

TEST_F(TryItStepTest, TheFieldIsBoundBothWaysAndClearTextEmptiesIt)
{
    auto* step = readyPage();
    QPlainTextEdit* editor = step->outputRow()->editor();
    editor->setFocus();
    QTest::keyClicks(editor, "Typed.");
    EXPECT_EQ(model->demoDraft(), "Typed.");
    EXPECT_TRUE(step->clearButton()->isVisible());
    take("Spoken.");
    EXPECT_EQ(editor->toPlainText(), "Typed. Spoken.");
    QTest::mouseClick(step->clearButton(), Qt::LeftButton);
    EXPECT_EQ(model->demoDraft(), "");
    EXPECT_EQ(editor->toPlainText(), "");
    EXPECT_FALSE(step->clearButton()->isVisible());
    take("Again.");
    EXPECT_EQ(editor->toPlainText(), "Again.");
}

TEST_F(TryItStepTest, TheHelpComesAfterFifteenSecondsUnlessTheVariableIsExactlyOne)
{
    struct Case {
        const char* name;
        std::optional<std::string> value;
        bool shown;
    };
    const Case cases[] = {
        { "exactly one", "1", false },
        { "blank before one", " 1", true },
        { "zero", "0", true },
        { "absent", std::nullopt, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        HelpVariable variable(c.value);
        auto* step = readyPage();
        advance(14s);
        EXPECT_FALSE(step->showsShortcutHelp());
        EXPECT_EQ(step->recoveryLine()->text(), step->hint());
        advance(1s);
        EXPECT_EQ(step->showsShortcutHelp(), c.shown);
        EXPECT_EQ(step->recoveryLine()->text(), c.shown ? step->shortcutHelp() : step->hint());
        TearDown();
    }
}

TEST_F(TryItStepTest, ATakeRunningOrDoneAtFifteenSecondsKeepsTheHelpHiddenButTheToggleWorks)
{
    HelpVariable variable(std::nullopt);
    for (bool succeeded : { false, true }) {
        SCOPED_TRACE(succeeded ? "succeeded" : "running");
        SetUp();
        auto* step = readyPage();
        if (succeeded) {
            take("Done.");
        } else {
            ASSERT_TRUE(model->beginTryRecording());
        }
        advance(15s);
        model->endTryRecording();
        advance(60s);
        EXPECT_FALSE(step->showsShortcutHelp());
        QTest::mouseClick(step->helpButton(), Qt::LeftButton);
        EXPECT_TRUE(step->showsShortcutHelp());
        QTest::mouseClick(step->helpButton(), Qt::LeftButton);
        EXPECT_FALSE(step->showsShortcutHelp());
        TearDown();
    }
}

TEST_F(TryItStepTest, AFailureStaysHiddenWhileTheHelpShows)
{
    auto* step = readyPage();
    QTest::mouseClick(step->helpButton(), Qt::LeftButton);
    ASSERT_TRUE(model->beginTryRecording());
    model->endTryRecording();
    script.outcome(TryOutcome::failed("Didn\u2019t catch that \u2014 try again."));
    drainMainLoop();
    EXPECT_EQ(step->recoveryLine()->text(), step->shortcutHelp());

    QTest::mouseClick(step->helpButton(), Qt::LeftButton);
    EXPECT_EQ(step->recoveryLine()->text(), QStringLiteral("Didn\u2019t catch that \u2014 try again."));
    EXPECT_EQ(step->recoveryLine()->look().color, Theme::bad());
    EXPECT_EQ(step->recoveryLine()->toolTip(), step->recoveryLine()->text());
    EXPECT_EQ(step->recoveryLine()->look().maxLines, 2);
}

TEST_F(TryItStepTest, TheKeyNameIsTheDesktopsNameOfTheStoredKey)
{
    struct Case {
        std::string stored;
        QString shown;
    };
    for (const auto& c :
        { Case { "fn", "Right Ctrl" }, Case { "FN", "Right Ctrl" }, Case { "Fn", "Right Ctrl" },
            Case { "ctrl+opt", "Ctrl+Alt" }, Case { "cmd", "Super" }, Case { "f5", "f5" } }) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(TryItStep::spokenKeyName(c.stored), c.shown);
    }
    EXPECT_EQ(TryItStep::keycapWidth("f5", 36), std::nullopt);
    EXPECT_EQ(TryItStep::keycapWidth("Right", 36), std::nullopt);
    ASSERT_TRUE(TryItStep::keycapWidth("Right Ctrl", 36).has_value());
    EXPECT_DOUBLE_EQ(*TryItStep::keycapWidth("Right Ctrl", 36), 120.0 * 36 / 46);

    test.state.setPushToTalkKey("FN");
    auto* step = readyPage();
    EXPECT_EQ(step->keycap()->look().label, "Right Ctrl");
    // The widened cap shows the whole name at its own size.
    EXPECT_EQ(step->keycap()->shownLabel(), "Right Ctrl");
    EXPECT_EQ(step->hint(), "Edit your text, or hold Right Ctrl to dictate again.");
    EXPECT_EQ(step->findChild<QWidget*>("onboarding.tryIt.instruction")->accessibleName(),
        "Hold down Right Ctrl and say the following.");
    EXPECT_TRUE(step->shortcutHelp().startsWith(
        "Another app, such as a different dictation app, may be using Right Ctrl. Quit it and retry."));
}

TEST_F(TryItStepTest, ModelsTurningReadyEnterTheLiveTestOnce)
{
    OnboardingPageServices pages = services();
    pages.liveTestDidAppear = [this] {
        ++liveTests;
        model->enteredLiveTest();
    };
    model->setStep(OnboardingStep::tryIt);
    auto* step = host(new TryItStep(
        *model, *permissions, pages, [] {}, ticker));
    // On screen before the models are ready: the pill preview, but no live test yet.
    EXPECT_EQ(liveTests, 1);
    EXPECT_EQ(script.pillPreviews, std::vector { true });
    EXPECT_TRUE(script.pillChoices.empty());

    bringModelsUp();
    EXPECT_TRUE(step->testArea()->isVisible());
    EXPECT_EQ(script.pillChoices, std::vector { true });
    take("Once.");
    model->setDemoDraft("edited");
    EXPECT_EQ(liveTests, 2);
    EXPECT_EQ(script.pillChoices, std::vector { true });
}

TEST_F(TryItStepTest, TheMicrophoneRowShowsUntilPollingReportsTheGrant)
{
    microphoneGranted = false;
    auto* step = readyPage();
    ASSERT_TRUE(step->microphoneRow()->isVisible());
    EXPECT_EQ(step->microphoneButton()->text(), "Open Settings");
    QTest::mouseClick(step->microphoneButton(), Qt::LeftButton);
    EXPECT_EQ(desktopSettings.opened, std::vector { platform::DesktopSettingsPane::microphone });

    microphoneGranted = true;
    advance(OnboardingPermissions::pollingInterval);
    EXPECT_FALSE(step->microphoneRow()->isVisible());
}

TEST_F(TryItStepTest, TheFinishButtonsCompleteOnlyOnTheTryItStep)
{
    auto* step = readyPage();
    EXPECT_EQ(step->skipButton()->objectName(), "onboarding.tryIt.skip");
    EXPECT_EQ(step->startButton()->objectName(), "onboarding.next");
    EXPECT_EQ(step->backButton()->objectName(), "onboarding.back");
    QTest::mouseClick(step->skipButton(), Qt::LeftButton);
    EXPECT_EQ(completions, 1);
    // Return is no shortcut for either button.
    QTest::keyClick(step, Qt::Key_Return);
    EXPECT_EQ(completions, 1);
    take("Done.");
    model->setStep(OnboardingStep::tips);
    QTest::mouseClick(step->startButton(), Qt::LeftButton);
    EXPECT_EQ(completions, 1);
}

TEST(TryItSayBox, TheSentenceShrinksToNoLessThanFiftyFivePercentAndNeverWraps)
{
    TryItSayBox box;
    const double full = TryItSayBox::fullFont().pointSizeF();
    const QString sentence = QString::fromUtf8(TryItSayBox::sentence);
    box.resize(600, box.sizeHint().height());
    EXPECT_DOUBLE_EQ(box.shownFont().pointSizeF(), full);
    EXPECT_EQ(box.shownText(), sentence);

    box.resize(380, box.sizeHint().height());
    EXPECT_LT(box.shownFont().pointSizeF(), full);
    EXPECT_GE(box.shownFont().pointSizeF(), full * TryItSayBox::minimumScale - 1e-9);
    EXPECT_EQ(box.shownText(), sentence);

    box.resize(160, box.sizeHint().height());
    EXPECT_NEAR(box.shownFont().pointSizeF(), full * TryItSayBox::minimumScale, 1e-9);
    // Too narrow even then: one shortened line inside the padding (give or take the tracking after the last
    // letter), not a second line.
    EXPECT_NE(box.shownText(), sentence);
    EXPECT_LE(QFontMetricsF(box.shownFont()).horizontalAdvance(box.shownText()),
        160 - 2 * TryItSayBox::horizontalPadding + 1);
}

// The try-it page inside the flow view, swapped in and out by the model's step.
class TryItFlowTest : public TryItStepTest {
protected:
    OnboardingFlowView* flow()
    {
        return host(new OnboardingFlowView(
            *model, [this] { ++completions; }, services()));
    }
};

TEST_F(TryItFlowTest, BackWhileRecordingEndsTheTakeAndComingBackStartsAfresh)
{
    HelpVariable variable(std::nullopt);
    bringModelsUp();
    model->setStep(OnboardingStep::tryIt);
    OnboardingFlowView* view = flow();
    auto* first = qobject_cast<TryItStep*>(view->pageSwap()->page());
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(permissions->isPolling());
    ASSERT_TRUE(model->beginTryRecording());
    QTest::mouseClick(first->backButton(), Qt::LeftButton);
    EXPECT_EQ(model->step(), OnboardingStep::tips);
    EXPECT_EQ(script.count("stopTryRecording"), 1u);
    EXPECT_NE(model->tryPhase(), TryPhase::recording);
    EXPECT_FALSE(permissions->isPolling());
    script.outcome(TryOutcome::failed("Transcription failed \u2014 try again."));
    advance(20s);

    const auto previews = script.pillPreviews.size();
    model->setStep(OnboardingStep::tryIt);
    drainMainLoop();
    auto* second = qobject_cast<TryItStep*>(view->pageSwap()->page());
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(permissions->isPolling());
    ASSERT_GT(script.pillPreviews.size(), previews);
    EXPECT_TRUE(script.pillPreviews.back());
    EXPECT_FALSE(second->showsShortcutHelp());
    advance(15s);
    EXPECT_TRUE(second->showsShortcutHelp());
}

// The setup window controller over a scripted engine with the pages' services, routing the dictation key.
class TryItControllerTest : public testing::OnboardingPagesFixture {
protected:
    void TearDown() override
    {
        controller.reset();
        OnboardingPagesFixture::TearDown();
    }

    OnboardingWindowController& launch()
    {
        OnboardingPillHooks pill;
        pill.hide = [] {};
        pill.show = [] {};
        pill.setRestHidden = [](bool) {};
        pill.updateInteractivity = [] {};
        pill.pillVisible = [] { return true; };
        pill.pillRestHidden = [] { return false; };
        OnboardingWindowController::Services hooks { status, defaults, clock, pill,
            [this] {
                return std::make_unique<OnboardingPermissions>(
                    OnboardingPermissions::Services {
                        audio, accessibility, desktopSettings, defaults, clock },
                    std::nullopt, testing::grantedPermissionProbes());
            },
            testing::roomyDiskWithNothingInstalled, [](std::string) {}, BuildInfo {}, services() };
        controller = std::make_unique<OnboardingWindowController>(std::move(hooks));
        controller->showIfNeeded(script.engine(), [this] { ++handovers; });
        return *controller;
    }

    // Both models up, the try-it step shown in the focused setup window.
    TryItStep* tryItPage()
    {
        OnboardingModel& flow = *controller->model();
        flow.downloadSelectedModels();
        script.finishSpeech(OnboardingEngine::DownloadResult::success());
        script.tierReady("qwen4b");
        drainMainLoop();
        script.warmResults.send(true);
        drainMainLoop();
        flow.setStep(OnboardingStep::tryIt);
        QWidget* window = controller->loadedWindow();
        window->activateWindow();
        drainMainLoop();
        EXPECT_EQ(QGuiApplication::focusWindow(), window->windowHandle());
        auto* view = qobject_cast<OnboardingFlowView*>(controller->loadedWindow()->content());
        return view ? qobject_cast<TryItStep*>(view->pageSwap()->page()) : nullptr;
    }

    // Press and release of the dictation key through the controller's hooks, then the engine's answer.
    void dictate(const std::string& polished)
    {
        controller->hotkeyStart();
        ASSERT_TRUE(controller->tryItHotkeyRecording());
        ASSERT_TRUE(controller->hotkeyFinish());
        script.outcome(TryOutcome::transcribed("raw"));
        script.outcome(TryOutcome::polished(polished));
        drainMainLoop();
    }

    OnboardingStatus status;
    int handovers = 0;
    std::unique_ptr<OnboardingWindowController> controller;
};

TEST_F(TryItControllerTest, TheDictationKeyAppendsToTheFieldAndStartCompletesSetupOnce)
{
    launch();
    TryItStep* step = tryItPage();
    ASSERT_NE(step, nullptr);
    // Entering the live test applies the pill choice and previews the pill.
    EXPECT_FALSE(script.pillChoices.empty());
    QPlainTextEdit* editor = step->outputRow()->editor();
    editor->setFocus();
    QTest::keyClicks(editor, "First.");

    dictate("Second.");
    EXPECT_EQ(editor->toPlainText(), "First. Second.");

    QTest::mouseClick(step->clearButton(), Qt::LeftButton);
    dictate("Second.");
    EXPECT_EQ(editor->toPlainText(), "Second.");

    ASSERT_TRUE(step->startButton()->isVisible());
    bool removed = false;
    TryItBeepGuard::token = [&removed] { removed = true; };
    QTest::mouseClick(step->startButton(), Qt::LeftButton);
    EXPECT_EQ(handovers, 1);
    EXPECT_TRUE(removed);
    EXPECT_FALSE(TryItBeepGuard::token.has_value());
    EXPECT_EQ(defaults.boolean(OnboardingWindowController::completedKey), true);
    QTest::mouseClick(step->startButton(), Qt::LeftButton);
    EXPECT_EQ(handovers, 1);
}

TEST_F(TryItControllerTest, ClosingTheWindowRemovesTheBeepGuard)
{
    launch();
    int removals = 0;
    TryItBeepGuard::token = [&removals] { ++removals; };
    controller->loadedWindow()->close();
    drainMainLoop();
    EXPECT_EQ(removals, 1);
    EXPECT_FALSE(TryItBeepGuard::token.has_value());
    TryItBeepGuard::remove();
    EXPECT_EQ(removals, 1);
}

} // namespace
} // namespace tessary

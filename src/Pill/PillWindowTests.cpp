#include "Pill/CopyOfferKeys.h"
#include "Pill/PanelAnnouncer.h"
#include "Pill/PillControllerHarness.h"
#include "Pill/PillMetrics.h"
#include "Pill/PillView.h"
#include "Pill/PillWindow.h"
#include "Platform/Appearance/FakeAppearance.h"
#include "Platform/Overlay/FakeOverlayPanel.h"
#include "Platform/Overlay/FakePointerMonitor.h"
#include "Platform/Overlay/FakeScreenLayout.h"
#include "Theme/FrameTicker.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWindow>

#include <optional>
#include <vector>

namespace tessary {
namespace {

using platform::OverlayScreen;

// 1280 × 1024 with a 30 px strut along the bottom edge.
const OverlayScreen leftScreen { { 0, 0, 1280, 1024 }, { 0, 0, 1280, 994 }, true };
const OverlayScreen rightScreen { { 1280, 0, 1280, 1024 }, { 1280, 0, 1280, 1024 }, false };

// Qt's key events on X11 for the keys the offer cares about.
QKeyEvent keyPress(std::uint32_t keysym, std::uint32_t keycode, Qt::KeyboardModifiers modifiers)
{
    return QKeyEvent(QEvent::KeyPress, Qt::Key_unknown, modifiers, keycode, keysym, 0);
}

constexpr std::uint32_t cKeycode = 54;
constexpr std::uint32_t escapeKeycode = 9;

// A pill window on fake desktop layers around the harness's controller.
class PillWindowTest : public PillControllerHarness {
protected:
    PillWindowTest()
    {
        screens.setScreens({ leftScreen });
        pointer.moveTo({ 100, 100 });
    }

    ~PillWindowTest() override { window.reset(); }

    void install()
    {
        window = std::make_unique<PillWindow>(
            PillWindow::Desktop { panel, pointer, screens, appearance, ticker, &panelAnnouncer },
            [this] { return pillEnabled; });
        window->install(*pill);
        settle();
    }

    // The centre of the drawn pill, on screen.
    QPoint pillCentre() const { return window->pillScreenRect().center().toPoint(); }

    // Offers a text the way a failed insertion does, and lets the window follow.
    void offer(const std::string& text = "recovered text")
    {
        pill->applyStage(DictationStage::copyOffer(text, "No paste area selected"));
        settle();
    }

    // Sends a key press to the panel's window, as Qt delivers it; true when the window swallowed it, false
    // when it went on to the panel's widgets.
    bool press(std::uint32_t keysym, std::uint32_t keycode, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        KeyRecorder recorder;
        window->panelWidget()->installEventFilter(&recorder);
        QKeyEvent event = keyPress(keysym, keycode, modifiers);
        QCoreApplication::sendEvent(window->panelWidget()->windowHandle(), &event);
        window->panelWidget()->removeEventFilter(&recorder);
        settle();
        return recorder.presses == 0;
    }

    // Counts the key presses that reach a widget.
    struct KeyRecorder final : QObject {
        bool eventFilter(QObject*, QEvent* event) override
        {
            presses += event->type() == QEvent::KeyPress ? 1 : 0;
            return false;
        }
        int presses = 0;
    };

    platform::FakeOverlayPanel panel;
    platform::FakePointerMonitor pointer;
    platform::FakeScreenLayout screens;
    platform::FakeAppearance appearance;
    FrameTicker ticker { clock };
    PanelAnnouncer panelAnnouncer;
    bool pillEnabled = true;
    std::unique_ptr<PillWindow> window;
};

TEST_F(PillWindowTest, InstallAdoptsThePanelAtTheBottomCentreOfTheWorkAreaAndLeavesItOut)
{
    install();
    EXPECT_EQ(panel.adoptions(), 1);
    EXPECT_EQ(panel.window(), window->panelWidget());
    // The panel's bottom stands 6 px above the work area's, which ends 30 px above the screen's edge.
    EXPECT_EQ(panel.frame(), QRect(440, 588, 400, 400));
    EXPECT_FALSE(panel.isVisible());
    EXPECT_FALSE(pointer.isRunning());
    ASSERT_NE(window->view(), nullptr);
    EXPECT_EQ(window->view()->parentWidget(), window->panelWidget());
}

TEST_F(PillWindowTest, ThePillWakesOnThePointersScreenAndNeverMovesMidTake)
{
    screens.setScreens({ leftScreen, rightScreen });
    install();
    window->show();
    EXPECT_EQ(panel.frame().topLeft(), QPoint(440, 588));

    pointer.moveTo({ 2000, 500 });
    EXPECT_EQ(panel.frame().topLeft(), QPoint(440, 588)) << "at rest the pill stays where it is";
    enter(PillState::rec);
    EXPECT_EQ(panel.frame().topLeft(), QPoint(1280 + 440, 618)) << "waking moves it to the pointer's screen";

    pointer.moveTo({ 300, 500 });
    pill->finishRecording();
    settle();
    EXPECT_EQ(panel.frame().topLeft(), QPoint(1280 + 440, 618)) << "never in the middle of a take";
}

TEST_F(PillWindowTest, WithoutAScreenUnderThePointerThePrimaryOneHoldsThePanel)
{
    screens.setScreens({ rightScreen, leftScreen });
    pointer.moveTo({ -50, -50 });
    install();
    EXPECT_EQ(panel.frame().topLeft(), QPoint(440, 588));

    screens.setScreens({});
    pointer.moveTo({ 1500, 10 });
    screens.setScreens({ leftScreen, rightScreen });
    EXPECT_EQ(panel.frame().topLeft(), QPoint(1280 + 440, 618)) << "a change of the screens places it again";
}

TEST_F(PillWindowTest, ShowBringsThePanelForwardAndHideTakesItAwayAtRest)
{
    install();
    window->show();
    EXPECT_TRUE(panel.isVisible());
    EXPECT_TRUE(pointer.isRunning());

    enter(PillState::rec);
    window->hide();
    EXPECT_FALSE(panel.isVisible());
    EXPECT_FALSE(pointer.isRunning());
    EXPECT_EQ(pill->state(), PillState::micro);
    EXPECT_EQ(commands, (std::vector<std::string> { "cancelDictation", "discardDictation" }));
}

TEST_F(PillWindowTest, HitAreaIsTheDrawnPillWithFourPixelsOfSlop)
{
    install();
    window->show();
    enter(PillState::rec);
    // 100 × 38 at the bottom centre of the panel at (440, 588).
    EXPECT_EQ(window->pillScreenRect(), QRectF(640 - 50 - 4, 988 - 38 - 4, 108, 46));
    EXPECT_EQ(panel.inputRegion(), QRect(200 - 54, 400 - 42, 108, 46));

    pill->cancelRecording(true);
    settle();
    ASSERT_EQ(pill->state(), PillState::cancel);
    EXPECT_EQ(window->pillScreenRect(), QRectF(640 - 101 - 4, 988 - 6 - 38 - 4, 210, 46))
        << "in cancel the pill stands 6 px higher";
}

// Which clicks the panel takes, and whether the pointer over the pill raises hover, at each rest setting,
// mode and message.
struct InteractivityCase {
    const char* name;
    bool restHidden;
    PillState state;
    bool notice;
    bool takesClicks;
};

class PillWindowInteractivityTest : public PillWindowTest,
                                    public ::testing::WithParamInterface<InteractivityCase> { };

TEST_P(PillWindowInteractivityTest, InputRegionAndHover)
{
    const InteractivityCase& row = GetParam();
    pill->setRestHidden(row.restHidden);
    install();
    window->show();
    enter(row.state);
    if (row.notice) {
        pill->applyStage(DictationStage::notice("nothing heard"));
        settle();
    }
    commands.clear();
    window->updateInteractivity();
    EXPECT_EQ(!panel.inputRegion().isEmpty(), row.takesClicks);
    if (row.takesClicks) {
        const QRectF hit = window->pillScreenRect();
        EXPECT_EQ(panel.inputRegion(), hit.translated(-panel.frame().topLeft()).toAlignedRect());
    }

    pointer.moveTo(pillCentre());
    EXPECT_TRUE(window->wasOverPill()) << "the pointer's place is noted even when inert";
    const bool promptOpened = pill->state() == PillState::prompt;
    EXPECT_EQ(promptOpened, row.state == PillState::micro && row.takesClicks && !row.restHidden);
}

INSTANTIATE_TEST_SUITE_P(Table, PillWindowInteractivityTest,
    ::testing::Values(InteractivityCase { "shownRest", false, PillState::micro, false, true },
        InteractivityCase { "shownRestNotice", false, PillState::micro, true, true },
        InteractivityCase { "hiddenRest", true, PillState::micro, false, false },
        InteractivityCase { "hiddenRestNotice", true, PillState::micro, true, true },
        InteractivityCase { "hiddenRecording", true, PillState::rec, false, true },
        InteractivityCase { "hiddenRecordingNotice", true, PillState::rec, true, true },
        InteractivityCase { "shownProcessing", false, PillState::stt, false, true },
        InteractivityCase { "hiddenCancel", true, PillState::cancel, false, true }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PillWindowTest, HoverIsRaisedOnlyWhenThePointerCrossesThePillsEdge)
{
    install();
    window->show();
    pointer.moveTo(pillCentre());
    EXPECT_EQ(pill->state(), PillState::prompt);
    EXPECT_EQ(commands, (std::vector<std::string> { "preWarmMic" }));
    pointer.moveTo(pillCentre() + QPoint(2, 0));
    EXPECT_EQ(commands.size(), 1u) << "moving within the pill raises nothing";

    pointer.moveTo({ 10, 10 });
    EXPECT_FALSE(window->wasOverPill());
    advance(PillController::hoverExitDelay);
    EXPECT_EQ(pill->state(), PillState::micro);
}

TEST_F(PillWindowTest, ANoticeDuringATakeKeepsTheHitAreaToThePill)
{
    install();
    window->show();
    enter(PillState::rec);
    pill->applyStage(DictationStage::notice("microphone busy"));
    settle();
    ASSERT_TRUE(pill->notice());
    EXPECT_EQ(window->pillScreenRect().width(), PillMetrics::bodyW + 8);
    pointer.moveTo(pillCentre() + QPoint(60, 0));
    EXPECT_FALSE(window->wasOverPill()) << "60 px right of the centre is beside a 100 px pill";
    EXPECT_FALSE(panel.inputRegion().contains(pillCentre() + QPoint(60, 0) - panel.frame().topLeft()));
}

TEST_F(PillWindowTest, TrackingInstalledTwiceIsOneSubscriptionAndRemovalForgetsThePointer)
{
    install();
    window->show();
    window->show();
    EXPECT_EQ(pointer.starts(), 1);

    pointer.moveTo(pillCentre());
    ASSERT_TRUE(window->wasOverPill());
    window->hide();
    EXPECT_FALSE(window->wasOverPill());
    commands.clear();
    window->show();
    EXPECT_EQ(pointer.starts(), 2);
    EXPECT_EQ(pill->state(), PillState::prompt) << "the next evaluation over the pill raises hover again";
    EXPECT_EQ(commands, (std::vector<std::string> { "preWarmMic" }));
}

TEST_F(PillWindowTest, AHiddenPanelIgnoresTheMouseAndNeverRaisesHover)
{
    install();
    pointer.moveTo(pillCentre());
    window->updateInteractivity();
    EXPECT_TRUE(panel.inputRegion().isEmpty());
    EXPECT_FALSE(window->wasOverPill());
    EXPECT_EQ(pill->state(), PillState::micro);
    EXPECT_TRUE(commands.empty());
}

TEST_F(PillWindowTest, LeavingRestShowsThePanelOnlyWhenThePillIsOn)
{
    pillEnabled = false;
    install();
    enter(PillState::rec);
    EXPECT_FALSE(panel.isVisible());
    pill->cancelRecording(false);
    pill->dismissCancel();
    settle();

    pillEnabled = true;
    enter(PillState::rec);
    EXPECT_TRUE(panel.isVisible());
    EXPECT_TRUE(pointer.isRunning());
}

TEST_F(PillWindowTest, ANewOfferShowsThePanelWithThePillOffAndAHeightChangeDoesNot)
{
    pillEnabled = false;
    install();
    offer("first");
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.ordersFront(), 1);

    Q_EMIT pill->copyOfferTextHeightChanged();
    settle();
    EXPECT_EQ(panel.ordersFront(), 1) << "the same offer is not brought forward again";

    offer("second");
    EXPECT_EQ(panel.ordersFront(), 2) << "a new identity is";
}

TEST_F(PillWindowTest, WithThePillOffAnOffersExpiryTakesThePanelAway)
{
    pillEnabled = false;
    install();
    offer();
    ASSERT_TRUE(panel.isVisible());
    advance(PillController::copyOfferLifetime);
    ASSERT_FALSE(pill->copyOfferText());
    EXPECT_FALSE(panel.isVisible());
    EXPECT_FALSE(pointer.isRunning());
}

TEST_F(PillWindowTest, WithThePillOffTheCopiedNoticeShowsItsTimeBeforeThePanelGoes)
{
    pillEnabled = false;
    panel.focusWindow("editor");
    install();
    offer();
    ASSERT_TRUE(press('c', cKeycode, Qt::ControlModifier));
    EXPECT_EQ(pasteboard.text(), "recovered text");
    ASSERT_TRUE(pill->notice());
    EXPECT_TRUE(panel.isVisible()) << "the notice still shows";
    advance(PillController::noticeLifetime - std::chrono::milliseconds(100));
    EXPECT_TRUE(panel.isVisible());
    advance(std::chrono::milliseconds(100));
    EXPECT_FALSE(pill->notice());
    EXPECT_FALSE(panel.isVisible());
}

TEST_F(PillWindowTest, WithThePillOnTheBareRestAfterAnOfferKeepsThePanel)
{
    install();
    window->show();
    offer();
    advance(PillController::copyOfferLifetime);
    EXPECT_TRUE(panel.isVisible());
}

TEST_F(PillWindowTest, AnOfferTakesTheFocusAndCtrlCGivesItBack)
{
    panel.focusWindow("editor");
    install();
    window->show();
    window->updateInteractivity();
    EXPECT_EQ(panel.focusedWindow(), "editor") << "showing and hovering leave the focus alone";

    offer();
    EXPECT_EQ(panel.focusedWindow(), platform::FakeOverlayPanel::panelName);
    EXPECT_TRUE(press('c', cKeycode, Qt::ControlModifier));
    EXPECT_EQ(pasteboard.text(), "recovered text");
    EXPECT_FALSE(pill->copyOfferText());
    EXPECT_EQ(panel.focusedWindow(), "editor");
    EXPECT_TRUE(panel.isVisible()) << "the panel stays, without the focus";
}

TEST_F(PillWindowTest, EscapeDismissesTheOffer)
{
    panel.focusWindow("editor");
    install();
    window->show();
    offer();
    EXPECT_TRUE(press(CopyOfferKeys::escapeKeysym, escapeKeycode));
    EXPECT_FALSE(pill->copyOfferText());
    EXPECT_FALSE(pasteboard.text());
    EXPECT_EQ(panel.focusedWindow(), "editor");
}

TEST_F(PillWindowTest, OtherChordsPassOn)
{
    panel.focusWindow("editor");
    install();
    window->show();
    offer();
    EXPECT_FALSE(press('C', cKeycode, Qt::ControlModifier | Qt::ShiftModifier));
    EXPECT_FALSE(press(CopyOfferKeys::escapeKeysym, escapeKeycode, Qt::AltModifier));
    EXPECT_FALSE(press('x', 53, Qt::ControlModifier));
    EXPECT_TRUE(pill->copyOfferText());
    EXPECT_FALSE(pasteboard.text());
}

TEST_F(PillWindowTest, WithoutTheFocusTheOffersKeysPassOn)
{
    panel.focusWindow("editor");
    install();
    window->show();
    offer();
    panel.focusWindow("browser");
    EXPECT_FALSE(press('c', cKeycode, Qt::ControlModifier));
    EXPECT_FALSE(press(CopyOfferKeys::escapeKeysym, escapeKeycode));
    EXPECT_TRUE(pill->copyOfferText());
    pill->clearCopyOffer();
    settle();
    EXPECT_EQ(panel.focusedWindow(), "browser") << "a focus the panel no longer holds is not moved";
}

TEST_F(PillWindowTest, TheFocusIsNotGivenToAWindowThatWasClosed)
{
    panel.focusWindow("editor");
    install();
    window->show();
    offer();
    panel.closeWindow("editor");
    EXPECT_TRUE(press(CopyOfferKeys::escapeKeysym, escapeKeycode));
    EXPECT_EQ(panel.focusedWindow(), "");
}

TEST_F(PillWindowTest, WithoutACompositorTheWindowsShapeFollowsTheDrawnPill)
{
    panel.setTranslucent(false);
    pill->setRestHidden(true);
    install();
    window->show();
    settle();
    EXPECT_TRUE(panel.drawnRegion().isEmpty()) << "the hidden dot draws nothing";

    enter(PillState::rec);
    const QRect hit = window->pillScreenRect().translated(-panel.frame().topLeft()).toAlignedRect();
    EXPECT_FALSE(panel.drawnRegion().isEmpty());
    EXPECT_TRUE(hit.contains(panel.drawnRegion().boundingRect()));
    EXPECT_FALSE(panel.drawnRegion().contains(hit.center() - QPoint(0, 50)));
}

TEST_F(PillWindowTest, ReduceMotionChangesTheNextMotionOfTheSameView)
{
    install();
    window->show();
    PillView* view = window->view();
    enter(PillState::rec);
    EXPECT_EQ(view->motion(), PillMotion::Kind::pop);
    appearance.setReduceMotion(true);
    EXPECT_EQ(window->view(), view);
    EXPECT_EQ(view->motion(), PillMotion::Kind::reduced);
}

TEST_F(PillWindowTest, TheAnnouncerNamesThePanelsStatusElement)
{
    panelAnnouncer.announce("lost before the panel");
    install();
    ASSERT_NE(panelAnnouncer.status(), nullptr);
    EXPECT_EQ(panelAnnouncer.status()->parentWidget(), window->panelWidget());
    EXPECT_TRUE(panelAnnouncer.status()->accessibleName().isEmpty());

    QAccessibleInterface* status = QAccessible::queryAccessibleInterface(panelAnnouncer.status());
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->role(), QAccessible::StatusBar);
    panelAnnouncer.announce("Copied to clipboard");
    EXPECT_EQ(status->text(QAccessible::Name), "Copied to clipboard");
}

// The offer's key table, as the panel sees each press.
struct KeyCase {
    const char* name;
    CopyOfferKeys::Press press;
    CopyOfferKeys::Action action;
};

class CopyOfferKeysTest : public ::testing::TestWithParam<KeyCase> { };

TEST_P(CopyOfferKeysTest, Classifies)
{
    EXPECT_EQ(CopyOfferKeys::classify(GetParam().press), GetParam().action);
}

using Action = CopyOfferKeys::Action;
constexpr std::uint32_t cyrillicEs = 0x6d3;
constexpr std::uint32_t escape = CopyOfferKeys::escapeKeysym;

INSTANTIATE_TEST_SUITE_P(Table, CopyOfferKeysTest,
    ::testing::Values(KeyCase { "ctrlC", { 'c', 54, true }, Action::copy },
        KeyCase { "ctrlCWithCapsLock", { 'C', 54, true }, Action::copy },
        KeyCase { "ctrlCOnAnotherKey", { 'c', 31, true }, Action::copy },
        KeyCase { "ctrlCyrillicOnThePhysicalC", { cyrillicEs, 54, true }, Action::copy },
        KeyCase { "ctrlLatinJOnThePhysicalC", { 'j', 54, true }, Action::pass },
        KeyCase { "plainC", { 'c', 54 }, Action::pass },
        KeyCase { "ctrlShiftC", { 'C', 54, true, true }, Action::pass },
        KeyCase { "ctrlAltC", { 'c', 54, true, false, true }, Action::pass },
        KeyCase { "ctrlSuperC", { 'c', 54, true, false, false, true }, Action::pass },
        KeyCase { "escape", { escape, 9 }, Action::dismiss },
        KeyCase { "altEscape", { escape, 9, false, false, true }, Action::pass },
        KeyCase { "shiftEscape", { escape, 9, false, true }, Action::pass },
        KeyCase { "ctrlEscape", { escape, 9, true }, Action::pass },
        KeyCase { "superEscape", { escape, 9, false, false, false, true }, Action::pass },
        KeyCase { "otherKey", { 'x', 53, true }, Action::pass }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CopyOfferKeysEvent, ReadsQtsNativeKeyAndModifiers)
{
    QKeyEvent event = keyPress(cyrillicEs, 54, Qt::ControlModifier | Qt::GroupSwitchModifier);
    const CopyOfferKeys::Press press = CopyOfferKeys::fromEvent(event);
    EXPECT_EQ(press.keysym, cyrillicEs);
    EXPECT_EQ(press.keycode, 54u);
    EXPECT_TRUE(press.control);
    EXPECT_TRUE(press.alt) << "AltGr counts as Alt";
    EXPECT_FALSE(press.shift);
    EXPECT_FALSE(press.super);
    EXPECT_TRUE(CopyOfferKeys::fromEvent(keyPress('c', 54, Qt::MetaModifier)).super);
}

} // namespace
} // namespace tessary

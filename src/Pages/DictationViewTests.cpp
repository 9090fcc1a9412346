#include "Components/FakeCaptureKeyboard.h"
#include "Components/KitTestState.h"
#include "Components/ListeningKbdChip.h"
#include "Components/QtCaptureEventSource.h"
#include "Components/SelChip.h"
#include "Components/ValueChipMenu.h"
#include "Components/WMToggle.h"
#include "Dictation/HotkeyCapture.h"
#include "Dictation/KeyCaptureGate.h"
#include "Dictation/KeyRoleClash.h"
#include "Dictation/KeyboardLayout.h"
#include "Dictation/QuickPolishConflict.h"
#include "Foundation/ManualClock.h"
#include "Pages/DictationKeyRow.h"
#include "Pages/DictationView.h"
#include "Platform/Hotkeys/FakeKeyboardLayoutSource.h"
#include "Theme/FrameTicker.h"
#include "support/MainLoop.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPoint>
#include <QRect>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessary {
namespace {

using testing::drainMainLoop;
using testing::pumpUntil;

struct DictationViewKey {
    std::uint32_t code;
    std::uint32_t keysym;
    Qt::Key qtKey;
    const char* text;
};

const DictationViewKey dvControlLeft { 37, 0xffe3, Qt::Key_Control, "" };
const DictationViewKey dvControlRight { 105, 0xffe4, Qt::Key_Control, "" };
const DictationViewKey dvAltLeft { 64, 0xffe9, Qt::Key_Alt, "" };
const DictationViewKey dvSpace { 65, 0x20, Qt::Key_Space, " " };
const DictationViewKey dvF13 { 191, 0xffca, Qt::Key_F13, "" };
const DictationViewKey dvSharpS { 20, 0xdf, Qt::Key_ssharp, "ß" };
const DictationViewKey dvOUmlaut { 47, 0xf6, Qt::Key_Odiaeresis, "ö" };
const DictationViewKey dvLetterA { 38, 0x61, Qt::Key_A, "a" };

// The input devices of a test: answers when the test lets it, on the worker thread that asks.
class DictationViewDevices {
public:
    std::function<std::vector<std::string>()> lister()
    {
        return [future = answer_.get_future().share(), names = names_] {
            future.wait();
            return *names;
        };
    }
    void answer(std::vector<std::string> names)
    {
        *names_ = std::move(names);
        answer_.set_value();
    }

private:
    std::promise<void> answer_;
    std::shared_ptr<std::vector<std::string>> names_ = std::make_shared<std::vector<std::string>>();
};

class DictationViewTest : public ::testing::Test {
protected:
    explicit DictationViewTest(const std::string& layout = "us")
        : keyboard(layout)
    {
        layoutSource->setMap(platform::CharacterMap { { U'a', 0 }, { U'ß', 27 }, { U'z', 16 } });
        KeyboardLayout::setSource(layoutSource);
        EngineActions actions;
        actions.setPushToTalkKey = [this](const std::string& name) { calls.push_back("ptt " + name); };
        actions.setLockKey = [this](const std::string& name) { calls.push_back("lock " + name); };
        actions.setLockEnabled = [this](bool on) { calls.push_back(on ? "lock on" : "lock off"); };
        actions.setMicrophone = [this](const std::string& name) { calls.push_back("mic " + name); };
        actions.setPillVisibility = [this](bool on) { calls.push_back(on ? "pill on" : "pill off"); };
        state.setActions(actions);
    }

    ~DictationViewTest() override
    {
        if (!answered)
            devices.answer({});
        window.reset();
        drainMainLoop();
        KeyboardLayout::setSource(nullptr);
    }

    void open()
    {
        window = std::make_unique<QWidget>();
        window->resize(720, 720);
        auto* layout = new QVBoxLayout(window.get());
        view = new DictationView(ticker, state,
            DictationPageServices { source, devices.lister(), gate, [this] { return keyNote; } });
        layout->addWidget(view);
        window->show();
        QApplication::setActiveWindow(window.get());
        drainMainLoop();
    }

    void answerDevices(std::vector<std::string> names)
    {
        answered = true;
        devices.answer(std::move(names));
        pumpUntil([this] { return !view->micOptions().empty(); });
    }

    void send(QEvent::Type type, const DictationViewKey& key)
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        QKeyEvent event(
            type, key.qtKey, Qt::NoModifier, key.code, key.keysym, 0, QString::fromUtf8(key.text));
        QApplication::sendEvent(target, &event);
    }
    void press(const DictationViewKey& key) { send(QEvent::KeyPress, key); }
    void release(const DictationViewKey& key) { send(QEvent::KeyRelease, key); }
    void tap(const DictationViewKey& key)
    {
        press(key);
        release(key);
    }
    void click(QWidget& widget) { QTest::mouseClick(&widget, Qt::LeftButton); }

    ManualClock clock;
    testing::KitTestState testState { clock };
    AppState& state = testState.state;
    FrameTicker ticker { clock };
    KeyCaptureGate gate { clock };
    FakeCaptureKeyboard keyboard;
    QtCaptureEventSource source { keyboard };
    std::shared_ptr<platform::FakeKeyboardLayoutSource> layoutSource
        = std::make_shared<platform::FakeKeyboardLayoutSource>();
    DictationViewDevices devices;
    bool answered = false;
    std::vector<std::string> calls;
    // The Settings' line on the dictation key's path; none as in an X11 session.
    std::optional<std::string> keyNote;
    std::unique_ptr<QWidget> window;
    DictationView* view = nullptr;
};

const QString dictationViewHelp
    = "Hold to talk. Use Right Ctrl, Super, Alt, Ctrl, F13–F15, or combine modifiers "
      "(like Ctrl+Alt). Letter keys would type into your apps.";

TEST_F(DictationViewTest, RightCtrlStoresFnAndTheChipReadsRightCtrl)
{
    state.setPushToTalkKey("ctrl");
    open();
    EXPECT_EQ(view->pttChipText(), "Ctrl");
    click(view->pttChange());
    ASSERT_TRUE(view->pttRecorder().listening());
    EXPECT_EQ(view->pttChipText(), std::nullopt);
    ASSERT_NE(view->pttListeningChip(), nullptr);
    EXPECT_EQ(view->pttListeningChip()->shownText(), "press a key…");
    EXPECT_TRUE(gate.suppressesLiveHotkeys()) << "the live hotkeys are silent while the page listens";
    press(dvControlRight);
    EXPECT_EQ(view->pttListeningChip()->shownText(), "Right Ctrl");
    release(dvControlRight);
    EXPECT_EQ(state.pushToTalkKey(), "fn");
    EXPECT_EQ(calls, std::vector<std::string> { "ptt fn" });
    EXPECT_EQ(view->pttChipText(), "Right Ctrl");
    EXPECT_EQ(view->pttRow().subText(), dictationViewHelp);
    EXPECT_EQ(view->lockRow().subText(),
        "Tap space mid-dictation to go hands-free · tap Right Ctrl again to finish");
    EXPECT_FALSE(gate.suppressesLiveHotkeys());
}

TEST_F(DictationViewTest, ACombinationShowsItsPreviewAndIsStoredOnTheLastRelease)
{
    open();
    click(view->pttChange());
    press(dvControlLeft);
    press(dvAltLeft);
    EXPECT_EQ(view->pttListeningChip()->shownText(), "Ctrl+Alt");
    release(dvControlLeft);
    EXPECT_TRUE(calls.empty());
    release(dvAltLeft);
    EXPECT_EQ(state.pushToTalkKey(), "ctrl+opt");
    EXPECT_EQ(calls, std::vector<std::string> { "ptt ctrl+opt" });
    EXPECT_EQ(view->pttChipText(), "Ctrl+Alt");
}

TEST_F(DictationViewTest, ASwallowedSpaceDoesNotClickTheFocusedChangeButton)
{
    state.setLockKey("tab");
    open();
    QSignalSpy clicked(&view->lockChange(), &QAbstractButton::clicked);
    click(view->lockChange());
    ASSERT_EQ(clicked.count(), 1);
    view->lockChange().setFocus();
    ASSERT_TRUE(view->lockChange().hasFocus());
    tap(dvSpace);
    EXPECT_EQ(state.lockKey(), "space");
    EXPECT_EQ(calls, std::vector<std::string> { "lock space" });
    EXPECT_EQ(clicked.count(), 1) << "the space bar did not press the button";
    EXPECT_FALSE(view->lockRecorder().listening()) << "no second capture started";
}

TEST_F(DictationViewTest, ACollisionWithQuickPolishIsShownAndTheCaptureKeepsListening)
{
    state.setSelectionPolishEnabled(true);
    state.setSelectionPolishKey("left-opt");
    state.setPushToTalkKey("ctrl");
    open();
    click(view->pttChange());
    tap(dvAltLeft);
    EXPECT_EQ(view->pttRow().subText(), QString::fromUtf8(QuickPolishConflict::collisionText.data()));
    EXPECT_TRUE(view->pttRecorder().listening());
    EXPECT_EQ(state.pushToTalkKey(), "ctrl");
    tap(dvControlRight);
    EXPECT_EQ(state.pushToTalkKey(), "fn");
    EXPECT_EQ(calls, std::vector<std::string> { "ptt fn" });
    EXPECT_EQ(view->pttRow().subText(), dictationViewHelp);
}

// The sub line's text as the row lays it out: its label and its rectangle in the row.
QRect dictationRowSubRect(DictationKeyRow& row)
{
    auto* sub = row.findChild<QLabel*>();
    return QRect(sub->mapTo(&row, QPoint(0, 0)), sub->size());
}

TEST_F(DictationViewTest, AOneLineRefusalTakesOneLineRightUnderTheLabel)
{
    open();
    auto& ptt = view->pttRow();
    const QRect help = dictationRowSubRect(ptt);
    click(view->pttChange());
    tap(dvLetterA);
    drainMainLoop();
    ASSERT_TRUE(view->pttRecorder().rejection().has_value());
    const QRect refusal = dictationRowSubRect(ptt);
    EXPECT_EQ(refusal.top(), help.top()) << "the refusal starts where the help line started";
    EXPECT_LT(refusal.height(), help.height()) << "one line, not the help line's two";
    EXPECT_EQ(ptt.height(), view->lockRow().height()) << "the row is as tall as the one-line lock row";
}

TEST_F(DictationViewTest, TheLockKeyCannotTakeThePushToTalkKeyNorTheReverse)
{
    state.setPushToTalkKey("F13");
    open();
    click(view->lockChange());
    tap(dvF13);
    EXPECT_EQ(view->lockRow().subText(), QString::fromUtf8(KeyRoleClash::pushToTalkTakenText.data()));
    EXPECT_TRUE(view->lockRecorder().listening());
    EXPECT_EQ(state.lockKey(), "space");

    state.setPushToTalkKey("fn");
    state.setLockKey("F13");
    click(view->pttChange());
    EXPECT_FALSE(view->lockRecorder().listening()) << "the click ended the lock capture";
    tap(dvF13);
    EXPECT_EQ(view->pttRow().subText(), QString::fromUtf8(KeyRoleClash::lockTakenText.data()));
    EXPECT_EQ(state.pushToTalkKey(), "fn");
    EXPECT_TRUE(calls.empty());
}

TEST_F(DictationViewTest, LeavingMidCaptureStoresNothing)
{
    open();
    click(view->pttChange());
    press(dvControlLeft);
    window->hide();
    EXPECT_FALSE(view->pttRecorder().listening());
    EXPECT_FALSE(gate.suppressesLiveHotkeys());
    release(dvControlLeft);
    EXPECT_EQ(state.pushToTalkKey(), "fn");
    EXPECT_TRUE(calls.empty());
}

TEST_F(DictationViewTest, TheMicrophoneMenuShowsOnlyTheCurrentValueUntilTheDevicesAnswer)
{
    state.setMicrophone("USB Desk Mic");
    open();
    EXPECT_EQ(view->micChip().entries(), std::vector<QString> { "USB Desk Mic" });
    answerDevices({ "System default", "USB Desk Mic", "Virtual Microphone" });
    EXPECT_EQ(view->micChip().entries(),
        (std::vector<QString> { "Automatic (system input)", "USB Desk Mic", "Virtual Microphone" }));
    view->micChip().menu().actions().at(2)->trigger();
    EXPECT_EQ(state.microphone(), "Virtual Microphone");
    EXPECT_EQ(calls, std::vector<std::string> { "mic Virtual Microphone" });
    EXPECT_EQ(view->micChip().current(), "Virtual Microphone");
}

TEST_F(DictationViewTest, PausedHotkeysAndThePillSwitches)
{
    state.setHotkeysPaused(true);
    open();
    EXPECT_EQ(view->pttRow().subText(), "Hotkeys are paused — turn on Accessibility to use them");
    EXPECT_TRUE(view->restHiddenToggle().isEnabled());
    click(view->pillToggle());
    EXPECT_FALSE(state.pillVisible());
    EXPECT_EQ(calls, std::vector<std::string> { "pill off" });
    EXPECT_FALSE(view->restHiddenToggle().isEnabled());
    EXPECT_FALSE(state.pillRestHidden()) << "dimming the switch leaves its value";
}

TEST_F(DictationViewTest, TheDictationKeysPathUnderWaylandTakesThePlaceOfTheHelpLine)
{
    keyNote = "The dictation key works only while an X11 window is in front.";
    open();
    EXPECT_EQ(view->pttRow().subText(), "The dictation key works only while an X11 window is in front.");
}

TEST_F(DictationViewTest, PausedHotkeysAreSaidBeforeTheDictationKeysPath)
{
    keyNote = "The dictation key is read from your keyboards through the input group.";
    state.setHotkeysPaused(true);
    open();
    EXPECT_EQ(view->pttRow().subText(), "Hotkeys are paused — turn on Accessibility to use them");
}

class DictationViewGermanTest : public DictationViewTest {
protected:
    DictationViewGermanTest()
        : DictationViewTest("de")
    {
    }
};

TEST_F(DictationViewGermanTest, SharpSIsStoredAsTyped)
{
    open();
    click(view->lockChange());
    tap(dvSharpS);
    EXPECT_EQ(state.lockKey(), "ß");
    EXPECT_EQ(calls, std::vector<std::string> { "lock ß" });
    EXPECT_EQ(view->lockFallbackNotice(), std::nullopt) << "the layout binds ß";
    EXPECT_EQ(view->lockChipText(), "ß");
}

TEST_F(DictationViewGermanTest, AFallbackNoticeLastsUntilTheNextCaptureOfItsRow)
{
    open();
    click(view->lockChange());
    tap(dvOUmlaut);
    EXPECT_EQ(state.lockKey(), "Ö");
    const QString notice = "“Ö” isn't a key Tessary can bind on this keyboard layout — lock reset to space.";
    EXPECT_EQ(view->lockRow().subText(), notice);
    click(view->pillToggle());
    click(view->pttChange());
    tap(dvControlRight);
    EXPECT_EQ(view->lockRow().subText(), notice) << "other controls leave the notice";
    click(view->lockChange());
    EXPECT_EQ(view->lockFallbackNotice(), std::nullopt);
    EXPECT_NE(view->lockRow().subText(), notice);
}

} // namespace
} // namespace tessary

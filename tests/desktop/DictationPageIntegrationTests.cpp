#include "App/AppState.h"
#include "App/FakeGeneralPasteboard.h"
#include "Audio/AudioInputDevices.h"
#include "Components/QtCaptureEventSource.h"
#include "Components/XkbCaptureKeyboard.h"
#include "Dictation/HotkeyCapture.h"
#include "Dictation/HotkeyManager.h"
#include "Dictation/KeyboardLayout.h"
#include "Foundation/ManualClock.h"
#include "Foundation/MemorySettingsStore.h"
#include "Foundation/Process.h"
#include "Pages/DictationView.h"
#include "Platform/Accessibility/FakeAccessibilityClient.h"
#include "Platform/Audio/PulseAudioPlatform.h"
#include "Platform/Hotkeys/X11InputTrustProbe.h"
#include "Platform/Hotkeys/XGrabLockKeySuppressor.h"
#include "Platform/Hotkeys/XInputKeyEventSource.h"
#include "Platform/Hotkeys/XkbKeyboardLayoutSource.h"
#include "Platform/Input/XTestSyntheticKeyboard.h"
#include "Theme/FrameTicker.h"
#include "support/MainLoop.h"
#include "support/PulseAudioServer.h"
#include "support/TestDesktop.h"
#include "support/TestStoreFiles.h"
#include "support/XTestKeyPresser.h"

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace tessary {

namespace testing {
TestDesktop& desktopSession();
}

namespace {

using testing::XTestKeyPresser;

constexpr std::uint8_t dictationPageF13 = 191;
constexpr std::uint8_t dictationPageCapsLock = 66;
constexpr std::uint8_t dictationPageEscape = 9;

// The Dictation page in a real window on the private desktop, the real hotkey manager on the X11 backends
// beside it; keys come through XTEST, so they travel the X server, Qt's xcb platform and the capture's event
// filter as a user's keys do.
class DictationPageDesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        Process::run({ "setxkbmap", "-display", testing::desktopSession().display(), "us" });
        KeyboardLayout::setSource(layout);
        manager.onStart = [this] { ++starts; };
        manager.onFinish = [this] { ++finishes; };
        manager.onPolishSelection = [this] {
            ++polishes;
            return true;
        };
        witness.startListening([this](const platform::KeyEvent& event) { witnessed.push_back(event); });
        manager.install();
        ASSERT_EQ(manager.status(), HotkeyManager::Status::active);
    }

    void TearDown() override
    {
        window.reset();
        testing::drainMainLoop();
        witness.stopListening();
        KeyboardLayout::setSource(nullptr);
    }

    void open(std::function<std::vector<std::string>()> devices = {})
    {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        field = new QLineEdit;
        layout->addWidget(field);
        view = new DictationView(
            ticker, state, DictationPageServices { events, std::move(devices), KeyCaptureGate::shared() });
        layout->addWidget(view);
        window->resize(720, 760);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(testing::pumpUntil([this] { return window->isActiveWindow(); }));
        field->setFocus();
        ASSERT_TRUE(testing::pumpUntil([this] { return field->hasFocus(); }));
    }

    // Pumps until a source that keeps every key saw `count` events: the manager's source has them too.
    void settleAfter(std::size_t count)
    {
        ASSERT_TRUE(testing::pumpUntil([&] { return witnessed.size() >= count; }));
        testing::drainMainLoop();
    }

    MemorySettingsStore settings;
    testing::TestStoreFiles storeFiles;
    FakeGeneralPasteboard pasteboard;
    AppState state { settings, SteadyClock::shared(), pasteboard, storeFiles.files(),
        storeFiles.dataFolder() };
    ManualClock clock;
    FrameTicker ticker { clock };
    XkbCaptureKeyboard keyboard;
    QtCaptureEventSource events { keyboard };
    platform::XTestSyntheticKeyboard synthetic { {}, clock };
    platform::XInputKeyEventSource keys { {}, synthetic.sessionCount(), synthetic.eventSourceDevice() };
    platform::XGrabLockKeySuppressor suppressor;
    std::shared_ptr<platform::XkbKeyboardLayoutSource> layout
        = std::make_shared<platform::XkbKeyboardLayoutSource>();
    platform::FakeAccessibilityClient accessibility;
    platform::X11InputTrustProbe trust { accessibility };
    HotkeyManager manager { { keys, suppressor, *layout, trust } };
    platform::XInputKeyEventSource witness { {}, synthetic.sessionCount(), std::nullopt };
    std::vector<platform::KeyEvent> witnessed;
    XTestKeyPresser presser;
    std::unique_ptr<QWidget> window;
    QLineEdit* field = nullptr;
    DictationView* view = nullptr;
    int starts = 0;
    int finishes = 0;
    int polishes = 0;
};

TEST_F(DictationPageDesktop, LeftCtrlWithLeftAltStoresTheChordAndNoLiveHotkeyActs)
{
    state.setSelectionPolishEnabled(false);
    manager.setSelectionPolishKey("ctrl+opt");
    open();
    view->startPTT();
    presser.press(XTestKeyPresser::leftControl);
    presser.press(XTestKeyPresser::leftAlt);
    presser.release(XTestKeyPresser::leftControl);
    presser.release(XTestKeyPresser::leftAlt);
    ASSERT_TRUE(testing::pumpUntil([this] { return state.pushToTalkKey() == "ctrl+opt"; }));
    settleAfter(4);
    EXPECT_EQ(polishes, 0) << "the selection chord stayed silent during the capture";
    EXPECT_EQ(starts, 0);
}

TEST_F(DictationPageDesktop, RightCtrlAloneIsRecordedAsTheFunctionKey)
{
    manager.setPushToTalkKey("F13");
    open();
    view->startPTT();
    presser.tap(XTestKeyPresser::rightControl);
    ASSERT_TRUE(testing::pumpUntil([this] { return !view->pttRecorder().listening(); }));
    EXPECT_EQ(state.pushToTalkKey(), "fn");
}

TEST_F(DictationPageDesktop, F13CapturedAndReleasedStartsAndFinishesNoTake)
{
    manager.setPushToTalkKey("F13");
    open();
    view->startPTT();
    presser.tap(dictationPageF13);
    ASSERT_TRUE(testing::pumpUntil([this] { return state.pushToTalkKey() == "F13"; }));
    settleAfter(2);
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(finishes, 0);
}

TEST_F(DictationPageDesktop, AFocusedLineEditGetsNoTextWhileListening)
{
    open();
    view->startPTT();
    presser.tap(XTestKeyPresser::keyA);
    presser.tap(XTestKeyPresser::space);
    ASSERT_TRUE(testing::pumpUntil([this] { return view->pttRecorder().rejection().has_value(); }));
    EXPECT_TRUE(view->pttRecorder().listening());
    presser.tap(dictationPageEscape);
    // Escape comes after the other keys, so they were all handled when it ends the capture.
    ASSERT_TRUE(testing::pumpUntil([this] { return !view->pttRecorder().listening(); }));
    EXPECT_EQ(field->text(), "");
    presser.tap(XTestKeyPresser::keyA);
    EXPECT_TRUE(testing::pumpUntil([this] { return field->text() == "a"; }));
    EXPECT_EQ(state.pushToTalkKey(), "fn");
}

TEST_F(DictationPageDesktop, CapsLockIsJudgedByTheServersLockState)
{
    open();
    view->startLock();
    presser.tap(dictationPageCapsLock);
    ASSERT_TRUE(testing::pumpUntil([this] { return view->lockRecorder().rejection().has_value(); }));
    EXPECT_EQ(view->lockRecorder().rejection(), std::string(HotkeyCapture::lockText))
        << "Caps Lock turned on";
    view->lockRecorder().stop();

    std::vector<std::optional<std::string>> refusals;
    QObject::connect(&view->lockRecorder(), &HotkeyCapture::changed, view,
        [this, &refusals] { refusals.push_back(view->lockRecorder().rejection()); });
    view->startLock();
    presser.tap(dictationPageCapsLock);
    presser.tap(XTestKeyPresser::keyA);
    // The A arrives after the second Caps Lock press, so that press was judged when A is stored.
    ASSERT_TRUE(testing::pumpUntil([this] { return state.lockKey() == "A"; }));
    for (const auto& refusal : refusals)
        EXPECT_EQ(refusal, std::nullopt) << "Caps Lock turned off is no candidate";
    EXPECT_FALSE(keyboard.capsLockOn());
}

TEST_F(DictationPageDesktop, TheVirtualMicrophoneIsListedAfterTheAutomaticEntry)
{
    testing::PulseAudioServer server;
    platform::PulseAudioPlatform audio;
    AudioInputDevices devices(audio);
    open([&devices] {
        std::vector<std::string> names;
        for (const auto& device : devices.list())
            names.push_back(device.name);
        return names;
    });
    ASSERT_TRUE(testing::pumpUntil([this] { return !view->micOptions().empty(); }));
    const auto listed = devices.list();
    ASSERT_FALSE(listed.empty());
    ASSERT_GE(view->micOptions().size(), 2u);
    EXPECT_EQ(view->micOptions()[0], "Automatic (system input)");
    EXPECT_EQ(view->micOptions()[1], listed.front().name);
    window.reset();
    testing::drainMainLoop();
}

} // namespace
} // namespace tessary

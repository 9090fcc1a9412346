#include "Dictation/HotkeyManager.h"
#include "Dictation/KeyCodes.h"
#include "Dictation/KeyboardLayout.h"
#include "Foundation/Logger.h"
#include "Foundation/ManualClock.h"
#include "Foundation/Process.h"
#include "Platform/Accessibility/AtspiAccessibilityClient.h"
#include "Platform/Accessibility/FakeAccessibilityClient.h"
#include "Platform/Hotkeys/X11InputTrustProbe.h"
#include "Platform/Hotkeys/XGrabLockKeySuppressor.h"
#include "Platform/Hotkeys/XInputKeyEventSource.h"
#include "Platform/Hotkeys/XkbKeyboardLayoutSource.h"
#include "Platform/Input/XTestSyntheticKeyboard.h"
#include "support/AccessibilityTestDesktop.h"
#include "support/MainLoop.h"
#include "support/XTestKeyPresser.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <vector>
#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-keysyms.h>

namespace tessary {
namespace {

using namespace std::chrono_literals;
using testing::XTestKeyPresser;

// Counts the key presses and releases the window with the input focus gets, on a connection of its own:
// X delivers key events to every client that selected them on the window.
class FocusedWindowKeys {
public:
    FocusedWindowKeys()
        : connection_(xcb_connect(nullptr, nullptr))
    {
    }
    ~FocusedWindowKeys() { xcb_disconnect(connection_); }
    FocusedWindowKeys(const FocusedWindowKeys&) = delete;
    FocusedWindowKeys& operator=(const FocusedWindowKeys&) = delete;

    // Watches the focused window once it is an application's, not the root or none.
    bool watchFocusedWindow()
    {
        const auto root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        xcb_window_t focus = XCB_NONE;
        const bool focused = testing::pumpUntil([&] {
            std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> reply(
                xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr),
                &std::free);
            focus = reply ? reply->focus : XCB_NONE;
            return focus != XCB_NONE && focus != XCB_INPUT_FOCUS_POINTER_ROOT && focus != root;
        });
        const std::uint32_t mask = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE;
        xcb_change_window_attributes(connection_, focus, XCB_CW_EVENT_MASK, &mask);
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
        return focused;
    }

    // The presses and releases of an X11 key code seen so far.
    int eventsOf(std::uint8_t keyCode)
    {
        while (std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event {
            xcb_poll_for_event(connection_), &std::free }) {
            const auto type = event->response_type & 0x7f;
            if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE)
                ++counts_[reinterpret_cast<const xcb_key_press_event_t*>(event.get())->detail];
        }
        return counts_[keyCode];
    }

private:
    xcb_connection_t* connection_;
    std::map<std::uint8_t, int> counts_;
};

// The hotkey manager on the X11 backends, on a private desktop with the accessibility test application;
// keys are pressed through XTEST as an automation tool would. Our own synthetic keyboard runs on a manual
// clock, so its grace after a session passes only when a test moves the clock on.
class HotkeyManagerX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        Process::run({ "setxkbmap", "-display", desktop.display(), "us" });
        KeyboardLayout::setSource(layout);
        manager.onStart = [this] { ++starts; };
        manager.onFinish = [this] { ++finishes; };
        manager.onLock = [this] { ++locks; };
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
        witness.stopListening();
        KeyboardLayout::setSource(nullptr);
    }

    // Pumps the main loop until a source that keeps every key has seen `count` events in all, then once
    // more: the manager's source, whose connection received the same events at the same time, has then
    // handled them too.
    void settleAfter(std::size_t count)
    {
        ASSERT_TRUE(testing::pumpUntil([&] { return witnessed.size() >= count; }));
        testing::drainMainLoop();
    }

    testing::TestDesktop& desktop = testing::AccessibilityTestDesktop::shared().desktop;
    testing::AccessibilityTestApp& app = testing::AccessibilityTestDesktop::shared().app;
    ManualClock clock;
    platform::XTestSyntheticKeyboard synthetic { {}, clock };
    platform::XInputKeyEventSource keys { {}, synthetic.sessionCount(), synthetic.eventSourceDevice() };
    platform::XGrabLockKeySuppressor suppressor;
    std::shared_ptr<platform::XkbKeyboardLayoutSource> layout
        = std::make_shared<platform::XkbKeyboardLayoutSource>();
    platform::FakeAccessibilityClient accessibility;
    platform::X11InputTrustProbe trust { accessibility };
    HotkeyManager manager { { keys, suppressor, *layout, trust } };
    // Sees our own synthetic keys too.
    platform::XInputKeyEventSource witness { {}, synthetic.sessionCount(), std::nullopt };
    std::vector<platform::KeyEvent> witnessed;
    XTestKeyPresser presser;
    ScopedLogCapture logs;
    int starts = 0;
    int finishes = 0;
    int locks = 0;
    int polishes = 0;
};

TEST_F(HotkeyManagerX11, RightCtrlHeldRecordsAndItsReleaseFinishes)
{
    presser.press(XTestKeyPresser::rightControl);
    ASSERT_TRUE(testing::pumpUntil([&] { return starts == 1; }));
    EXPECT_EQ(finishes, 0);

    presser.release(XTestKeyPresser::rightControl);
    ASSERT_TRUE(testing::pumpUntil([&] { return finishes == 1; }));
    EXPECT_EQ(starts, 1);
}

TEST_F(HotkeyManagerX11, LeftCtrlWithLeftAltPressesTheCtrlOptChord)
{
    manager.setSelectionPolishKey("ctrl+opt");

    presser.press(XTestKeyPresser::leftControl);
    presser.press(XTestKeyPresser::leftAlt);
    ASSERT_TRUE(testing::pumpUntil([&] { return polishes == 1; }));
    presser.release(XTestKeyPresser::leftAlt);
    presser.release(XTestKeyPresser::leftControl);
    EXPECT_EQ(starts, 0);
}

TEST_F(HotkeyManagerX11, SpaceIsHeldBackInALiveTake)
{
    app.run("text lineEdit ");
    app.run("focus lineEdit");
    FocusedWindowKeys field;
    ASSERT_TRUE(field.watchFocusedWindow());

    presser.press(XTestKeyPresser::rightControl);
    ASSERT_TRUE(testing::pumpUntil([&] { return starts == 1; }));
    ASSERT_EQ(manager.lockSuppressionStatus(), HotkeyManager::LockSuppressionStatus::active);
    presser.tap(XTestKeyPresser::space);
    ASSERT_TRUE(testing::pumpUntil([&] { return locks == 1; }));
    presser.release(XTestKeyPresser::rightControl);
    presser.tap(XTestKeyPresser::keyA);
    ASSERT_TRUE(testing::pumpUntil([&] { return app.valueOf("lineEdit") == "a"; }));
    EXPECT_GE(field.eventsOf(XTestKeyPresser::keyA), 2) << "the press and release of a reach the field";
    EXPECT_EQ(field.eventsOf(XTestKeyPresser::space), 0) << "the held back space reached the field";
    EXPECT_TRUE(manager.isLocked());
    EXPECT_EQ(finishes, 0);
    presser.tap(XTestKeyPresser::rightControl);
    EXPECT_TRUE(testing::pumpUntil([&] { return finishes == 1; }));
}

// The desktop's window manager holds Alt+Space, so the space is grabbed only with the modifiers named: the
// press that locks the take comes with Right Ctrl held, the one in the locked take without.
TEST_F(HotkeyManagerX11, SpaceReachesTheFieldInALockedTake)
{
    app.run("text lineEdit ");
    app.run("focus lineEdit");
    presser.press(XTestKeyPresser::rightControl);
    ASSERT_TRUE(testing::pumpUntil([&] { return starts == 1; }));
    presser.tap(XTestKeyPresser::space);
    ASSERT_TRUE(testing::pumpUntil([&] { return locks == 1; }));
    presser.release(XTestKeyPresser::rightControl);
    presser.tap(XTestKeyPresser::keyA);
    ASSERT_TRUE(testing::pumpUntil([&] { return app.valueOf("lineEdit") == "a"; }));

    presser.tap(XTestKeyPresser::space);
    presser.tap(XTestKeyPresser::keyA);
    EXPECT_TRUE(testing::pumpUntil([&] { return app.valueOf("lineEdit") == "a a"; }))
        << "the field holds \"" << app.valueOf("lineEdit") << "\"";

    presser.tap(XTestKeyPresser::rightControl);
    EXPECT_TRUE(testing::pumpUntil([&] { return finishes == 1; }));
}

// A grabbed press holds the keyboard frozen until it is answered; a suppression removed before it read the
// press must pass it on, or the focused window never gets it.
TEST_F(HotkeyManagerX11, ASuppressionRemovedOnAnUnreadPressPassesItOn)
{
    app.run("text lineEdit ");
    app.run("focus lineEdit");
    platform::XGrabLockKeySuppressor grab;
    int offered = 0;
    ASSERT_TRUE(grab.install(
        KeyCodes::space, {},
        [&](const platform::KeyEvent&) {
            ++offered;
            return platform::LockKeySuppressor::Decision::swallow;
        },
        nullptr));
    ASSERT_TRUE(grab.isEnabled());

    presser.press(XTestKeyPresser::space);
    grab.remove();
    presser.release(XTestKeyPresser::space);
    presser.tap(XTestKeyPresser::keyA);
    EXPECT_TRUE(testing::pumpUntil([&] { return app.valueOf("lineEdit") == " a"; }))
        << "the field holds \"" << app.valueOf("lineEdit") << "\"";
    EXPECT_EQ(offered, 0);
}

TEST_F(HotkeyManagerX11, OurOwnPasteStartsNoTakeWhileOtherSyntheticKeysDo)
{
    manager.setPushToTalkKey("ctrl");
    const platform::KeyChord paste { XKB_KEY_v, { .control = true } };
    {
        auto session = synthetic.openSession();
        session->keyDown(paste);
        session->keyUp(paste);
    }
    settleAfter(4);
    clock.advance(platform::XInputKeyEventSource::syntheticGrace);

    presser.press(XTestKeyPresser::leftControl);
    ASSERT_TRUE(testing::pumpUntil([&] { return starts == 1; }));
    EXPECT_EQ(finishes, 0) << "the paste's Ctrl went down and up before";
    presser.release(XTestKeyPresser::leftControl);
    EXPECT_TRUE(testing::pumpUntil([&] { return finishes == 1; }));
}

TEST_F(HotkeyManagerX11, WithinTheGraceAfterOurSessionTheSyntheticDevicesKeysAreOurs)
{
    manager.setPushToTalkKey("ctrl");
    synthetic.openSession().reset();
    clock.advance(platform::XInputKeyEventSource::syntheticGrace - 1ms);
    presser.tap(XTestKeyPresser::leftControl);
    settleAfter(2);
    clock.advance(1ms);

    presser.press(XTestKeyPresser::leftControl);
    ASSERT_TRUE(testing::pumpUntil([&] { return starts == 1; }));
    presser.release(XTestKeyPresser::leftControl);
    ASSERT_TRUE(testing::pumpUntil([&] { return finishes == 1; }));
    EXPECT_EQ(starts, 1) << "the tap inside the grace started no take";
}

TEST_F(HotkeyManagerX11, ALayoutChangeRebindsALetterAndSaysSo)
{
    manager.setPushToTalkKey("a");
    ASSERT_EQ(manager.pushToTalk(), KeySpec::character(0));

    ASSERT_TRUE(Process::run({ "setxkbmap", "-display", desktop.display(), "fr" }).exit.succeeded());
    ASSERT_TRUE(testing::pumpUntil([&] { return manager.pushToTalk() == KeySpec::character(12); }));
    EXPECT_TRUE(logs->contains("keyboard layout changed — hotkeys re-resolved and re-armed"));

    presser.tap(XTestKeyPresser::keyQ);
    EXPECT_TRUE(testing::pumpUntil([&] { return finishes == 1; }));
    EXPECT_EQ(starts, 1);
}

// Sets the accessibility bus's switch, as the desktop's settings do.
void setAccessibilityBus(bool enabled)
{
    const auto result = Process::run({ "dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
        "/org/a11y/bus", "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status", "string:IsEnabled",
        std::string("variant:boolean:") + (enabled ? "true" : "false") });
    ASSERT_TRUE(result.exit.succeeded()) << result.errorOutput;
}

TEST_F(HotkeyManagerX11, TheProbeIsFalseWithTheAccessibilityBusOff)
{
    platform::AtspiAccessibilityClient atspi;
    platform::X11InputTrustProbe probe { atspi };

    setAccessibilityBus(false);
    EXPECT_TRUE(probe.displayOffersInput());
    EXPECT_FALSE(probe.isTrusted());

    setAccessibilityBus(true);
    EXPECT_TRUE(probe.isTrusted());
}

} // namespace
} // namespace tessary

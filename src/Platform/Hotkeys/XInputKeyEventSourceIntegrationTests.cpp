#include "Foundation/ManualClock.h"
#include "Foundation/Process.h"
#include "Platform/Hotkeys/XInputKeyEventSource.h"
#include "Platform/Hotkeys/XkbKeyboardLayoutSource.h"
#include "Platform/Input/SyntheticSessionCount.h"
#include "Platform/Input/XTestSyntheticKeyboard.h"
#include "support/MainLoop.h"
#include "support/TestDesktop.h"
#include "support/XTestKeyPresser.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tessary::platform {
namespace {

using testing::XTestKeyPresser;

// The raw key source and the layout source on a private X server, keys pressed through XTEST.
class XInputKeysOnDisplay : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        desktop = new testing::TestDesktop();
        static int argc = 1;
        static char name[] = "tessary-hotkeys-integration";
        static char* argv[] = { name, nullptr };
        application = new QCoreApplication(argc, argv);
    }

    static void TearDownTestSuite()
    {
        delete application;
        delete desktop;
    }

    void SetUp() override
    {
        Process::run({ "setxkbmap", "-display", desktop->display(), "-option", "", "us" });
        source->startListening([this](const KeyEvent& event) { events.push_back(event); });
    }

    void TearDown() override { source->stopListening(); }

    bool waitForEvents(std::size_t count)
    {
        return testing::pumpUntil([&] { return events.size() >= count; });
    }

    static inline testing::TestDesktop* desktop = nullptr;
    static inline QCoreApplication* application = nullptr;

    ManualClock clock;
    SyntheticSessionCount sessions { clock };
    std::unique_ptr<XInputKeyEventSource> source
        = std::make_unique<XInputKeyEventSource>(std::string(), sessions, std::nullopt);
    XTestKeyPresser presser;
    std::vector<KeyEvent> events;
};

TEST_F(XInputKeysOnDisplay, ModifiersChangeFlagsAndOtherKeysGoDownAndUpWithThem)
{
    presser.press(XTestKeyPresser::rightControl);
    presser.press(XTestKeyPresser::leftAlt);
    presser.tap(XTestKeyPresser::keyA);
    presser.release(XTestKeyPresser::leftAlt);
    presser.release(XTestKeyPresser::rightControl);
    ASSERT_TRUE(waitForEvents(6));

    const auto held = ModifierFlags::function | ModifierFlags::option;
    const std::vector<KeyEvent> expected {
        { KeyEvent::Kind::flagsChanged, 63, ModifierFlags::function },
        { KeyEvent::Kind::flagsChanged, 58, held },
        { KeyEvent::Kind::keyDown, 0, held },
        { KeyEvent::Kind::keyUp, 0, held },
        { KeyEvent::Kind::flagsChanged, 58, ModifierFlags::function },
        { KeyEvent::Kind::flagsChanged, 63, ModifierFlags() },
    };
    EXPECT_EQ(events, expected);
}

TEST_F(XInputKeysOnDisplay, CapsLockFlagIsTheLockStateNotTheHeldKey)
{
    constexpr std::uint8_t capsLock = 66;
    presser.tap(capsLock);
    presser.tap(capsLock);
    ASSERT_TRUE(waitForEvents(4));

    EXPECT_EQ(events[0], (KeyEvent { KeyEvent::Kind::flagsChanged, 57, ModifierFlags::capsLock }));
    EXPECT_EQ(events[1], (KeyEvent { KeyEvent::Kind::flagsChanged, 57, ModifierFlags::capsLock }));
    EXPECT_EQ(events[3], (KeyEvent { KeyEvent::Kind::flagsChanged, 57, ModifierFlags() }));
}

TEST_F(XInputKeysOnDisplay, AModifierHeldWhenListeningStartsIsInTheFlags)
{
    presser.press(XTestKeyPresser::leftControl);
    ASSERT_TRUE(waitForEvents(1));
    source->stopListening();
    events.clear();

    source->startListening([this](const KeyEvent& event) { events.push_back(event); });
    presser.tap(XTestKeyPresser::keyA);
    presser.release(XTestKeyPresser::leftControl);
    ASSERT_TRUE(waitForEvents(3));
    EXPECT_EQ(events[0], (KeyEvent { KeyEvent::Kind::keyDown, 0, ModifierFlags::control }));
    EXPECT_EQ(events[2], (KeyEvent { KeyEvent::Kind::flagsChanged, 59, ModifierFlags() }));
}

TEST_F(XInputKeysOnDisplay, ARemappedKeyActsAsWhatItTypes)
{
    ASSERT_TRUE(Process::run({ "setxkbmap", "-display", desktop->display(), "-option", "ctrl:nocaps", "us" })
                    .exit.succeeded());
    source->stopListening();
    source->startListening([this](const KeyEvent& event) { events.push_back(event); });

    constexpr std::uint8_t capsLockPosition = 66;
    presser.tap(capsLockPosition);
    ASSERT_TRUE(waitForEvents(2));
    EXPECT_EQ(events[0], (KeyEvent { KeyEvent::Kind::flagsChanged, 59, ModifierFlags::control }));
}

TEST_F(XInputKeysOnDisplay, OurSyntheticDevicesKeysAreDroppedOnlyAroundOurSessions)
{
    const auto device = XTestSyntheticKeyboard().eventSourceDevice();
    ASSERT_TRUE(device);
    XInputKeyEventSource filtered(std::string(), sessions, device);
    std::vector<KeyEvent> kept;
    filtered.startListening([&](const KeyEvent& event) { kept.push_back(event); });

    sessions.opened();
    presser.tap(XTestKeyPresser::keyA);
    sessions.closed();
    presser.tap(XTestKeyPresser::keyQ);
    // The unfiltered source saw both taps, so the filtered one, reading the same events, has handled them.
    ASSERT_TRUE(waitForEvents(4));
    testing::drainMainLoop();
    clock.advance(XInputKeyEventSource::syntheticGrace);
    presser.tap(XTestKeyPresser::space);
    ASSERT_TRUE(testing::pumpUntil([&] { return kept.size() >= 2; }));

    const std::vector<KeyEvent> expected { { KeyEvent::Kind::keyDown, 49, ModifierFlags() },
        { KeyEvent::Kind::keyUp, 49, ModifierFlags() } };
    EXPECT_EQ(kept, expected);
}

TEST_F(XInputKeysOnDisplay, TheLayoutSourceReadsTheDisplaysLayoutAndSaysWhenItChanges)
{
    XkbKeyboardLayoutSource layout;
    int changes = 0;
    layout.setChangeHandler([&] { ++changes; });
    EXPECT_EQ(layout.currentCharacterMap()->at(U'a'), 0);

    ASSERT_TRUE(Process::run({ "setxkbmap", "-display", desktop->display(), "fr" }).exit.succeeded());
    ASSERT_TRUE(testing::pumpUntil([&] { return changes > 0; }));
    EXPECT_EQ(layout.currentCharacterMap()->at(U'a'), 12);
    layout.setChangeHandler(nullptr);
}

} // namespace
} // namespace tessary::platform

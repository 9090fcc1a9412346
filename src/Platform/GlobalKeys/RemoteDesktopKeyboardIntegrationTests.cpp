#include "Platform/GlobalKeys/FakeRemoteDesktopPortal.h"
#include "Platform/GlobalKeys/PortalRequest.h"
#include "Platform/GlobalKeys/RemoteDesktopKeyboard.h"
#include "Platform/Input/SyntheticInputError.h"
#include "Platform/Session/LogindMockBuses.h"
#include "support/MainLoop.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QEvent>
#include <gtest/gtest.h>

#include <memory>
#include <vector>
#include <xkbcommon/xkbcommon-keysyms.h>

namespace tessary::platform {
namespace {

using testing::PrivateBus;
using testing::pumpUntil;
using KeyboardState = RemoteDesktopKeyboard::State;

// A private bus with the test's own portal on a connection of its own, and the keyboard under test on
// another.
class RemoteDesktopKeyboardTest : public ::testing::Test {
protected:
    RemoteDesktopKeyboardTest()
        : portalConnection_(QDBusConnection::connectToBus(QString::fromStdString(bus_.address()), "portal"))
        , portal_(std::make_unique<FakeRemoteDesktopPortal>(portalConnection_))
    {
    }
    ~RemoteDesktopKeyboardTest() override
    {
        keyboard_.reset();
        portal_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QDBusConnection::disconnectFromBus("portal");
    }

    RemoteDesktopKeyboard& keyboard()
    {
        if (!keyboard_) {
            keyboard_ = std::make_unique<RemoteDesktopKeyboard>(bus_.connection());
            keyboard_->onStateChange = [this](KeyboardState state) { states_.push_back(state); };
        }
        return *keyboard_;
    }

    bool startUntil(KeyboardState state)
    {
        keyboard().start();
        return pumpUntil([&] { return keyboard().state() == state; });
    }

    QString session() const { return portal_->createdSessions().value(0); }

    // What the portal was sent, as "<keysym in hex> <state>".
    QStringList sent() const
    {
        QStringList keys;
        for (const auto& line : portal_->keysyms()) {
            EXPECT_TRUE(line.startsWith(session() + " ")) << line.toStdString();
            keys.append(line.section(u' ', 1));
        }
        return keys;
    }

    PrivateBus bus_ { "client" };
    QDBusConnection portalConnection_;
    std::unique_ptr<FakeRemoteDesktopPortal> portal_;
    std::unique_ptr<RemoteDesktopKeyboard> keyboard_;
    std::vector<KeyboardState> states_;
};

TEST_F(RemoteDesktopKeyboardTest, StartsASessionWithTheKeyboardAndSendsKeysThroughIt)
{
    ASSERT_TRUE(RemoteDesktopKeyboard::isOffered(bus_.connection()));
    EXPECT_FALSE(keyboard().isAvailable());
    ASSERT_TRUE(startUntil(KeyboardState::started));
    EXPECT_EQ(states_,
        (std::vector { KeyboardState::creatingSession, KeyboardState::selectingDevices,
            KeyboardState::starting, KeyboardState::started }));
    EXPECT_TRUE(keyboard().isAvailable());
    EXPECT_EQ(keyboard().eventSourceDevice(), std::nullopt);
    ASSERT_EQ(portal_->createdSessions().size(), 1);
    EXPECT_EQ(portal_->selectedDevices(), QStringList { session() + " 1" }) << "the keyboard alone";

    auto keys = keyboard().openSession();
    keys->typeText("aé\r\n");
    const KeyChord paste { XKB_KEY_v, { .shift = true, .control = true } };
    keys->keyDown(paste);
    keys->keyUp(paste);

    EXPECT_EQ(sent(),
        (QStringList { "61 1", "61 0", "e9 1", "e9 0", "ff0d 1", "ff0d 0", // a, é, Return
            "ffe3 1", "ffe1 1", "76 1", "76 0", "ffe1 0", "ffe3 0" })); // Control, Shift, v, and back
}

TEST_F(RemoteDesktopKeyboardTest, ADismissedDialogLeavesTheKeyboardUnavailable)
{
    portal_->setStartResponse(PortalRequest::cancelled);
    ASSERT_TRUE(startUntil(KeyboardState::failed));
    EXPECT_FALSE(keyboard().isAvailable());
    EXPECT_TRUE(pumpUntil([&] { return portal_->closedSessions() == QStringList { session() }; }))
        << "the half-made session is closed";
    try {
        keyboard().openSession();
        FAIL() << "a session opened without the portal's keyboard";
    } catch (const SyntheticInputError& error) {
        EXPECT_EQ(error.errorCase(), SyntheticInputError::Case::unavailable);
    }

    portal_->setStartResponse(PortalRequest::succeeded);
    EXPECT_TRUE(startUntil(KeyboardState::started)) << "starting again asks the portal again";
}

TEST_F(RemoteDesktopKeyboardTest, ASessionThePortalClosesEndsTheKeyboardAndItsOpenSessions)
{
    ASSERT_TRUE(startUntil(KeyboardState::started));
    auto keys = keyboard().openSession();

    portal_->closeSession(session());
    ASSERT_TRUE(pumpUntil([&] { return keyboard().state() == KeyboardState::failed; }));
    EXPECT_FALSE(keyboard().isAvailable());
    try {
        keys->typeText("x");
        FAIL() << "a key was sent into a closed session";
    } catch (const SyntheticInputError& error) {
        EXPECT_EQ(error.errorCase(), SyntheticInputError::Case::eventRejected);
    }
}

TEST_F(RemoteDesktopKeyboardTest, ClosingTheKeyboardClosesItsSession)
{
    ASSERT_TRUE(startUntil(KeyboardState::started));
    const auto started = session();
    keyboard_.reset();
    EXPECT_TRUE(pumpUntil([&] { return portal_->closedSessions() == QStringList { started }; }));
}

TEST(RemoteDesktopKeyboardOfferTest, IsNotOfferedWithoutAPortal)
{
    PrivateBus bus("bare");
    EXPECT_FALSE(RemoteDesktopKeyboard::isOffered(bus.connection()));
}

} // namespace
} // namespace tessary::platform

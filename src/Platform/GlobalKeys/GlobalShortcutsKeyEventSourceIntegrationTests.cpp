#include "Platform/GlobalKeys/FakeGlobalShortcutsPortal.h"
#include "Platform/GlobalKeys/GlobalShortcutsKeyEventSource.h"
#include "Platform/GlobalKeys/PortalRequest.h"
#include "Platform/Session/LogindMockBuses.h"
#include "support/MainLoop.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QEvent>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tessary::platform {
namespace {

using testing::PrivateBus;
using testing::pumpUntil;
using State = GlobalShortcutsKeyEventSource::State;

const KeyStroke rightCtrl { { KeyEvent::Kind::flagsChanged, 63, ModifierFlags::function },
    { KeyEvent::Kind::flagsChanged, 63, ModifierFlags() } };

// A private bus with the test's own portal on a connection of its own, and the source under test on
// another; the Right Ctrl stroke stands for the dictation key.
class GlobalShortcutsKeyEventSourceTest : public ::testing::Test {
protected:
    GlobalShortcutsKeyEventSourceTest()
        : portalConnection_(QDBusConnection::connectToBus(QString::fromStdString(bus_.address()), "portal"))
        , portal_(std::make_unique<FakeGlobalShortcutsPortal>(portalConnection_))
    {
    }
    ~GlobalShortcutsKeyEventSourceTest() override
    {
        source_.reset();
        portal_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QDBusConnection::disconnectFromBus("portal");
    }

    GlobalShortcutsKeyEventSource& source()
    {
        if (!source_)
            source_ = std::make_unique<GlobalShortcutsKeyEventSource>(
                bus_.connection(), [] { return rightCtrl; });
        return *source_;
    }

    void listen()
    {
        source().startListening([this](const KeyEvent& event) { events_.push_back(event); });
    }

    bool listenUntilBound()
    {
        listen();
        return pumpUntil([&] { return source().state() == State::bound; });
    }

    QString session() const { return portal_->createdSessions().value(0); }

    // Returns when every signal the portal sent before has been handled: the portal answers this call
    // after them, and they then wait on the main loop.
    void settle()
    {
        ASSERT_TRUE(GlobalShortcutsKeyEventSource::isOffered(bus_.connection()));
        testing::drainMainLoop();
    }

    PrivateBus bus_ { "client" };
    QDBusConnection portalConnection_;
    std::unique_ptr<FakeGlobalShortcutsPortal> portal_;
    std::unique_ptr<GlobalShortcutsKeyEventSource> source_;
    std::vector<KeyEvent> events_;
};

TEST_F(GlobalShortcutsKeyEventSourceTest, BindsOneDictationShortcutInASessionOfItsOwn)
{
    ASSERT_TRUE(GlobalShortcutsKeyEventSource::isOffered(bus_.connection()));
    ASSERT_TRUE(listenUntilBound());

    ASSERT_EQ(portal_->createdSessions().size(), 1);
    EXPECT_TRUE(session().startsWith("/org/freedesktop/portal/desktop/session/"));
    EXPECT_EQ(portal_->boundShortcuts(), QStringList { session() + " dictation Hold to dictate" });
    // Given with the session too, for a portal that registers only those.
    EXPECT_EQ(portal_->sessionShortcuts(), QStringList { session() + " dictation Hold to dictate" });
}

TEST_F(GlobalShortcutsKeyEventSourceTest, ActivationPressesAndDeactivationReleasesTheDictationKey)
{
    ASSERT_TRUE(listenUntilBound());

    portal_->activate(session(), "dictation");
    ASSERT_TRUE(pumpUntil([&] { return events_.size() == 1; }));
    EXPECT_EQ(events_.back(), rightCtrl.press);
    portal_->deactivate(session(), "dictation");
    ASSERT_TRUE(pumpUntil([&] { return events_.size() == 2; }));
    EXPECT_EQ(events_.back(), rightCtrl.release);
}

TEST_F(GlobalShortcutsKeyEventSourceTest, RepeatedActivationPressesOnceAndAStrayDeactivationReleasesNothing)
{
    ASSERT_TRUE(listenUntilBound());

    portal_->deactivate(session(), "dictation");
    portal_->activate(session(), "dictation");
    portal_->activate(session(), "dictation");
    portal_->deactivate(session(), "dictation");
    settle();

    EXPECT_EQ(events_, (std::vector<KeyEvent> { rightCtrl.press, rightCtrl.release }));
}

TEST_F(GlobalShortcutsKeyEventSourceTest, IgnoresAnotherSessionAnotherShortcutAndAnotherSender)
{
    ASSERT_TRUE(listenUntilBound());
    portal_->activate("/org/freedesktop/portal/desktop/session/1_99/other", "dictation");
    portal_->activate(session(), "other");
    {
        auto rogue = QDBusConnection::connectToBus(QString::fromStdString(bus_.address()), "rogue");
        auto signal = QDBusMessage::createSignal(GlobalShortcutsKeyEventSource::portalPath,
            GlobalShortcutsKeyEventSource::portalInterface, "Activated");
        signal << QVariant::fromValue(QDBusObjectPath(session())) << QString("dictation") << qulonglong(1)
               << QVariantMap();
        rogue.send(signal);
        // A call answered by the bus orders the signal before everything the portal sends next.
        rogue.interface()->isServiceRegistered("org.freedesktop.DBus");
    }
    QDBusConnection::disconnectFromBus("rogue");
    settle();

    EXPECT_TRUE(events_.empty());
}

TEST_F(GlobalShortcutsKeyEventSourceTest, DeliversNothingAfterStoppingAndListensAgainInTheSameSession)
{
    ASSERT_TRUE(listenUntilBound());
    source().stopListening();
    portal_->activate(session(), "dictation");
    portal_->deactivate(session(), "dictation");
    settle();
    EXPECT_TRUE(events_.empty());

    listen();
    portal_->activate(session(), "dictation");
    settle();

    EXPECT_EQ(events_, std::vector<KeyEvent> { rightCtrl.press });
    EXPECT_EQ(portal_->createdSessions().size(), 1);
    EXPECT_EQ(portal_->boundShortcuts().size(), 1);
}

TEST_F(GlobalShortcutsKeyEventSourceTest, ReleaseAfterARebindIsThatOfThePressedStroke)
{
    KeyStroke stroke = rightCtrl;
    source_ = std::make_unique<GlobalShortcutsKeyEventSource>(bus_.connection(), [&] { return stroke; });
    ASSERT_TRUE(listenUntilBound());

    portal_->activate(session(), "dictation");
    ASSERT_TRUE(pumpUntil([&] { return events_.size() == 1; }));
    stroke = { { KeyEvent::Kind::keyDown, 49, {} }, { KeyEvent::Kind::keyUp, 49, {} } };
    portal_->deactivate(session(), "dictation");
    ASSERT_TRUE(pumpUntil([&] { return events_.size() == 2; }));

    EXPECT_EQ(events_.back(), rightCtrl.release);
}

TEST_F(GlobalShortcutsKeyEventSourceTest, DismissedDialogFailsAndClosesTheSession)
{
    portal_->setResponses(PortalRequest::succeeded, PortalRequest::cancelled);
    listen();
    ASSERT_TRUE(pumpUntil([&] { return source().state() == State::failed; }));

    ASSERT_TRUE(pumpUntil([&] { return !portal_->closedSessions().isEmpty(); }));
    EXPECT_EQ(portal_->closedSessions(), QStringList { session() });
}

TEST_F(GlobalShortcutsKeyEventSourceTest, RefusedSessionFails)
{
    portal_->setResponses(PortalRequest::failed, PortalRequest::succeeded);
    listen();

    ASSERT_TRUE(pumpUntil([&] { return source().state() == State::failed; }));
    EXPECT_TRUE(portal_->boundShortcuts().isEmpty());
}

TEST_F(GlobalShortcutsKeyEventSourceTest, ClosesItsSessionWhenGone)
{
    ASSERT_TRUE(listenUntilBound());
    const auto created = session();
    source_.reset();

    ASSERT_TRUE(pumpUntil([&] { return !portal_->closedSessions().isEmpty(); }));
    EXPECT_EQ(portal_->closedSessions(), QStringList { created });
}

TEST_F(GlobalShortcutsKeyEventSourceTest, WithoutAPortalNothingIsOfferedAndListeningFails)
{
    portal_.reset();
    ASSERT_TRUE(pumpUntil([&] {
        return !bus_.connection()
                    .interface()
                    ->isServiceRegistered(GlobalShortcutsKeyEventSource::portalService)
                    .value();
    }));

    EXPECT_FALSE(GlobalShortcutsKeyEventSource::isOffered(bus_.connection()));
    listen();
    EXPECT_TRUE(pumpUntil([&] { return source().state() == State::failed; }));
}

} // namespace
} // namespace tessary::platform

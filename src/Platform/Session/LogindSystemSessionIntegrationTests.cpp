#include "Foundation/Process.h"
#include "Platform/Session/LogindSystemSession.h"
#include "support/MainLoop.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tessary::platform {
namespace {

const QString logind = QStringLiteral("org.freedesktop.login1");
const QString managerPath = QStringLiteral("/org/freedesktop/login1");
const QString manager = QStringLiteral("org.freedesktop.login1.Manager");
const QString mockInterface = QStringLiteral("org.freedesktop.DBus.Mock");
const QString screenSaver = QStringLiteral("org.freedesktop.ScreenSaver");
const QString screenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");

// A private bus of its own, stopped with the object.
class PrivateBus {
public:
    explicit PrivateBus(const char* name)
        : daemon_({ "dbus-daemon", "--session", "--nofork", "--print-address=1" }, Process::Options {})
        , name_(QString::fromLatin1(name))
    {
        while (address_.find('\n') == std::string::npos
            && daemon_.readOutput(address_, std::chrono::seconds(10)) == Process::IOResult::ready) { }
        address_ = address_.substr(0, address_.find('\n'));
        connection_ = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QString::fromStdString(address_), name_));
    }
    ~PrivateBus()
    {
        connection_.reset();
        QDBusConnection::disconnectFromBus(name_);
        daemon_.terminate();
        daemon_.wait();
    }

    const std::string& address() const { return address_; }
    QDBusConnection& connection() { return *connection_; }

    bool waitForName(const QString& service)
    {
        return testing::pumpUntil(
            [&] { return connection_->interface()->isServiceRegistered(service).value(); });
    }

private:
    Process daemon_;
    QString name_;
    std::string address_;
    std::unique_ptr<QDBusConnection> connection_;
};

// python3-dbusmock serving a logind template or one mock object on a private bus.
class DBusMock {
public:
    DBusMock(
        const std::vector<std::string>& arguments, const char* addressVariable, const std::string& address)
        : process_(command(arguments),
            Process::Options { Process::Stream::null, Process::Stream::null, Process::Stream::null, {},
                { { addressVariable, address } } })
    {
    }
    ~DBusMock()
    {
        process_.terminate();
        process_.wait();
    }

private:
    static std::vector<std::string> command(const std::vector<std::string>& arguments)
    {
        // The system interpreter: python3-dbusmock is a Debian package.
        std::vector<std::string> all { "/usr/bin/python3", "-m", "dbusmock" };
        all.insert(all.end(), arguments.begin(), arguments.end());
        return all;
    }

    Process process_;
};

struct Inhibitor {
    QString what;
    QString who;
    QString mode;
};

class LogindSystemSessionTest : public ::testing::Test {
protected:
    LogindSystemSessionTest()
    {
        EXPECT_TRUE(system.waitForName(logind));
        EXPECT_TRUE(desktop.waitForName(screenSaver));
        call(system, managerPath, mockInterface, "AddSession",
            { QStringLiteral("c1"), QStringLiteral("seat0"), quint32(1000), QStringLiteral("tess"), true });
        session = std::make_unique<LogindSystemSession>(system.connection(), desktop.connection(), "c1");
        session->addHandler([this](SessionEvent event) { events.push_back(event); });
        testing::pumpUntil([&] { return session->holdsSleepDelay() && session->holdsShutdownDelay(); });
    }

    static QDBusMessage call(PrivateBus& bus, const QString& path, const QString& interface,
        const char* method, const QVariantList& arguments, const QString& service = logind)
    {
        auto message = QDBusMessage::createMethodCall(service, path, interface, QString::fromLatin1(method));
        message.setArguments(arguments);
        auto reply = bus.connection().call(message);
        EXPECT_NE(reply.type(), QDBusMessage::ErrorMessage) << reply.errorMessage().toStdString();
        return reply;
    }

    void emitManagerSignal(const char* name, bool value)
    {
        call(system, managerPath, mockInterface, "EmitSignal",
            { manager, QString::fromLatin1(name), QStringLiteral("b"),
                QVariant::fromValue(QVariantList { QVariant::fromValue(QDBusVariant(value)) }) });
    }

    std::vector<Inhibitor> inhibitors()
    {
        auto reply = call(system, managerPath, manager, "ListInhibitors", {});
        std::vector<Inhibitor> found;
        const auto argument = reply.arguments().value(0).value<QDBusArgument>();
        argument.beginArray();
        while (!argument.atEnd()) {
            Inhibitor inhibitor;
            QString why;
            quint32 uid = 0;
            quint32 pid = 0;
            argument.beginStructure();
            argument >> inhibitor.what >> inhibitor.who >> why >> inhibitor.mode >> uid >> pid;
            argument.endStructure();
            found.push_back(inhibitor);
        }
        argument.endArray();
        return found;
    }

    bool holdsInhibitor(const char* what)
    {
        for (const auto& inhibitor : inhibitors()) {
            if (inhibitor.what == QLatin1String(what) && inhibitor.who == QLatin1String("Tessary")
                && inhibitor.mode == QLatin1String("delay")) {
                return true;
            }
        }
        return false;
    }

    bool waitForEvents(std::size_t count)
    {
        return testing::pumpUntil([&] { return events.size() >= count; });
    }

    PrivateBus system { "h2-test-system" };
    PrivateBus desktop { "h2-test-session" };
    DBusMock logindMock { { "--template", "logind" }, "DBUS_SYSTEM_BUS_ADDRESS", system.address() };
    DBusMock screenSaverMock { { screenSaver.toStdString(), screenSaverPath.toStdString(),
                                   screenSaver.toStdString() },
        "DBUS_SESSION_BUS_ADDRESS", desktop.address() };
    std::unique_ptr<LogindSystemSession> session;
    std::vector<SessionEvent> events;
};

TEST_F(LogindSystemSessionTest, SleepIsReportedUnderADelayThatIsReleasedAndTakenAgainAfterWake)
{
    EXPECT_EQ(session->sessionPath(), QStringLiteral("/org/freedesktop/login1/session/c1"));
    EXPECT_TRUE(holdsInhibitor("sleep"));
    EXPECT_TRUE(holdsInhibitor("shutdown"));

    emitManagerSignal("PrepareForSleep", true);
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_EQ(events, std::vector<SessionEvent> { SessionEvent::willSleep });
    EXPECT_TRUE(holdsInhibitor("sleep"));
    session->releaseSleepDelay();
    EXPECT_TRUE(testing::pumpUntil([&] { return !holdsInhibitor("sleep"); }));
    EXPECT_TRUE(holdsInhibitor("shutdown"));

    emitManagerSignal("PrepareForSleep", false);
    ASSERT_TRUE(waitForEvents(2));
    EXPECT_EQ(events.back(), SessionEvent::didWake);
    EXPECT_TRUE(testing::pumpUntil([&] { return session->holdsSleepDelay() && holdsInhibitor("sleep"); }));
}

TEST_F(LogindSystemSessionTest, ALockSeenByLogindAndTheScreenSaverIsOneChange)
{
    const auto sessionPath = QStringLiteral("/org/freedesktop/login1/session/c1");
    const auto sessionInterface = QStringLiteral("org.freedesktop.login1.Session");
    call(system, sessionPath, sessionInterface, "Lock", {});
    ASSERT_TRUE(waitForEvents(1));
    call(desktop, screenSaverPath, mockInterface, "EmitSignal",
        { screenSaver, QStringLiteral("ActiveChanged"), QStringLiteral("b"),
            QVariant::fromValue(QVariantList { QVariant::fromValue(QDBusVariant(true)) }) },
        screenSaver);
    // Unlocked through the screen saver alone, then through logind as well: again one change.
    call(desktop, screenSaverPath, mockInterface, "EmitSignal",
        { screenSaver, QStringLiteral("ActiveChanged"), QStringLiteral("b"),
            QVariant::fromValue(QVariantList { QVariant::fromValue(QDBusVariant(false)) }) },
        screenSaver);
    ASSERT_TRUE(waitForEvents(2));
    call(system, sessionPath, sessionInterface, "Unlock", {});
    emitManagerSignal("PrepareForShutdown", true);
    ASSERT_TRUE(waitForEvents(3));
    EXPECT_EQ(events,
        (std::vector<SessionEvent> {
            SessionEvent::screenLocked, SessionEvent::screenUnlocked, SessionEvent::shutdownRequested }));
}

TEST_F(LogindSystemSessionTest, TheSessionsActivePropertyReportsUserSwitches)
{
    const auto sessionPath = QStringLiteral("/org/freedesktop/login1/session/c1");
    auto setActive = [&](bool active) {
        call(system, sessionPath, QStringLiteral("org.freedesktop.DBus.Properties"), "Set",
            { QStringLiteral("org.freedesktop.login1.Session"), QStringLiteral("Active"),
                QVariant::fromValue(QDBusVariant(active)) });
    };
    setActive(true);
    setActive(false);
    ASSERT_TRUE(waitForEvents(1));
    setActive(false);
    setActive(true);
    ASSERT_TRUE(waitForEvents(2));
    emitManagerSignal("PrepareForShutdown", false);
    emitManagerSignal("PrepareForSleep", true);
    ASSERT_TRUE(waitForEvents(3));
    EXPECT_EQ(events,
        (std::vector<SessionEvent> {
            SessionEvent::sessionResigned, SessionEvent::sessionBecameActive, SessionEvent::willSleep }));
}

TEST_F(LogindSystemSessionTest, WithoutASessionIDTheSessionOfThisProcessIsWatched)
{
    call(system, managerPath, mockInterface, "AddMethod",
        { manager, QStringLiteral("GetSessionByPID"), QStringLiteral("u"), QStringLiteral("o"),
            QStringLiteral("ret = '/org/freedesktop/login1/session/c1'") });
    auto saved = qgetenv("XDG_SESSION_ID");
    qunsetenv("XDG_SESSION_ID");
    LogindSystemSession ownSession(system.connection(), desktop.connection());
    if (!saved.isNull()) {
        qputenv("XDG_SESSION_ID", saved);
    }
    EXPECT_EQ(ownSession.sessionPath(), QStringLiteral("/org/freedesktop/login1/session/c1"));
    std::vector<SessionEvent> seen;
    ownSession.addHandler([&](SessionEvent event) { seen.push_back(event); });
    call(system, QStringLiteral("/org/freedesktop/login1/session/c1"),
        QStringLiteral("org.freedesktop.login1.Session"), "Lock", {});
    EXPECT_TRUE(testing::pumpUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(seen, std::vector<SessionEvent> { SessionEvent::screenLocked });
}

} // namespace
} // namespace tessary::platform

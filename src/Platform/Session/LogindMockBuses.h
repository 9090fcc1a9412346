#pragma once

#include "Foundation/Process.h"
#include "support/MainLoop.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tessary::testing {

// A private bus of its own (dbus-daemon), stopped with the object.
class PrivateBus {
public:
    explicit PrivateBus(const char* connectionName)
        : daemon_({ "dbus-daemon", "--session", "--nofork", "--print-address=1" }, Process::Options {})
        , name_(QString::fromLatin1(connectionName))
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
        return pumpUntil([&] { return connection_->interface()->isServiceRegistered(service).value(); });
    }

private:
    Process daemon_;
    QString name_;
    std::string address_;
    std::unique_ptr<QDBusConnection> connection_;
};

// python3-dbusmock serving a template or one mock object on a private bus.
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

// A logind-like system bus (dbusmock's logind template with the session "c1" of user 1000, active) and a
// session bus with a mock org.freedesktop.ScreenSaver, each private, with the calls that script them.
class LogindMockBuses {
public:
    static inline const QString logind = QStringLiteral("org.freedesktop.login1");
    static inline const QString managerPath = QStringLiteral("/org/freedesktop/login1");
    static inline const QString manager = QStringLiteral("org.freedesktop.login1.Manager");
    static inline const QString sessionPath = QStringLiteral("/org/freedesktop/login1/session/c1");
    static inline const QString sessionInterface = QStringLiteral("org.freedesktop.login1.Session");
    static inline const QString mockInterface = QStringLiteral("org.freedesktop.DBus.Mock");
    static inline const QString screenSaver = QStringLiteral("org.freedesktop.ScreenSaver");
    static inline const QString screenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
    static constexpr const char* sessionID = "c1";

    LogindMockBuses()
    {
        EXPECT_TRUE(system.waitForName(logind));
        EXPECT_TRUE(desktop.waitForName(screenSaver));
        call(system, managerPath, mockInterface, "AddSession",
            { QStringLiteral("c1"), QStringLiteral("seat0"), quint32(1000), QStringLiteral("tess"), true });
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
            { manager, QString::fromLatin1(name), QStringLiteral("b"), booleanArguments(value) });
    }
    void emitScreenSaverActive(bool active)
    {
        call(desktop, screenSaverPath, mockInterface, "EmitSignal",
            { screenSaver, QStringLiteral("ActiveChanged"), QStringLiteral("b"), booleanArguments(active) },
            screenSaver);
    }
    // The session's Lock or Unlock method, which makes logind send the signal of that name.
    void lockSession(bool lock) { call(system, sessionPath, sessionInterface, lock ? "Lock" : "Unlock", {}); }
    void setSessionActive(bool active)
    {
        call(system, sessionPath, QStringLiteral("org.freedesktop.DBus.Properties"), "Set",
            { sessionInterface, QStringLiteral("Active"), QVariant::fromValue(QDBusVariant(active)) });
    }

    // A delay inhibitor of this kind ("sleep", "shutdown") held by Tessary.
    bool holdsInhibitor(const char* what)
    {
        auto reply = call(system, managerPath, manager, "ListInhibitors", {});
        const auto argument = reply.arguments().value(0).value<QDBusArgument>();
        bool found = false;
        argument.beginArray();
        while (!argument.atEnd()) {
            QString kind, who, why, mode;
            quint32 uid = 0;
            quint32 pid = 0;
            argument.beginStructure();
            argument >> kind >> who >> why >> mode >> uid >> pid;
            argument.endStructure();
            found = found
                || (kind == QLatin1String(what) && who == QLatin1String("Tessary")
                    && mode == QLatin1String("delay"));
        }
        argument.endArray();
        return found;
    }

    PrivateBus system { "tessary-test-system-bus" };
    PrivateBus desktop { "tessary-test-session-bus" };

private:
    static QVariant booleanArguments(bool value)
    {
        return QVariant::fromValue(QVariantList { QVariant::fromValue(QDBusVariant(value)) });
    }

    DBusMock logindMock_ { { "--template", "logind" }, "DBUS_SYSTEM_BUS_ADDRESS", system.address() };
    DBusMock screenSaverMock_ { { screenSaver.toStdString(), screenSaverPath.toStdString(),
                                    screenSaver.toStdString() },
        "DBUS_SESSION_BUS_ADDRESS", desktop.address() };
};

} // namespace tessary::testing

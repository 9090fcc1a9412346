#pragma once

#include "Foundation/Process.h"
#include "support/MainLoop.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QStringList>
#include <QVariant>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace tessary::testing {

// Calls on the session bus over a connection of its own, while the main loop runs: the objects called may
// be served by this very program (its tray item), which must keep answering.
class SessionBusProbe {
public:
    SessionBusProbe()
        : connection_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, "tessary-test-probe"))
    {
    }
    ~SessionBusProbe() { QDBusConnection::disconnectFromBus("tessary-test-probe"); }

    SessionBusProbe(const SessionBusProbe&) = delete;
    SessionBusProbe& operator=(const SessionBusProbe&) = delete;

    QDBusMessage call(const QString& service, const QString& path, const QString& interface,
        const QString& method, const QVariantList& arguments = {})
    {
        auto message = QDBusMessage::createMethodCall(service, path, interface, method);
        message.setArguments(arguments);
        QDBusPendingCall pending = connection_.asyncCall(message);
        pumpUntil([&] { return pending.isFinished(); });
        const QDBusMessage reply = pending.reply();
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage)
            << method.toStdString() << ": " << reply.errorMessage().toStdString();
        return reply;
    }

    // A property's value; a structured one comes as a QDBusArgument.
    QVariant property(
        const QString& service, const QString& path, const QString& interface, const QString& name)
    {
        const auto reply = call(service, path, "org.freedesktop.DBus.Properties", "Get", { interface, name });
        if (reply.arguments().isEmpty()) {
            return {};
        }
        return reply.arguments().first().value<QDBusVariant>().variant();
    }

    bool hasOwner(const QString& name) { return connection_.interface()->isServiceRegistered(name).value(); }

private:
    QDBusConnection connection_;
};

// Our StatusNotifierWatcher with a host (tests/support/status-notifier-watcher) on the session bus of the
// environment, in a process of its own because Qt asks for it with blocking calls. Applications started
// while it runs put their items here.
class StatusNotifierWatcher {
public:
    static constexpr const char* service = "org.kde.StatusNotifierWatcher";

    StatusNotifierWatcher()
        : process_(std::make_unique<Process>(std::vector<std::string> { std::string(TESSARY_SOURCE_DIR)
                                                 + "/tests/support/status-notifier-watcher" },
            Process::Options { .errorOutput = Process::Stream::inherit }))
    {
        std::string output;
        while (output.find("ready\n") == std::string::npos) {
            if (process_->readOutput(output, std::chrono::seconds(10)) != Process::IOResult::ready) {
                throw std::runtime_error("the status notifier watcher did not start");
            }
        }
    }

    ~StatusNotifierWatcher()
    {
        process_->terminate();
        process_->wait();
    }

    StatusNotifierWatcher(const StatusNotifierWatcher&) = delete;
    StatusNotifierWatcher& operator=(const StatusNotifierWatcher&) = delete;

    // Each item as its bus name and object path ("org.kde.StatusNotifierItem-12-1/StatusNotifierItem").
    static QStringList items(SessionBusProbe& bus)
    {
        return bus.property(service, "/StatusNotifierWatcher", service, "RegisteredStatusNotifierItems")
            .toStringList();
    }

private:
    std::unique_ptr<Process> process_;
};

// One row of a dbusmenu layout as GetLayout gives it.
struct DBusMenuNode {
    int id = 0;
    QVariantMap properties;
    std::vector<DBusMenuNode> children;

    static DBusMenuNode read(const QDBusArgument& argument)
    {
        DBusMenuNode node;
        argument.beginStructure();
        argument >> node.id >> node.properties;
        argument.beginArray();
        while (!argument.atEnd()) {
            QDBusVariant child;
            argument >> child;
            node.children.push_back(read(child.variant().value<QDBusArgument>()));
        }
        argument.endArray();
        argument.endStructure();
        return node;
    }

    std::string label() const { return properties.value("label").toString().toStdString(); }
    bool enabled() const { return properties.value("enabled", true).toBool(); }
    bool separator() const { return properties.value("type").toString() == "separator"; }
    bool checked() const { return properties.value("toggle-state").toInt() == 1; }
};

} // namespace tessary::testing

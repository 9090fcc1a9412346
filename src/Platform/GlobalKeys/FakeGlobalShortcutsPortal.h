#pragma once

#include "Platform/GlobalKeys/PortalShortcut.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QThread>

#include <mutex>

namespace tessary::platform {

// The portal side of the GlobalShortcuts interface for tests, served on a connection of its own under the
// portal's bus name: sessions and bindings answer through Request objects as the real portal does, with a
// response code tests choose (1 as when the user dismisses the dialog); tests press and release shortcuts.
// It answers on a thread of its own, so that a blocking call of the client on the main thread is answered
// as a portal in another process would answer it.
class FakeGlobalShortcutsPortal final : public QDBusVirtualObject {
public:
    explicit FakeGlobalShortcutsPortal(QDBusConnection connection);
    ~FakeGlobalShortcutsPortal() override;

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

    // The response codes of the next CreateSession and BindShortcuts.
    void setResponses(unsigned session, unsigned bind);

    QStringList createdSessions() const;
    QStringList closedSessions() const;
    // "<session> <shortcut id> <description>" of every shortcut bound.
    QStringList boundShortcuts() const;
    // The same of every shortcut given with a session when it was created, as Plasma 5.27's portal takes
    // them.
    QStringList sessionShortcuts() const;

    // Emits Activated or Deactivated for `shortcutId` of `session`.
    void activate(const QString& session, const QString& shortcutId);
    void deactivate(const QString& session, const QString& shortcutId);

private:
    void createSession(const QDBusMessage& message);
    void bindShortcuts(const QDBusMessage& message);
    static QStringList described(const QString& session, const QList<PortalShortcut>& shortcuts);
    void respond(const QDBusMessage& call, const QString& token, unsigned code, const QVariantMap& results);
    void emitShortcutSignal(const char* name, const QString& session, const QString& shortcutId);

    QDBusConnection connection_;
    QThread thread_;
    mutable std::mutex mutex_;
    unsigned sessionResponse_ = 0;
    unsigned bindResponse_ = 0;
    QStringList createdSessions_;
    QStringList closedSessions_;
    QStringList boundShortcuts_;
    QStringList sessionShortcuts_;
};

} // namespace tessary::platform

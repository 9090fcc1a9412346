#pragma once

#include "Platform/SingleInstance/InstanceRole.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace tessary {
struct BuildInfo;
}

namespace tessary::platform {

// One instance per application id. The first start owns the session-bus name of the id (never queued for
// it) and serves org.freedesktop.Application.Activate on the matching object path; a later start calls
// Activate on the owner and learns it is secondary. Without a session bus, an exclusive lock on a file
// decides. Main thread only.
class SingleInstance final : public QObject {
    Q_OBJECT

public:
    SingleInstance(std::string applicationID, QDBusConnection bus, std::filesystem::path lockFile);
    ~SingleInstance() override;

    // The build's application id ("app.wordmere" when it has none), the session bus and
    // $XDG_RUNTIME_DIR/tessary.lock.
    static std::string busName(const BuildInfo& build);
    static std::unique_ptr<SingleInstance> standard(const BuildInfo& build);

    // The object path of a bus name: "/" and the name with dots as slashes (dashes become underscores).
    static QString objectPath(const std::string& name);

    // Claims the instance once; later calls answer the same.
    InstanceRole claim();

Q_SIGNALS:
    // A later start asked this instance to come to the front.
    void activated();

private:
    std::optional<InstanceRole> claimOnBus();
    InstanceRole claimLock();
    void activateOwner();

    std::string name_;
    QDBusConnection bus_;
    std::filesystem::path lockFile_;
    int lockDescriptor_ = -1;
    std::optional<InstanceRole> role_;
};

} // namespace tessary::platform

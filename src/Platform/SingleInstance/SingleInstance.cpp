#include "Platform/SingleInstance/SingleInstance.h"

#include "Foundation/BuildInfo.h"
#include "Foundation/Logger.h"
#include "Foundation/Paths.h"
#include "Foundation/PrivateFolder.h"
#include "Platform/SingleInstance/ApplicationAdaptor.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QVariantMap>

#include <fcntl.h>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>

namespace tessary::platform {

namespace {

const QString applicationInterface = QStringLiteral("org.freedesktop.Application");
constexpr int activateTimeoutMs = 5000;

Logger singleInstanceLog()
{
    return Logger("wordmere", "launch");
}

} // namespace

SingleInstance::SingleInstance(std::string applicationID, QDBusConnection bus, std::filesystem::path lockFile)
    : name_(std::move(applicationID))
    , bus_(std::move(bus))
    , lockFile_(std::move(lockFile))
{
}

SingleInstance::~SingleInstance()
{
    if (role_ == InstanceRole::primary && bus_.isConnected()) {
        bus_.unregisterObject(objectPath(name_));
        bus_.unregisterService(QString::fromStdString(name_));
    }
    if (lockDescriptor_ >= 0) {
        ::close(lockDescriptor_);
    }
}

std::string SingleInstance::busName(const BuildInfo& build)
{
    return build.applicationID.empty() ? "app.wordmere" : build.applicationID;
}

std::unique_ptr<SingleInstance> SingleInstance::standard(const BuildInfo& build)
{
    return std::make_unique<SingleInstance>(
        busName(build), QDBusConnection::sessionBus(), Paths::runtimeDir() / "tessary.lock");
}

QString SingleInstance::objectPath(const std::string& name)
{
    QString path = QStringLiteral("/") + QString::fromStdString(name);
    path.replace(QLatin1Char('.'), QLatin1Char('/'));
    path.replace(QLatin1Char('-'), QLatin1Char('_'));
    return path;
}

InstanceRole SingleInstance::claim()
{
    if (!role_) {
        auto onBus = claimOnBus();
        role_ = onBus ? *onBus : claimLock();
    }
    return *role_;
}

std::optional<InstanceRole> SingleInstance::claimOnBus()
{
    if (!bus_.isConnected() || bus_.interface() == nullptr) {
        return std::nullopt;
    }
    auto name = QString::fromStdString(name_);
    QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = bus_.interface()->registerService(
        name, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid()) {
        singleInstanceLog().error("single instance: cannot ask for the bus name {}: {}", name_,
            reply.error().message().toStdString());
        return std::nullopt;
    }
    if (reply.value() != QDBusConnectionInterface::ServiceRegistered) {
        activateOwner();
        return InstanceRole::secondary;
    }
    new ApplicationAdaptor(this, [this] { Q_EMIT activated(); });
    if (!bus_.registerObject(objectPath(name_), this, QDBusConnection::ExportAdaptors)) {
        singleInstanceLog().error("single instance: cannot serve {}", objectPath(name_).toStdString());
    }
    return InstanceRole::primary;
}

void SingleInstance::activateOwner()
{
    auto call = QDBusMessage::createMethodCall(
        QString::fromStdString(name_), objectPath(name_), applicationInterface, QStringLiteral("Activate"));
    call << QVariantMap();
    auto reply = bus_.call(call, QDBus::BlockWithGui, activateTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        singleInstanceLog().error(
            "single instance: the running instance did not answer: {}", reply.errorMessage().toStdString());
    }
}

InstanceRole SingleInstance::claimLock()
{
    // The lock only counts in a folder of this user's own: another user's lock must not make this one a
    // second instance.
    std::error_code error;
    if (!PrivateFolder::createOwned(lockFile_.parent_path(), error)) {
        singleInstanceLog().error("single instance: {} is not a folder of this user's own: {}",
            lockFile_.parent_path().string(), error.message());
        return InstanceRole::primary;
    }
    lockDescriptor_ = ::open(lockFile_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockDescriptor_ < 0) {
        singleInstanceLog().error("single instance: cannot open {}", lockFile_.string());
        return InstanceRole::primary;
    }
    if (::flock(lockDescriptor_, LOCK_EX | LOCK_NB) != 0) {
        ::close(lockDescriptor_);
        lockDescriptor_ = -1;
        return InstanceRole::secondary;
    }
    return InstanceRole::primary;
}

} // namespace tessary::platform

#include "Maker/ModelServiceAddress.h"

#include "Foundation/IniSettingsStore.h"
#include "Foundation/Logger.h"
#include "Foundation/Paths.h"

#include <QUrl>

#include <cstdlib>

namespace tessary {

namespace {

bool isLoopbackHost(const QString& host)
{
    return host == QStringLiteral("127.0.0.1") || host == QStringLiteral("::1")
        || host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0;
}

std::optional<std::string> nonEmpty(const std::optional<std::string>& value)
{
    return value && !value->empty() ? value : std::nullopt;
}

} // namespace

std::optional<std::string> ModelServiceAddress::check(const std::string& address)
{
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    const bool hasHost = url.isValid() && !url.host().isEmpty() && url.userInfo().isEmpty();
    if (hasHost
        && (scheme == QStringLiteral("https")
            || (scheme == QStringLiteral("http") && isLoopbackHost(url.host())))) {
        return std::nullopt;
    }
    return "The model service address \u201c" + address
        + "\u201d was refused: use an https address, or http on this machine (127.0.0.1, ::1 or localhost).";
}

ModelServiceAddress ModelServiceAddress::choose(const std::string& build,
    const std::optional<std::string>& configured, const std::optional<std::string>& environment)
{
    ModelServiceAddress chosen { build, std::nullopt };
    for (const auto& candidate : { nonEmpty(environment), nonEmpty(configured) }) {
        if (!candidate) {
            continue;
        }
        if (auto refusal = check(*candidate)) {
            chosen.refusal = chosen.refusal ? *chosen.refusal + " " + *refusal : *refusal;
            continue;
        }
        chosen.address = *candidate;
        return chosen;
    }
    return chosen;
}

const ModelServiceAddress& ModelServiceAddress::live()
{
    static const ModelServiceAddress address = [] {
        const IniSettingsStore defaults(Paths::settingsFile());
        const char* environment = std::getenv(environmentVariable);
        auto chosen = choose(TESSARY_SERVICE_BASE_URL, defaults.string(settingsKey),
            environment ? std::optional<std::string>(environment) : std::nullopt);
        if (chosen.refusal) {
            Logger("wordmere", "gate").error("{}", *chosen.refusal);
        }
        return chosen;
    }();
    return address;
}

} // namespace tessary

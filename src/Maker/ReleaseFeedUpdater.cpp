#include "Maker/ReleaseFeedUpdater.h"

#include "Delivery/HttpGet.h"
#include "Foundation/Clock.h"
#include "Foundation/Logger.h"
#include "Foundation/MainExecutor.h"
#include "Foundation/SettingsStore.h"
#include "Maker/ReleaseFeed.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace tessary {

namespace {

const Logger& updaterLog()
{
    static const Logger log("wordmere", "updater");
    return log;
}

ReleaseFeedUpdater::Doors withSystemDoors(ReleaseFeedUpdater::Doors doors)
{
    if (!doors.fetch) {
        doors.fetch = [](std::string url) {
            return HttpGet::text({ std::move(url), std::chrono::seconds(15), std::nullopt });
        };
    }
    if (!doors.openPage) {
        doors.openPage
            = [](const std::string& url) { QDesktopServices::openUrl(QUrl(QString::fromStdString(url))); };
    }
    return doors;
}

} // namespace

ReleaseFeedUpdater::ReleaseFeedUpdater(
    SettingsStore& defaults, Clock& clock, std::string feedURL, std::string currentVersion, Doors doors)
    : defaults_(defaults)
    , clock_(clock)
    , feedURL_(std::move(feedURL))
    , currentVersion_(std::move(currentVersion))
    , doors_(withSystemDoors(std::move(doors)))
{
}

ReleaseFeedUpdater::~ReleaseFeedUpdater()
{
    schedule_.cancel();
}

std::string ReleaseFeedUpdater::feedURL(const BuildInfo& build, const std::string& serviceBaseURL)
{
    if (!build.TSUpdateFeedURL.empty()) {
        return build.TSUpdateFeedURL;
    }
    if (serviceBaseURL.empty()) {
        return {};
    }
    return serviceBaseURL + (serviceBaseURL.ends_with('/') ? "" : "/") + "v1/app/linux";
}

void ReleaseFeedUpdater::start()
{
    if (!schedule_.isValid()) {
        schedule_ = spawn(mainExecutor(), checkOnSchedule());
    }
}

bool ReleaseFeedUpdater::automaticallyChecksForUpdates() const
{
    return defaults_.boolean(automaticChecksKey).value_or(false);
}

void ReleaseFeedUpdater::setAutomaticallyChecksForUpdates(bool on)
{
    defaults_.set(automaticChecksKey, on);
}

void ReleaseFeedUpdater::checkForUpdates()
{
    spawn(mainExecutor(), check(true));
}

Async<void> ReleaseFeedUpdater::checkOnSchedule()
{
    std::weak_ptr<bool> alive = alive_;
    auto& clock = clock_;
    for (;;) {
        if (automaticallyChecksForUpdates()) {
            co_await check(false);
        }
        if (alive.expired()) {
            co_return;
        }
        co_await clock.sleepFor(checkInterval);
        if (alive.expired()) {
            co_return;
        }
    }
}

Async<void> ReleaseFeedUpdater::check(bool userInitiated)
{
    std::weak_ptr<bool> alive = alive_;
    std::optional<ReleaseFeed> feed;
    if (!feedURL_.empty()) {
        try {
            auto [status, body] = co_await doors_.fetch(feedURL_);
            if (status == 200) {
                feed = ReleaseFeed::decode(body);
            }
        } catch (const CancellationError&) {
            throw;
        } catch (const std::exception& error) {
            updaterLog().notice("release feed unreachable: {}", error.what());
        }
    }
    if (alive.expired() || !delegate_) {
        co_return;
    }
    auto newer = feed ? ReleaseFeed::isNewer(feed->version, currentVersion_) : std::nullopt;
    if (!newer) {
        updaterLog().notice("release check aborted: no readable feed");
        delegate_->didAbortWithError();
    } else if (*newer) {
        delegate_->didFindValidUpdate();
        if (userInitiated) {
            doors_.openPage(feed->page);
        }
    } else {
        delegate_->didNotFindUpdate();
    }
}

} // namespace tessary

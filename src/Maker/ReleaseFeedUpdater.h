#pragma once

#include "Foundation/Async.h"
#include "Foundation/BuildInfo.h"
#include "Foundation/Task.h"
#include "Maker/AppUpdater.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace tessary {

class Clock;
class SettingsStore;

// The application updater of Linux builds. A distribution-installed binary is never replaced, so this
// updater only reads the maker's release feed and offers the download page of a newer version: it checks
// at start and every 24 hours while automatic checks are on, and when the user asks, in which case a found
// update opens its page. It downloads and runs nothing, so automatic downloads read back false. Main thread
// only.
class ReleaseFeedUpdater final : public AppUpdater {
public:
    static constexpr const char* automaticChecksKey = "tessary.updater.automaticChecks";
    static constexpr std::chrono::hours checkInterval { 24 };

    struct Doors {
        // GET of the feed: the status (0 for an answer that is not HTTP) and the body; throws transport
        // errors. Empty: the process's HTTP client with a 15-second time-out.
        std::function<Async<std::pair<long, std::string>>(std::string url)> fetch;
        // Opens an https page in the user's browser. Empty: the desktop's URL handler.
        std::function<void(const std::string& url)> openPage;
    };

    ReleaseFeedUpdater(SettingsStore& defaults, Clock& clock, std::string feedURL, std::string currentVersion,
        Doors doors = {});
    ~ReleaseFeedUpdater() override;

    // The feed of a build: its TSUpdateFeedURL, else v1/app/linux below the service's base address (empty
    // when there is neither).
    static std::string feedURL(const BuildInfo& build, const std::string& serviceBaseURL);

    void setDelegate(Delegate* delegate) override { delegate_ = delegate; }
    void start() override;

    bool automaticallyChecksForUpdates() const override;
    void setAutomaticallyChecksForUpdates(bool on) override;
    bool automaticallyDownloadsUpdates() const override { return false; }
    void setAutomaticallyDownloadsUpdates(bool) override { }
    bool offersAutomaticDownloads() const override { return false; }

    void checkForUpdates() override;

private:
    Async<void> checkOnSchedule();
    Async<void> check(bool userInitiated);

    SettingsStore& defaults_;
    Clock& clock_;
    std::string feedURL_;
    std::string currentVersion_;
    Doors doors_;
    Delegate* delegate_ = nullptr;
    Task<> schedule_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace tessary

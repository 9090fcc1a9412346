#pragma once

#include "Foundation/Async.h"
#include "Foundation/Task.h"
#include "Maker/AppUpdater.h"
#include "Maker/Notice.h"
#include "Maker/NoticeFeed.h"
#include "Maker/RemoteManifest.h"
#include "Maker/UpdateServices.h"
#include "Platform/Notifications/NotificationAuthorization.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tessary {

// The one object through which the application learns of a newer version of itself or of a language-model
// tier, and receives the maker's notices: it drives the application updater and publishes what its reports
// say, compares the installed tiers with the offered ones, and posts new notices as desktop notifications.
// It checks the manifest and the notices at start and every hour. Lives on the main thread.
class UpdateController final : public QObject, private AppUpdater::Delegate {
    Q_OBJECT

public:
    using IDs = std::set<std::string>;
    struct ModelReleases {
        IDs updates;
        IDs newModels;
        bool operator==(const ModelReleases&) const = default;
    };

    static constexpr std::chrono::seconds recheckInterval { 3'600 };
    static constexpr const char* defaultTierID = "qwen4b";
    static constexpr const char* noticeIdentifierPrefix = "tessary.notice.";
    static constexpr const char* noticeIDKey = "noticeID";
    static constexpr const char* unavailableModelText = "This model is no longer available";
    static constexpr const char* unreachableServerText = "Couldn't reach the update server";

    static constexpr const char* previewUpdateStateKey = "wm.previewUpdateStateOnce";
    static constexpr const char* previewNewModelKey = "wm.previewNewModelOnce";
    static constexpr const char* previewNoticeFeedKey = "wm.previewNoticeFeedJSON";
    static constexpr const char* automaticUpdatesDefaultKey = "tessary.automaticAppUpdatesDefaultV1";
    static constexpr const char* readNoticeIDsKey = "wm.readNoticeIDs";
    static constexpr const char* noticeNotificationsKey = platform::noticeNotificationsEnabledKey;

    // The controller of the application. With `startServices` false it loads the cached notices and hands
    // the updater its delegate, and starts nothing else.
    UpdateController(UpdateServices services, bool startServices, QObject* parent = nullptr);
    // A controller without services, for views shown on their own: its flags are set by hand.
    explicit UpdateController(bool previewAppReady = false, QObject* parent = nullptr);
    ~UpdateController() override;

    // The review build's preview flags (app, model) for the value of wm.previewUpdateStateOnce.
    static std::pair<bool, bool> previewStates(bool isReview, const std::optional<std::string>& value);
    static ModelReleases classifyModelReleases(const IDs& availableIDs, const std::string& defaultID,
        const std::map<std::string, std::string>& remoteVersions,
        const std::map<std::string, std::string>& installedVersions);

    const std::vector<Notice>& notices() const { return notices_; }
    const IDs& unreadNoticeIDs() const { return unreadNoticeIDs_; }
    bool hasSeenNoticeFeed() const { return hasSeenNoticeFeed_; }

    bool appUpdateAvailable() const { return appUpdateAvailable_; }
    bool automaticAppUpdates() const { return automaticAppUpdates_; }
    // The Updates page's switch: writes the updater's automatic downloads, then reads them back. Nothing in
    // a review build.
    void setAutomaticAppUpdates(bool on);
    // Whether the updater can download updates by itself, so that the switch means something.
    bool automaticAppUpdatesOffered() const;
    bool appUpdateReady() const { return appUpdateReady_; }
    // Installs the prepared update and relaunches; empty until an update is prepared.
    const std::function<void()>& immediateAppInstall() const { return immediateAppInstall_; }
    void prepareAppUpdate(const std::string& version, std::function<void()> install);
    // The check the user asked for; nothing in a review build.
    void checkForUpdates();

    bool isFastBuild() const { return isFastBuild_; }
    bool previewAppReady() const { return previewAppReady_; }
    bool previewModelAvailable() const { return previewModelAvailable_; }
    bool previewNewModelAvailable() const { return previewNewModelAvailable_; }
    bool showsModelUpdate() const;

    const IDs& modelUpdatesAvailable() const { return modelUpdatesAvailable_; }
    const IDs& newModelsAvailable() const { return newModelsAvailable_; }
    const std::optional<RemoteManifest>& lastRemoteManifest() const { return lastRemoteManifest_; }
    void setLastRemoteManifest(RemoteManifest manifest);
    // Recomputes the two model sets from the last manifest; nothing without one.
    void refreshModelDiff();
    // Forgets the installed-tier manifest read, so that the next comparison reads it afresh.
    void dropCachedLocalManifest();
    // The offered entry of the tier, from the last manifest or a fresh fetch; none when neither has one.
    Async<std::optional<RemoteTier>> remoteTier(std::string tier);
    // Starts the tier's download; none, or the sentence that says why it did not start.
    Async<std::optional<std::string>> startTierDownload(std::string tier);

    Async<void> checkNotices();
    // The hourly checks at once: after wake and when the user's session becomes active again.
    void recheck();
    // Whether the hourly checks are running: only for a controller started with its services.
    bool recheckScheduled() const { return recheckTimer_.isValid() && !recheckTimer_.isFinished(); }

    // For a controller without services.
    void setAppUpdateReady(bool ready);
    void setImmediateAppInstall(std::function<void()> install);
    void setShowsModelUpdate(bool shows);

Q_SIGNALS:
    void noticesChanged();
    void unreadNoticeIDsChanged();
    void appUpdateAvailableChanged();
    void automaticAppUpdatesChanged();
    void appUpdateReadyChanged();
    void immediateAppInstallChanged();
    void showsModelUpdateChanged();
    void modelUpdatesAvailableChanged();
    void newModelsAvailableChanged();
    void lastRemoteManifestChanged();

private:
    void didFindValidUpdate() override;
    void didNotFindUpdate() override;
    void userDidMakeChoice(AppUpdater::Choice choice) override;
    void didAbortWithError() override;
    bool willInstallUpdateOnQuit(const std::string& version, std::function<void()> installNow) override;
    // Runs a report's effect in a main-thread task of its own.
    void onMain(std::function<void()> effect);
    void clearPreparedUpdate();

    void takePreviews();
    void switchAutomaticUpdatesOnOnce();
    void startServices();
    void startManifestCheck();
    void startNoticesCheck();
    Async<void> recheckEveryHour();

    std::optional<TierManifest> localManifest();
    void refreshModelDiffIfReadyTiersChanged();
    void setModelSets(ModelReleases releases);

    void loadCachedNotices();
    std::optional<NoticeFeed> previewNoticeFeed() const;
    Async<std::optional<NoticeFeed>> fetchNoticeFeed();
    Async<void> processNoticeFeed(NoticeFeed feed);
    IDs readNoticeIDs() const;
    void setNotices(std::vector<Notice> notices, IDs unread);
    Async<void> postNotices(const std::vector<Notice>& notices, const IDs& newlyUnread);

    std::unique_ptr<UpdateServices> services_;
    std::vector<Notice> notices_;
    IDs unreadNoticeIDs_;
    bool hasSeenNoticeFeed_ = false;
    bool appUpdateAvailable_ = false;
    bool automaticAppUpdates_ = true;
    bool appUpdateReady_ = false;
    std::function<void()> immediateAppInstall_;
    bool previewAppReady_ = false;
    bool previewModelAvailable_ = false;
    bool previewNewModelAvailable_ = false;
    IDs modelUpdatesAvailable_;
    IDs newModelsAvailable_;
    std::optional<RemoteManifest> lastRemoteManifest_;
    bool isFastBuild_ = false;
    Task<> recheckTimer_;
    IDs lastReadyTiers_;
    std::optional<TierManifest> cachedLocalManifest_;
    bool hasCachedLocalManifest_ = false;
    // Shared with the controller's tasks, which stop at their next step once it is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace tessary

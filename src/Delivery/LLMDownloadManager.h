#pragma once

#include "Delivery/LLMResumeDataStore.h"
#include "Delivery/ModelDeliveryBackend.h"
#include "Delivery/ModelDeliveryHandle.h"
#include "Delivery/ModelDeliverySuspension.h"
#include "Delivery/RemoteTier.h"
#include "Delivery/SegmentedArtifactDownload.h"
#include "Delivery/TierDownloadState.h"
#include "Foundation/Async.h"
#include "Foundation/Clock.h"
#include "Foundation/Logger.h"
#include "Platform/Http/HttpRequest.h"

#include <QObject>
#include <QUuid>

#include <chrono>
#include <cstdint>
#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tessary {

struct BuildInfo;
class JSONFileStore;

// The language-model tier downloads of the application: a first-in, first-out queue of which two hold a
// download slot at once, each started through the delivery backend, their per-tier state for the pages, the
// user's pause and discard, the quit handshake, and the installation of a finished archive. Lives on the
// main thread; every operation is called there.
class LLMDownloadManager : public QObject {
    Q_OBJECT

public:
    struct Request {
        std::string tier;
        RemoteTier remote;
    };
    using RequestID = QUuid;
    using Identity = LLMResumeDataStore::Identity;
    // Registers the staged folder as the tier's installed version; throws when it cannot.
    using CommitStep = std::function<void()>;
    using ValidateAndCommit = std::function<Async<void>(
        std::string tier, RemoteTier remote, std::filesystem::path folder, CommitStep commit)>;

    static constexpr int maxConcurrentDownloads = 2;
    static constexpr const char* pausedText = "Paused \u2014 press Resume to continue";
    static constexpr const char* waitingText = "Waiting\u2026";
    static constexpr const char* connectingText = "Connecting to model server\u2026";

    // The hooks the service graph sets.
    // The maker service's request of a tier's archive.
    std::function<platform::HttpRequest(const std::string& tier)> modelRequest;
    ValidateAndCommit validateAndCommitTier;
    std::function<void(const std::string& tier)> didInstallTier;
    // True while the application's quit join runs; false until set.
    std::function<bool()> isTerminationJoinInFlight;

    // `partials` names the part-file scopes that starts and discards delete.
    LLMDownloadManager(ModelDeliveryBackend backend, LLMResumeDataStore resumeStore,
        std::chrono::duration<double> terminationVetoGrace, Clock& clock, SegmentedArtifactDownload partials,
        QObject* parent = nullptr);
    ~LLMDownloadManager() override;

    // The application's manager: the live backend and resume store, a veto grace of 5 s.
    static std::unique_ptr<LLMDownloadManager> live(const BuildInfo& build, JSONFileStore* files);

    const std::map<std::string, TierDownloadState>& states() const { return states_; }
    bool hasActiveRequests() const { return !active_.empty(); }
    bool isInstalling() const { return !installing_.empty(); }

    // Queues a download of the archive and starts it when a slot is free; a request not taken is dropped.
    void download(const std::string& tier, const RemoteTier& remote);
    // The user's pause of one tier, and of every tier.
    void cancelDownload(const std::string& tier);
    void cancelActiveDownloads();
    // Stops the tier's download and deletes its part files and resume data; keeps the state of a ready tier.
    void discardDownload(const std::string& tier);
    // Stops every running download for a quit, keeping what resumes, and calls the completion once nothing
    // is in flight (perhaps before returning).
    void prepareForTermination(std::function<void()> completion);
    // The part-file scopes of the downloads, which the local reset drains and deletes.
    const SegmentedArtifactDownload& partials() const { return partials_; }

    static std::string failureMessage(long status);
    static std::string failureMessage(const std::exception_ptr& installError);
    // The identity of a request's download.
    static Identity identityOf(const Request& request);

Q_SIGNALS:
    void statesChanged();

private:
    using Event = ModelDeliveryEvent;
    struct BufferedFailure {
        std::string message;
        std::optional<std::string> data;
    };
    struct HeldResume {
        Identity identity;
        std::string data;
    };

    void pump();
    void startRequest(const Request& request);
    ModelDeliveryHandle startDelivery(const Request& request, const RequestID& id,
        const std::optional<std::string>& resume, ModelDeliveryBackend::EventHandler handler);
    void handle(const Event& event, const RequestID& id);
    void handleFinished(const Event::Finished& finished, const RequestID& id);
    void downloadProgress(const RequestID& id, std::int64_t written, std::int64_t expected);
    void downloadFailed(const RequestID& id, const std::string& message,
        const std::optional<std::string>& resumeData, bool preservingStoredResume);
    void restartFromScratch(const RequestID& id);
    void downloadFinished(const RequestID& id, const std::filesystem::path& file);
    void finishActive(const RequestID& id);
    void forgetTermination(const RequestID& id);

    Async<void> install(std::filesystem::path file, Request request, RequestID id);
    Async<void> stageAndCommit(const std::filesystem::path& file, const Request& request,
        std::optional<std::filesystem::path>& staged, bool& committed);
    void installFailed(const Request& request, const std::exception_ptr& error,
        const std::optional<std::filesystem::path>& staged, bool committed);
    void endInstall(const Request& request, const RequestID& id);

    void stopForUser(const std::string* tier);
    void didSuspendForUserCancel(const Request& request, const ModelDeliverySuspension& outcome);
    void stopForDiscard(const std::string& tier);
    Async<void> finishDiscard(std::string tier);
    void didSuspendForTermination(
        const RequestID& id, const std::optional<std::string>& tier, const ModelDeliverySuspension& outcome);
    void settleTerminationStop(const RequestID& id);
    void completeTerminationIfPossible();
    bool canResumeAfterVetoedTermination() const;

    // Asks the handle to stop and hands its outcome to `then` in a new main-thread task.
    void stopDelivery(
        const ModelDeliveryHandle& handle, std::function<void(const ModelDeliverySuspension&)> then);

    TierDownloadState stateOf(const std::string& tier) const;
    void store(const std::string& tier, TierDownloadState state);
    void setPhase(const std::string& tier, TierDownloadState::Phase phase, std::string caption);
    void setPaused(const std::string& tier);
    void clearResumeData(const Request& request);
    void saveResumeData(const std::string& data, const Request& request);
    std::optional<std::string> heldResumeData(const Identity& identity) const;
    bool queueHolds(const std::string& tier) const;
    const Request* activeRequestFor(const std::string& tier) const;

    ModelDeliveryBackend backend_;
    LLMResumeDataStore resumeStore_;
    Clock::Duration terminationVetoGrace_;
    Clock& clock_;
    SegmentedArtifactDownload partials_;
    Logger log_ { "wordmere", "models" };

    std::map<std::string, TierDownloadState> states_;
    std::deque<Request> queue_;
    std::map<RequestID, Request> active_;
    std::map<RequestID, ModelDeliveryHandle> activeHandles_;
    // Requests started through `start` with resume data: only they restart after a 416.
    std::set<RequestID> resumedStarts_;
    std::map<std::string, HeldResume> resumeData_; // by filenameComponent
    std::set<RequestID> installing_;
    bool isTerminating_ = false;
    std::set<RequestID> terminationPending_;
    std::set<RequestID> terminalEventsPending_;
    std::set<RequestID> awaitingSuspensionOutcome_;
    std::map<RequestID, BufferedFailure> bufferedTerminationFailures_;
    std::vector<std::function<void()>> terminationCompletions_;
    std::optional<Clock::TimePoint> terminationDrainedAt_;
    std::set<std::string> discardingTiers_;
    std::map<std::string, Request> deferredDownloads_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace tessary

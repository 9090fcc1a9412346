#pragma once

#include "Delivery/ProgressSnapshot.h"
#include "Delivery/SegmentedArtifactDownload.h"
#include "Delivery/SpeechModelProvider.h"
#include "Delivery/SpeechModelStatus.h"
#include "Foundation/Async.h"
#include "Foundation/Clock.h"
#include "Foundation/Logger.h"
#include "Foundation/Task.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessary {

// The one way into the speech model for the rest of the application: starts, follows, pauses and discards
// its download (which the recognizer's warm-up performs), publishes the run's phase, byte counts, fraction
// and caption, runs the warm-up every dictation awaits, and holds back a quit while a download runs.
// Lives on the main thread; every operation is called there.
class ModelDownloadManager : public QObject {
    Q_OBJECT

public:
    struct Phase {
        enum class Kind { failed, idle, preparing, downloading, compiling, ready };

        Kind kind = Kind::idle;
        std::string failure; // failed: the text shown

        static Phase failedWith(std::string text) { return { Kind::failed, std::move(text) }; }
        static Phase idle() { return { Kind::idle, {} }; }
        static Phase preparing() { return { Kind::preparing, {} }; }
        static Phase downloading() { return { Kind::downloading, {} }; }
        static Phase compiling() { return { Kind::compiling, {} }; }
        static Phase ready() { return { Kind::ready, {} }; }
        bool operator==(const Phase&) const = default;
    };

    // Counts a warm-up of the installed model that a caller runs by itself, from creation to destruction;
    // the end may release a waiting quit.
    class LocalWarmUpScope {
    public:
        explicit LocalWarmUpScope(ModelDownloadManager& manager);
        ~LocalWarmUpScope();
        LocalWarmUpScope(const LocalWarmUpScope&) = delete;
        LocalWarmUpScope& operator=(const LocalWarmUpScope&) = delete;

    private:
        QPointer<ModelDownloadManager> manager_;
    };

    using Action = std::function<void()>;

    static constexpr std::int64_t expectedTotalBytes = 483'256'769;
    static constexpr std::chrono::milliseconds pollInterval { 333 };
    static constexpr std::chrono::seconds stopWatchdog { 8 };

    // `downloader` names the folders of partial downloads that a discard deletes.
    ModelDownloadManager(std::shared_ptr<SpeechModelProvider> transcriber,
        SegmentedArtifactDownload downloader, SpeechModelStatus& status, Clock& clock,
        QObject* parent = nullptr);
    ~ModelDownloadManager() override;

    const Phase& phase() const { return phase_; }
    std::int64_t bytesDownloaded() const { return bytesDownloaded_; }
    std::int64_t totalBytes() const { return totalBytes_; }
    double progress() const { return progress_; }
    const std::string& caption() const { return caption_; }
    bool isDownloading() const { return isDownloading_; }
    bool cancellationRequested() const { return cancellationRequested_; }
    bool discardWhenStopped() const { return discardWhenStopped_; }
    std::uint64_t runID() const { return runID_; }
    int activeWarmUps() const { return activeWarmUps_; }
    int activeLocalWarmUps() const { return activeLocalWarmUps_; }

    // Starts a download run; does nothing while a run is live or a discard waits for one to end.
    void startDownload(Action onSuccess = {});
    // Pauses the live run, or marks the state paused when none runs.
    void cancel();
    // Pauses and deletes the partial download once nothing runs any more.
    void discard();

    // Makes the model installed, loaded and warm; rethrows the recognizer's error.
    Async<void> warmUpForUse();
    // Warms the model only when it is installed; errors are ignored.
    Async<void> warmUpIfInstalled();

    // Calls the completion once no run is live and no downloading warm-up runs, pausing a live run.
    void prepareForTermination(Action completion);

    // Deletes the partial download when a discard is pending and nothing runs.
    void discardPartialsIfStopped();
    // Calls the waiting quit completions when nothing holds them back.
    void completeTerminationIfPossible();

Q_SIGNALS:
    void phaseChanged();
    void bytesDownloadedChanged();
    void totalBytesChanged();
    void progressChanged();
    void captionChanged();
    void isDownloadingChanged();

private:
    void startPolling();
    void stopPolling();
    void apply(const ProgressSnapshot& snapshot);
    std::string captionFor(const Phase& phase) const;
    void startWatchdog();
    void runEnded(
        std::uint64_t run, const std::exception_ptr& error, bool taskCancelled, const Action& onSuccess);
    void finish(bool success, const std::string& error);
    void finishCancelled();

    void setPhase(Phase phase);
    void setBytesDownloaded(std::int64_t bytes);
    void setTotalBytes(std::int64_t bytes);
    void setProgress(double progress);
    void setCaption(std::string caption);
    void setIsDownloading(bool downloading);

    std::shared_ptr<SpeechModelProvider> transcriber_;
    SegmentedArtifactDownload downloader_;
    SpeechModelStatus& status_;
    Clock& clock_;
    Logger log_ { "wordmere", "models" };

    Phase phase_;
    std::int64_t bytesDownloaded_ = 0;
    std::int64_t totalBytes_ = expectedTotalBytes;
    double progress_ = 0;
    std::string caption_;
    bool isDownloading_ = false;
    std::optional<Task<void>> pollTask_;
    std::optional<Task<void>> downloadTask_;
    std::optional<Task<void>> watchdogTask_;
    bool cancellationRequested_ = false;
    bool discardWhenStopped_ = false;
    std::uint64_t runID_ = 0;
    int activeWarmUps_ = 0;
    int activeLocalWarmUps_ = 0;
    std::vector<Action> terminationCompletions_;
};

} // namespace tessary

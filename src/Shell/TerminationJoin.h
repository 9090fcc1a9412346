#pragma once

#include "Foundation/Async.h"
#include "Foundation/Clock.h"
#include "Foundation/Logger.h"
#include "Foundation/Task.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessary {

// Holds a quit back until nothing the user produced can be lost: settles an open paste, saves a take in
// flight, flushes the stores' pending saves, then waits for the queued recording writes and, when any runs,
// for the model downloads to stop with their resume data and for speech-model warm-ups to end. A ceiling
// of 12 s on the clock lets the application quit even when a participant never reports. Main thread only.
class TerminationJoin {
public:
    enum class Answer { terminateNow, terminateLater };

    using Completion = std::function<void()>;

    static constexpr std::chrono::seconds ceiling { 12 };
    static constexpr const char* ceilingMessage
        = "termination join exceeded its ceiling \u2014 quitting anyway";

    // The parts of the service graph the join works with; each runs on the main thread.
    struct ServiceParticipants {
        // Restores the user's clipboard when a paste is still open, and makes no insertion current.
        std::function<void()> finishPasteTransaction;
        // Saves the raw transcript of a run still in flight and stops capture.
        std::function<void()> flushDictation;
        // Completes once every recording write queued before it is done.
        std::function<Async<void>()> drainRecordings;
        // A tier download runs or a tier is being installed.
        std::function<bool()> tierDownloadsBusy;
        // Suspends the tier downloads, keeping their resume data; the completion runs once all reported.
        std::function<void(Completion)> prepareTierDownloads;
        std::function<bool()> speechModelDownloading;
        std::function<int()> speechModelWarmUps;
        // Stops the speech-model download; the completion runs once neither it nor a warm-up remains.
        std::function<void(Completion)> prepareSpeechModel;
    };

    // `flushPendingSaves` run in order at every request; `reply` lets the application quit, at most once
    // per join. The clock must outlive the join.
    TerminationJoin(std::vector<std::function<void()>> flushPendingSaves, Completion reply, Clock& clock);
    ~TerminationJoin();

    TerminationJoin(const TerminationJoin&) = delete;
    TerminationJoin& operator=(const TerminationJoin&) = delete;

    // Once the launch has built the service graph; until then a request answers terminate-now.
    void bindServices(ServiceParticipants services);

    // The application was asked to quit. After terminate-later the reply comes once the join ends.
    Answer shouldTerminate();

    // A join is running (from its start until its reply).
    bool isPreparingDownloadsForTermination() const { return preparing_; }
    // Read by the tier download queue: no download resumes after a refused quit while this holds.
    bool isTerminationJoinInFlight() const { return inFlight_; }

private:
    struct Run {
        int pending = 0;
        bool replied = false;
    };

    void flush();
    void startJoin();
    void replyOnce(const std::shared_ptr<Run>& run, const std::optional<std::string>& message);
    Completion arrival(const std::shared_ptr<Run>& run);

    std::vector<std::function<void()>> flushPendingSaves_;
    Completion reply_;
    Clock& clock_;
    Logger log_ { "wordmere", "dictation" };
    std::optional<ServiceParticipants> services_;
    bool preparing_ = false;
    bool inFlight_ = false;
    std::vector<Task<void>> tasks_;
    // Shared with the callbacks handed to the participants, which do nothing once the join is gone.
    std::shared_ptr<TerminationJoin*> self_ = std::make_shared<TerminationJoin*>(this);
};

} // namespace tessary

#pragma once

#include "Foundation/SerialTaskQueue.h"
#include "Platform/Session/SessionEvent.h"
#include "Shell/LifecycleServices.h"

#include <QPointer>

#include <memory>
#include <optional>
#include <string>

namespace tessary {

class AppState;
class PillController;

namespace platform {
class SystemSession;
}

// Keeps a take from holding the microphone while the machine sleeps, the user switches away or the screen
// is locked, and lets the services catch up when the user returns. An interruption blocks the recorder's
// idle preparation with its reason and finishes a live take with the audio recorded so far; waking and
// the session's return lift the block, warm the polish model, clear stuck key state, re-check permissions
// and refresh the model comparison and the notices; unlocking only lifts its block and warms the polish
// model. The machine sleeps once the recorder's block is in place. The pill and the services are held
// weakly: a handler does nothing for a part that is gone. Main thread only; lives as long as the process.
class SystemLifecycleObservers {
public:
    static constexpr const char* sleepReason = "sleep";
    static constexpr const char* sessionReason = "session";
    static constexpr const char* lockReason = "lock";
    // The interruptions' names in the log.
    static constexpr const char* sleepNotification = "PrepareForSleep";
    static constexpr const char* sessionNotification = "SessionInactive";
    static constexpr const char* lockNotification = "screenIsLocked";

    // The session and the state must outlive the observers.
    SystemLifecycleObservers(platform::SystemSession& session, AppState& state, QPointer<PillController> pill,
        std::weak_ptr<LifecycleServices> services);
    ~SystemLifecycleObservers();

    SystemLifecycleObservers(const SystemLifecycleObservers&) = delete;
    SystemLifecycleObservers& operator=(const SystemLifecycleObservers&) = delete;

    // Finishes the pill's take when it records (push-to-talk or hands-free); work past the recording goes on.
    static void endLiveTake(PillController* pill, const std::string& reason);

private:
    void handle(platform::SessionEvent event);
    void interrupt(const char* reason, const char* notification, bool releaseSleepAfter);
    void unlock();
    void returnFrom(const char* reason);
    void setBlock(bool suspended, const char* reason, bool releaseSleepAfter = false);
    void warmPolish();
    void catchUp();
    std::optional<std::string> polishMode() const;

    platform::SystemSession& session_;
    AppState& state_;
    QPointer<PillController> pill_;
    std::weak_ptr<LifecycleServices> services_;
    // Block and unblock in the order the events came, each after the previous one has run.
    SerialTaskQueue recorderWork_;
    // Shared with the session's handler and the queued work, which do nothing once the observers are gone.
    std::shared_ptr<SystemLifecycleObservers*> self_ = std::make_shared<SystemLifecycleObservers*>(this);
};

} // namespace tessary

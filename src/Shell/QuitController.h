#pragma once

#include "Shell/TerminationJoin.h"

#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;

namespace tessary {

namespace platform {
class SystemSession;
}

// The application's one way out: the tray's "Quit Tessary", SIGTERM, SIGINT, SIGHUP and the machine's
// shutdown all ask the termination join, and the event loop ends at once when it answers terminate-now, or
// on the join's reply. Signals reach the main thread through a self-pipe. Main thread only; one instance.
class QuitController final : public QObject {
    Q_OBJECT

public:
    using ShouldTerminate = std::function<TerminationJoin::Answer()>;

    // `shouldTerminate` asks the join; `quit` ends the event loop (QCoreApplication::quit()).
    explicit QuitController(
        ShouldTerminate shouldTerminate, std::function<void()> quit = {}, QObject* parent = nullptr);
    ~QuitController() override;

    // Routes SIGTERM, SIGINT and SIGHUP to requestQuit(); at most one controller at a time does.
    void handleTerminationSignals();
    // Quits when the session says the machine shuts down; the session must outlive the controller.
    void watchShutdown(platform::SystemSession& session);

    void requestQuit();
    // The join's reply: the application may quit now. Only the first call quits.
    void terminate();

private:
    void readSignals();

    ShouldTerminate shouldTerminate_;
    std::function<void()> quit_;
    bool quitting_ = false;
    int signalPipe_[2] = { -1, -1 };
    std::unique_ptr<QSocketNotifier> signalNotifier_;
    std::shared_ptr<QuitController*> self_ = std::make_shared<QuitController*>(this);
};

} // namespace tessary

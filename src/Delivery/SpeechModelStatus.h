#pragma once

#include <QObject>

#include <functional>
#include <string>

namespace tessary {

// Where the speech model stands, for the user interface, and the controls of its download. Lives on the main
// thread; the transcriber reaches it only through publish() and registerFallback(), which post there.
class SpeechModelStatus : public QObject {
    Q_OBJECT

public:
    struct Phase {
        enum class Kind { working, failed, absent, ready };

        Kind kind = Kind::absent;
        double fraction = 0; // working
        std::string text; // working: the label; failed: the message

        static Phase working(double fraction, std::string label)
        {
            return { Kind::working, fraction, label };
        }
        static Phase failed(std::string message) { return { Kind::failed, 0, std::move(message) }; }
        static Phase absent() { return { Kind::absent, 0, {} }; }
        static Phase ready() { return { Kind::ready, 0, {} }; }

        bool operator==(const Phase&) const = default;
    };
    using Callback = std::function<void()>;

    // The one instance of the application, created on first use.
    static SpeechModelStatus& shared();

    explicit SpeechModelStatus(QObject* parent = nullptr);

    const Phase& phase() const { return phase_; }
    void setPhase(const Phase& phase);
    bool isPaused() const { return isPaused_; }
    void setPaused(bool paused);

    Callback startDownload;
    Callback pauseDownload;
    Callback discardDownload;
    // Registered by the transcriber: starts its warm-up and ignores the outcome.
    Callback fallbackDownload;

    // A settled phase becomes ready or absent by presence; a running preparation keeps its progress.
    void refresh(bool installed);
    // Takes a phase from the transcriber: progress never hides a model on disk, and an equal phase is
    // ignored.
    void apply(const Phase& phase);

    // From any thread: applies the phase in a main-thread task.
    void publish(Phase phase);
    // From any thread: sets the phase in a main-thread task, also over a ready one: the progress of a
    // download that replaces the model on disk.
    void publishReplacement(Phase phase);
    // From any thread: stores the fallback download callback in a main-thread task.
    void registerFallback(Callback callback);

Q_SIGNALS:
    void phaseChanged();
    void isPausedChanged();

private:
    Phase phase_;
    bool isPaused_ = false;
};

} // namespace tessary

#pragma once

#include "Foundation/Async.h"
#include "Foundation/Clock.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tessary {

// The state of one feedback or bug-report form: what the user typed, the kind of report, and where the
// sending stands. Sending goes through the sender it is made with; what follows a success is the owner's
// `onSent`. Lives on the main thread.
class FeedbackModel : public QObject {
    Q_OBJECT

public:
    enum class Phase { idle, sending, sent, failed };

    // Sends one report (kind, message, e-mail or none); true when the service accepted it. May be called
    // from any thread.
    using Sender
        = std::function<Async<bool>(std::string kind, std::string message, std::optional<std::string> email)>;

    // successDelayNanos: how long a success is shown, timed on `clock`, before `onSent` runs. The clock must
    // outlive the model.
    FeedbackModel(Sender sender, std::uint64_t successDelayNanos, Clock& clock, QObject* parent = nullptr);

    // 0 for feedback, 1 for a bug report.
    int kindIndex() const { return kindIndex_; }
    void setKindIndex(int kindIndex);
    const std::string& message() const { return message_; }
    void setMessage(std::string message);
    // Never validated.
    const std::string& email() const { return email_; }
    void setEmail(std::string email);
    Phase phase() const { return phase_; }
    void setPhase(Phase phase);

    std::uint64_t successDelayNanos() const { return successDelayNanos_; }
    // Called once after each successful send, when the success delay has passed.
    const std::function<void()>& onSent() const { return onSent_; }
    void setOnSent(std::function<void()> onSent);

    // Not sending or sent, and a message that is not blank.
    bool canSend() const;
    // Starts one send of the trimmed message and e-mail (a blank e-mail goes as none) when canSend()
    // holds; returns at once. Edits made while it runs change nothing sent.
    void send();

Q_SIGNALS:
    void kindIndexChanged();
    void messageChanged();
    void emailChanged();
    void phaseChanged();

private:
    int kindIndex_ = 0;
    std::string message_;
    std::string email_;
    Phase phase_ = Phase::idle;
    Sender sender_;
    std::uint64_t successDelayNanos_;
    Clock& clock_;
    std::function<void()> onSent_;
};

} // namespace tessary

#include "App/FeedbackModel.h"

#include "Foundation/Logger.h"
#include "Foundation/Strings.h"
#include "Foundation/Task.h"

#include <QPointer>

#include <chrono>

namespace tessary {

namespace {

const Logger& feedbackModelLog()
{
    static const Logger log("wordmere", "feedback");
    return log;
}

} // namespace

FeedbackModel::FeedbackModel(Sender sender, std::uint64_t successDelayNanos, Clock& clock, QObject* parent)
    : QObject(parent)
    , sender_(std::move(sender))
    , successDelayNanos_(successDelayNanos)
    , clock_(clock)
{
}

void FeedbackModel::setKindIndex(int kindIndex)
{
    if (kindIndex_ != kindIndex) {
        kindIndex_ = kindIndex;
        Q_EMIT kindIndexChanged();
    }
}

void FeedbackModel::setMessage(std::string message)
{
    if (message_ != message) {
        message_ = std::move(message);
        Q_EMIT messageChanged();
    }
}

void FeedbackModel::setEmail(std::string email)
{
    if (email_ != email) {
        email_ = std::move(email);
        Q_EMIT emailChanged();
    }
}

void FeedbackModel::setPhase(Phase phase)
{
    if (phase_ != phase) {
        phase_ = phase;
        Q_EMIT phaseChanged();
    }
}

void FeedbackModel::setOnSent(std::function<void()> onSent)
{
    onSent_ = std::move(onSent);
}

bool FeedbackModel::canSend() const
{
    return (phase_ == Phase::idle || phase_ == Phase::failed) && !trimmed(message_).empty();
}

void FeedbackModel::send()
{
    if (!canSend()) {
        return;
    }
    std::string kind = kindIndex_ == 1 ? "bug" : "feedback";
    auto message = trimmed(message_);
    auto email = trimmed(email_);
    std::optional<std::string> sentEmail;
    if (!email.empty()) {
        sentEmail = std::move(email);
    }
    setPhase(Phase::sending);
    auto delay = std::chrono::nanoseconds(successDelayNanos_);
    spawn(mainExecutor(),
        [self = QPointer<FeedbackModel>(this), sender = sender_, kind = std::move(kind),
            message = std::move(message), email = std::move(sentEmail), delay]() -> Async<void> {
            bool accepted = false;
            try {
                if (sender) {
                    accepted = co_await sender(kind, message, email);
                }
            } catch (...) {
                feedbackModelLog().error("feedback sender failed");
            }
            if (!self) {
                co_return;
            }
            if (!accepted) {
                self->setPhase(Phase::failed);
                co_return;
            }
            self->setPhase(Phase::sent);
            auto& clock = self->clock_;
            try {
                co_await clock.sleepFor(std::chrono::duration_cast<Clock::Duration>(delay));
            } catch (const CancellationError&) {
                // An interrupted delay ends at once.
            }
            if (self && self->onSent_) {
                auto onSent = self->onSent_;
                onSent();
            }
        });
}

} // namespace tessary

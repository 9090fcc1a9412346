#include "Delivery/SpeechModelStatus.h"

#include "Foundation/Task.h"

namespace tessary {

SpeechModelStatus& SpeechModelStatus::shared()
{
    static auto* status = new SpeechModelStatus();
    return *status;
}

SpeechModelStatus::SpeechModelStatus(QObject* parent)
    : QObject(parent)
{
}

void SpeechModelStatus::setPhase(const Phase& phase)
{
    if (phase == phase_) {
        return;
    }
    phase_ = phase;
    Q_EMIT phaseChanged();
}

void SpeechModelStatus::setPaused(bool paused)
{
    if (paused == isPaused_) {
        return;
    }
    isPaused_ = paused;
    Q_EMIT isPausedChanged();
}

void SpeechModelStatus::refresh(bool installed)
{
    if (phase_.kind == Phase::Kind::working) {
        return;
    }
    setPhase(installed ? Phase::ready() : Phase::absent());
}

void SpeechModelStatus::apply(const Phase& phase)
{
    if (phase_.kind == Phase::Kind::ready && phase.kind == Phase::Kind::working) {
        return;
    }
    setPhase(phase);
}

void SpeechModelStatus::publish(Phase phase)
{
    spawn(mainExecutor(), [this, phase = std::move(phase)] { apply(phase); });
}

void SpeechModelStatus::publishReplacement(Phase phase)
{
    spawn(mainExecutor(), [this, phase = std::move(phase)] { setPhase(phase); });
}

void SpeechModelStatus::registerFallback(Callback callback)
{
    spawn(mainExecutor(), [this, callback = std::move(callback)] { fallbackDownload = callback; });
}

} // namespace tessary

#include "Audio/SimulatedLevelProvider.h"

#include <QPointer>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace tessary {

SimulatedLevelProvider::SimulatedLevelProvider(Clock& clock, std::uint32_t noiseSeed, QObject* parent)
    : AudioLevelProvider(parent)
    , clock_(clock)
    , tickInterval_(std::chrono::duration_cast<Clock::Duration>(std::chrono::duration<double>(1.0 / 60)))
    , noise_(noiseSeed)
    // Both ends of the range included.
    , noiseDistribution_(-noiseRange, std::nextafter(noiseRange, 1.0f))
{
}

SimulatedLevelProvider::~SimulatedLevelProvider()
{
    if (ticker_) {
        ticker_->cancel();
    }
}

void SimulatedLevelProvider::start()
{
    if (ticker_) {
        ticker_->cancel();
        ticker_.reset();
    }
    env_.value = 0;
    t_ = 0;
    setLevel(0);
    lastTick_ = clock_.now();
    auto generation = ++tickerGeneration_;
    QPointer<SimulatedLevelProvider> self(this);
    ticker_ = spawn(
        mainExecutor(), [self, generation, &clock = clock_, interval = tickInterval_]() -> Async<void> {
            auto next = clock.now() + interval;
            for (;;) {
                co_await clock.sleepUntil(next);
                if (!self || self->tickerGeneration_ != generation) {
                    co_return;
                }
                self->tick();
                // Firings missed during a stall are skipped, not caught up.
                next = std::max(next + interval, clock.now());
            }
        });
}

void SimulatedLevelProvider::stop()
{
    if (ticker_) {
        ticker_->cancel();
        ticker_.reset();
        ++tickerGeneration_;
    }
    env_.value = 0;
    setLevel(0);
}

float SimulatedLevelProvider::speechTarget(double t, float noise)
{
    double breath = 0.5 * std::sin(1.7 * t) + 0.5;
    double gate = breath > 0.35 ? 1 : 0.06;
    double flutter = 0.45 * std::abs(std::sin(7.3 * t)) + 0.55;
    return std::max(float(gate * breath * flutter) + noise, 0.0f);
}

void SimulatedLevelProvider::tick()
{
    auto now = clock_.now();
    double dt = std::min(std::chrono::duration<double>(now - lastTick_).count(), maxTickStep);
    lastTick_ = now;
    t_ += dt;
    float target = speaking_ ? speechTarget(t_, noiseDistribution_(noise_)) : 0.0f;
    setLevel(env_.apply(target, dt));
}

void SimulatedLevelProvider::setLevel(float level)
{
    level_ = level;
    Q_EMIT levelChanged(level);
}

} // namespace tessary

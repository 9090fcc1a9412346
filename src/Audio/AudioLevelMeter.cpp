#include "Audio/AudioLevelMeter.h"

#include <QPointer>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace tessary {

namespace {

constexpr double maxTickStep = 0.1;

double seconds(Clock::Duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

} // namespace

AudioLevelMeter::AudioLevelMeter(Clock& clock, QObject* parent)
    : AudioLevelProvider(parent)
    , clock_(clock)
    , tickInterval_(std::chrono::duration_cast<Clock::Duration>(std::chrono::duration<double>(1.0 / 60)))
{
}

AudioLevelMeter::~AudioLevelMeter()
{
    if (ticker_) {
        ticker_->cancel();
    }
}

void AudioLevelMeter::start()
{
    stop();
    rawTarget_.store(0);
    env_.value = 0;
    lastTick_ = clock_.now();
    auto generation = ++tickerGeneration_;
    QPointer<AudioLevelMeter> self(this);
    ticker_ = spawn(
        mainExecutor(), [self, generation, &clock = clock_, interval = tickInterval_]() -> Async<void> {
            auto next = clock.now() + interval;
            for (;;) {
                co_await clock.sleepUntil(next);
                if (!self || self->tickerGeneration_ != generation) {
                    co_return;
                }
                self->tick();
                // Like a repeating timer, firings missed during a stall are skipped, not caught up.
                next = std::max(next + interval, clock.now());
            }
        });
}

void AudioLevelMeter::stop()
{
    if (ticker_) {
        ticker_->cancel();
        ticker_.reset();
        ++tickerGeneration_;
    }
    rawTarget_.store(0);
    env_.value = 0;
    publish(0);
}

void AudioLevelMeter::receiveLevel(float level)
{
    rawTarget_.store(level);
}

float AudioLevelMeter::normalizedLevel(std::span<const float> samples, float floorDB, float ceilDB)
{
    if (samples.empty()) {
        return 0;
    }
    float range = ceilDB - floorDB;
    if (!(range > 0)) {
        return 0;
    }
    float sum = 0;
    for (float sample : samples) {
        sum += sample * sample;
    }
    float rms = std::sqrt(sum / float(samples.size()));
    float dB = 20 * std::log10(std::max(rms, 0.00001f));
    float t = (dB - floorDB) / range;
    if (std::isnan(t) || t < 0) {
        return 0;
    }
    return std::min(t, 1.0f);
}

void AudioLevelMeter::tick()
{
    auto now = clock_.now();
    double dt = seconds(now - lastTick_);
    lastTick_ = now;
    float value = env_.apply(rawTarget_.load(), std::min(dt, maxTickStep));
    if (value != level_) {
        publish(value);
    }
}

void AudioLevelMeter::publish(float level)
{
    level_ = level;
    Q_EMIT levelChanged(level);
}

} // namespace tessary

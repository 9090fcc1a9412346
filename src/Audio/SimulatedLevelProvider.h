#pragma once

#include "Audio/AudioLevelProvider.h"
#include "Audio/LevelEnvelope.h"
#include "Foundation/Clock.h"
#include "Foundation/Task.h"

#include <cstdint>
#include <optional>
#include <random>

namespace tessary {

// A level source that imitates speech without a microphone: phrases that rise and fall about every 3.7 s,
// near silence between them and a flicker within. Ticks 60 times a second on the clock while started. The
// noise comes from a generator seeded at creation, so a test can reproduce it. Main thread only; the clock
// must outlive the source until the main loop has run the cancellation of its last ticker.
class SimulatedLevelProvider final : public AudioLevelProvider {
    Q_OBJECT

public:
    static constexpr double maxTickStep = 0.1; // seconds
    static constexpr float noiseRange = 0.12f;

    explicit SimulatedLevelProvider(
        Clock& clock, std::uint32_t noiseSeed = std::random_device {}(), QObject* parent = nullptr);
    ~SimulatedLevelProvider() override;

    float level() const override { return level_; }
    // Restarts from rest and ticks until stop().
    void start() override;
    // Stops ticking and returns the level to 0.
    void stop() override;

    bool isRunning() const { return ticker_.has_value(); }
    // While not speaking the level falls to silence.
    void setSpeaking(bool speaking) { speaking_ = speaking; }
    // Seconds of simulated speech since start().
    double simulatedTime() const { return t_; }

    // The level a speaker would have at simulated time t, before smoothing, with the given noise.
    static float speechTarget(double t, float noise);

private:
    void tick();
    void setLevel(float level);

    Clock& clock_;
    const Clock::Duration tickInterval_;
    std::mt19937 noise_;
    std::uniform_real_distribution<float> noiseDistribution_;
    float level_ = 0;
    LevelEnvelope env_ { 0.05, 0.2, 0 };
    double t_ = 0;
    Clock::TimePoint lastTick_ {};
    bool speaking_ = true;
    std::optional<Task<void>> ticker_;
    std::uint64_t tickerGeneration_ = 0;
};

} // namespace tessary

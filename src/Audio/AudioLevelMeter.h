#pragma once

#include "Audio/AudioLevelProvider.h"
#include "Audio/AudioSampleSink.h"
#include "Audio/LevelEnvelope.h"
#include "Audio/LockedCell.h"
#include "Foundation/Clock.h"
#include "Foundation/Task.h"

#include <cstdint>
#include <optional>
#include <span>

namespace tessary {

// Turns the microphone's loudness into the smooth 0…1 level of the pill's level bars. The audio side
// stores a raw target for every chunk (receiveLevel, any thread); while running, the meter follows it 60
// times a second on the main thread with a fast-rise, slow-fall envelope and publishes the result.
// Lives on the main thread; only receiveLevel() and normalizedLevel() may be called elsewhere. The clock
// must outlive the meter until the main loop has run the cancellation of its last ticker.
class AudioLevelMeter final : public AudioLevelProvider, public AudioSampleSink {
    Q_OBJECT

public:
    static constexpr float defaultFloorDB = -54;
    static constexpr float defaultCeilDB = -22;

    explicit AudioLevelMeter(Clock& clock = SteadyClock::shared(), QObject* parent = nullptr);
    ~AudioLevelMeter() override;

    float level() const override { return level_; }
    // Restarts from 0 and ticks until stop().
    void start() override;
    // Stops ticking and publishes 0, also when the level already is 0.
    void stop() override;
    bool isRunning() const { return ticker_.has_value(); }

    void receiveLevel(float level) override;

    // The loudness of the samples mapped to 0…1 between floorDB and ceilDB (RMS in dBFS, floored at -100).
    static float normalizedLevel(std::span<const float> samples, float floorDB, float ceilDB);

private:
    void tick();
    void publish(float level);

    Clock& clock_;
    float level_ = 0;
    const float floorDB_ = defaultFloorDB;
    const float ceilDB_ = defaultCeilDB;
    const Clock::Duration tickInterval_;
    LevelEnvelope env_ { 0.05, 0.2, 0 };
    Clock::TimePoint lastTick_ {};
    AtomicFloat rawTarget_ { 0 };
    // The running ticker and its generation; a ticker of an older generation never ticks.
    std::optional<Task<void>> ticker_;
    std::uint64_t tickerGeneration_ = 0;
};

} // namespace tessary

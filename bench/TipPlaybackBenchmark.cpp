// The tips page's work per timer firing, 30 times a second: one tick of the tip clock and the frame value of
// each of the four demo scripts. Goal: under 20 µs in all.
#include "Onboarding/LaunchTipFrames.h"
#include "Onboarding/LaunchTipSamples.h"
#include "Onboarding/OnboardingTipPlayback.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using namespace tessary;

void BM_TipTickAndFrames(benchmark::State& state)
{
    const auto keys = LaunchTipKeyNames::fromStored("fn", "space", "left-opt");
    const int clusters = LaunchTipSamples::rawClusterCount();
    OnboardingTipPlayback playback;
    playback.visible = true;
    Clock::TimePoint at {};
    playback.previousTick = at;
    const auto frame = std::chrono::duration_cast<Clock::Duration>(std::chrono::duration<double>(1.0 / 30));
    for (auto _ : state) {
        at += frame;
        playback.tick(at, true);
        const double phase = playback.elapsed;
        benchmark::DoNotOptimize(LaunchTipFrames::transcribe(phase));
        benchmark::DoNotOptimize(LaunchTipFrames::recordingLock(phase, keys, false));
        benchmark::DoNotOptimize(LaunchTipFrames::polish(phase, keys, clusters, false));
        benchmark::DoNotOptimize(LaunchTipFrames::historyReplay(phase));
    }
}

BENCHMARK(BM_TipTickAndFrames)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

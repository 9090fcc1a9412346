// Decoding a 10-minute 44.1 kHz stereo MP3 into 16 kHz mono chunks with FileAudioReader.
// Goal: faster than 100x real time on one core (the "realtime" counter). Needs the ffmpeg program to make
// the MP3 once.
#include "Audio/FileAudioReader.h"
#include "Foundation/Process.h"
#include "Foundation/Runtime.h"
#include "Foundation/Task.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <future>

namespace {

constexpr double seconds = 600;

std::filesystem::path tenMinuteMp3()
{
    static const std::filesystem::path path = [] {
        auto pattern = (std::filesystem::temp_directory_path() / "tessary-bench.XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            return std::filesystem::path();
        }
        auto mp3 = std::filesystem::path(pattern) / "ten-minutes.mp3";
        auto result = tessary::Process::run({ "ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin",
            "-y", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=600", "-f", "lavfi",
            "-i", "anoisesrc=color=pink:sample_rate=44100:amplitude=0.05:duration=600", "-filter_complex",
            "[0][1]amerge=inputs=2", "-c:a", "libmp3lame", "-b:a", "128k", mp3.string() });
        return result.exit.succeeded() ? mp3 : std::filesystem::path();
    }();
    return path;
}

// Reads the whole file on the pool and answers how many samples came out.
std::size_t readAll(const std::filesystem::path& path)
{
    std::promise<std::size_t> done;
    tessary::spawn(tessary::Runtime::shared().poolExecutor(), [&]() -> tessary::Async<void> {
        try {
            auto reader = co_await tessary::FileAudioReader::open(path);
            std::size_t samples = 0;
            while (auto chunk = co_await reader->nextChunk()) {
                samples += chunk->size();
            }
            done.set_value(samples);
        } catch (...) {
            done.set_exception(std::current_exception());
        }
    });
    return done.get_future().get();
}

void DecodeTenMinuteMp3To16kMonoChunks(benchmark::State& state)
{
    auto path = tenMinuteMp3();
    if (path.empty()) {
        state.SkipWithError("ffmpeg could not make the MP3");
        return;
    }
    std::size_t samples = 0;
    for (auto _ : state) {
        samples = readAll(path);
    }
    benchmark::DoNotOptimize(samples);
    state.counters["realtime"]
        = benchmark::Counter(seconds * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["seconds_out"] = double(samples) / 16000;
}

BENCHMARK(DecodeTenMinuteMp3To16kMonoChunks)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

// The longest take (10 minutes, 9,600,000 samples) encoded as the 19,200,044-byte WAV in one buffer, and a
// ledger erase over 10,000 lines. Both run on the recording store's queue, off the main thread.
#include "Data/DictationRecord.h"
#include "Data/RecordingEraser.h"
#include "Data/RecordingLayout.h"
#include "Data/StorageID.h"
#include "Data/WavEncoder.h"
#include "Foundation/AtomicFile.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace tessary;

void EncodeLongestTake(benchmark::State& state)
{
    std::vector<float> samples(9'600'000);
    for (std::size_t n = 0; n < samples.size(); ++n) {
        samples[n] = float(0.5 * std::sin(double(n) * 0.05));
    }
    for (auto _ : state) {
        auto wav = WavEncoder::encode16kMono(samples);
        benchmark::DoNotOptimize(wav.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * 19'200'044);
}
BENCHMARK(EncodeLongestTake)->Unit(benchmark::kMillisecond);

void EraseOneDictationFromALargeLedger(benchmark::State& state)
{
    auto folder = fs::temp_directory_path() / ("tessary-ledger-bench-" + std::to_string(::getpid()));
    RecordingLayout layout(folder);
    auto start = std::chrono::system_clock::time_point(std::chrono::seconds(1772719629));
    std::string ledger;
    for (int n = 0; n < 10'000; ++n) {
        DictationRecord record;
        record.timestamp = start + std::chrono::minutes(n);
        record.storageID = StorageID::make(record.timestamp);
        ledger += record.redacted().lineJSON() + "\n";
    }
    RecordingEraser eraser(layout);
    for (auto _ : state) {
        state.PauseTiming();
        AtomicFile::write(layout.ledger, ledger);
        state.ResumeTiming();
        benchmark::DoNotOptimize(eraser.eraseArtifacts(std::string("absent-id"), start));
    }
    fs::remove_all(folder);
}
BENCHMARK(EraseOneDictationFromALargeLedger)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

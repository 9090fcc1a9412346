// One transcription through the worker client for 10 s of samples, against a worker that answers at once:
// the client's own cost of a take (frame write, answer read, parsing).
#include "Foundation/AtomicFile.h"
#include "Foundation/Runtime.h"
#include "Speech/GGUFParakeetWorker.h"

#include <benchmark/benchmark.h>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/use_future.hpp>

#include <filesystem>

namespace {

template <typename Work> auto runOnPool(Work work)
{
    return boost::asio::co_spawn(
        tessary::Runtime::shared().poolExecutor(), std::move(work), boost::asio::use_future)
        .get();
}

void workerRoundTrip(benchmark::State& state)
{
    auto model
        = std::filesystem::temp_directory_path() / ("tessary-bench-" + std::to_string(::getpid()) + ".model");
    tessary::AtomicFile::write(model, "answer text\ntext \"hello\"\n");
    tessary::GGUFParakeetWorker worker(model, std::filesystem::path(TESSARY_FAKE_WORKER), 90, 55);
    runOnPool([&]() -> tessary::Async<void> { co_await worker.prepare(); });
    std::vector<float> samples(160'000, 0.25f);
    for (auto _ : state) {
        auto text = runOnPool(
            [&]() -> tessary::Async<std::string> { co_return co_await worker.transcribe(samples); });
        benchmark::DoNotOptimize(text);
    }
    runOnPool([&]() -> tessary::Async<void> { co_await worker.stop(); });
    std::filesystem::remove(model);
}

} // namespace

BENCHMARK(workerRoundTrip)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

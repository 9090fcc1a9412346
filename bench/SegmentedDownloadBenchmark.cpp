// A 256 MB archive over loopback: our segmented fetch (three 64 MB parts at a time, the join and its SHA-256)
// beside aria2c with three connections and a SHA-256 check, from the same server in the same run, both
// writing to the data volume. Compare their bytes_per_second; the goal is at least 0.9 of aria2c's.
#include "Delivery/SegmentedArtifactDownload.h"
#include "DownloadBenchmarkServer.h"
#include "Foundation/Runtime.h"

#include <benchmark/benchmark.h>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/use_future.hpp>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace tessary::bench;

constexpr std::int64_t benchmarkPartBytes = 64LL * 1024 * 1024;

void segmentedFetch(benchmark::State& state)
{
    auto& server = benchmarkServer();
    auto folder = benchmarkFolder("segmented");
    tessary::SegmentedArtifactDownload download(folder / "parts", folder / "tmp");
    auto strand = boost::asio::make_strand(tessary::Runtime::shared().poolExecutor());
    for (auto _ : state) {
        auto archive = boost::asio::co_spawn(
            strand,
            [&]() -> tessary::Async<tessary::SegmentedArtifactDownload::FetchedArchive> {
                // Named: g++ 12 destroys temporaries of a co_await expression twice.
                tessary::HttpGet::Request request { server.url() };
                std::string scope = "bench-segmented";
                tessary::SegmentedArtifactDownload::Progress progress;
                co_return co_await download.fetch(
                    request, benchmarkArchiveBytes, scope, 3, benchmarkPartBytes, progress);
            },
            boost::asio::use_future)
                           .get();
        if (archive.sha256Hex != server.sha256()) {
            state.SkipWithError("the joined archive has the wrong digest");
        }
        std::filesystem::remove(archive.url);
    }
    state.SetBytesProcessed(state.iterations() * benchmarkArchiveBytes);
    std::filesystem::remove_all(folder.parent_path());
}

void aria2cFetch(benchmark::State& state)
{
    auto& server = benchmarkServer();
    auto folder = benchmarkFolder("aria2c");
    auto command
        = "aria2c -q -x3 -s3 --file-allocation=none --allow-overwrite=true --auto-file-renaming=false "
          "--checksum=sha-256="
        + server.sha256() + " -d '" + folder.string() + "' -o archive.tar.gz '" + server.url() + "'";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("aria2c failed");
            break;
        }
        std::filesystem::remove(folder / "archive.tar.gz");
    }
    state.SetBytesProcessed(state.iterations() * benchmarkArchiveBytes);
    std::filesystem::remove_all(folder.parent_path());
}

} // namespace

BENCHMARK(segmentedFetch)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(aria2cFetch)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_MAIN();

// A 256 MB archive over loopback: our single-stream download (the body into its partial file, renamed when
// complete, progress reported on the main thread) beside curl -o, from the same server in the
// same run, both writing to the data volume. Compare their bytes_per_second; the goal is at least 0.9 of
// curl's.
#include "Delivery/LiveModelDownload.h"
#include "DownloadBenchmarkServer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

using namespace tessary::bench;

void singleStreamFetch(benchmark::State& state)
{
    auto& server = benchmarkServer();
    auto folder = benchmarkFolder("stream");
    for (auto _ : state) {
        std::optional<tessary::ModelDeliveryEvent> terminal;
        tessary::platform::HttpRequest request;
        request.url = server.url();
        // The main thread sleeps between events, as the application's does.
        QEventLoop loop;
        tessary::LiveModelDownload::start({ nullptr, request, std::nullopt,
            [&](tessary::ModelDeliveryEvent event) {
                if (event.isTerminal()) {
                    terminal = std::move(event);
                    loop.quit();
                }
            },
            folder });
        loop.exec();
        const auto* finished = std::get_if<tessary::ModelDeliveryEvent::Finished>(&terminal->value);
        if (finished == nullptr || finished->status != 200
            || std::filesystem::file_size(finished->file) != std::uintmax_t(benchmarkArchiveBytes)) {
            state.SkipWithError("the download did not finish whole");
            break;
        }
        std::filesystem::remove(finished->file);
    }
    state.SetBytesProcessed(state.iterations() * benchmarkArchiveBytes);
    std::filesystem::remove_all(folder.parent_path());
}

void curlFetch(benchmark::State& state)
{
    auto& server = benchmarkServer();
    auto folder = benchmarkFolder("curl");
    auto command = "curl -s -f -o '" + (folder / "archive.tar.gz").string() + "' '" + server.url() + "'";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("curl failed");
            break;
        }
        std::filesystem::remove(folder / "archive.tar.gz");
    }
    state.SetBytesProcessed(state.iterations() * benchmarkArchiveBytes);
    std::filesystem::remove_all(folder.parent_path());
}

} // namespace

BENCHMARK(singleStreamFetch)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(curlFetch)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

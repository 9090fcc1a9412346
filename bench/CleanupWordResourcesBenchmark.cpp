// The first load of both shipped word lists, as the first cleanup run of a process pays it: reading,
// checking and indexing words.txt and common_ml.txt. Reports the bytes the two sets hold against the size of
// the two files.
#include "WordmereEngine/Cleanup/WordLists.h"
#include "WordmereEngine/Cleanup/WordResources.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

void firstLoadOfBothLists(benchmark::State& state)
{
    const std::optional<std::filesystem::path> folder = wordmere::WordResources::lists().folder();
    if (!folder) {
        state.SkipWithError("no word list folder");
        return;
    }
    const double fileBytes = double(std::filesystem::file_size(*folder / "words.txt")
        + std::filesystem::file_size(*folder / "common_ml.txt"));
    double setBytes = 0;
    double words = 0;
    for (auto _ : state) {
        const wordmere::WordLists lists(folder, {});
        benchmark::DoNotOptimize(&lists.protectionUnion());
        setBytes = double(lists.englishWords().memoryBytes() + lists.commonML().memoryBytes());
        words = double(lists.englishWords().size() + lists.commonML().size());
    }
    state.counters["words"] = words;
    state.counters["file_MB"] = fileBytes / 1e6;
    state.counters["set_MB"] = setBytes / 1e6;
    state.counters["set_per_file"] = setBytes / fileBytes;
}
BENCHMARK(firstLoadOfBothLists)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

BENCHMARK_MAIN();

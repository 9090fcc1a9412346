// The History page's search while a query is typed one character at a time over 10,000 entries: every
// keystroke filters and groups the whole history again. Goal: under 5 ms per keystroke on one core.
#include "Pages/HistoryFilter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using tessary::DictationEntry;
using tessary::HistoryFilter;

std::vector<DictationEntry> historyBenchmarkEntries()
{
    static const char* sentences[] = {
        "Can we move the design review to Thursday at two? I'd like Ana to join us and bring the drafts.",
        "Booked a table at the Café Noir for Friday evening, the one near the river with the blue awning.",
        "Remember to send the invoice to the team before the end of the month and copy the accountant.",
        "Thanks for the quick turnaround on the contract; everything looks good on our side, naïvely.",
        "Pick up the parcel from the post office and renew the library books before Saturday morning.",
    };
    std::vector<DictationEntry> entries(10'000);
    auto now = std::chrono::system_clock::now();
    for (std::size_t index = 0; index < entries.size(); ++index) {
        DictationEntry& entry = entries[index];
        entry.polished = sentences[index % 5] + std::string(" #") + std::to_string(index);
        entry.raw = entry.polished;
        entry.date = now - std::chrono::minutes(37 * static_cast<long long>(index));
    }
    return entries;
}

void historyBenchmarkTyping(benchmark::State& state, const std::string& query)
{
    auto entries = historyBenchmarkEntries();
    auto now = std::chrono::system_clock::now();
    HistoryFilter filter;
    // The page has drawn the whole history once before the first keystroke.
    filter.groups(entries, "", now);
    std::size_t length = 0;
    for (auto _ : state) {
        length = length % query.size() + 1;
        while (length < query.size() && (static_cast<unsigned char>(query[length]) & 0xC0) == 0x80) {
            ++length;
        }
        benchmark::DoNotOptimize(filter.groups(entries, query.substr(0, length), now));
    }
    state.SetLabel("one keystroke of \"" + query + "\"");
}

void BM_HistoryFilterPlainTyping(benchmark::State& state)
{
    historyBenchmarkTyping(state, "the invoice");
}

void BM_HistoryFilterAccentedTyping(benchmark::State& state)
{
    historyBenchmarkTyping(state, "CAFÉ NOIR");
}

// The first keystroke on a freshly shown page folds every entry's texts once.
void BM_HistoryFilterFirstKeystroke(benchmark::State& state)
{
    auto entries = historyBenchmarkEntries();
    auto now = std::chrono::system_clock::now();
    for (auto _ : state) {
        HistoryFilter filter;
        benchmark::DoNotOptimize(filter.groups(entries, "c", now));
    }
}

BENCHMARK(BM_HistoryFilterPlainTyping)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoryFilterAccentedTyping)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoryFilterFirstKeystroke)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

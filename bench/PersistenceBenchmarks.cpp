// Sealing and atomically writing a 10,000-entry history document, and reading it back, through the JSON
// file store with the data key already cached. Goal: under 50 ms each on one core.
#include "Data/JSONFileStore.h"
#include "Foundation/MemorySettingsStore.h"
#include "Platform/Keychain/FakeKeychain.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

namespace fs = std::filesystem;
using namespace tessary;

// Shaped like one dictation of the history: identifiers, a date, two texts and a few flags.
struct HistoryEntry {
    std::string id;
    std::optional<std::string> storageID;
    std::chrono::system_clock::time_point date;
    double durationSec = 0;
    std::string polished;
    std::string raw;
    bool starred = false;
    std::optional<int> wordCountStored;
};

void to_json(nlohmann::json& json, const HistoryEntry& entry)
{
    json = { { "id", entry.id }, { "date", entry.date }, { "durationSec", entry.durationSec },
        { "polished", entry.polished }, { "raw", entry.raw }, { "starred", entry.starred } };
    if (entry.storageID) {
        json["storageID"] = *entry.storageID;
    }
    if (entry.wordCountStored) {
        json["wordCountStored"] = *entry.wordCountStored;
    }
}

void from_json(const nlohmann::json& json, HistoryEntry& entry)
{
    json.at("id").get_to(entry.id);
    json.at("date").get_to(entry.date);
    json.at("durationSec").get_to(entry.durationSec);
    json.at("polished").get_to(entry.polished);
    json.at("raw").get_to(entry.raw);
    json.at("starred").get_to(entry.starred);
    if (auto found = json.find("storageID"); found != json.end()) {
        entry.storageID = found->get<std::string>();
    }
    if (auto found = json.find("wordCountStored"); found != json.end()) {
        entry.wordCountStored = found->get<int>();
    }
}

std::vector<HistoryEntry> history(int count)
{
    std::vector<HistoryEntry> entries;
    auto start = std::chrono::system_clock::now();
    for (int i = 0; i < count; ++i) {
        std::string text
            = fmt::format("Dictation number {} about the quarterly plan, the budget review and the "
                          "follow-up meeting with the design team next Thursday afternoon.",
                i);
        entries.push_back({ fmt::format("6F9619FF-8B86-D011-B42D-{:012X}", i),
            fmt::format("2026-03-05_14-07-{:06}", i), start - std::chrono::minutes(i), 4.5 + i % 30, text,
            "um " + text, i % 17 == 0, int(text.size() / 6) });
    }
    return entries;
}

struct Fixture {
    fs::path root = [] {
        std::string pattern = (fs::temp_directory_path() / "tessary-persistence-bench.XXXXXX").string();
        return fs::path(::mkdtemp(pattern.data()));
    }();
    platform::FakeKeychain keychain;
    MemorySettingsStore defaults;
    platform::KeychainStore keys { keychain, defaults };
    JSONFileStore store { keys, { root / "wordmere" } };
    fs::path file = root / "wordmere" / "history" / "sessions.json";
    std::vector<HistoryEntry> entries = history(10000);

    ~Fixture() { fs::remove_all(root); }
};

void SealAndWriteHistory(benchmark::State& state)
{
    Fixture fixture;
    for (auto _ : state) {
        if (!fixture.store.writeAtomically(fixture.entries, fixture.file)) {
            state.SkipWithError("write failed");
            break;
        }
    }
    state.counters["bytes"] = double(fs::file_size(fixture.file));
}

void ReadHistory(benchmark::State& state)
{
    Fixture fixture;
    fixture.store.writeAtomically(fixture.entries, fixture.file);
    for (auto _ : state) {
        auto loaded = fixture.store.load<std::vector<HistoryEntry>>(fixture.file);
        if (!loaded || loaded->size() != fixture.entries.size()) {
            state.SkipWithError("load failed");
            break;
        }
        benchmark::DoNotOptimize(loaded);
    }
}

BENCHMARK(SealAndWriteHistory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReadHistory)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

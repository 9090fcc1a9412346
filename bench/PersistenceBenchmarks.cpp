// Through the JSON file store with the data key already cached: sealing and atomically writing a
// 10,000-entry history document and reading it back (goal: under 50 ms each on one core); the history
// store's save after one more take is added to 10,000 entries, waited for (goal: under 20 ms); and the part
// of that save the main thread does, the snapshot and its hand-over to the store's write queue (goal: under
// 2 ms).
#include "Data/JSONFileStore.h"
#include "Data/PendingWrites.h"
#include "Data/SaveFailureNotice.h"
#include "Data/SessionRecord.h"
#include "Data/SessionStore.h"
#include "Foundation/ManualClock.h"
#include "Foundation/MemorySettingsStore.h"
#include "Platform/Keychain/FakeKeychain.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

namespace fs = std::filesystem;
using namespace tessary;

// Shaped like the history of a heavy user: two texts of a sentence each, a storage identifier, a star now
// and then.
std::vector<DictationEntry> history(int count)
{
    std::vector<DictationEntry> entries;
    auto start = std::chrono::system_clock::now();
    for (int i = 0; i < count; ++i) {
        DictationEntry entry;
        entry.polished
            = fmt::format("Dictation number {} about the quarterly plan, the budget review and the "
                          "follow-up meeting with the design team next Thursday afternoon.",
                i);
        entry.raw = "um " + entry.polished;
        entry.storageID = fmt::format("2026-03-05_14-07-{:06}", i);
        entry.date = start - std::chrono::minutes(i);
        entry.durationSec = 4.5 + i % 30;
        entry.starred = i % 17 == 0;
        entry.wordCountStored = std::int64_t(entry.polished.size() / 6);
        entry.polishPath = "modelRan";
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<SessionRecord> records(const std::vector<DictationEntry>& entries)
{
    std::vector<SessionRecord> made;
    for (const auto& entry : entries) {
        made.push_back(SessionRecord::of(entry));
    }
    return made;
}

struct Fixture {
    fs::path root = [] {
        std::string pattern = (fs::temp_directory_path() / "tessary-persistence-bench.XXXXXX").string();
        return fs::path(::mkdtemp(pattern.data()));
    }();
    platform::FakeKeychain keychain;
    MemorySettingsStore defaults;
    platform::KeychainStore keys { keychain, defaults };
    fs::path dataFolder = root / "wordmere";
    JSONFileStore store { keys, { dataFolder } };
    fs::path file = dataFolder / "history" / "sessions.json";
    std::vector<SessionRecord> entries = records(history(10000));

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
        auto loaded = fixture.store.load<std::vector<SessionRecord>>(fixture.file);
        if (!loaded || loaded->size() != fixture.entries.size()) {
            state.SkipWithError("load failed");
            break;
        }
        benchmark::DoNotOptimize(loaded);
    }
}

// One take added to a history of 10,000 and the save that follows it, run at once as at quit.
void AddOneEntryToTenThousandAndSave(benchmark::State& state)
{
    Fixture fixture;
    fixture.store.writeAtomically(fixture.entries, fixture.file);
    ManualClock clock;
    SaveFailureNotice notice([&](const std::string&) { state.SkipWithError("save failed"); });
    SessionStore sessions({ fixture.store, clock, notice, fixture.dataFolder });
    auto take = history(1).front();
    for (auto _ : state) {
        take.id = QUuid::createUuid();
        take.date = std::chrono::system_clock::now();
        sessions.add(take);
        sessions.flushPendingSave();
        state.PauseTiming();
        sessions.deleteEntry(take.id);
        sessions.flushPendingSave();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

// The main thread's share of the same save: the take added, the snapshot taken and handed to the write
// queue when the debounce falls due. The write itself is waited for outside the timing.
void MainThreadShareOfASaveOfTenThousand(benchmark::State& state)
{
    Fixture fixture;
    fixture.store.writeAtomically(fixture.entries, fixture.file);
    ManualClock clock;
    SaveFailureNotice notice([&](const std::string&) { state.SkipWithError("save failed"); });
    auto writes = std::make_shared<PendingWrites>();
    SessionStore sessions({ fixture.store, clock, notice, fixture.dataFolder, writes });
    auto take = history(1).front();
    for (auto _ : state) {
        take.id = QUuid::createUuid();
        take.date = std::chrono::system_clock::now();
        sessions.add(take);
        clock.advance(DebouncedSaver::storeDelay);
        QCoreApplication::processEvents();
        state.PauseTiming();
        writes->waitUntilNone();
        sessions.deleteEntry(take.id);
        sessions.flushPendingSave();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

BENCHMARK(SealAndWriteHistory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReadHistory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(AddOneEntryToTenThousandAndSave)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(MainThreadShareOfASaveOfTenThousand)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Through the JSON file store with the data key already cached, for histories of 10,000 and 100,000
// entries:
// - the full seal of the history as its store makes it (every record encoded afresh and sealed), in bytes
//   per second, beside the rate of the cipher alone;
// - reading the history back;
// - the history store's save after one more take is added, waited for, beside a durable write (write and
//   fsync) of a file of the history file's size in the same folder, timed in the same run; the counter
//   "saveOverDurableWrite" is the one over the other (goal: at most 0.4 at 10,000, and the save at 100,000
//   no more than 1.5 times the save at 10,000), and "journalStartMs" the save that starts the journal;
// - the part of that save the main thread does: the snapshot and its hand-over to the store's write queue.
#include "Data/EncodedRecordList.h"
#include "Data/JSONFileStore.h"
#include "Data/PendingWrites.h"
#include "Data/SaveFailureNotice.h"
#include "Data/SessionRecord.h"
#include "Data/SessionStore.h"
#include "Foundation/ManualClock.h"
#include "Foundation/MemorySettingsStore.h"
#include "Platform/Crypto/AesGcm.h"
#include "Platform/Keychain/FakeKeychain.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace tessary;
using Steady = std::chrono::steady_clock;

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

fs::path temporaryFolder()
{
    std::string pattern = (fs::temp_directory_path() / "tessary-persistence-bench.XXXXXX").string();
    return fs::path(::mkdtemp(pattern.data()));
}

struct Fixture {
    explicit Fixture(int count)
        : root(temporaryFolder())
        , entries(records(history(count)))
    {
    }
    ~Fixture() { fs::remove_all(root); }

    fs::path root;
    platform::FakeKeychain keychain;
    MemorySettingsStore defaults;
    platform::KeychainStore keys { keychain, defaults };
    fs::path dataFolder = root / "wordmere";
    JSONFileStore store { keys, { dataFolder } };
    fs::path file = dataFolder / "history" / "sessions.json";
    std::vector<SessionRecord> entries;
};

double milliseconds(Steady::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// The median time of writing `size` bytes to a new file in `folder` and syncing it to disk.
double durableWriteMilliseconds(const fs::path& folder, std::size_t size)
{
    std::string bytes(size, 'x');
    auto path = folder / "durable-write";
    std::vector<double> times;
    for (int round = 0; round < 5; ++round) {
        auto start = Steady::now();
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        bool written = fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
        written = written && ::fsync(fd) == 0;
        if (fd >= 0) {
            ::close(fd);
        }
        if (!written) {
            return 0;
        }
        times.push_back(milliseconds(Steady::now() - start));
        fs::remove(path);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The seal of the whole history as its store makes it at its first save of a run: every record encoded
// afresh, the text sealed under the data key. Beside it, in the counters, the rate of the cipher alone on
// the same text.
void FullSealOfHistory(benchmark::State& state)
{
    Fixture fixture(int(state.range(0)));
    auto key = fixture.keys.localDataEncryptionKey();
    if (!key) {
        state.SkipWithError("no data key");
        return;
    }
    auto shared = sharedEach(fixture.entries);
    std::size_t sealedBytes = 0;
    for (auto _ : state) {
        EncodedRecordList<SessionRecord> fresh;
        // As at a save, the size of the file being replaced hints at the size of the text.
        auto sealed
            = platform::AesGcm::seal(*key, fresh.encode(shared, sealedBytes), JSONFileStore::envelope);
        sealedBytes = sealed.size();
        benchmark::DoNotOptimize(sealed);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(sealedBytes));
    auto text = EncodedRecordList<SessionRecord>().encode(shared);
    auto start = Steady::now();
    int rounds = 0;
    for (; rounds < 5 || Steady::now() - start < std::chrono::milliseconds(200); ++rounds) {
        benchmark::DoNotOptimize(platform::AesGcm::seal(*key, text, JSONFileStore::envelope));
    }
    auto seconds = std::chrono::duration<double>(Steady::now() - start).count();
    state.counters["bytes"] = double(sealedBytes);
    state.counters["cipherAloneBytesPerSecond"] = double(text.size()) * rounds / seconds;
}

void ReadHistory(benchmark::State& state)
{
    Fixture fixture(int(state.range(0)));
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

// One take added to the history and the save that follows it, run at once as at quit and waited for. The
// first save of a run writes the history whole, and the first save after it starts the journal; the saves
// after those, take after take, are what is measured, with the journal folded into the history whenever it
// grows past its share.
void AddOneTakeAndSave(benchmark::State& state)
{
    Fixture fixture(int(state.range(0)));
    fixture.store.writeAtomically(fixture.entries, fixture.file);
    ManualClock clock;
    SaveFailureNotice notice([&](const std::string&) { state.SkipWithError("save failed"); });
    SessionStore sessions({ fixture.store, clock, notice, fixture.dataFolder });
    auto take = history(1).front();
    auto addTake = [&] {
        take.id = QUuid::createUuid();
        take.date = std::chrono::system_clock::now();
        sessions.add(take);
        sessions.flushPendingSave();
    };
    addTake();
    auto historyBytes = fs::file_size(fixture.file);
    auto start = Steady::now();
    addTake();
    auto journalStart = milliseconds(Steady::now() - start);
    Steady::duration saving {};
    for (auto _ : state) {
        start = Steady::now();
        addTake();
        saving += Steady::now() - start;
        // The main-thread work the save left behind runs while the clock it waits on still exists.
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    auto durable = durableWriteMilliseconds(fixture.dataFolder, std::size_t(historyBytes));
    auto save = milliseconds(saving) / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["historyBytes"] = double(historyBytes);
    state.counters["saveMs"] = save;
    state.counters["journalStartMs"] = journalStart;
    state.counters["durableWriteMs"] = durable;
    state.counters["saveOverDurableWrite"] = durable > 0 ? save / durable : 0;
}

// The main thread's share of the same save: the take added, the snapshot taken and handed to the write
// queue when the debounce falls due. The write itself is waited for outside the timing.
void MainThreadShareOfASave(benchmark::State& state)
{
    Fixture fixture(int(state.range(0)));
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

BENCHMARK(FullSealOfHistory)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReadHistory)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(AddOneTakeAndSave)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(MainThreadShareOfASave)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

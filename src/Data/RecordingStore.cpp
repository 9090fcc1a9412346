#include "Data/RecordingStore.h"

#include "Data/RecordingLog.h"
#include "Data/RecordingStamp.h"
#include "Data/StorageID.h"
#include "Data/WavEncoder.h"
#include "Foundation/AtomicFile.h"
#include "Foundation/Logger.h"
#include "Foundation/MainExecutor.h"
#include "Foundation/Paths.h"
#include "Foundation/Task.h"

#include <boost/asio/post.hpp>

#include <cmath>
#include <future>
#include <limits>
#include <system_error>

namespace tessary {

namespace {

// A timing as a whole number of milliseconds, truncated toward zero; 0 when it is not a finite number.
long wholeMilliseconds(double value)
{
    if (!std::isfinite(value) || std::fabs(value) >= double(std::numeric_limits<long>::max())) {
        return 0;
    }
    return long(value);
}

bool writeQuietly(const std::filesystem::path& file, std::string_view data)
{
    try {
        AtomicFile::write(file, data);
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

} // namespace

RecordingStore::RecordingStore(
    Clock& clock, std::filesystem::path dataFolder, SaveFailureReport reportSaveFailure)
    : clock_(clock)
    , layout_(dataFolder)
    , ledger_(layout_.ledger)
    , eraser_(layout_)
    , reportSaveFailure_(std::move(reportSaveFailure))
    , pruner_(layout_)
{
}

RecordingStore::~RecordingStore()
{
    std::promise<void> drained;
    boost::asio::post(queue_.executor(), [&drained] { drained.set_value(); });
    drained.get_future().wait();
}

std::filesystem::path RecordingStore::defaultDataFolder()
{
    return Paths::appDataDirectory();
}

std::filesystem::path RecordingStore::ensure(const std::filesystem::path& folder)
{
    return RecordingLayout::ensure(folder);
}

std::string RecordingStore::makeStorageID(Time at)
{
    return StorageID::make(at);
}

std::filesystem::path RecordingStore::recordingsDirectory() const
{
    return ensure(layout_.recordings);
}

std::filesystem::path RecordingStore::audioDirectory() const
{
    return ensure(layout_.audio);
}

template <typename Work> void RecordingStore::queue(Work work)
{
    boost::asio::post(queue_.executor(), std::move(work));
}

void RecordingStore::record(const DictationRecord& record, std::vector<float> samples, bool saveAudio,
    const RecordingRetention& retention)
{
    recordingLog().info(
        "dictation app=<private> bundle=<private> mode={} style={} cleanup={} polishOn={} modelRan={} "
        "path={} tier={} cold={} loadMs={} genMs={} sttMs={} dur=<private>s",
        record.mode, record.style, record.cleanup, record.polishEnabled, record.modelRan, record.polishPath,
        record.tier, record.loadWasCold, wholeMilliseconds(record.loadMs),
        wholeMilliseconds(record.generateMs), wholeMilliseconds(record.transcribeMs));
    KeptTake take { record, std::move(samples), saveAudio, retention };
    if (hold_ && hold_->isHeld()) {
        keptTakes_.push_back(std::move(take));
        return;
    }
    queueTake(std::move(take));
}

void RecordingStore::followWriteHold(WriteHold& hold)
{
    hold_ = &hold;
    holdSubscription_ = hold.subscribe([this] { queueKeptTakes(); });
}

void RecordingStore::queueKeptTakes()
{
    for (auto& take : std::exchange(keptTakes_, {})) {
        queueTake(std::move(take));
    }
}

void RecordingStore::queueTake(KeptTake take)
{
    queue([this, take = std::move(take)] {
        persist(take.record, take.samples, take.saveAudio, take.retention);
    });
}

void RecordingStore::persist(const DictationRecord& record, const std::vector<float>& samples, bool saveAudio,
    const RecordingRetention& retention)
{
    auto working = record;
    auto usable = working.storageID && StorageID::isUsable(*working.storageID);
    auto base = usable ? *working.storageID : RecordingStamp::format(working.timestamp);
    working.storageID = base;
    std::optional<std::string> protectedBase;
    if (saveAudio) {
        protectedBase = writePair(working, base, samples);
    }
    if (!ledger_.append(working.redacted())) {
        reportLedgerFailure();
    }
    pruner_.afterTake(retention, clock_.wallNow(), protectedBase);
}

std::optional<std::string> RecordingStore::writePair(
    DictationRecord& record, const std::string& base, const std::vector<float>& samples) const
{
    auto wav = layout_.wavFile(base);
    if (!writeQuietly(wav, WavEncoder::encode16kMono(samples))) {
        return std::nullopt;
    }
    record.wavFile = "audio/" + base + ".wav";
    if (!writeQuietly(layout_.metaFile(base), record.redacted().prettyJSON())) {
        std::error_code ignored;
        std::filesystem::remove(wav, ignored);
        record.wavFile.reset();
        return std::nullopt;
    }
    return base;
}

void RecordingStore::reportLedgerFailure() const
{
    if (reportSaveFailure_) {
        spawn(mainExecutor(), [report = reportSaveFailure_] { report(); });
    }
}

void RecordingStore::pruneOnceThisLaunch(const RecordingRetention& retention)
{
    queue([this, retention] { pruner_.pruneOnceThisLaunch(retention, clock_.wallNow()); });
}

void RecordingStore::applyRetentionNow(const RecordingRetention& retention)
{
    queue([this, retention] { pruner_.applyNow(retention, clock_.wallNow()); });
}

Async<bool> RecordingStore::eraseArtifacts(DictationEntry row)
{
    if (!row.storageID && row.source == "selection") {
        co_return true;
    }
    if (row.storageID && !StorageID::isUsable(*row.storageID)) {
        co_return false;
    }
    // The executor and the work are named locals: g++ 12 may destroy temporaries of a co_await twice.
    auto executor = queue_.executor();
    auto work = [this, storageID = row.storageID, timestamp = row.date] {
        return eraser_.eraseArtifacts(storageID, timestamp);
    };
    auto erased = co_await runOn(executor, std::move(work));
    co_return erased;
}

Async<bool> RecordingStore::eraseEverything()
{
    keptTakes_.clear();
    auto executor = queue_.executor();
    auto work = [this] { return eraser_.eraseEverything(); };
    auto erased = co_await runOn(executor, std::move(work));
    co_return erased;
}

Async<void> RecordingStore::prepareForTermination()
{
    auto executor = queue_.executor();
    auto work = [] {};
    co_await runOn(executor, std::move(work));
}

} // namespace tessary

#include "Data/RecordingEraser.h"

#include "Data/FolderListing.h"
#include "Data/RecordingLedger.h"
#include "Data/RecordingLog.h"
#include "Data/RecordingStamp.h"
#include "Data/StorageID.h"
#include "Foundation/Logger.h"

#include <system_error>
#include <vector>

namespace tessary {

namespace {

bool isNear(RecordingEraser::Time time, RecordingEraser::Time reference)
{
    auto distance = time > reference ? time - reference : reference - time;
    return distance <= RecordingEraser::nearness;
}

bool isPresent(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::exists(path, error) || error;
}

// Written for a take that had no usable storage id: none, an unusable one, or the bare stamp the store put
// in its place.
bool hasNoUsableStorageID(const DictationRecord& record)
{
    return !record.storageID || !StorageID::isUsable(*record.storageID)
        || RecordingStamp::parse(*record.storageID);
}

bool belongsToDictation(
    std::string_view line, const std::optional<std::string>& storageID, RecordingEraser::Time timestamp)
{
    auto record = DictationRecord::decode(line);
    if (!record) {
        return false;
    }
    if (storageID) {
        return record->storageID == storageID;
    }
    return hasNoUsableStorageID(*record) && isNear(record->timestamp, timestamp);
}

bool removeFile(const std::filesystem::path& path)
{
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return !isPresent(path);
}

} // namespace

bool RecordingEraser::eraseArtifacts(const std::optional<std::string>& storageID, Time timestamp) const
{
    if (storageID && !StorageID::isUsable(*storageID)) {
        return false;
    }
    bool filesGone = eraseFiles(storageID, timestamp);
    return eraseLedgerRecords(storageID, timestamp) && filesGone;
}

bool RecordingEraser::eraseFiles(const std::optional<std::string>& storageID, Time timestamp) const
{
    if (storageID) {
        bool wavGone = removeFile(layout_.wavFile(*storageID));
        bool metaGone = removeFile(layout_.metaFile(*storageID));
        return wavGone && metaGone;
    }
    auto audio = removeLegacyArtifacts(timestamp, layout_.audio, "wav");
    auto meta = removeLegacyArtifacts(timestamp, layout_.meta, "json");
    auto complete = [](const Sweep& sweep) { return !sweep.listingFailed && sweep.removed == sweep.matched; };
    return complete(audio) && complete(meta);
}

bool RecordingEraser::eraseLedgerRecords(const std::optional<std::string>& storageID, Time timestamp) const
{
    RecordingLedger ledger(layout_.ledger);
    std::optional<std::string> content;
    try {
        content = ledger.read();
    } catch (const std::system_error&) {
        recordingLog().error(
            "eraseArtifacts: activity.jsonl exists but could not be read — reporting failure");
        return false;
    }
    if (!content || content->empty()) {
        return true;
    }
    std::vector<std::string_view> kept;
    for (auto line : RecordingLedger::lines(*content)) {
        if (!belongsToDictation(line, storageID, timestamp)) {
            kept.push_back(line);
        }
    }
    if (!ledger.rewrite(kept)) {
        return false;
    }
    std::optional<std::string> after;
    try {
        after = ledger.read();
    } catch (const std::system_error&) {
        return true;
    }
    auto remaining = after.value_or(std::string());
    for (auto line : RecordingLedger::lines(remaining)) {
        if (belongsToDictation(line, storageID, timestamp)) {
            return false;
        }
    }
    return true;
}

bool RecordingEraser::eraseEverything() const
{
    std::error_code error;
    if (isPresent(layout_.recordings)) {
        std::filesystem::remove_all(layout_.recordings, error);
        if (error) {
            return false;
        }
    }
    return !isPresent(layout_.audio) && !isPresent(layout_.meta) && !isPresent(layout_.ledger);
}

RecordingEraser::Sweep RecordingEraser::removeLegacyArtifacts(
    Time near, const std::filesystem::path& folder, const std::string& extension)
{
    Sweep sweep;
    if (!isPresent(folder)) {
        return sweep;
    }
    auto entries = FolderListing::visibleEntries(folder);
    if (!entries) {
        sweep.listingFailed = true;
        return sweep;
    }
    for (const auto& entry : *entries) {
        auto stamp = RecordingStamp::parse(entry.path.stem().string());
        bool matches = entry.extension == extension && stamp
            && (isNear(*stamp, near) || (entry.modified && isNear(*entry.modified, near)));
        if (matches) {
            ++sweep.matched;
            sweep.removed += removeFile(entry.path) ? 1 : 0;
        }
    }
    if (sweep.removed < sweep.matched) {
        recordingLog().error("legacy artifact sweep left {} of {} .{} file(s) on disk",
            sweep.matched - sweep.removed, sweep.matched, extension);
    }
    return sweep;
}

} // namespace tessary

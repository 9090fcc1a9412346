#include "Data/RecordingPruner.h"

#include "Data/FolderListing.h"
#include "Data/LegacyDiagnosticsRedactor.h"
#include "Data/RecordingLedger.h"

#include <set>
#include <system_error>
#include <vector>

namespace tessary {

namespace {

constexpr std::chrono::hours ledgerPruneInterval(24);

// The names that end in the suffix (exact case), without it.
std::set<std::string> basesEndingIn(const std::vector<std::string>& names, std::string_view suffix)
{
    std::set<std::string> bases;
    for (const auto& name : names) {
        if (name.size() > suffix.size() && name.ends_with(suffix)) {
            bases.insert(name.substr(0, name.size() - suffix.size()));
        }
    }
    return bases;
}

void removeUnpaired(const std::set<std::string>& bases, const std::set<std::string>& partners,
    const std::optional<std::string>& protectedBase, const std::filesystem::path& folder,
    std::string_view suffix)
{
    for (const auto& base : bases) {
        if (!partners.contains(base) && base != protectedBase) {
            std::error_code ignored;
            std::filesystem::remove(folder / (base + std::string(suffix)), ignored);
        }
    }
}

} // namespace

void RecordingPruner::afterTake(
    const RecordingRetention& retention, Time now, const std::optional<std::string>& protectedBase)
{
    pruneFolders(retention, now);
    pruneLedger(retention, now, false);
    reconcilePairs(protectedBase);
}

void RecordingPruner::applyNow(const RecordingRetention& retention, Time now)
{
    if (!retention.window()) {
        return;
    }
    RecordingLayout::ensure(layout_.audio);
    RecordingLayout::ensure(layout_.meta);
    pruneFolders(retention, now);
    pruneLedger(retention, now, true);
    reconcilePairs(std::nullopt);
}

void RecordingPruner::pruneOnceThisLaunch(const RecordingRetention& retention, Time now)
{
    if (didPruneThisLaunch_) {
        return;
    }
    didPruneThisLaunch_ = true;
    LegacyDiagnosticsRedactor::redact(layout_);
    applyNow(retention, now);
}

void RecordingPruner::pruneFolders(const RecordingRetention& retention, Time now) const
{
    auto window = retention.window();
    if (!window) {
        return;
    }
    prune(layout_.audio, "wav", now - *window);
    prune(layout_.meta, "json", now - *window);
}

void RecordingPruner::prune(const std::filesystem::path& folder, const std::string& extension, Time cutoff)
{
    auto entries = FolderListing::visibleEntries(folder);
    if (!entries) {
        return;
    }
    for (const auto& entry : *entries) {
        if (entry.extension == extension && entry.modified && *entry.modified < cutoff) {
            std::error_code ignored;
            std::filesystem::remove(entry.path, ignored);
        }
    }
}

void RecordingPruner::pruneLedger(const RecordingRetention& retention, Time now, bool force)
{
    auto window = retention.window();
    if (!window) {
        return;
    }
    if (!force && lastLedgerPrune_ && now < *lastLedgerPrune_ + ledgerPruneInterval) {
        return;
    }
    if (pruneLedgerBefore(now - *window)) {
        lastLedgerPrune_ = now;
    }
}

bool RecordingPruner::pruneLedgerBefore(Time cutoff) const
{
    RecordingLedger ledger(layout_.ledger);
    std::optional<std::string> content;
    try {
        content = ledger.read();
    } catch (const std::system_error&) {
        return false;
    }
    if (!content || content->empty()) {
        return true;
    }
    std::vector<std::string_view> kept;
    bool dropped = false;
    for (auto line : RecordingLedger::lines(*content)) {
        auto record = DictationRecord::decode(line);
        if (record && record->timestamp < cutoff) {
            dropped = true;
        } else {
            kept.push_back(line);
        }
    }
    return !dropped || ledger.rewrite(kept);
}

void RecordingPruner::reconcilePairs(const std::optional<std::string>& protectedBase) const
{
    auto audioNames = FolderListing::names(layout_.audio);
    auto metaNames = FolderListing::names(layout_.meta);
    if (!audioNames || !metaNames) {
        return;
    }
    auto audioBases = basesEndingIn(*audioNames, ".wav");
    auto metaBases = basesEndingIn(*metaNames, ".json");
    removeUnpaired(audioBases, metaBases, protectedBase, layout_.audio, ".wav");
    removeUnpaired(metaBases, audioBases, protectedBase, layout_.meta, ".json");
}

} // namespace tessary

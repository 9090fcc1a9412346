#include "Pages/HistoryFilter.h"

#include "Foundation/Strings.h"
#include "Pages/HistoryDayOffsets.h"
#include "Pages/HistorySearchFold.h"

#include <unicode/locid.h>

#include <algorithm>
#include <map>

namespace tessary {

std::vector<HistoryDayGroup> HistoryFilter::groups(
    std::span<const DictationEntry> entries, std::string_view query, Time now)
{
    return groups(entries, query, now, icu::Locale::getDefault());
}

std::vector<HistoryDayGroup> HistoryFilter::groups(
    std::span<const DictationEntry> entries, std::string_view query, Time now, const icu::Locale& locale)
{
    HistoryDayOffsets offsets(now);
    std::map<int, HistoryDayGroup> byOffset;
    for (const DictationEntry* entry : matching(entries, query, locale)) {
        int offset = offsets.offset(entry->date);
        HistoryDayGroup& group = byOffset[offset];
        group.offset = offset;
        group.entries.push_back(*entry);
    }
    std::vector<HistoryDayGroup> result;
    result.reserve(byOffset.size());
    for (auto& [offset, group] : byOffset) {
        std::stable_sort(group.entries.begin(), group.entries.end(),
            [](const DictationEntry& a, const DictationEntry& b) { return a.date > b.date; });
        result.push_back(std::move(group));
    }
    return result;
}

std::vector<const DictationEntry*> HistoryFilter::matching(
    std::span<const DictationEntry> entries, std::string_view query, const icu::Locale& locale)
{
    std::vector<const DictationEntry*> passing;
    passing.reserve(entries.size());
    std::string trimmedQuery = trimmed(query);
    if (trimmedQuery.empty()) {
        for (const DictationEntry& entry : entries) {
            passing.push_back(&entry);
        }
        return passing;
    }
    refold(entries, locale);
    std::u16string needle = HistorySearchFold::fold(trimmedQuery, locale);
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const Folded& texts = folds_[index];
        if (texts.foldedPolished.find(needle) != std::u16string::npos
            || texts.foldedRaw.find(needle) != std::u16string::npos) {
            passing.push_back(&entries[index]);
        }
    }
    return passing;
}

void HistoryFilter::refold(std::span<const DictationEntry> entries, const icu::Locale& locale)
{
    if (localeName_ != locale.getName()) {
        localeName_ = locale.getName();
        folds_.clear();
    }
    bool sameOrder = folds_.size() == entries.size()
        && std::equal(entries.begin(), entries.end(), folds_.begin(),
            [](const DictationEntry& entry, const Folded& texts) { return entry.id == texts.id; });
    if (!sameOrder) {
        reorder(entries);
    }
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const DictationEntry& entry = entries[index];
        Folded& texts = folds_[index];
        // A fold made from empty texts is the fold of empty texts, so a fresh slot needs no mark of its own.
        if (texts.polished != entry.polished || texts.raw != entry.raw) {
            texts = { entry.id, entry.polished, entry.raw, HistorySearchFold::fold(entry.polished, locale),
                HistorySearchFold::fold(entry.raw, locale) };
        }
    }
}

void HistoryFilter::reorder(std::span<const DictationEntry> entries)
{
    std::unordered_map<QUuid, Folded, IdHash> kept;
    kept.reserve(folds_.size());
    for (Folded& texts : folds_) {
        QUuid id = texts.id;
        kept.emplace(id, std::move(texts));
    }
    std::vector<Folded> ordered;
    ordered.reserve(entries.size());
    for (const DictationEntry& entry : entries) {
        auto found = kept.find(entry.id);
        if (found == kept.end()) {
            ordered.push_back(Folded { entry.id, {}, {}, {}, {} });
            continue;
        }
        ordered.push_back(std::move(found->second));
        kept.erase(found);
    }
    folds_ = std::move(ordered);
}

} // namespace tessary

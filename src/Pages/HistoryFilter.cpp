#include "Pages/HistoryFilter.h"

#include "Foundation/Strings.h"
#include "Pages/HistoryDayOffsets.h"
#include "Pages/HistorySearchFold.h"

#include <unicode/locid.h>

#include <algorithm>

namespace tessary {

std::vector<HistoryDayGroup> HistoryFilter::groups(
    const std::vector<DictationEntry>& entries, std::string_view query, Time now)
{
    return groups(entries, query, now, icu::Locale::getDefault());
}

std::vector<HistoryDayGroup> HistoryFilter::groups(
    const std::vector<DictationEntry>& entries, std::string_view query, Time now, const icu::Locale& locale)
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
    const std::vector<DictationEntry>& entries, std::string_view query, const icu::Locale& locale)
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
    // Entries deleted since the texts were folded leave their folds behind; drop them once they pile up.
    if (localeName_ != locale.getName() || folds_.size() > 2 * entries.size() + 64) {
        localeName_ = locale.getName();
        folds_.clear();
    }
    std::u16string needle = HistorySearchFold::fold(trimmedQuery, locale);
    for (const DictationEntry& entry : entries) {
        const Folded& texts = folded(entry, locale);
        if (texts.foldedPolished.find(needle) != std::u16string::npos
            || texts.foldedRaw.find(needle) != std::u16string::npos) {
            passing.push_back(&entry);
        }
    }
    return passing;
}

const HistoryFilter::Folded& HistoryFilter::folded(const DictationEntry& entry, const icu::Locale& locale)
{
    auto found = folds_.find(entry.id);
    if (found != folds_.end() && found->second.polished == entry.polished && found->second.raw == entry.raw) {
        return found->second;
    }
    Folded texts { entry.polished, entry.raw, HistorySearchFold::fold(entry.polished, locale),
        HistorySearchFold::fold(entry.raw, locale) };
    return folds_.insert_or_assign(entry.id, std::move(texts)).first->second;
}

} // namespace tessary

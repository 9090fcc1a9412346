#pragma once

#include "Data/DictationEntry.h"
#include "Pages/HistoryDayGroup.h"

#include <QUuid>
#include <unicode/uversion.h>

#include <chrono>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

U_NAMESPACE_BEGIN
class Locale;
U_NAMESPACE_END

namespace tessary {

// The History page's search and grouping. An entry passes when the trimmed query is empty or occurs in its
// clean text or, failing that, its exact text, ignoring case and diacritics in the given locale. Passing
// entries are grouped by day offset, groups from the smallest offset up, each group latest first with
// entries of one date in store order. The folded texts of each entry are kept between calls and refolded
// only when the entry's texts or the locale change, so typing a query refolds nothing but the query.
class HistoryFilter {
public:
    using Time = std::chrono::system_clock::time_point;

    std::vector<HistoryDayGroup> groups(
        std::span<const DictationEntry> entries, std::string_view query, Time now);
    std::vector<HistoryDayGroup> groups(
        std::span<const DictationEntry> entries, std::string_view query, Time now, const icu::Locale& locale);

private:
    struct Folded {
        QUuid id;
        std::string polished;
        std::string raw;
        std::u16string foldedPolished;
        std::u16string foldedRaw;
    };

    struct IdHash {
        std::size_t operator()(const QUuid& id) const noexcept { return qHash(id); }
    };

    std::vector<const DictationEntry*> matching(
        std::span<const DictationEntry> entries, std::string_view query, const icu::Locale& locale);
    // Brings the kept folds in line with the entries, position by position, refolding only changed texts.
    void refold(std::span<const DictationEntry> entries, const icu::Locale& locale);
    // Puts the kept folds in the entries' order after the history changed (a new take, a deletion).
    void reorder(std::span<const DictationEntry> entries);

    std::string localeName_;
    // One per entry, in the order of the entries last searched, so a keystroke walks both side by side.
    std::vector<Folded> folds_;
};

} // namespace tessary

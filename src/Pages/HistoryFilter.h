#pragma once

#include "Data/DictationEntry.h"
#include "Pages/HistoryDayGroup.h"

#include <QUuid>
#include <unicode/uversion.h>

#include <chrono>
#include <map>
#include <string>
#include <string_view>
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
        const std::vector<DictationEntry>& entries, std::string_view query, Time now);
    std::vector<HistoryDayGroup> groups(const std::vector<DictationEntry>& entries, std::string_view query,
        Time now, const icu::Locale& locale);

private:
    struct Folded {
        std::string polished;
        std::string raw;
        std::u16string foldedPolished;
        std::u16string foldedRaw;
    };

    std::vector<const DictationEntry*> matching(
        const std::vector<DictationEntry>& entries, std::string_view query, const icu::Locale& locale);
    const Folded& folded(const DictationEntry& entry, const icu::Locale& locale);

    std::string localeName_;
    std::map<QUuid, Folded> folds_;
};

} // namespace tessary

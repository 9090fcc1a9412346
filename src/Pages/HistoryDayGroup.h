#pragma once

#include "Data/DictationEntry.h"

#include <vector>

namespace tessary {

// One day card of the History page: the day's offset from today (0 today, 1 yesterday, negative after
// today) and its entries, latest first.
struct HistoryDayGroup {
    int offset = 0;
    std::vector<DictationEntry> entries;
};

} // namespace tessary

#include "Data/DictationEntry.h"

#include "Data/ICUDate.h"

#include <unicode/timezone.h>

#include <mutex>

namespace tessary {

std::int64_t DictationEntry::wordCount() const
{
    if (wordCountStored) {
        return *wordCountStored;
    }
    std::int64_t count = 0;
    bool inWord = false;
    for (char c : polished) {
        if (c == ' ') {
            inWord = false;
        } else if (!inWord) {
            inWord = true;
            ++count;
        }
    }
    return count;
}

std::string DictationEntry::timeText() const
{
    static std::mutex mutex;
    static const auto formatter = ICUDate::formatter("HH:mm", "en_GB");
    std::lock_guard lock(mutex);
    // The zone is taken afresh for each text, so a change of the default zone shows at once.
    formatter->adoptTimeZone(icu::TimeZone::createDefault());
    icu::UnicodeString text;
    formatter->format(ICUDate::fromTime(date), text);
    return ICUDate::utf8(text);
}

} // namespace tessary

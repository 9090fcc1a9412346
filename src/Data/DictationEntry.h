#pragma once

#include <QUuid>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace tessary {

// One take in the dictation history (or one selection polish).
struct DictationEntry {
    QUuid id = QUuid::createUuid();
    // Where the recordings store keeps this take's record and audio; absent for entries without a recording.
    std::optional<std::string> storageID;
    // When the take finished; the history is sorted by it, newest first.
    std::chrono::system_clock::time_point date;
    double durationSec = 0;
    // What was delivered.
    std::string polished;
    // The text before polishing.
    std::string raw;
    // The polish model did not run for this take.
    bool isRawBorn = false;
    // The history row shows `raw` instead of `polished`; never saved.
    bool showRaw = false;
    bool starred = false;
    std::optional<std::int64_t> wordCountStored;
    std::optional<std::string> polishPath;
    // Absent for a dictation, "selection" for a selection polish.
    std::optional<std::string> source;

    // `wordCountStored` when present, else the non-empty pieces of `polished` split on the space character
    // alone (tabs and line breaks do not separate words).
    std::int64_t wordCount() const;
    // The time of `date` as "HH:mm" (en_GB, 24-hour) in the current time zone.
    std::string timeText() const;

    friend bool operator==(const DictationEntry&, const DictationEntry&) = default;
};

} // namespace tessary

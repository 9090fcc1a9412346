#pragma once

#include "Data/TranscriptPhase.h"
#include "Data/TranscriptRecord.h"

#include <QUuid>

#include <chrono>
#include <optional>
#include <string>

namespace tessary {

// One file transcription as the transcript list holds it: a running job or a finished transcript.
struct TranscriptItem {
    QUuid id;
    // The file's name, shown as the title.
    std::string name;
    // When the job began; for a loaded transcript, its stored date.
    std::chrono::system_clock::time_point date;
    double durationSec = 0;
    std::string language;
    std::string text;
    // The exact transcript before cleanup, when the job gave one.
    std::optional<std::string> rawText;
    // The page shows `rawText` instead of `text`; never stored.
    bool showRaw = false;
    double progress = 0;
    // While false the page shows an indeterminate bar.
    bool progressKnown = false;
    TranscriptPhase phase = TranscriptPhase::queued;
    bool done = false;
    // A note given at completion; its presence marks the status line.
    std::optional<std::string> notice;

    // A finished item made from its stored form.
    static TranscriptItem finished(const TranscriptRecord& record);
    TranscriptRecord record() const;

    // The status line: "1:05 · EN · TODAY" for a finished transcript (with " · PARTLY CLEANED UP" when it
    // has a notice), "0:00 · WAITING…" for a job.
    std::string meta(std::chrono::system_clock::time_point now) const;
    // "0:00", "1:05", "1:00:00": the duration rounded to whole seconds, halves away from zero.
    static std::string format(double seconds);

    friend bool operator==(const TranscriptItem&, const TranscriptItem&) = default;
};

} // namespace tessary

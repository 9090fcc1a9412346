#pragma once

#include <QUuid>
#include <nlohmann/json.hpp>

#include <chrono>
#include <optional>
#include <string>

namespace tessary {

// The stored form of a finished transcript in transcripts.json. Every key is required except "rawText" and
// "notice", which are left out when absent and read as absent when missing or null; unknown keys are
// ignored.
struct TranscriptRecord {
    QUuid id;
    std::string name;
    std::chrono::system_clock::time_point date;
    double durationSec = 0;
    std::string language;
    std::string text;
    std::optional<std::string> rawText;
    std::optional<std::string> notice;

    friend bool operator==(const TranscriptRecord&, const TranscriptRecord&) = default;
};

void to_json(nlohmann::json& json, const TranscriptRecord& record);
void from_json(const nlohmann::json& json, TranscriptRecord& record);

} // namespace tessary

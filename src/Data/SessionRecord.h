#pragma once

#include "Data/DictationEntry.h"

#include <QUuid>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessary {

// The stored form of one history entry in history/sessions.json. Every key is required on read except
// "storageID", "polishPath" and "source", which are left out when absent; unknown keys are ignored.
struct SessionRecord {
    QUuid id;
    std::optional<std::string> storageID;
    std::chrono::system_clock::time_point date;
    double durationSec = 0;
    std::string raw;
    std::string polished;
    // The entry's word count, counted now when the entry has none stored.
    std::int64_t wordCount = 0;
    bool starred = false;
    bool isRawBorn = false;
    std::optional<std::string> polishPath;
    std::optional<std::string> source;

    static SessionRecord of(const DictationEntry& entry);
    // The entry with `showRaw` off and the stored word count.
    DictationEntry entry() const;

    friend bool operator==(const SessionRecord&, const SessionRecord&) = default;
};

void to_json(nlohmann::json& json, const SessionRecord& record);
// Appends the record as nlohmann::json(record).dump(2) writes it with every line after the first indented two
// more spaces, as it stands in a pretty-printed array; built without a JSON tree.
void appendNestedText(std::string& out, const SessionRecord& record);
void from_json(const nlohmann::json& json, SessionRecord& record);

} // namespace tessary

#pragma once

#include <QUuid>
#include <nlohmann/json.hpp>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace tessary {

// One word of the user's vocabulary. Stored as "id", "word" and, when set, "addedAt"; a row read without a
// usable "id" gets a fresh one and without a readable "addedAt" has no date, but a row without a string
// "word" fails the whole file. `aliases` is never stored.
struct VocabRow {
    QUuid id = QUuid::createUuid();
    std::string word;
    std::optional<std::chrono::system_clock::time_point> addedAt;
    std::vector<std::string> aliases;

    // The row's age for the vocabulary page: "added earlier" without a date, "just now" under 90 seconds,
    // else "added " and the short relative description in the user's locale ("added 2 min. ago").
    std::string ageText(std::chrono::system_clock::time_point now) const;

    friend bool operator==(const VocabRow&, const VocabRow&) = default;
};

void to_json(nlohmann::json& json, const VocabRow& row);
void from_json(const nlohmann::json& json, VocabRow& row);

} // namespace tessary

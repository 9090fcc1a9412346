#pragma once

#include <QUuid>
#include <nlohmann/json.hpp>

#include <string>

namespace tessary {

// One text replacement rule. Stored with the keys "enabled", "expansion", "id" and "trigger": a rule read
// without a usable "id" gets a fresh one and without a Boolean "enabled" is enabled, but a rule without a
// string "trigger" or "expansion" fails the whole file.
struct ReplacementRow {
    QUuid id = QUuid::createUuid();
    std::string trigger;
    std::string expansion;
    bool enabled = true;

    friend bool operator==(const ReplacementRow&, const ReplacementRow&) = default;
};

void to_json(nlohmann::json& json, const ReplacementRow& row);
void from_json(const nlohmann::json& json, ReplacementRow& row);

} // namespace tessary

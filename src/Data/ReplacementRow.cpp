#include "Data/ReplacementRow.h"

#include "Data/JSONFields.h"
#include "Data/JSONUuid.h"

namespace tessary {

void to_json(nlohmann::json& json, const ReplacementRow& row)
{
    json = { { "id", row.id }, { "trigger", row.trigger }, { "expansion", row.expansion },
        { "enabled", row.enabled } };
}

void from_json(const nlohmann::json& json, ReplacementRow& row)
{
    row.trigger = JSONFields::string(json, "trigger");
    row.expansion = JSONFields::string(json, "expansion");
    const auto* id = JSONFields::present(json, "id");
    auto parsedID = id && id->is_string() ? JSONUuid::parse(id->get_ref<const std::string&>()) : std::nullopt;
    row.id = parsedID.value_or(QUuid::createUuid());
    const auto* enabled = JSONFields::present(json, "enabled");
    row.enabled = enabled && enabled->is_boolean() ? enabled->get<bool>() : true;
}

} // namespace tessary

#include "App/AppCategory.h"

#include "App/RawValueJson.h"

namespace tessary {

void to_json(nlohmann::json& json, AppCategory value)
{
    encodeRawValue(json, value);
}

void from_json(const nlohmann::json& json, AppCategory& value)
{
    decodeRawValue(json, value, "AppCategory");
}

} // namespace tessary

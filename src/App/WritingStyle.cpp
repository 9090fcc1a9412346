#include "App/WritingStyle.h"

#include "App/RawValueJson.h"

namespace tessary {

void to_json(nlohmann::json& json, WritingStyle value)
{
    encodeRawValue(json, value);
}

void from_json(const nlohmann::json& json, WritingStyle& value)
{
    decodeRawValue(json, value, "WritingStyle");
}

} // namespace tessary

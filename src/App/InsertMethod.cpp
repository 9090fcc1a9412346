#include "App/InsertMethod.h"

#include "App/RawValueJson.h"

namespace tessary {

void to_json(nlohmann::json& json, InsertMethod value)
{
    encodeRawValue(json, value);
}

void from_json(const nlohmann::json& json, InsertMethod& value)
{
    decodeRawValue(json, value, "InsertMethod");
}

} // namespace tessary

#include "Delivery/ManifestTier.h"

#include "Data/JSONFields.h"

namespace tessary {

namespace {

std::optional<double> optionalNumber(const nlohmann::json& object, const char* key)
{
    if (!JSONFields::present(object, key)) {
        return std::nullopt;
    }
    return JSONFields::number(object, key);
}

std::optional<bool> optionalBoolean(const nlohmann::json& object, const char* key)
{
    if (!JSONFields::present(object, key)) {
        return std::nullopt;
    }
    return JSONFields::boolean(object, key);
}

template <typename T> void putOptional(nlohmann::json& object, const char* key, const std::optional<T>& value)
{
    if (value) {
        object[key] = *value;
    }
}

} // namespace

ManifestTier ManifestTier::fromJSON(const nlohmann::json& object)
{
    ManifestTier tier;
    tier.displayName = JSONFields::string(object, "displayName");
    tier.folder = JSONFields::string(object, "folder");
    tier.version = JSONFields::string(object, "version");
    tier.blurb = JSONFields::string(object, "blurb");
    tier.previousFolder = JSONFields::optionalString(object, "previousFolder");
    tier.previousVersion = JSONFields::optionalString(object, "previousVersion");
    tier.pythonWF51F1 = optionalNumber(object, "pythonWF51F1");
    tier.pure = optionalBoolean(object, "pure");
    tier.contract = JSONFields::optionalString(object, "contract");
    return tier;
}

nlohmann::json ManifestTier::toJSON() const
{
    nlohmann::json object {
        { "displayName", displayName },
        { "folder", folder },
        { "version", version },
        { "blurb", blurb },
    };
    putOptional(object, "previousFolder", previousFolder);
    putOptional(object, "previousVersion", previousVersion);
    putOptional(object, "pythonWF51F1", pythonWF51F1);
    putOptional(object, "pure", pure);
    putOptional(object, "contract", contract);
    return object;
}

} // namespace tessary

#include "Maker/RemoteManifest.h"

#include <nlohmann/json.hpp>

namespace tessary {

namespace {

std::optional<RemoteAsset> asset(const nlohmann::json& document, const char* key)
{
    auto found = document.find(key);
    if (found == document.end() || found->is_null()) {
        return std::nullopt;
    }
    const auto& entry = *found;
    return RemoteAsset { entry.at("version").get<std::string>(), entry.at("key").get<std::string>(),
        entry.at("bytes").get<std::int64_t>(), entry.at("sha256").get<std::string>() };
}

} // namespace

RemoteManifest RemoteManifest::decode(std::string_view json)
{
    auto document = nlohmann::json::parse(json);
    if (!document.is_object()) {
        throw nlohmann::json::type_error::create(302, "the manifest must be an object", nullptr);
    }
    return { asset(document, "parakeet"), asset(document, "parakeetGGUF") };
}

} // namespace tessary

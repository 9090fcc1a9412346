#include "Maker/RemoteManifest.h"

#include "App/PolishTierNames.h"
#include "Foundation/Logger.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <variant>

namespace tessary {

namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// Why one record does not decode, rendered for the log.
struct ManifestFieldError {
    std::string text;
};

const Logger& manifestLog()
{
    static const Logger log("wordmere", "gate");
    return log;
}

// A signed 64-bit integer; a value above INT64_MAX (which the parser keeps as unsigned) is not one.
std::optional<std::int64_t> manifestInt64(const Json& value)
{
    if (!value.is_number_integer()) {
        return std::nullopt;
    }
    if (value.is_number_unsigned()) {
        auto unsignedValue = value.get<std::uint64_t>();
        if (unsignedValue > std::uint64_t(std::numeric_limits<std::int64_t>::max())) {
            return std::nullopt;
        }
        return std::int64_t(unsignedValue);
    }
    return value.get<std::int64_t>();
}

std::optional<std::int64_t> manifestSize(const Json& value)
{
    auto size = manifestInt64(value);
    if (size && *size < 0) {
        return std::nullopt;
    }
    return size;
}

const Json* manifestMember(const Json& object, const char* key)
{
    auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        return nullptr;
    }
    return &*found;
}

std::string requiredManifestString(const Json& object, const char* key)
{
    const auto* value = manifestMember(object, key);
    if (!value) {
        throw ManifestFieldError { std::string("\"") + key + "\" is missing" };
    }
    if (!value->is_string()) {
        throw ManifestFieldError { std::string("\"") + key + "\" is not a string" };
    }
    return value->get<std::string>();
}

std::int64_t requiredManifestSize(const Json& object, const char* key)
{
    const auto* value = manifestMember(object, key);
    if (!value) {
        throw ManifestFieldError { std::string("\"") + key + "\" is missing" };
    }
    auto size = manifestSize(*value);
    if (!size) {
        throw ManifestFieldError { std::string("\"") + key + "\" is not a size in bytes" };
    }
    return *size;
}

std::optional<std::string> optionalManifestString(const Json& object, const char* key)
{
    const auto* value = manifestMember(object, key);
    if (!value || !value->is_string()) {
        return std::nullopt;
    }
    return value->get<std::string>();
}

std::optional<double> optionalManifestDouble(const Json& object, const char* key)
{
    const auto* value = manifestMember(object, key);
    if (!value || !value->is_number()) {
        return std::nullopt;
    }
    return value->get<double>();
}

void requireManifestObject(const Json& value)
{
    if (!value.is_object()) {
        throw ManifestFieldError { "the entry is not an object" };
    }
}

RemoteTier decodeManifestTier(const Json& entry)
{
    requireManifestObject(entry);
    RemoteTier tier;
    tier.version = requiredManifestString(entry, "version");
    tier.key = requiredManifestString(entry, "key");
    tier.bytes = requiredManifestSize(entry, "bytes");
    tier.sha256 = requiredManifestString(entry, "sha256");
    if (const auto* unpacked = manifestMember(entry, "unpackedBytes")) {
        tier.unpackedBytes = manifestSize(*unpacked);
    }
    tier.displayName = optionalManifestString(entry, "displayName").value_or("");
    tier.blurb = optionalManifestString(entry, "blurb");
    tier.speed = optionalManifestDouble(entry, "speed");
    tier.accuracy = optionalManifestDouble(entry, "accuracy");
    return tier;
}

// Either the tier or why it does not decode.
std::variant<RemoteTier, std::string> decodeManifestEnvelope(const Json& entry)
{
    try {
        return decodeManifestTier(entry);
    } catch (const ManifestFieldError& failure) {
        return failure.text;
    }
}

std::optional<RemoteAsset> decodeManifestAsset(const Json& document, const char* key)
{
    const auto* entry = manifestMember(document, key);
    if (!entry) {
        return std::nullopt;
    }
    try {
        requireManifestObject(*entry);
        RemoteAsset asset;
        asset.version = requiredManifestString(*entry, "version");
        asset.key = requiredManifestString(*entry, "key");
        asset.bytes = requiredManifestSize(*entry, "bytes");
        asset.sha256 = requiredManifestString(*entry, "sha256");
        // Unlike a tier's, a malformed unpacked size fails the asset.
        if (manifestMember(*entry, "unpackedBytes")) {
            asset.unpackedBytes = requiredManifestSize(*entry, "unpackedBytes");
        }
        return asset;
    } catch (const ManifestFieldError&) {
        return std::nullopt;
    }
}

std::map<std::string, RemoteTier> decodeManifestTiers(const Json& document)
{
    std::map<std::string, RemoteTier> tiers;
    const auto* entries = manifestMember(document, "tiers");
    if (!entries || !entries->is_object()) {
        return tiers;
    }
    for (const auto& [identifier, entry] : entries->items()) {
        auto decoded = decodeManifestEnvelope(entry);
        if (auto* failure = std::get_if<std::string>(&decoded)) {
            manifestLog().error("manifest: skipping undecodable tier {} — {}", identifier,
                failure->empty() ? std::string("unknown") : *failure);
            continue;
        }
        auto tier = std::get<RemoteTier>(std::move(decoded));
        if (tier.displayName.empty()) {
            tier.displayName = PolishTierNames::publicName(identifier);
        }
        tiers.emplace(identifier, std::move(tier));
    }
    return tiers;
}

OrderedJson encodeManifestTier(const RemoteTier& tier)
{
    OrderedJson entry { { "version", tier.version }, { "key", tier.key }, { "bytes", tier.bytes },
        { "sha256", tier.sha256 } };
    if (tier.unpackedBytes) {
        entry["unpackedBytes"] = *tier.unpackedBytes;
    }
    entry["displayName"] = tier.displayName;
    if (tier.blurb) {
        entry["blurb"] = *tier.blurb;
    }
    if (tier.speed) {
        entry["speed"] = *tier.speed;
    }
    if (tier.accuracy) {
        entry["accuracy"] = *tier.accuracy;
    }
    return entry;
}

OrderedJson encodeManifestAsset(const RemoteAsset& asset)
{
    OrderedJson entry { { "version", asset.version }, { "key", asset.key }, { "bytes", asset.bytes },
        { "sha256", asset.sha256 } };
    if (asset.unpackedBytes) {
        entry["unpackedBytes"] = *asset.unpackedBytes;
    }
    return entry;
}

} // namespace

RemoteManifest RemoteManifest::decode(std::string_view json)
{
    Json document;
    try {
        document = Json::parse(json);
    } catch (const Json::parse_error& failure) {
        throw DecodingError(std::string("The manifest is not JSON: ") + failure.what());
    }
    if (!document.is_object()) {
        throw DecodingError("The manifest is not a JSON object.");
    }
    const auto* schemaValue = manifestMember(document, "schema");
    auto schema = schemaValue ? manifestInt64(*schemaValue) : std::nullopt;
    if (!schema) {
        throw DecodingError("The manifest has no integer \"schema\".");
    }
    RemoteManifest manifest;
    manifest.schema = *schema;
    manifest.defaultTier = optionalManifestString(document, "defaultTier");
    manifest.tiers = decodeManifestTiers(document);
    manifest.parakeet = decodeManifestAsset(document, "parakeet");
    manifest.parakeetGGUF = decodeManifestAsset(document, "parakeetGGUF");
    return manifest;
}

std::string RemoteManifest::encode() const
{
    OrderedJson document { { "schema", schema } };
    if (defaultTier) {
        document["defaultTier"] = *defaultTier;
    }
    auto& tierObject = document["tiers"] = OrderedJson::object();
    for (const auto& [identifier, tier] : tiers) {
        tierObject[identifier] = encodeManifestTier(tier);
    }
    if (parakeet) {
        document["parakeet"] = encodeManifestAsset(*parakeet);
    }
    if (parakeetGGUF) {
        document["parakeetGGUF"] = encodeManifestAsset(*parakeetGGUF);
    }
    return document.dump();
}

} // namespace tessary
